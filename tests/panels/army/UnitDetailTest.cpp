/*
 * Tests the unit detail panel as it is opened from an owned unit, a museum entry, a season entry
 * or through the registry by another panel. The fixture writes the data set and layouts, then
 * gives the user two units with different levels, so the level shown tells which unit the panel
 * holds. The tests call the panel's handlers directly with nodes found by tag path. They then look
 * at what is visible, what was added to the layer, what the listener heard and what was sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "devserver/ArmyPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "panels/army/Killmark.h"
#include "panels/army/PanelPopupUnitUpgrade.h"
#include "panels/army/PanelUnitDetailInfo.h"
#include "panels/army/PanelUnitUpgrade.h"
#include "panels/army/RegisterArmyPanels.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/TagPath.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

// The record type and the field number that RecordEdits::set expects, used below to give spec 2 a
// sub type without a page.
constexpr uint8_t kSpecType = 1;
constexpr size_t kSubType = 5;

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

// Stands in for a panel of another family.
class PlainPanel : public CKitPanel {
 public:
  static PlainPanel* create(CSceneBase* scene) {
    auto* panel = new PlainPanel;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  // Left empty, as the tests look only at whether this panel was opened and at its place on the
  // layer.
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
};

class Listener : public ICallBackHandler {
 public:
  // Keeps id and data in the order heard, so that a test can compare the whole sequence at once.
  void CallbackMethod(unsigned long id, void* data) override { heard.push_back({id, data}); }
  std::vector<std::pair<unsigned long, void*>> heard;
};

// Units 1 (spec 1, sub type 0) and 2 (spec 2, sub type 7, no type page); every slot of the data
// set's specs has a free three-step upgrade.
class UnitDetailTest : public PanelFixture {
 protected:
  UnitDetailTest() {
    test_support::RecordEdits edits;
    // Record 1 is spec 2. The edit has to be made before the data set is written, because
    // InitExternalFiles loads what is in the files.
    edits.set(kSpecType, 1, kSubType, uint8_t{7});
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeUnitDetailLayout(dir);
    test_support::writeUnitUpgradeLayout(dir);
    test_support::writeUnitUpgradePopupLayout(dir);
    User().gsSetting.UnitLevelCap = 200;
    for (uint16_t id : {1, 2}) {
      _sDBUnitInfo unit;
      unit.UnitDBID = id;
      unit.SpecID = id;
      // Gives level 11 to unit 1 and 12 to unit 2.
      unit.Level = static_cast<uint8_t>(10 + id);
      unit.Record = 77;
      unit.KillCounts[0] = 1'000'005;
      // The slots count from 0 here and from 1 in the layout's tags. Three steps complete an
      // upgrade, so index 0 is the finished slot with tag 1.
      unit.UpgradeLevels[0] = 3;  // slot 1 completed
      unit.ReservedUpgradeSlot = 1;  // slot 2
      User().AddUnitCard(&unit);
    }
  }
  // Adds the panel under its usual tag, so callers must not add it again. On failure it reports
  // and returns null, which the caller has to check.
  CPanelUnitDetailInfo* Open(uint64_t dbId) {
    CPanelUnitDetailInfo* panel = CPanelUnitDetailInfo::create(layer, dbId);
    EXPECT_NE(panel, nullptr);
    if (panel) layer->addChild(panel, 0, IPanelUnitDetailInfo::kTag);
    return panel;
  }
  // A path that leads to no node counts as not visible, so a case can ask about a part without
  // checking first that it exists.
  static bool Visible(engine::Node* root, std::initializer_list<int> path) {
    engine::Node* node = FindByTagPath(root, path);
    return node && node->isVisible();
  }
};

TEST_F(UnitDetailTest, ShowsTheUnitsSheetRecordAndSlots) {
  CPanelUnitDetailInfo* panel = Open(1);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Text(panel, {3000, 4}), "11");
  EXPECT_EQ(Text(panel, {1000, 1300, 1301}), "77");
  EXPECT_EQ(Text(panel, {1000, 1300, 1302}), "1000005");
  auto* marks = dynamic_cast<CKillmarkViewLayer*>(FindByTagPath(panel, {1000, 1300, 1310})->getChildren().front());
  ASSERT_NE(marks, nullptr);
  // The kill count 1,000,005 has seven digits, so the digit with index 6 must show as well as the
  // one with index 0.
  EXPECT_TRUE(marks->GetDigit(0)->isVisible());
  EXPECT_TRUE(marks->GetDigit(6)->isVisible());
  EXPECT_EQ(marks->GetDigit(6)->getPosition(), CKillmarkViewLayer::Position(1));
  // Slot 1 completed: no mark; the others free: marked; slot 2 reserved.
  EXPECT_FALSE(Visible(panel, {1000, 1200, 1222, 1, 1002}));
  EXPECT_EQ(Text(panel, {1000, 1200, 1222, 1, 1001}), "3");
  // Child 1002 marks a slot with steps left and child 1003 the reserved one, so slot 2 carries
  // both.
  for (int slot = 2; slot <= 9; ++slot) EXPECT_TRUE(Visible(panel, {1000, 1200, 1222, slot, 1002})) << slot;
  EXPECT_TRUE(Visible(panel, {1000, 1200, 1222, 2, 1003}));
  EXPECT_FALSE(Visible(panel, {1000, 1200, 1222, 3, 1003}));
  // In this setup slot 2 is both the first slot with steps left and the reserved one.
  EXPECT_EQ(panel->FindChild(42), FindByTagPath(panel, {1000, 1200, 1222, 2}));
  EXPECT_TRUE(Visible(panel, {4000}));
  EXPECT_TRUE(Visible(panel, {1000, 1200}));
  // The record texts checked above are filled in although their view is hidden when the panel
  // opens.
  EXPECT_FALSE(Visible(panel, {1000, 1300}));
}

TEST_F(UnitDetailTest, TabsShowTheirView) {
  CPanelUnitDetailInfo* panel = Open(1);
  ASSERT_NE(panel, nullptr);
  // The panel opens on view 1, so that tab comes last, when it has to bring its view back. The
  // view of tab n has tag 1100 + 100 × n: tab 2 shows 1300.
  for (int tab : {2, 3, 1}) {
    panel->OnChangeUpgradeView(FindByTagPath(panel, {1000, 1100, tab}));
    for (int view = 1; view <= 3; ++view) EXPECT_EQ(Visible(panel, {1000, 1100 + 100 * view}), view == tab) << tab;
  }
}

TEST_F(UnitDetailTest, TheTypeButtonOnlyForSubTypesWithAPage) {
  CPanelUnitDetailInfo* panel = Open(1);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(Visible(panel, {3000, 3100}));
  // Unit 2 is of spec 2, whose sub type the fixture set to 7.
  panel->UpdateUnitInfo(2);
  EXPECT_FALSE(Visible(panel, {3000, 3100}));
  EXPECT_EQ(Text(panel, {3000, 4}), "12");
  // An id that finds no unit leaves the present one in place, so level 12 stays on show.
  panel->UpdateUnitInfo(0);   // nothing
  panel->UpdateUnitInfo(99);  // no such unit: nothing
  EXPECT_EQ(Text(panel, {3000, 4}), "12");
}

TEST_F(UnitDetailTest, StepsReachTheListAndAnUpgradeIsPassedOn) {
  // The registry can create the detail panel only after this. CreateAs hands back the interface,
  // and the cast below gets the panel that can be added to the layer.
  RegisterArmyPanels();
  Listener list;
  auto* detail = CPanelRegistry::Instance().CreateAs<IPanelUnitDetailInfo>(IPanelUnitDetailInfo::kTag, layer);
  ASSERT_NE(detail, nullptr);
  auto* panel = dynamic_cast<CPanelUnitDetailInfo*>(detail);
  layer->addChild(panel);
  detail->ShowUnit(2, &list, true);
  EXPECT_EQ(Text(panel, {3000, 4}), "12");
  panel->OnPrev(nullptr);
  panel->OnNext(nullptr);
  // Plays the upgrade panel reporting back. The detail panel doesn't pass that id on, but tells
  // its list kUpgraded with no data, while the steps hand over the detail itself as data.
  panel->CallbackMethod(CPanelUnitDetailInfo::kUpgradePanelTag, nullptr);
  const std::vector<std::pair<unsigned long, void*>> expected = {
      {IPanelUnitDetailInfo::kPrevious, detail}, {IPanelUnitDetailInfo::kNext, detail},
      {IPanelUnitDetailInfo::kUpgraded, nullptr}};
  EXPECT_EQ(list.heard, expected);
  // Passing false hides both 4000 and 5000, for a unit the user owns as well.
  detail->ShowUnit(1, &list, false);
  EXPECT_FALSE(Visible(panel, {4000}));
  EXPECT_FALSE(Visible(panel, {5000}));
}

TEST_F(UnitDetailTest, TheMuseumShowsTheRewardByStateAndNoUpgradableMark) {
  struct Case {
    unsigned char state;
    bool menu, enabled, received, blinking;
  };
  // State 0 shows the reward button disabled, 1 enables it and 2 makes it blink. In state 3 the
  // menu is hidden and the received sign takes its place, while the button itself remains enabled.
  const Case cases[] = {{0, true, false, false, false}, {1, true, true, false, false},
                        {2, true, true, false, true},   {3, false, true, true, false}};
  for (const Case& c : cases) {
    // The state is stored before the panel is created, since the panel reads it while setting
    // itself up.
    User().SetMuseumUnitState(1, c.state);
    _sDBUnitInfo unit;
    unit.SpecID = 1;
    unit.Level = 1;
    CPanelUnitDetailInfo* panel = CPanelUnitDetailInfo::create(layer, unit, CPanelUnitDetailInfo::eMuseum);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Visible(panel, {6000}));
    EXPECT_EQ(Visible(panel, {6000, 6100}), c.menu) << int(c.state);
    EXPECT_EQ(dynamic_cast<engine::MenuItem*>(FindByTagPath(panel, {6000, 6100, 1}))->isEnabled(), c.enabled);
    EXPECT_EQ(Visible(panel, {6000, 6200}), c.received) << int(c.state);
    EXPECT_EQ(Visible(panel, {6000, 6300}), c.blinking) << int(c.state);
    EXPECT_FALSE(Visible(panel, {4000}));
    // Slot 2 has steps left, yet a museum entry shows no mark, as there is no owned unit to
    // upgrade.
    EXPECT_FALSE(Visible(panel, {1000, 1200, 1222, 2, 1002}));
  }
  _sDBUnitInfo unit;
  unit.SpecID = 1;
  // The same kind opened for the season has no reward part at all.
  CPanelUnitDetailInfo* season = CPanelUnitDetailInfo::create(layer, unit, CPanelUnitDetailInfo::eSeason);
  ASSERT_NE(season, nullptr);
  EXPECT_FALSE(Visible(season, {6000}));
}

TEST_F(UnitDetailTest, ASlotOpensItsUpgradeOrTheFinishedStep) {
  struct Case {
    const char* name;
    int slot;
    bool museum;
    bool upgradePanel;
    int popupContent;  // 0 none
  };
  // What opens depends first on the kind of entry: slot 2 leads to the upgrade panel for an owned
  // unit, but to a popup with content 1230 for a museum entry. The finished slot has no step to
  // buy and gives a popup with content 1220.
  const Case cases[] = {
      {"a slot with steps left", 2, false, true, 0},
      {"a finished slot", 1, false, false, 1220},
      {"a museum entry's slot", 2, true, false, 1230},
  };
  for (const Case& c : cases) {
    CPanelUnitDetailInfo* panel =
        c.museum ? CPanelUnitDetailInfo::create(layer, *User().GetUnitDBInfoByID(1), CPanelUnitDetailInfo::eMuseum)
                 : Open(1);
    ASSERT_NE(panel, nullptr) << c.name;
    // Only the museum panel is added here, because Open has already added its own.
    if (c.museum) layer->addChild(panel);
    panel->OnSelectUpgrade(FindByTagPath(panel, {1000, 1200, 1222, c.slot}));
    auto* upgrade = dynamic_cast<CPanelUnitUpgrade*>(layer->getChildByTag(CPanelUnitUpgrade::kTag));
    EXPECT_EQ(upgrade != nullptr, c.upgradePanel) << c.name;
    CPanelPopup_UnitUpgrade* popup = nullptr;
    // The popup is found by its type among the layer's children, so the search needs no tag for
    // it.
    for (engine::Node* child : layer->getChildren()) {
      if (auto* found = dynamic_cast<CPanelPopup_UnitUpgrade*>(child)) popup = found;
    }
    EXPECT_EQ(popup != nullptr, c.popupContent != 0) << c.name;
    if (popup) {
      EXPECT_TRUE(FindByTagPath(popup, {1000, 1200, c.popupContent})->isVisible()) << c.name;
    }
    // Whatever this case opened must leave the layer, or the next case would find it and take it
    // for its own.
    if (upgrade) upgrade->removeFromParent();
    if (popup) popup->removeFromParent();
    panel->removeFromParent();
  }
}

TEST_F(UnitDetailTest, ResourceIconsOpenTheirFarmingOrDescription) {
  std::vector<std::vector<int>> farmed;
  // Takes the place of the real farming panel: it writes down the arguments of each opening and
  // returns a plain panel for the layer.
  CPanelRegistry::Instance().RegisterWithArguments(
      CPanelUnitDetailInfo::kFarmingTag, [&farmed](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
        farmed.emplace_back(arguments.begin(), arguments.end());
        return PlainPanel::create(scene);
      });
  CPanelUnitDetailInfo* panel = Open(1);
  ASSERT_NE(panel, nullptr);
  // Read from the data set, so the expected arguments follow the unit's real type.
  const int type = Data().GetUnitSpecData(1)->unitType;
  struct Case {
    int icon;
    bool description;
  };
  for (const Case c : {Case{1, false}, Case{2, false}, Case{3, true}, Case{4, true}, Case{5, false}}) {
    panel->OnIconClicked(FindByTagPath(panel, {1000, 1200, 1210, c.icon}));
    EXPECT_EQ(layer->getChildByTag(400035) != nullptr, c.description) << c.icon;
    // The bubble is removed at once, as otherwise the check for icon 5, which opens none, would
    // still find the one from icon 4.
    if (engine::Node* bubble = layer->getChildByTag(400035)) bubble->removeFromParent();
  }
  // Each farming names the resource its icon shows (icon a: resource a - 1).
  EXPECT_EQ(farmed, (std::vector<std::vector<int>>{{1, 0, type, 3}, {1, 1, type, 3}, {1, 4, type, 3}}));
  EXPECT_EQ(layer->getChildByTag(CPanelUnitDetailInfo::kFarmingTag)->getZOrder(), 3);
}

TEST_F(UnitDetailTest, TheMuseumRewardAsksTheServerOnceReached) {
  singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
  int sent = 0;
  // The observer counts into a local variable, so it is taken out again at the end of the test.
  SetGameRequestObserver([&sent](const ISession::GameRequest&) { ++sent; });
  SetTexts("system", {{1011, "Reach the maximum level first"}});
  struct Case {
    unsigned char state;
    int requests;
    std::string popup;
  };
  // State 1 is refused with text 1011 and sends nothing; state 2 sends exactly one request and
  // shows no popup, for which PopupText gives "(none)".
  const Case cases[] = {{1, 0, "Reach the maximum level first"}, {2, 1, "(none)"}};
  for (const Case& c : cases) {
    sent = 0;
    User().SetMuseumUnitState(1, c.state);
    _sDBUnitInfo unit;
    unit.SpecID = 1;
    CPanelUnitDetailInfo* panel = CPanelUnitDetailInfo::create(layer, unit, CPanelUnitDetailInfo::eMuseum);
    ASSERT_NE(panel, nullptr);
    layer->addChild(panel);
    panel->OnMuseumMaxLevelReward(nullptr);
    EXPECT_EQ(sent, c.requests) << int(c.state);
    EXPECT_EQ(PopupText(), c.popup) << int(c.state);
    // Closed so that the next case reads only a popup of its own.
    ClosePopup();
    panel->removeFromParent();
  }
  SetGameRequestObserver(nullptr);
}

TEST_F(UnitDetailTest, TheDescriptionScrollsFromItsTop) {
  CPanelUnitDetailInfo* panel = Open(1);
  ASSERT_NE(panel, nullptr);
  auto* scroll = dynamic_cast<engine::ScrollView*>(FindByTagPath(panel, {1000, 1400, 1406}));
  ASSERT_NE(scroll, nullptr);
  // The label is itself the scroll view's container, so its height decides how far the view can
  // scroll.
  auto* text = dynamic_cast<engine::LabelTTF*>(scroll->getContainer());
  ASSERT_NE(text, nullptr);
  const char* description = Data().GetUnitDescription(1);
  // A unit may have no description; the label is then expected to be empty.
  EXPECT_EQ(text->getString(), description ? description : "");
  EXPECT_EQ(text->getFontSize(), 26.0f);
  EXPECT_EQ(text->getDimensions().width, 400.0f);
  EXPECT_EQ(text->getColor(), (engine::Color3B{235, 235, 235}));
  // The offset that lines up the top of the text with the top of a view 200 high: a text 500 high
  // needs 200 - 500 = -300.
  EXPECT_FLOAT_EQ(scroll->getContentOffset().y, 200.0f - text->getContentSize().height);
}

}  // namespace
