#include "devserver/PanelKitLayouts.h"

#include <string>
#include <vector>

#include "devserver/EngineFiles.h"
#include "devserver/LayoutFileWriter.h"

namespace test_support {

namespace {

XmlElement Label(int uid) { return layoutWidget("label", {{"uid", std::to_string(uid)}}); }

XmlElement Button(int uid, int event) {
  return layoutWidget("button", {{"uid", std::to_string(uid)}, {"event", std::to_string(event)}});
}

XmlElement Style(int tag, bool numbers, std::vector<XmlElement> buttons) {
  std::vector<XmlElement> children = {Label(102), Label(103)};
  if (numbers) {
    children.push_back(Label(107));
    children.push_back(Label(108));
  }
  children.push_back(layoutWidget("menu", {{"uid", "104"}, {"width", "400"}, {"height", "80"}},
                                  std::move(buttons)));
  return layoutWidget("layer", {{"uid", std::to_string(tag)}, {"width", "800"}, {"height", "400"}},
                      std::move(children));
}

}  // namespace

void writePopupLayouts(const TempDir& writable) {
  writable.write("ui/xml/panel_popup.xml",
                 layoutFile(layoutHead({}, {}),
                            {Style(1, false, {Button(1, 1)}),
                             Style(2, true, {Button(1, 2), Button(2, 1)}),
                             Style(6, false, {Button(1, 2), Button(2, 1)}),
                             Style(14, true, {Button(1, 2), Button(2, 1)})}));
  writable.write("ui/desc.plist",
                 spriteSheetPlist("desc.png", engine::Size(512, 256),
                                  {{"frame.png", engine::Rect(0, 0, 300, 200), false, {},
                                    engine::Size(300, 200)}}));
  writable.write("ui/desc.png", pngHeaderBytes(512, 256));
  writable.write("ui/xml/panelpopup_description.xml",
                 layoutFile(layoutHead({{"x", "50"}, {"y", "50"}}, {{"ui/desc.plist"}}),
                            {layoutWidget("image", {{"uid", "1000"}, {"src", "frame.png"}},
                                          {Label(1001), Label(1002)})}));
}

}  // namespace test_support
