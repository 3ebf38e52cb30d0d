/*
 * Writes one small layout file for the tutorial overlay, nesting each widget in the layer that
 * holds it and saving the finished tree under the given folder.
 */
#include "devserver/TutorialViewLayout.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/LayoutFileWriter.h"

namespace test_support {

void writeTutorialViewLayout(const TempDir& writable) {
  const auto layer = [](int uid, std::vector<XmlElement> children) {
    return layoutWidget("layer", {{"uid", std::to_string(uid)}, {"width", "1280"}, {"height", "720"}},
                        std::move(children));
  };
  // The button repeats the menu's size of 100 by 50 and, unlike the menu and the label, gives no x
  // or y.
  const XmlElement button = layoutWidget("button", {{"uid", "1"}, {"event", "1"}, {"width", "100"}, {"height", "50"}});
  const XmlElement menu = layoutWidget(
      "menu", {{"uid", "2110"}, {"x", "1100"}, {"y", "80"}, {"width", "100"}, {"height", "50"}}, {button});
  const XmlElement label = layoutWidget("label", {{"uid", "2120"}, {"x", "371"}, {"y", "120"}});
  writable.write("ui/xml/paneltutorialview.xml",
                 layoutFile(layoutHead({}, {}), {layer(2000, {layer(2100, {menu, label}), layer(2200, {})})}));
}

}  // namespace test_support
