/*
 * Builds widget elements on top of one attribute list, uid, width and height, to which the richer
 * kinds append their own entries. Sizes of labels, buttons, menus and gauges are fixed here;
 * callers choose them only for boxes and layers.
 */
#include "devserver/LayoutWidgets.h"

namespace test_support {

std::vector<XmlElement> LayoutBuilder::Keep(std::vector<std::pair<int, XmlElement>> tagged) const {
  std::vector<XmlElement> kept;
  for (auto& [tag, element] : tagged) {
    // Children are stored inside their element, so skipping one tag removes its whole subtree. The
    // list was passed by value, which makes moving out of it harmless to the caller.
    if (!m_omitted.count(tag)) kept.push_back(std::move(element));
  }
  return kept;
}

LayoutAttributes LayoutBox(int uid, int width, int height) {
  return {{"uid", std::to_string(uid)}, {"width", std::to_string(width)},
          {"height", std::to_string(height)}};
}

XmlElement LayoutLayer(int uid, int width, int height, std::vector<XmlElement> children) {
  return layoutWidget("layer", LayoutBox(uid, width, height), std::move(children));
}

XmlElement LayoutLabel(int uid) { return layoutWidget("label", LayoutBox(uid, 100, 30)); }

XmlElement LayoutButton(int uid, int event) {
  LayoutAttributes attributes = LayoutBox(uid, 100, 60);
  attributes.emplace_back("event", std::to_string(event));
  return layoutWidget("button", attributes);
}

XmlElement LayoutImageButton(int uid, int event, const std::string& image) {
  LayoutAttributes attributes = LayoutBox(uid, 100, 60);
  attributes.emplace_back("event", std::to_string(event));
  attributes.emplace_back("type", "image");
  attributes.emplace_back("src", image);
  return layoutWidget("button", attributes);
}

XmlElement LayoutMenu(int uid, std::vector<XmlElement> buttons) {
  return layoutWidget("menu", LayoutBox(uid, 400, 80), std::move(buttons));
}

XmlElement LayoutGauge(int uid, const std::string& image, bool animated) {
  LayoutAttributes gauge = LayoutBox(uid, 300, 20);
  gauge.emplace_back("src", image);
  gauge.emplace_back("animate", animated ? "true" : "false");
  return layoutWidget("gaugebar", gauge);
}

XmlElement LayoutAt(XmlElement element, int x, int y) {
  // Place an element once: the entries are appended without a search, and a second x or y would
  // make the XML ill-formed.
  element.attributes.emplace_back("x", std::to_string(x));
  element.attributes.emplace_back("y", std::to_string(y));
  return element;
}

}  // namespace test_support
