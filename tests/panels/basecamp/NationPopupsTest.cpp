/*
 * Checks the two popups that list the nations admitted to a mission or barred from it. The fixture
 * writes game data, layouts and texts and gives the player three units of one nation. Tests for
 * admitted nations first overwrite the mission's nation bytes in the loaded table, then create the
 * popup through the registry, open it with an id and a recorder, and press its buttons. The
 * recorder keeps the id with the answer, 1 for OK and 2 for cancel or back.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/DataType.h"
#include "devserver/NationPanelLayouts.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "panels/basecamp/PanelNationPopups.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

// Campaign 1's mission 1 admits no nation (all twelve slots empty), mission 2 nations 3 and 5.
// Unit kind u is of nation u % 68: the player owns three units of kind 3.
class NationPopupsTest : public PanelFixture {
 protected:
  NationPopupsTest() {
    test_support::writeGameDataSet(dir);
    test_support::writeNationPopupLayouts(dir);
    SetTexts("ui", {{11615, "Admitted"}, {11616, "Barred"}, {2, "Notice"}});
    // A nation's name is the system text 2000 plus its number, so 2003 and 2005 name the nations 3
    // and 5 used below.
    SetTexts("system", {{11104, "Units of these nations"}, {11105, "These may not fight"}, {11106, "You have none"},
                        {11107, "About %s"}, {2003, "Nation three"}, {2005, "Nation five"}});
    // The cards differ in their database id and share kind 3, which makes three separate units of
    // nation 3 % 68 = 3.
    for (uint64_t id = 1; id <= 3; ++id) {
      _sDBUnitInfo unit;
      unit.UnitDBID = id;
      unit.SpecID = 3;
      User().AddUnitCard(&unit);
    }
  }
  // Writes the mission's twelve nation bytes.
  void SetNations(uint16_t mission, const std::vector<uint8_t>& nations) {
    // The loaded record is changed in place, which spares a new data file; it has to happen before
    // the popup is opened on the mission.
    auto* data = const_cast<_sMission_Data*>(
        singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetMissionData(1, mission));
    ASSERT_NE(data, nullptr);
    // Unused slots get 255, the mark of an empty one: {3, 5} becomes 3, 5 and ten times 255.
    for (size_t i = 0; i < 12; ++i) data->allowedNations[i] = i < nations.size() ? nations[i] : 255;
  }
  // Creates the popup by its registry key and checks its type. Both kinds go onto the layer under
  // the same tag, by which a test can see whether the popup has gone.
  template <class T>
  T* Make(int key) {
    auto* popup = dynamic_cast<T*>(CPanelRegistry::Instance().Create(key, layer));
    EXPECT_NE(popup, nullptr);
    if (popup) layer->addChild(popup, 0, kEnableNationPopupTag);
    return popup;
  }

  struct Recorder : ICallBackHandler {
    void CallbackMethod(unsigned long id, void* data) override {
      answers.push_back({id, data ? *static_cast<int*>(data) : -1});
    }
    std::vector<std::pair<unsigned long, int>> answers;
  } recorder;
};

// Empty slots still appear, as disabled items with flag 97 and no count. With a total of 0, OK
// opens a message instead of answering, so the recorder stays empty.
TEST_F(NationPopupsTest, NoAdmittedNationShowsTwelveEmptyFlagsAndOkOnlyExplains) {
  SetNations(1, {});
  auto* popup = Make<CPanelPopup_EnableNation>(kEnableNationPopupKey);
  ASSERT_NE(popup, nullptr);
  popup->OpenPopup(1, 1, 7, &recorder);
  EXPECT_EQ(Text(popup, {1000, 1200}), "Admitted");
  EXPECT_EQ(Text(popup, {1000, 1300, 1311}), "Units of these nations");
  engine::Node* menu = FindByTagPath(popup, {1000, 1300, 1310});
  ASSERT_EQ(menu->getChildren().size(), 12u);
  for (engine::Node* item : menu->getChildren()) {
    EXPECT_FALSE(dynamic_cast<engine::MenuItem*>(item)->isEnabled());
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(item->getChildByTag(1))->getDisplayFrameName(),
              "image_common_flag_button_97.png");
    EXPECT_EQ(Text(item, {2}), "");
  }
  EXPECT_TRUE(FindByTagPath(popup, {1000, 1100, 1101})->isVisible());
  EXPECT_FALSE(FindByTagPath(popup, {1000, 1100, 1102})->isVisible());
  EXPECT_TRUE(FindByTagPath(popup, {1000, 1400, 1420})->isVisible());
  EXPECT_EQ(popup->GetTotal(), 0);
  popup->OnOk(nullptr);
  EXPECT_TRUE(recorder.answers.empty()) << "reports nothing";
  EXPECT_EQ(PopupText(), "You have none");
}

// The items carry the nation's number as their tag: nation 3 counts the three cards, nation 5
// none, and the total is 3 + 0. An admitted nation without units still shows "0", unlike an empty
// slot.
TEST_F(NationPopupsTest, OwnedUnitsAreCountedUnderTheFlagsAndOkAndBackReport) {
  SetNations(2, {3, 5});
  for (int round = 0; round < 2; ++round) {
    auto* popup = Make<CPanelPopup_EnableNation>(kEnableNationPopupKey);
    ASSERT_NE(popup, nullptr);
    popup->OpenPopup(1, 2, 4, &recorder);
    engine::Node* menu = FindByTagPath(popup, {1000, 1300, 1310});
    ASSERT_NE(menu->getChildByTag(3), nullptr);
    EXPECT_EQ(Text(menu->getChildByTag(3), {2}), "3");
    EXPECT_EQ(Text(menu->getChildByTag(5), {2}), "0");
    EXPECT_EQ(popup->GetTotal(), 3);
    if (round == 0) {
      // Pressing a flag adds a description to the layer; it is removed by hand so that it does not
      // stay there for the second round.
      popup->OnItemSelected(menu->getChildByTag(3));
      engine::Node* description = layer->getChildByTag(400035);
      ASSERT_NE(description, nullptr);
      description->removeFromParent();
      popup->OnOk(nullptr);
    } else {
      popup->keyBackClicked();
    }
    // Both ways of answering must also take the popup off the layer.
    EXPECT_EQ(layer->getChildByTag(kEnableNationPopupTag), nullptr);
  }
  EXPECT_EQ(recorder.answers, (std::vector<std::pair<unsigned long, int>>{{4, 1}, {4, 2}}));
}

TEST_F(NationPopupsTest, BarredNationsFillTheLayoutsSlotsAndBothButtonsReport) {
  for (int round = 0; round < 2; ++round) {
    auto* popup = Make<CPanelPopup_DisableNation>(kDisableNationPopupKey);
    ASSERT_NE(popup, nullptr);
    // Four nations meet three slots, so the fourth must be dropped without harm. Slots are tagged
    // from 1 in the order given, repeats included, with the flag at 1 and the name at 2.
    popup->OpenPopup({3, 5, 3, 5}, 9, &recorder);  // the layout has three slots
    engine::Node* list = FindByTagPath(popup, {1000, 1300, 1310});
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(FindByTagPath(popup, {1000, 1300, 1320})->isVisible());
    EXPECT_TRUE(FindByTagPath(popup, {1000, 1400, 1410})->isVisible());
    EXPECT_EQ(Text(popup, {1000, 1200}), "Barred");
    EXPECT_EQ(Text(list, {1311}), "These may not fight");
    EXPECT_EQ(Text(list, {1, 2}), "Nation three");
    EXPECT_EQ(Text(list, {2, 2}), "Nation five");
    // The frame name takes the nation's number in two digits, so 5 becomes 05.
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(FindByTagPath(list, {2, 1}))->getDisplayFrameName(),
              "image_common_flag_button_05.png");
    round == 0 ? popup->OnOk(nullptr) : popup->OnCancel(nullptr);
  }
  EXPECT_EQ(recorder.answers, (std::vector<std::pair<unsigned long, int>>{{9, 1}, {9, 2}}));
}

}  // namespace
