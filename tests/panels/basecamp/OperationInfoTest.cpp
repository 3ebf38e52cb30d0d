#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devserver/OperationAreaLayouts.h"
#include "panels/basecamp/PanelOperationInfo.h"
#include "panels/kit/GuardedRequest.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "support/RmiLoopbackHost.h"
#include "support/panels/PanelFixture.h"
#include "ui/PanelBase.h"

namespace {

using test_support::PanelFixture;

// Stands in for the panels of the PvP family: the record, and the top ranking with its list.
class StandIn : public CPanelBase, public IPanelTopRanking {
 public:
  static StandIn* create(CSceneBase* scene) {
    auto* panel = new StandIn;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
  void SetTopRanker(const protocol::OrderedMap<unsigned short, _sUserRankingInfo>& list) override {
    // The count is all the tests read, so the list itself is not kept.
    rankers = list.size();
  }
  size_t rankers = 0;
};

class OperationInfoTest : public PanelFixture {
 protected:
  OperationInfoTest() {
    test_support::writeOperationInfoLayout(dir);
    SetTexts("ui", {{133, "Sergeant"}, {12408, "%d d %d h %d min"}});
    for (int tag : {CPanelOperationInfo::kRecordTag, IPanelTopRanking::kTag}) {
      CPanelRegistry::Instance().Register(tag, [](CSceneBase* scene) -> CPanelBase* { return StandIn::create(scene); });
    }
    User().ranking.Entries[1].Score = 12;
    User().ranking.Entries[1].Rank = 345;
    User().ranking.Entries[1].Grade = 3;
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    host.AttachProxy(&proxy);
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
      Net::RmiID id = 0;
      // The id follows one leading byte in the sent buffer, where it need not be aligned, hence
      // memcpy.
      std::memcpy(&id, host.sent.data() + 1, sizeof id);
      sent.push_back(id);
    });
  }
  ~OperationInfoTest() override {
    // The observer captures this, so it has to be cleared before the fixture goes. The session is
    // a singleton, and UnLock keeps a request lock taken here from reaching the next test.
    SetGameRequestObserver(nullptr);
    host.DetachProxy(&proxy);
    singleton<CNetworkMgr>::InstancePtr()->UnLock();
  }
  CPanelOperationInfo* Open() {
    auto* panel = dynamic_cast<CPanelOperationInfo*>(CPanelRegistry::Instance().Create(CPanelOperationInfo::kTag, layer));
    EXPECT_NE(panel, nullptr);
    if (panel) layer->addChild(panel, 0, CPanelOperationInfo::kTag);
    return panel;
  }

  test_support::RmiLoopbackHost host;
  C2GS::Proxy proxy;
  std::vector<Net::RmiID> sent;
};

TEST_F(OperationInfoTest, RankingValuesAndTheTimeLeftChangingOnceAMinute) {
  User().pvpTimeReference = kNow + 2 * 86400 + 3 * 3600 + 4 * 60 + 30;
  CPanelOperationInfo* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Text(panel, {1000, 1001}), "12");
  EXPECT_EQ(Text(panel, {1000, 1002}), "345");
  EXPECT_EQ(Text(panel, {1000, 1003}), "Sergeant");
  EXPECT_EQ(Text(panel, {1000, 1004}), "2 d 3 h 4 min");
  // Two clocks are at work: step drives the panel's timer, serverNow the value. 4 min 30 s less 40
  // s leaves 3 min 50 s, yet the text changes only once 60 s have been stepped.
  serverNow += 40;
  engine::Director::instance().step(30);
  EXPECT_EQ(Text(panel, {1000, 1004}), "2 d 3 h 4 min") << "not before a minute";
  engine::Director::instance().step(30);
  EXPECT_EQ(Text(panel, {1000, 1004}), "2 d 3 h 3 min");
  // Five seconds past the reference must give zeros, not negative parts.
  User().pvpTimeReference = kNow - 5;
  panel->SetPVPRemainTime();
  EXPECT_EQ(Text(panel, {1000, 1004}), "0 d 0 h 0 min") << "a period over";
}

TEST_F(OperationInfoTest, TheRecordAndTheTopRankingOpenOnceTheArtIsThereAndTheLastReplyDecides) {
  CPanelOperationInfo* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->OnPVPRecord(nullptr);  // no record: the art is there at once
  EXPECT_EQ(panel->GetPending(), CPanelOperationInfo::eRecord);
  EXPECT_NE(dynamic_cast<StandIn*>(layer->getChildByTag(CPanelOperationInfo::kRecordTag)), nullptr);

  panel->OnTopRanking(nullptr);
  panel->OnTopRanking(nullptr);  // the lock holds
  EXPECT_EQ(sent, (std::vector<Net::RmiID>{C2GS::Rmi_RQ_TopRankerInfo}));
  protocol::OrderedMap<unsigned short, _sUserRankingInfo> rankers;
  rankers[1].Head.MainUnitSpecID = 3;
  rankers[2].Head.MainUnitSpecID = 4;
  // Handing over the reply directly moves the pending panel from the record to the ranking, which
  // the update callback below must not undo.
  panel->OpenTopRanker(rankers);
  EXPECT_EQ(panel->GetPending(), CPanelOperationInfo::eTopRanking);
  auto* ranking = dynamic_cast<StandIn*>(layer->getChildByTag(IPanelTopRanking::kTag));
  ASSERT_NE(ranking, nullptr);
  EXPECT_EQ(ranking->rankers, 2u);
  panel->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
  EXPECT_EQ(dynamic_cast<StandIn*>(layer->getChildByTag(IPanelTopRanking::kTag))->rankers, 2u)
      << "the pending panel stays the ranking";
  panel->keyBackClicked();
  EXPECT_EQ(panel->getParent(), layer) << "the area handles the back key";
}

}  // namespace
