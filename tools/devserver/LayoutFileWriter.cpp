/*
 * Builds a layout document as a tree of elements, the head before the body under one root, and
 * turns it into text only in the last step.
 */
#include "devserver/LayoutFileWriter.h"

namespace test_support {

XmlElement layoutWidget(const std::string& kind, const LayoutAttributes& attributes,
                        std::vector<XmlElement> children) {
  XmlElement widget = element(kind);
  widget.attributes = attributes;
  widget.children = std::move(children);
  return widget;
}

XmlElement layoutHead(const LayoutAttributes& attributes, const std::vector<LayoutSheet>& sheets) {
  XmlElement head = layoutWidget("head", attributes);
  for (const LayoutSheet& sheet : sheets) {
    head.child(element("texture", sheet.name).attribute("external", sheet.external ? "true" : "false"));
  }
  return head;
}

std::string layoutFile(const XmlElement& head, const std::vector<XmlElement>& body) {
  XmlElement root = element("xml_root");
  root.child(head);
  XmlElement bodyElement = element("body");
  // The widgets are copied, so a caller can put the same list into several files.
  bodyElement.children = body;
  root.child(std::move(bodyElement));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root.xml() + "\n";
}

}  // namespace test_support
