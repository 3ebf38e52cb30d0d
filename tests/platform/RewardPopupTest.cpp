/*
 * Opens the reward popup on a small layout, icon sheet and string tables written for the test,
 * then compares title, message, icon and decoration. OpenPopupPanel is overloaded: after the type
 * come two numbers for a unit resource, one for a building resource or none for the credit and
 * slot forms, followed by the report id and the handler. The type picks the title and message, and
 * the resource picks the icon and the name put into the message. Files and strings must be in
 * place before a popup opens, so the fixture's constructor prepares them all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformTestEnv.h"
#include "data/DataFileMgr.h"
#include "devserver/EngineFiles.h"
#include "devserver/GameDataSet.h"
#include "devserver/LayoutFileWriter.h"
#include "engine/LabelProtocol.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "platform/popups/PanelPopupRewardResource.h"

namespace {

using Popup = CPanelPopup_RewardResource;
using test_support::layoutWidget;

// The layout, an external sheet of the icons and the texts the popup reads: titles, printf
// messages (one asking for more than it is given) and the resource names of the data set.
class RewardPopupTest : public ::testing::Test {
 protected:
  RewardPopupTest() {
    // Five icons of 20 by 20 lie side by side from x 0 to 80, so they end at 100 and fit the
    // sheet's width of 128.
    std::vector<test_support::SheetFrameEntry> frames;
    float x = 0;
    for (const char* name : {"start.png", "image_common_icon_icon_credit.png",
                             "image_common_icon_icon_construct.png",
                             "image_common_icon_icon_unit_res_2_3.png",
                             "image_common_icon_icon_trainer.png"}) {
      frames.push_back({name, engine::Rect(x, 0, 20, 20), false, {}, engine::Size(20, 20)});
      x += 20;
    }
    env.dir.write("ui/reward.plist", test_support::spriteSheetPlist("reward.png", engine::Size(128, 32), frames));
    env.dir.write("ui/reward.png", test_support::pngHeaderBytes(128, 32));
    auto label = [](int uid) { return layoutWidget("label", {{"uid", std::to_string(uid)}}); };
    auto layer = [](int uid, std::vector<test_support::XmlElement> children) {
      return layoutWidget("layer", {{"uid", std::to_string(uid)}, {"width", "10"}, {"height", "10"}},
                          std::move(children));
    };
    // The image starts out as start.png, which lets a test tell an icon the popup has set from one
    // it left alone. The innermost layer is the decoration item that some forms remove.
    env.dir.write(Popup::kLayout,
                  test_support::layoutFile(
                      test_support::layoutHead({}, {{"ui/reward.plist"}}),
                      {layer(1000, {label(1001),
                                    layoutWidget("image", {{"uid", "1002"}, {"src", "start.png"}}),
                                    label(1003), layer(1100, {layer(1101, {})})}),
                       layoutWidget("menu", {{"uid", "5"}, {"width", "100"}, {"height", "50"}},
                                    {layoutWidget("button", {{"uid", "1"}, {"event", "1"}}),
                                     layoutWidget("button", {{"uid", "2"}, {"event", "2"}})})}));
    // Supplies string/resource.xml, which is loaded below but not written here. The two tables
    // written afterwards take the place of any with the same name.
    test_support::writeGameDataSet(env.dir);
    auto texts = [](std::vector<std::pair<int, std::string>> list) {
      std::vector<test_support::XmlElement> entries;
      for (const auto& [id, text] : list) entries.push_back(test_support::entry("Index", id, {{"NAME", text}}));
      return entries;
    };
    env.dir.write("string/ui.xml",
                  test_support::stringTableFile(9, texts({{12328, "Credit"}, {12329, "Slots"},
                                                          {12330, "Received"}, {12331, "Converted"},
                                                          {12332, "Posted"}, {12333, "Limit"},
                                                          {12340, "credits"}})));
    // The messages differ in what they ask for: one name in the first two, the same name twice in
    // 13103, and none in 50012. 13102 wants more than the popup has to give and ends in %n, which
    // in printf writes through a pointer.
    env.dir.write("string/system.xml",
                  test_support::stringTableFile(8, texts({{13100, "You got %s."},
                                                          {13101, "Made %s."},
                                                          {13102, "%s sent to %s %n"},
                                                          {13103, "%s is full (%s)."},
                                                          {50012, "No more slots."}})));
    CDataFileMgr& data = *singleton<CDataFileMgr>::InstancePtr();
    for (const char* file : {"string/ui.xml", "string/system.xml", "string/resource.xml"}) {
      // An expectation, since the ASSERT macros of GoogleTest return from the function and cannot
      // be used in a constructor. The file name in the message tells which table failed.
      EXPECT_NE(data.LoadStringFile(file, true), 0) << file;
    }
  }
  // PlatformTestEnv leaves this singleton alone, so the loaded tables would otherwise reach the
  // next test.
  ~RewardPopupTest() override { PlatformTestEnv::Drop<CDataFileMgr>(); }

  // Casts to the label interface, so the check does not depend on which label class the layout
  // builds.
  static std::string Text(Popup* popup, int tag) {
    return dynamic_cast<engine::LabelProtocol*>(popup->getChildByTag(Popup::eContent)->getChildByTag(tag))
        ->getString();
  }
  // Looks the frame up in the shared cache by name, so it is meant to be called after the popup
  // has opened and its layout has brought in the sheet.
  static bool Shows(Popup* popup, const char* frame) {
    auto* icon = dynamic_cast<engine::Sprite*>(popup->getChildByTag(Popup::eContent)->getChildByTag(Popup::eIcon));
    return icon->isFrameDisplayed(engine::SpriteFrameCache::instance().getSpriteFrameByName(frame));
  }
  // Forms without decoration lose only the inner item. The layer around it stays, so the lookup
  // can still go through it.
  static bool Decorated(Popup* popup) {
    return popup->getChildByTag(Popup::eContent)->getChildByTag(Popup::eDecoration)->getChildByTag(
               Popup::eDecorationItem) != nullptr;
  }
  // Turns a null name into an empty string, because a std::string must not be built from null. A
  // missing name then shows up as a failed check instead.
  static const char* Loader(const char* text) { return text ? text : ""; }

  PlatformTestEnv env;
};

TEST_F(RewardPopupTest, ResourceFormsFormatTheirTypesMessageWithTheName) {
  const CDataFileLoader& loader = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
  // The expected names come from the same loader the popup uses, so the test does not depend on
  // the wording in the data set.
  const std::string unit = Loader(loader.GetUnitResourceName(2, 3));
  const std::string building = Loader(loader.GetBuildingResourceName(0));
  ASSERT_FALSE(unit.empty());
  struct Case {
    uint8_t type;
    const char* title;
    std::string message;
    bool decorated;
  };
  // Types 0 to 3 take titles 12330 to 12333 and messages 13100 to 13103 in step: type 1 gives
  // "Converted" and "Made %s." with the unit's name filled in. Type 3 puts the name in twice and
  // is the only one of the four to lose its decoration.
  const Case cases[] = {{0, "Received", "You got " + unit + ".", true},
                        {1, "Converted", "Made " + unit + ".", true},
                        {2, "Posted", "%s sent to %s %n", true},  // refused as a format: as it stands
                        {3, "Limit", unit + " is full (" + unit + ").", false}};
  for (const Case& c : cases) {
    // Widened to int, because a uint8_t would be printed as a character.
    SCOPED_TRACE(int{c.type});
    Popup* popup = Popup::create(nullptr);
    // 2 and 3 name the unit resource and return in the icon's name, unit_res_2_3; 4 is the report
    // id.
    popup->OpenPopupPanel(c.type, 2, 3, 4, nullptr);
    EXPECT_EQ(Text(popup, Popup::eTitle), c.title);
    EXPECT_EQ(Text(popup, Popup::eMessage), c.message);
    EXPECT_TRUE(Shows(popup, "image_common_icon_icon_unit_res_2_3.png"));
    EXPECT_EQ(Decorated(popup), c.decorated);
  }
  Popup* popup = Popup::create(nullptr);
  // One number fewer selects the building form. Kind 0 has an icon of its own, while the message
  // still follows type 0.
  popup->OpenPopupPanel(0, 0, 4, nullptr);
  EXPECT_EQ(Text(popup, Popup::eMessage), "You got " + building + ".");
  EXPECT_TRUE(Shows(popup, "image_common_icon_icon_construct.png"));
  popup = Popup::create(nullptr);
  popup->OpenPopupPanel(0, 7, 4, nullptr);  // no icon for this kind: the layout's stays
  EXPECT_TRUE(Shows(popup, "start.png"));
}

TEST_F(RewardPopupTest, CreditAndSlotFormsAlwaysDropTheDecoration) {
  Popup* credit = Popup::create(nullptr);
  // Type 5 uses the limit message with text 12340 for both places, which gives "credits is full
  // (credits)."
  credit->OpenPopupPanel(5, 1, nullptr);
  EXPECT_EQ(Text(credit, Popup::eTitle), "Credit");
  EXPECT_EQ(Text(credit, Popup::eMessage), "credits is full (credits).");
  EXPECT_TRUE(Shows(credit, "image_common_icon_icon_credit.png"));
  EXPECT_FALSE(Decorated(credit));
  Popup* slots = Popup::create(nullptr);
  slots->OpenPopupPanel(6, 1, nullptr);
  EXPECT_EQ(Text(slots, Popup::eMessage), "No more slots.");
  EXPECT_TRUE(Shows(slots, "image_common_icon_icon_trainer.png"));
  Popup* other = Popup::create(nullptr);
  // A type without a form of its own still opens: the title is empty, the icon stays as the layout
  // has it, and the decoration goes.
  other->OpenPopupPanel(9, 1, nullptr);
  EXPECT_EQ(Text(other, Popup::eTitle), "");
  EXPECT_TRUE(Shows(other, "start.png"));
  EXPECT_FALSE(Decorated(other));
}

TEST_F(RewardPopupTest, OkReportsOnceCancelAndBackCloseSilently) {
  PopupAnswers answers;
  // The three ways out share one log: 0 is OK, 1 is cancel and 2 is back. The single "11:1"
  // expected at the end therefore comes from OK, and the other two have added nothing.
  for (int press = 0; press < 3; ++press) {
    Popup* popup = Popup::create(nullptr);
    popup->OpenPopupPanel(0, 2, 3, 11, &answers);
    env.scene->addChild(popup);
    // Closing removes the popup from the scene, so this reference keeps it alive for the second
    // onOk() and the parent check.
    engine::RefPtr<Popup> kept(popup);
    if (press == 0) {
      popup->setVisible(false);  // OK has no visibility test
      // The second call comes after the popup has closed and must not report again.
      for (int i = 0; i < 2; ++i) popup->onOk(nullptr);
    } else if (press == 1) {
      popup->onCancel(nullptr);
    } else {
      popup->keyBackClicked();
    }
    EXPECT_EQ(popup->getParent(), nullptr);
  }
  EXPECT_EQ(answers.log, std::vector<std::string>{"11:1"});
}

}  // namespace
