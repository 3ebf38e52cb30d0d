/*
 * Checks the rules behind the operation area without a panel, then the popup that shows a cell or
 * the collected rewards. The rules are functions that sum rewards, choose a popup for a tapped
 * cell, set the price of an attack and draw a loss text. They get cell data through a lookup and a
 * generator as an argument, so the tests need no data files for them. The popup test opens the
 * panel through the registry and collects its answers in a recorder, whose list is compared once
 * at the end.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle/RandomGenerator.h"
#include "devserver/OperationAreaLayouts.h"
#include "engine/Sprite.h"
#include "panels/basecamp/OperationAreaRules.h"
#include "panels/basecamp/PanelPopupOperationArea.h"
#include "state/Macro.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;
using operation_area::eCellPopup;

TEST(OperationAreaRules, OccupiedCellsAddUpByRewardKind) {
  // Cell data by (row, column): kind, reward kind, amount.
  std::map<std::pair<int, int>, _sOperationAreaData> cells;
  const auto put = [&](uint8_t row, uint8_t column, uint8_t kind, uint8_t reward, uint16_t amount) {
    // The fields go in by position, and the two zeros fill members that the sums do not depend on.
    cells[{row, column}] = {row, column, kind, 0, reward, 0, amount};
  };
  _sUserOperationAreaInfo area;
  const auto occupy = [&](uint8_t row, uint8_t column, uint8_t state) { area.Cells[row][column] = state; };
  put(0, 1, 1, 1, 100), occupy(0, 1, 2);      // gold
  put(1, 0, 2, 1, 50), occupy(1, 0, 2);       // the home tile counts too
  put(5, 5, 1, 3, 65535), occupy(5, 5, 2);    // RP at the 16-bit top
  put(6, 6, 1, 3, 65535), occupy(6, 6, 2);    // the sum passes 16 bits
  put(22, 19, 1, 5, 7), occupy(22, 19, 2);    // the last cell
  put(2, 2, 0, 2, 40), occupy(2, 2, 2);       // a plain cell: nothing
  put(3, 3, 1, 2, 40), occupy(3, 3, 1);       // open, not occupied
  put(4, 4, 1, 6, 40), occupy(4, 4, 2);       // no such reward kind
  put(4, 5, 1, 0, 40), occupy(4, 5, 2);
  occupy(7, 7, 2);                            // no data
  // Returns null for a cell without data, which the sum has to skip; (7, 7) is occupied to provoke
  // that.
  const auto data = [&](uint8_t row, uint8_t column) -> const _sOperationAreaData* {
    const auto found = cells.find({row, column});
    return found == cells.end() ? nullptr : &found->second;
  };
  const std::array<uint32_t, 6> sums = operation_area::OccupiedRewards(area, data);
  // Sums are indexed by reward kind. Kind 1 gets 100 + 50 = 150, kind 3 gets 65535 + 65535 =
  // 131070, which would wrap to 65534 in 16 bits, and kind 5 gets 7.
  EXPECT_EQ(sums, (std::array<uint32_t, 6>{0, 150, 0, 131070, 0, 7}));
  EXPECT_TRUE(operation_area::AnyReward(sums));
  EXPECT_FALSE(operation_area::AnyReward({5, 0, 0, 0, 0, 0})) << "index 0 is not a kind";
  // Without any lookup the result is all zeros and no call is attempted.
  EXPECT_EQ(operation_area::OccupiedRewards(area, nullptr), (std::array<uint32_t, 6>{}));
}

// State 0 gives Closed in and out of the period, and unknown states such as 4 and 255 give None
// even when it is over. Only states 1 to 3 turn into PeriodOver.
TEST(OperationAreaRules, ATappedCellsPopupByStateAndPeriod) {
  struct Case {
    uint8_t state;
    bool running;
    eCellPopup popup;
  };
  for (const Case& c : {Case{0, true, eCellPopup::Closed}, Case{1, true, eCellPopup::Attack},
                        Case{2, true, eCellPopup::Occupied}, Case{3, true, eCellPopup::Lost},
                        Case{0, false, eCellPopup::Closed}, Case{1, false, eCellPopup::PeriodOver},
                        Case{2, false, eCellPopup::PeriodOver}, Case{3, false, eCellPopup::PeriodOver},
                        Case{4, true, eCellPopup::None}, Case{255, false, eCellPopup::None}}) {
    EXPECT_EQ(operation_area::CellPopupFor(c.state, c.running), c.popup) << int{c.state} << " " << c.running;
  }
  for (const auto& [cp, can] : {std::pair{9, false}, std::pair{10, true}, std::pair{0, false}, std::pair{200, true}}) {
    EXPECT_EQ(operation_area::CanAttack(uint16_t(cp)), can) << cp;
  }
  // 25 hours left read whole, as every countdown of the client does.
  EXPECT_EQ(CMacro::Time2String(25 * 3600), "25:00:00");
}

TEST(OperationAreaRules, TheLossTextComesFromItsOwnGeneratorsSeed) {
  for (uint32_t seed : {1u, 77u, 1'800'000'000u}) {
    CRandomGenerator own, reference;
    own.SetRandSeed(seed);
    reference.SetRandSeed(seed);
    // Both generators start from one seed and advance together, so 20 matches in a row also show
    // that LossText takes exactly one draw per call. An extra draw would put the two out of step.
    for (int draw = 0; draw < 20; ++draw) {
      const int text = operation_area::LossText(own);
      EXPECT_EQ(text, 11705 + static_cast<int>(reference.GetValue(0, 7))) << seed;
      EXPECT_GE(text, 11705);
      EXPECT_LE(text, 11711);
    }
  }
}

class OperationAreaPopupTest : public PanelFixture {
 protected:
  OperationAreaPopupTest() { test_support::writeOperationAreaPopupLayout(dir); }
  CPanelPopup_OperationArea* Make() {
    auto* popup = dynamic_cast<CPanelPopup_OperationArea*>(
        CPanelRegistry::Instance().Create(CPanelPopup_OperationArea::kTag, layer));
    EXPECT_NE(popup, nullptr);
    if (popup) layer->addChild(popup, 0, CPanelPopup_OperationArea::kTag);
    return popup;
  }
  struct Recorder : ICallBackHandler {
    void CallbackMethod(unsigned long id, void* data) override {
      // The answer arrives as a pointer to int, and a null pointer is noted as -1.
      answers.push_back({id, data ? *static_cast<int*>(data) : -1});
    }
    std::vector<std::pair<unsigned long, int>> answers;
  } recorder;
};

TEST_F(OperationAreaPopupTest, CellAndCollectedStylesAndTheirAnswers) {
  CPanelPopup_OperationArea* popup = Make();
  ASSERT_NE(popup, nullptr);
  // The text holds a backslash and an n as two characters, the way the sheets may store it, and
  // the popup has to turn them into a line break.
  popup->OpenPopupPanel(1, 2, "Attack\\nnow?", 300, 100, &recorder);
  engine::Node* style = popup->GetStyleNode();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->getTag(), 1);
  EXPECT_FALSE(popup->getChildByTag(2)->isVisible());
  EXPECT_EQ(Text(style, {100}), "Attack\nnow?");
  EXPECT_EQ(Text(style, {200}), "300");
  EXPECT_EQ(Text(style, {400}), "10");
  EXPECT_EQ(dynamic_cast<engine::Sprite*>(style->getChildByTag(300))->getDisplayFrameName(),
            "image_common_icon_icon_credit.png");
  EXPECT_EQ(popup->FindChild(38), FindByTagPath(popup, {1, 130, 1}));
  // Reopening the same popup switches it to style 2 and replaces the callback id 100 with 0. Kind
  // 9 has no icon of its own, so the sprite stays as it was.
  popup->OpenPopupPanel(2, 9, "Held", 5, 0, &recorder);  // an unknown kind keeps the icon
  EXPECT_EQ(dynamic_cast<engine::Sprite*>(popup->GetStyleNode()->getChildByTag(300))->getDisplayFrameName(),
            "image_common_icon_icon_gold.png");
  popup->keyBackClicked();  // the last opening answers, with its id
  EXPECT_EQ(layer->getChildByTag(CPanelPopup_OperationArea::kTag), nullptr);

  // The rewards collected stay open after OK until the area's reply removes them.
  CPanelPopup_OperationArea* collected = Make();
  ASSERT_NE(collected, nullptr);
  collected->OpenPopupPanel("Collected", {1, 2, 3, 4, 5}, 101, &recorder);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(collected->GetStyleNode(), {200 + i}), std::to_string(i + 1));
  // With closing switched off, OK still answers but leaves the popup on the layer. Switched on
  // again, the next OK answers a second time and closes.
  collected->SetCloseAfterOk(false);
  collected->OnOk(nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelPopup_OperationArea::kTag), collected);
  collected->SetCloseAfterOk(true);
  collected->OnOk(nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelPopup_OperationArea::kTag), nullptr);
  // Backing out answers 2 under id 0, so the first opening's id 100 never appears. The two presses
  // of OK answer 1 under id 101, one from before closing was allowed and one after.
  EXPECT_EQ(recorder.answers, (std::vector<std::pair<unsigned long, int>>{{0, 2}, {101, 1}, {101, 1}}));
}

}  // namespace
