#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "panels/battlesel/pvp/PanelOperationStartExpandedPvpBattle.h"
#include "panels/battlesel/pvp/PanelPVPRecord.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/RankingUserMenuItem.h"
#include "SelectionFixture.h"
#include "support/panels/TopMenuStandIn.h"

namespace {

using battlesel_test::SelectionFixture;
using test_support::TopMenuStandIn;

class PvpPanelsTest : public SelectionFixture {
 protected:
  PvpPanelsTest() {
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    SetGameRequestObserver([this](const ISession::GameRequest& send) { sent.push_back(wire(send)); });
    top = TopMenuStandIn::create(layer);
    layer->addChild(top, 0, IPanelTopMenu::kTag);
  }
  // The observer captures this fixture and the lock lives in a singleton, so both have to be let
  // go here or they would reach into the next test.
  ~PvpPanelsTest() override {
    SetGameRequestObserver(nullptr);
    singleton<CNetworkMgr>::InstancePtr()->UnLock();
  }
  template <class T>
  T* Open() {
    auto* panel = dynamic_cast<T*>(CPanelRegistry::Instance().Create(T::kTag, layer, {}));
    if (panel) layer->addChild(panel, 0, T::kTag);
    return panel;
  }

  TopMenuStandIn* top = nullptr;
  std::vector<std::vector<uint8_t>> sent;  // after the id and the serial

 private:
  battlesel_test::RequestBytes wire;
};

// The start costs 10 CP and names the cell past the grid's last, row 23 column 20.
TEST_F(PvpPanelsTest, TheStartAsksForTheCellPastTheGridOrOffersCp) {
  struct Case {
    const char* name;
    uint16_t cp;
    bool locked;
    std::vector<std::vector<uint8_t>> sent;
    std::vector<bool> offers;
  };
  const Case cases[] = {
      {"exactly the cost", 10, false, {{23, 20}}, {}},
      {"one short", 9, false, {}, {true}},
      {"none", 0, false, {}, {true}},
      {"plenty, the lock held", 200, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both lists belong to the fixture and would otherwise carry over the previous case's entries.
    sent.clear();
    top->offers.clear();
    User().detail.CommandPoint = c.cp;
    auto* box = Open<CPanelOperationStartExpandedPvpBattle>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box, {1000, 100, 100}), "10");
    // Taken only after the box is open, so it is the press that meets the held lock.
    if (c.locked) singleton<CNetworkMgr>::InstancePtr()->Lock();
    auto* start = FindAs<engine::MenuItem>(box, {1000, 200});
    ASSERT_NE(start, nullptr);
    start->activate();
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(top->offers, c.offers);
    // The lock is held afterwards if it was before or if a request went out; a start refused for
    // want of CP must leave it free.
    EXPECT_TRUE(singleton<CNetworkMgr>::InstancePtr()->IsLock() == (c.locked || !c.sent.empty()));
    singleton<CNetworkMgr>::InstancePtr()->UnLock();
    box->removeFromParent();
  }
}

TEST_F(PvpPanelsTest, AStartWhileTheFirstIsOutstandingSendsNothing) {
  // 30 CP would pay for three starts, so it is the lock left by the first press that stops the
  // second.
  User().detail.CommandPoint = 30;
  auto* box = Open<CPanelOperationStartExpandedPvpBattle>();
  ASSERT_NE(box, nullptr);
  auto* start = FindAs<engine::MenuItem>(box, {1000, 200});
  ASSERT_NE(start, nullptr);
  start->activate();
  start->activate();
  EXPECT_EQ(sent.size(), 1u);
}

// The opponents' nicknames of the listed rows, top to bottom.
std::vector<std::string> Listed(engine::Node* record) {
  std::vector<std::string> names;
  // A missing list and an empty one both give no names, so a test of the empty case has to look
  // for the list itself.
  if (engine::Node* list = FindByTagPath(record, {1000, 1100})) {
    for (engine::Node* child : list->getChildren()) {
      if (auto* row = dynamic_cast<CPVPUserMenuItem*>(child)) names.emplace_back(row->GetRankingInfo().Head.Name);
    }
  }
  return names;
}

TEST_F(PvpPanelsTest, TheRecordListsTheLatestKeyFirstAndCloses) {
  CUserInfoMgr::BattleRecordMap records;
  // Inserted in neither rising nor falling order, so the expected 7, 5, 3 can only come from the
  // keys.
  for (unsigned short key : {3, 7, 5}) {
    _sUserRankingBattleRecordInfo record;
    std::snprintf(record.Opponent.Head.Name, sizeof record.Opponent.Head.Name, "rival %u", unsigned(key));
    record.Result = uint8_t(key % 2);
    records[key] = record;
  }
  User().SetRankingInfo({}, records);
  auto* panel = Open<CPanelPVPRecord>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Listed(panel), (std::vector<std::string>{"rival 7", "rival 5", "rival 3"}));
  engine::Node* picture = nullptr;
  for (engine::Node* child : panel->getChildByTag(1000)->getChildren()) {
    // The list's own tag is left out; of several other sprites the last would be taken.
    if (dynamic_cast<engine::Sprite*>(child) && child->getTag() != 1100) picture = child;
  }
  ASSERT_NE(picture, nullptr);
  EXPECT_FLOAT_EQ(picture->getPosition().x, 21.0f);   // 3.5 % of 600
  EXPECT_FLOAT_EQ(picture->getPosition().y, 390.0f);  // 97.5 % of 400
  FindAs<engine::MenuItem>(panel, {1000, 1200})->activate();
  // A step of no time lets the close take effect before the panel is looked up.
  engine::Director::instance().step(0);
  EXPECT_EQ(layer->getChildByTag(CPanelPVPRecord::kTag), nullptr);
}

TEST_F(PvpPanelsTest, AnEmptyRecordLeavesTheListAsLaidOutAndTheBackKeyCloses) {
  auto* panel = Open<CPanelPVPRecord>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(Listed(panel).empty());
  EXPECT_NE(FindByTagPath(panel, {1000, 1100}), nullptr);
  panel->keyBackClicked();
  engine::Director::instance().step(0);
  EXPECT_EQ(layer->getChildByTag(CPanelPVPRecord::kTag), nullptr);
}

}  // namespace
