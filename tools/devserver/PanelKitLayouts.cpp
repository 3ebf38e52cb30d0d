/*
 * Writes layouts and stand-alone sheets for the player info, level-up, menu, farming, reward and
 * popup panels. Most functions assemble a tree of XmlElement values with the small builders at the
 * top and write it through layoutFile; the reward popup goes through a table of tag paths instead.
 * Where a layout names a sheet, the same function writes that sheet, so each call leaves a usable
 * pair. Tags are unique among siblings but not across a whole panel, so a widget has to be found
 * through its parent.
 */
#include "devserver/PanelKitLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/EngineFiles.h"
#include "devserver/LayoutFileWriter.h"
#include "devserver/TagTableLayout.h"

namespace test_support {

namespace {

// Carries no size or text, unlike the layers and menus below, which state a width and height.
XmlElement Label(int uid) { return layoutWidget("label", {{"uid", std::to_string(uid)}}); }

XmlElement Button(int uid, int event) {
  return layoutWidget("button", {{"uid", std::to_string(uid)}, {"event", std::to_string(event)}});
}

// One popup style as a layer with its own tag. The labels 107 and 108 exist only with numbers set,
// while 102, 103 and the menu 104 are in every style.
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

// A size left out means 100 × 100. The children come before the size in the parameter list, so a
// childless layer of another size passes {} for them.
XmlElement Layer(int uid, std::vector<XmlElement> children = {}, int width = 100, int height = 100) {
  return layoutWidget("layer",
                      {{"uid", std::to_string(uid)}, {"width", std::to_string(width)},
                       {"height", std::to_string(height)}},
                      std::move(children));
}

XmlElement Menu(int uid, std::vector<XmlElement> buttons) {
  return layoutWidget("menu", {{"uid", std::to_string(uid)}, {"width", "400"}, {"height", "80"}},
                      std::move(buttons));
}

}  // namespace

void writePlayerInfoLayout(const TempDir& writable) {
  std::vector<XmlElement> root;
  for (int uid : {1101, 1102, 1103, 1105, 1106, 1107, 1302, 1305, 1306}) root.push_back(Label(uid));
  root.push_back(Layer(1109));
  root.push_back(Layer(1108, {Layer(1)}));
  // The tags 1201 to 1203 occur twice in this panel: as layers below 1200 here and as buttons
  // below the menu 1250 further down.
  root.push_back(Layer(1200, {Layer(1201, {Label(1210)}), Layer(1202, {Label(1211)}),
                              Layer(1203, {Label(1212)})}));
  std::vector<XmlElement> boosters;
  // Each booster button holds its own label, numbered in step: i = 4 gives button 1405 with label
  // 1414. All five report 4, so the tag identifies the booster.
  for (int i = 0; i < 5; ++i) {
    XmlElement button = Button(1401 + i, 4);
    button.children.push_back(Label(1410 + i));
    boosters.push_back(std::move(button));
  }
  root.push_back(Menu(1400, std::move(boosters)));
  root.push_back(Menu(1250, {Button(1201, 3), Button(1202, 3), Button(1203, 3)}));
  std::vector<SheetFrameEntry> frames;
  for (int n = 0; n < 12; ++n) {
    // The flag number is padded to two digits and the grade number is not: n = 7 gives
    // "image_common_flag_slot_07" and "image_common_icon_icon_grade_7". The ending ".png" is added
    // below for both.
    for (std::string name : {"image_common_flag_slot_" + std::string(n < 10 ? "0" : "") + std::to_string(n),
                             "image_common_icon_icon_grade_" + std::to_string(n)}) {
      frames.push_back({name + ".png", engine::Rect(0, 0, 40, 40), false, {}, engine::Size(40, 40)});
    }
  }
  for (const char* part : {"_bg.png", "_bar.png"}) {
    frames.push_back({std::string("image_common_gauge_gauge_limitraise") + part, engine::Rect(0, 0, 24, 12), false,
                      {}, engine::Size(24, 12)});
  }
  writable.write("ui/playerinfo.plist", spriteSheetPlist("playerinfo.png", engine::Size(512, 64), frames));
  writable.write("ui/playerinfo.png", pngHeaderBytes(512, 64));
  // Both images start with frames made by the loop above at n = 0, so the range must keep
  // beginning at 0.
  for (const auto& [uid, frame] : {std::pair{1301, "image_common_flag_slot_00.png"},
                                   std::pair{1303, "image_common_icon_icon_grade_0.png"}}) {
    root.push_back(layoutWidget("image", {{"uid", std::to_string(uid)}, {"src", frame}}));
  }
  // The width 0 is given explicitly, since the default would be 100. The height 12 equals that of
  // the two gauge parts in the sheet.
  root.push_back(Layer(1304, {}, 0, 12));
  // All widgets collected in root become children of the one layer 1000. root is moved from here,
  // so anything to be added must be pushed before this call.
  writable.write("ui/xml/panelplayerinfo.xml",
                 layoutFile(layoutHead({}, {{"ui/playerinfo.plist"}}), {layoutWidget("layer", {{"uid", "1000"}, {"width", "1280"},
                                                                       {"height", "720"}},
                                                              std::move(root))}));
}

void writeLevelUpLayout(const TempDir& writable) {
  // Puts the labels first and the nodes after them: row(1080, {1081}, {1082, 1083}) gives layer
  // 1080 with one label and two layers.
  auto row = [](int base, std::vector<int> labels, std::vector<int> nodes) {
    std::vector<XmlElement> children;
    for (int label : labels) children.push_back(Label(label));
    for (int node : nodes) children.push_back(Layer(node));
    return Layer(base, std::move(children));
  };
  XmlElement info = Layer(1000, {Layer(1010), Layer(1020), Layer(1030), Layer(1040), Layer(1050, {}, 200, 100),
                                 row(1060, {1061, 1062}, {1063, 1064}), row(1070, {1071, 1072}, {1073, 1074}),
                                 row(1080, {1081}, {1082, 1083})},
                          1280, 720);
  // 2130 and 2220 are given as 800 × 120 strips; the other layers inside 2000 keep the default
  // size.
  XmlElement reward = Layer(2000, {Layer(2100), Layer(2110), Label(2120), Layer(2130, {}, 800, 120), Layer(2140),
                                   Layer(2200), Label(2210), Layer(2220, {}, 800, 120)},
                            1280, 720);
  writable.write("ui/levelup.plist",
                 spriteSheetPlist("levelup.png", engine::Size(256, 256),
                                  {{"image_battle_ui_win_levelup_reward_bg.png", engine::Rect(0, 0, 100, 100), false,
                                    {}, engine::Size(100, 100)}}));
  writable.write("ui/levelup.png", pngHeaderBytes(256, 256));
  // The number font's texture is written without a plist and is not in the layout's sheet list, so
  // its path has to match the one its user loads.
  writable.write("ui/image/common/font/number/image_common_font_number_levelup.png", pngHeaderBytes(480, 64));
  writable.write("ui/xml/panellevelup.xml",
                 layoutFile(layoutHead({}, {{"ui/levelup.plist"}}), {std::move(info), std::move(reward)}));
}

void writeTopMenuLayout(const TempDir& writable) {
  auto holder = [](int uid, std::vector<int> labels) {
    std::vector<XmlElement> children;
    for (int label : labels) children.push_back(Label(label));
    return Layer(uid, std::move(children));
  };
  // Tag 1 is a label at the top level and a layer inside 6000. In 3000, the layer 3301 is a
  // sibling of 3300 and not its child, in spite of the number; 3300 holds 3302.
  std::vector<XmlElement> body = {
      Label(1), Label(2),
      Layer(1000, {Layer(1100, {Layer(1101)})}),
      Layer(2000, {holder(2100, {2101}), holder(2200, {2201}), holder(2300, {2301, 2302}),
                   holder(2400, {2401, 2402})}),
      Layer(3000, {Layer(3100, {Layer(3101)}), Layer(3200, {Layer(3201)}), Layer(3301),
                   Layer(3300, {Layer(3302)})}),
      Menu(4000, {Button(4100, 8)}),
      Layer(5000, {holder(5100, {5101})}),
      Layer(6000, {Layer(1), Layer(6100, {Layer(6110)})})};
  writable.write("ui/xml/paneltopmenu.xml", layoutFile(layoutHead({}, {}), body));
}

void writeRightMenuLayout(const TempDir& writable) {
  // The label's tag is the button's plus one, so 1010 gets 1011 and 1020 is made without one. Both
  // buttons carry layers tagged 100 to 103, which therefore must be looked up below their button.
  auto button = [](int uid, int event, bool withLabel) {
    XmlElement item = Button(uid, event);
    if (withLabel) item.children.push_back(Label(uid + 1));
    for (int effect = 100; effect < 104; ++effect) item.children.push_back(Layer(effect));
    return item;
  };
  writable.write("ui/xml/panelrightmenu.xml",
                 layoutFile(layoutHead({}, {}), {Menu(1000, {button(1010, 1, true), button(1020, 2, false)})}));
}

void writeResourceFarmingLayout(const TempDir& writable) {
  std::vector<SheetFrameEntry> frames;
  // Three groups with three states each give nine frames, among them
  // "image_basecamp_ui_battlelist_ui_btn_mission_ready_axis_n.png". They share one area of 200 ×
  // 80 in the texture.
  for (const char* group : {"_axis", "", "_challenge"}) {
    for (const char* state : {"_n.png", "_s.png", "_d.png"}) {
      frames.push_back({std::string("image_basecamp_ui_battlelist_ui_btn_mission_ready") + group + state,
                        engine::Rect(0, 0, 200, 80), false, {}, engine::Size(200, 80)});
    }
  }
  writable.write("ui/farming.plist", spriteSheetPlist("farming.png", engine::Size(256, 128), frames));
  writable.write("ui/farming.png", pngHeaderBytes(256, 128));
  // The list starts without items. It is as large as the layer 2000 that takes it over below, 400
  // × 400, so the two sizes should change together.
  XmlElement list = layoutWidget("menu", {{"uid", "2100"}, {"width", "400"}, {"height", "400"}});
  writable.write("ui/xml/panelresourcefarming.xml",
                 layoutFile(layoutHead({}, {{"ui/farming.plist"}}),
                            {Layer(1, {Layer(1000, {Label(1002), Label(1003)}), Layer(2000, {std::move(list)}, 400, 400)},
                                   1280, 720)}));
}

// One sheet shared by several panels; the chat layout calls this for its two message bubbles,
// whose size of 300 × 60 its header states.
void writeMainPanelSheet(const TempDir& writable) {
  const std::string panel = "image_basecamp_ui_main_panel_";
  std::vector<std::pair<std::string, engine::Size>> frames = {
      {panel + "chat_message_bg_1.png", {300, 60}},
      {panel + "chat_message_bg_2.png", {300, 60}},
      {panel + "reward_complete.png", {100, 40}},
      {panel + "attendance_slot_complete.png", {90, 90}},
      {panel + "attendance_slot_today.png", {90, 90}},
      {panel + "attendance_check.png", {60, 60}},
      {panel + "attendance_reward_bg.png", {300, 300}},
      {panel + "common_event_slot_cover.png", {90, 90}},
      {panel + "common_event_title_bg_3.png", {400, 60}},
      {panel + "postbox_list_bg.png", {670, 106}},
      {panel + "daily_list_bg.png", {670, 106}},
      {panel + "daily_list_complete.png", {100, 60}},
      {panel + "daily_progress_bar_1.png", {40, 20}},
      {panel + "daily_progress_bar_2.png", {40, 20}}};
  // Prepends the common stem and hands frames on by reference to be extended, so every call has to
  // come before writeFrameSheet.
  const auto button = [&](const std::string& stem, engine::Size size) { addButtonFrames(frames, panel + stem, size); };
  button("btn_daily_recieve", {130, 60});
  button("btn_postbox_take", {202, 68});
  for (const char* event : {"event_slot", "event_battle", "event_shop"}) button(event, {300, 120});
  for (const char* slot : {"attendance_special_slot_normal", "attendance_slot_normal", "common_event_slot"}) {
    button(slot, {90, 90});
  }
  writeFrameSheet(writable, "ui/image/basecamp/ui/main/panel.plist", frames);
}

void writeRewardResourceLayout(const TempDir& writable) {
  const engine::Size icon{30, 30}, button{120, 50};
  std::vector<std::pair<std::string, engine::Size>> icons;
  for (const char* name : {"vp", "construct", "engineer", "credit", "trainer"}) {
    icons.push_back({std::string("image_common_icon_icon_") + name + ".png", icon});
  }
  writeFrameSheet(writable, "ui/image/common/icon/reward.plist", icons);
  // Image 1002 takes its frame from the icons written just above, so "construct" has to stay among
  // the names. The layer 1101 has the same 30 × 30 size as those icons.
  writeTagTableLayout(writable, "ui/xml/panelpopup_rewardresource.xml",
                      {{"1000 > 1001", eTagKind::Label, 0, {300, 40}, ""},
                       {"1000 > 1002", eTagKind::Image, 0, icon, "image_common_icon_icon_construct.png"},
                       {"1000 > 1003", eTagKind::Label, 0, {300, 80}, ""},
                       {"1000 > 1100 > 1101", eTagKind::Layer, 0, icon, ""},
                       {"1000 > 1200 > 1", eTagKind::Button, 1, button, ""},
                       {"1000 > 1200 > 2", eTagKind::Button, 2, button, ""}},
                      {{"ui/image/common/icon/reward.plist"}});
}

void writeMessagePopupLayout(const TempDir& root) {
  // In the styles with two buttons, tag and event are crossed: button 1 reports 2 and button 2
  // reports 1. The single button of style 1 reports 1, so code that presses a button must go by
  // style and tag together.
  root.write("ui/xml/panel_popup.xml",
             layoutFile(layoutHead({}, {}),
                        {Style(1, false, {Button(1, 1)}),
                         Style(2, true, {Button(1, 2), Button(2, 1)}),
                         Style(6, true, {Button(1, 2), Button(2, 1)}),
                         Style(14, true, {Button(1, 2), Button(2, 1)})}));
}

// Adds the description popup to the message popup's layout, for fixtures that need both. A fixture
// with message popups alone can call writeMessagePopupLayout by itself.
void writePopupLayouts(const TempDir& writable) {
  writeMessagePopupLayout(writable);
  writable.write("ui/desc.plist",
                 spriteSheetPlist("desc.png", engine::Size(512, 256),
                                  {{"frame.png", engine::Rect(0, 0, 300, 200), false, {},
                                    engine::Size(300, 200)}}));
  writable.write("ui/desc.png", pngHeaderBytes(512, 256));
  // The root widget is an image and not a layer, with both labels as its children. Its src must
  // stay the name of the frame in the sheet above.
  writable.write("ui/xml/panelpopup_description.xml",
                 layoutFile(layoutHead({{"x", "50"}, {"y", "50"}}, {{"ui/desc.plist"}}),
                            {layoutWidget("image", {{"uid", "1000"}, {"src", "frame.png"}},
                                          {Label(1001), Label(1002)})}));
}

}  // namespace test_support
