#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "devserver/LayoutFileWriter.h"

// The small widgets the panel layout writers build from: boxes by uid and size, and a filter
// that drops the omitted tags with everything below them.
namespace test_support {

class LayoutBuilder {
 public:
  explicit LayoutBuilder(const std::set<int>& omitted) : m_omitted(omitted) {}
  // The elements whose tag is not omitted, in order.
  std::vector<XmlElement> Keep(std::vector<std::pair<int, XmlElement>> tagged) const;

 private:
  const std::set<int>& m_omitted;
};

LayoutAttributes LayoutBox(int uid, int width, int height);
XmlElement LayoutLayer(int uid, int width, int height, std::vector<XmlElement> children = {});
XmlElement LayoutLabel(int uid);
XmlElement LayoutButton(int uid, int event);
// A picture button of the sheet frames "<image>_n.png", "_s.png" and "_d.png".
XmlElement LayoutImageButton(int uid, int event, const std::string& image);
XmlElement LayoutMenu(int uid, std::vector<XmlElement> buttons);
// A gauge bar of the frames "<image>_bg.png", "_bar.png" and "_cover.png".
XmlElement LayoutGauge(int uid, const std::string& image, bool animated);
// The element placed at (x, y) in percent of its parent's size: buttons side by side take
// touches apart.
XmlElement LayoutAt(XmlElement element, int x, int y);

}  // namespace test_support
