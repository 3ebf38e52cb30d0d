/*
 * Plays the agency and lab panels against a mock game server over a real local session. The
 * fixture writes the data files, starts the server with one player, copies that player's holdings
 * into the client and signs in, in that order. A test then opens a panel on a running base camp,
 * calls its button handlers, waits in Replied() for the session lock to drop and compares the
 * client's state with a new Held() snapshot. The lab's pending result lives outside the panel, so
 * it outlasts a closed lab and is cleared around each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/BaseCampPanels.h"
#include "devserver/ArmyLabFigures.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "devserver/MockGameServer.h"
#include "panels/army/PanelAnalysisPopup.h"
#include "panels/army/PanelIntelligenceAgency.h"
#include "panels/army/PanelPopupIntelligenceAgency.h"
#include "panels/army/PanelResearchMeterialSelect.h"
#include "panels/army/PanelResearchResult.h"
#include "panels/army/PanelResearchUnit.h"
#include "panels/kit/TagPath.h"
#include "protocol/C2GS.h"
#include "update/KelmUpdater.h"
#include "RecruitStandIn.h"
#include "support/panels/PanelFixture.h"

namespace {

using Agency = CPanelIntelligenceAgency;
using Lab = CPanelResearchUnit;
using army_test::RecruitStandIn;

// The server's player, the address handed to the session and the login request all carry this id;
// Held() looks the player up by it.
const Net::Guid kUser{Net::PNGUID{0x0A0B0C0D, 0x0102, 0x0304, {5, 6, 7, 8, 9, 10, 11, 12}}};

// The agency and the lab against the mock game server through the real session: the player
// the mock holds (the shape with the agency's and the lab's figures) signed in, the base camp
// scene running, its replies the session's routed ones.
class AgencyLabSessionTest : public test_support::PanelFixture {
 protected:
  AgencyLabSessionTest() {
    // The same shape goes to the data files, the server's options and the new player, so all three
    // describe the same records.
    test_support::GameDataSetShape shape;
    shape.armyLab = true;
    test_support::RecordEdits edits;
    test_support::addArmyLabFigures(edits);
    // The edited records must be on disk before InitExternalFiles reads them.
    test_support::writeGameDataSet(dir, shape, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    for (auto* write : {test_support::writeIntelligenceAgencyLayout, test_support::writeAnalysisPopupLayout,
                        test_support::writeIntelligenceAgencyPopupLayout, test_support::writeResearchLayouts,
                        test_support::writeTopMenuLayout, test_support::writeBottomMenuLayout}) {
      write(dir);
    }
    CPanelRegistry::Instance().Register(kRecruitUnitPopupTag, [this](CSceneBase* scene) -> CPanelBase* {
      recruit = RecruitStandIn::create(scene);
      return recruit;
    });
    // The pending result is reached through the class, not through a panel, so one left by an
    // earlier test would show up in this one.
    Lab::ForgetPending();
    devserver::MockGameServerOptions options;
    options.shape = shape;
    server = std::make_unique<devserver::MockGameServer>(options);
    // The server's clock is pinned to the fixture's time; SignIn checks that the client has taken
    // it over.
    server->SetServerTime(kNow);
    devserver::MockPlayer player = devserver::NewPlayer(kUser, kNow, shape);
    player.resources.Amounts[_sUserResourceInfo::kCredit] = 10'000;  // a research's 600
    server->AddPlayer(player);
    // The client holds what the mock holds, as the base camp's blocks would bring it.
    User().basic = player.basic;
    User().resource = player.resources;
    User().baseCamp = player.baseCamp;
    User().vip = player.vip;
    std::map<unsigned long long, _sDBUnitInfo*> units;
    // The assignment yields the member units_, so the loop takes addresses inside the member and
    // not in a temporary. The client's list is built from these pointers: units_ must live as long
    // as the list is used and must not be refilled meanwhile. Map nodes keep their address.
    for (auto& [id, unit] : units_ = std::map<unsigned long long, _sDBUnitInfo>(player.units.begin(), player.units.end())) {
      units[id] = &unit;
    }
    User().SetUnitList(units);
    // Fatal assertions need a function returning void, so they cannot stand in the constructor
    // itself. If one fails in SignIn, GoogleTest skips the test body.
    SignIn();
  }
  ~AgencyLabSessionTest() override {
    // The destructor body runs before the members are destroyed, so the session disconnects while
    // the server still exists.
    Lab::ForgetPending();
    Session().DisconnectServer();
  }

  static CNetworkMgr& Session() { return *singleton<CNetworkMgr>::InstancePtr(); }
  // Returns a copy, so a value kept from before a reply does not follow the server; call it again
  // after each one. The player must exist, as the result is dereferenced unchecked.
  devserver::MockPlayer Held() { return *server->PlayerOf(kUser); }

  // A request holds the session lock until its reply is handled, so a free lock means the reply
  // has been applied. False means the lock did not drop while Settle waited.
  static bool Replied() { return Settle([] { return !Session().IsLock(); }); }
  // The panel made on the running base camp once its entry requests are answered; the units'
  // art taken as present (no updater fetches it).
  template <class Panel>
  static Panel* OpenOnCamp(const RunningBaseCamp& running) {
    // Null covers both a missing scene and entry requests left unanswered, so callers assert on
    // the panel before using it.
    if (running.camp == nullptr || !Replied()) return nullptr;
    singleton<CKelmUpdater>::DestroyInstance();
    Panel* panel = Panel::create(running.camp);
    // Added under the panel's own tag, which is how a test later finds or removes it.
    if (panel) running.camp->addChild(panel, 0, Panel::kTag);
    return panel;
  }

  void SignIn() {
    CNetworkMgr& session = Session();
    session.InitNetwork();
    Net::RmiContext context;
    // The session first has to learn the server's address and id, then it connects. Login is a
    // separate request, sent once the join has been answered.
    session.RS_GSAddress(Net::HostID_Server, context, "127.0.0.1", server->GetPort(), kUser, "session-1");
    session.ReadyToConnectServer(CSessionCore::GameServer);
    ASSERT_TRUE(Replied()) << "joined";
    ASSERT_TRUE(session.RequestGS([](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
      p.RQ_LogInGS(h, c, s, kUser, "session-1", 0);
    }));
    ASSERT_TRUE(Replied()) << "signed in";
    ASSERT_EQ(ServerNow(), kNow) << "the server's clock";
  }
  // Counts by exact request name; each comparison adds 0 or 1.
  static int Sent(devserver::MockGameServer& mock, const std::string& name) {
    int n = 0;
    for (const auto& request : mock.Requests()) n += request.name == name;
    return n;
  }

  std::unique_ptr<devserver::MockGameServer> server;
  std::map<unsigned long long, _sDBUnitInfo> units_;
  RecruitStandIn* recruit = nullptr;
};

// A blueprint opened in the first position, analysed advanced, collected (the mock's first
// analysis fails with a resource), retried for gold from the failure's offer and collected: at
// each reply the client's slot is the server's.
TEST_F(AgencyLabSessionTest, TheAgencysRoadThroughTheRealReplies) {
  const RunningBaseCamp running;
  Agency* agency = OpenOnCamp<Agency>(running);
  ASSERT_NE(agency, nullptr);
  CBaseCampScene* camp = running.camp;
  // A reference into the client's data, so it shows the new values after each reply without being
  // fetched again.
  const auto& slot = User().baseCamp.Analyses[0];
  const auto sameAsServer = [&] {
    const auto& held = Held().baseCamp.Analyses[0];
    return slot.BlueprintUnitID == held.BlueprintUnitID && slot.AttemptsLeft == held.AttemptsLeft &&
           slot.FailureCount == held.FailureCount && slot.EndTime == held.EndTime;
  };
  // The same touch does different work by the position's state: it opens a blueprint in the empty
  // position and collects in the finished one.
  const auto touchFirst = [&] { agency->OnSlotSelected(FindByTagPath(agency, {301, 1000, 1})); };
  // Looked up at each use, because answering one popup can close it and put another under the same
  // tag.
  const auto popup = [&] {
    return dynamic_cast<CPanelPopupIntelligenceAgency*>(camp->getChildByTag(CPanelPopupIntelligenceAgency::kTag));
  };
  ASSERT_EQ(agency->GetPositionState(0), 2);
  // Baseline for both charges: each advanced analysis costs 10 × 2 = 20, so 20 is gone after the
  // first and 40 after the retry.
  const uint32_t gold = User().resource.Amounts[_sUserResourceInfo::kGold];

  touchFirst();
  ASSERT_TRUE(Replied());
  EXPECT_EQ(slot.BlueprintUnitID, 1) << "spec 1 + slot 0";
  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kBlueprints], devserver::kLabBlueprints - 1);
  EXPECT_TRUE(sameAsServer());
  auto* analysis = dynamic_cast<CPanelAnalysisPopup*>(camp->getChildByTag(CPanelAnalysisPopup::kTag));
  ASSERT_NE(analysis, nullptr);

  // Advanced: 10 × (grade 1 + 1) gold, finished at once.
  analysis->OnAnalysisAdvanced(nullptr);
  // The button only opens a confirmation; the request goes out on its OK.
  ASSERT_NE(popup(), nullptr);
  popup()->OnOk(nullptr);
  ASSERT_TRUE(Replied());
  EXPECT_EQ(slot.AttemptsLeft, 9);
  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kGold], gold - 20);
  EXPECT_EQ(agency->GetPositionState(0), 5);
  EXPECT_EQ(camp->getChildByTag(CPanelAnalysisPopup::kTag), nullptr);
  EXPECT_TRUE(sameAsServer());

  touchFirst();
  ASSERT_TRUE(Replied());
  // The failed collection keeps the blueprint in the slot, counts one failure and resets the end
  // time to 0, which allows the retry.
  ASSERT_NE(popup(), nullptr) << "the failure";
  EXPECT_EQ(slot.FailureCount, 1);
  EXPECT_EQ(slot.EndTime, 0);
  EXPECT_EQ(User().unitUpgradeResource.Counts[0][0], Held().upgradeResources.Counts[0][0]);
  EXPECT_EQ(User().unitUpgradeResource.Counts[0][0], 1);
  EXPECT_TRUE(sameAsServer());
  // The first OK accepts the offer and brings up a second popup; the OK on that one sends the
  // analysis.
  popup()->OnOk(nullptr);  // the retry offered
  ASSERT_NE(popup(), nullptr);
  popup()->OnOk(nullptr);
  ASSERT_TRUE(Replied());
  EXPECT_EQ(agency->GetPositionState(0), 5);
  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kGold], gold - 40);
  EXPECT_TRUE(sameAsServer());

  // Taken before the collection, since the reply raises the count by one.
  const uint16_t count = User().basic.Profile.UnitCount;
  touchFirst();
  ASSERT_TRUE(Replied());
  ASSERT_NE(recruit, nullptr);
  ASSERT_EQ(recruit->shown.size(), 1u);
  const CUnitCard* made = User().GetUnitCardByDBID(recruit->shown[0]);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetSpecID(), 1);
  EXPECT_EQ(User().basic.Profile.UnitCount, count + 1);
  EXPECT_EQ(slot.BlueprintUnitID, 0);
  EXPECT_TRUE(sameAsServer());
  for (const char* request : {"RQ_IntelligenceAgencyOpenBluePrint", "RQ_IntelligenceAgencyAnalyzeComplete"}) {
    EXPECT_GE(Sent(*server, request), 1) << request;
  }
  // Exactly two analyses: the first one and the retry. Collecting sends a different request.
  EXPECT_EQ(Sent(*server, "RQ_IntelligenceAgencyAnalyzeBluePrint"), 2);
}

// The player's two spec-10 units chosen as the lab's main and sub material.
void ChooseLabMaterials(Lab& lab) {
  // Stands in for the material selection panel. The lab asks it for the focused unit when the main
  // material is chosen and for the list when the sub material is.
  struct Choice : IResearchMaterialChoice {
    uint64_t focus = 0;
    std::vector<uint64_t> chosen;
    uint64_t GetFocusedUnit() const override { return focus; }
    const std::vector<uint64_t>& GetChosenUnits() const override { return chosen; }
  } choice;
  choice.focus = devserver::kLabMaterialUnits[0];
  lab.CallbackMethod(Lab::eMainChosen, &choice);
  // Filled in after the first callback, so the list is still empty while the main material is
  // being chosen.
  choice.chosen = {devserver::kLabMaterialUnits[1]};
  lab.CallbackMethod(Lab::eSubChosen, &choice);
}

// The player's two spec-10 units researched (200 × 3 credit, one research material), the result
// retried once (30 gold for the third retry) and confirmed: the client's units and the pending
// result follow the server's.
TEST_F(AgencyLabSessionTest, TheLabsRoadThroughTheRealReplies) {
  const RunningBaseCamp running;
  Lab* lab = OpenOnCamp<Lab>(running);
  ASSERT_NE(lab, nullptr);
  CBaseCampScene* camp = running.camp;
  ChooseLabMaterials(*lab);
  // Read after the materials are chosen and before the research, so the differences below are the
  // charges alone: 200 × 3 = 600 credit, later 30 gold.
  const uint32_t credit = User().resource.Amounts[_sUserResourceInfo::kCredit];
  const uint32_t gold = User().resource.Amounts[_sUserResourceInfo::kGold];
  const auto result = [&] { return dynamic_cast<CPanelResearchResult*>(camp->getChildByTag(CPanelResearchResult::kTag)); };

  lab->OnTryResearch(nullptr);
  ASSERT_TRUE(Replied());
  const uint64_t made = Lab::GetPending().unit;
  ASSERT_NE(made, 0u);
  EXPECT_EQ(made, Held().researchResult);
  EXPECT_EQ(Lab::GetPending().retriesLeft, 3);
  // The reply consumes both materials, so neither id may resolve to a card any more.
  for (const uint64_t used : devserver::kLabMaterialUnits) EXPECT_EQ(User().GetUnitCardByDBID(used), nullptr) << used;
  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kCredit], credit - 600);
  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kResearchMaterial], devserver::kLabResearchMaterial - 1);
  ASSERT_NE(User().GetUnitDBInfoByID(made), nullptr);
  EXPECT_EQ(User().GetUnitDBInfoByID(made)->SpecID, 11);
  ASSERT_NE(result(), nullptr);

  result()->OnRetry(nullptr);
  ASSERT_TRUE(Replied());
  EXPECT_EQ(Lab::GetPending().unit, made) << "re-rolled under its id";
  EXPECT_EQ(Lab::GetPending().retriesLeft, 2);
  // The retry keeps the unit's id and replaces its record: spec 11 from the research becomes 12.
  // Code holding the id stays valid, code holding the old figures does not.
  EXPECT_EQ(User().GetUnitDBInfoByID(made)->SpecID, 12) << "the record of the retry";
  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kGold], gold - 30);
  ASSERT_NE(result(), nullptr);

  result()->OnConfirm(nullptr);
  ASSERT_TRUE(Replied());
  // Confirming clears the pending result on both sides. The unit itself stays with the player and
  // is handed to the recruit popup.
  EXPECT_EQ(Lab::GetPending().unit, 0u);
  EXPECT_EQ(Held().researchResult, 0u);
  ASSERT_NE(recruit, nullptr);
  EXPECT_EQ(recruit->shown, (std::vector<uint64_t>{made}));
  EXPECT_NE(User().GetUnitCardByDBID(made), nullptr);
}

// The lab closed under its research (a close-all): the real reply still takes the materials it
// sent and keeps the server's result, which the reopened lab shows.
TEST_F(AgencyLabSessionTest, TheLabsResearchLandsWithTheLabClosed) {
  const RunningBaseCamp running;
  Lab* lab = OpenOnCamp<Lab>(running);
  ASSERT_NE(lab, nullptr);
  CBaseCampScene* camp = running.camp;
  ChooseLabMaterials(*lab);
  lab->OnTryResearch(nullptr);
  // Removed before Replied() lets the reply in, so the reply finds no lab on the camp. The lab
  // pointer must not be used from here on.
  camp->removeChildByTag(Lab::kTag);
  ASSERT_TRUE(Replied());
  for (const uint64_t used : devserver::kLabMaterialUnits) EXPECT_EQ(User().GetUnitCardByDBID(used), nullptr) << used;
  // Read from the server, since no panel is left to show the result; the client's pending entry
  // must name the same unit.
  const uint64_t made = Held().researchResult;
  ASSERT_NE(made, 0u);
  EXPECT_EQ(Lab::GetPending().unit, made);
  EXPECT_NE(User().GetUnitCardByDBID(made), nullptr);
  EXPECT_EQ(camp->getChildByTag(CPanelResearchResult::kTag), nullptr) << "no lab, no result shown";
  // A newly created lab finds the pending result and puts the result panel back on the camp.
  ASSERT_NE(OpenOnCamp<Lab>(running), nullptr);
  EXPECT_NE(camp->getChildByTag(CPanelResearchResult::kTag), nullptr) << "the reopened lab shows it";
}

}  // namespace
