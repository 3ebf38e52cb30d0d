/*
 * Fills the strip's labels from the user state at creation and renews the countdown as frame time
 * adds up to a minute. The battle record and the top ranking open in two steps: a handler or a
 * reply notes which panel is pending and requests the art of the units it shows, then the
 * completion callback opens that panel. The ranking needs a server round trip before this, and its
 * rows are kept here in between.
 */
#include "panels/basecamp/PanelOperationInfo.h"

#include <algorithm>
#include <vector>

#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "platform/PanelRegistry.h"
#include "protocol/C2GS.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kRoot = 1000, kScore = 1001, kRank = 1002, kGrade = 1003, kRemaining = 1004;
constexpr int kGradeNames = 130, kRemainingFormat = 12408;  // UI texts
constexpr float kRefreshSeconds = 60;
constexpr int64_t kDay = 86400, kHour = 3600, kMinute = 60;

const CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

}  // namespace

CPanelOperationInfo* CPanelOperationInfo::create(CSceneBase* scene) {
  auto* panel = new CPanelOperationInfo;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelOperationInfo::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  SetPVPInfo();
  SetPVPRemainTime();
  scheduleUpdate();
  return true;
}

void CPanelOperationInfo::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelOperationInfo::OnPVPRecord));
  RegisterHandler(2, engine::menuSelector(&CPanelOperationInfo::OnTopRanking));
  RegisterHandler(3, engine::menuSelector(&CPanelOperationInfo::OnRankingReward));
}

void CPanelOperationInfo::SetPVPInfo() {
  const _sUserRankingInfo::Entry& current = User().ranking.Entries[1];
  engine::Node* root = getChildByTag(kRoot);
  SetLabelAt(root, {kScore}, std::to_string(current.Score));
  SetLabelAt(root, {kRank}, std::to_string(current.Rank));
  // Grade names are consecutive UI texts, so grade 3 reads text 133.
  SetLabelAt(root, {kGrade}, UiText(kGradeNames + current.Grade));
}

void CPanelOperationInfo::SetPVPRemainTime() {
  // A period over shows zeros.
  const int64_t remaining = std::max<int64_t>(0, singleton<CServerClock>::InstancePtr()->Remaining(User().pvpTimeReference));
  // Whole days, then the hours and minutes left over, with seconds dropped: 93784 seconds give 1
  // day, 2 hours and 3 minutes.
  SetLabelAt(getChildByTag(kRoot), {kRemaining},
             FormatUiText(kRemainingFormat, {remaining / kDay, remaining / kHour % 24, remaining / kMinute % 60}));
}

void CPanelOperationInfo::update(float dt) {
  elapsed_ += dt;
  if (elapsed_ < kRefreshSeconds) return;
  // Starts again from zero, so time beyond the minute is dropped and not carried over.
  elapsed_ = 0;
  SetPVPRemainTime();
}

void CPanelOperationInfo::OnPVPRecord(engine::Ref*) {
  std::vector<uint16_t> units;
  for (const auto& [index, record] : User().GetRankingBattleRecords()) units.push_back(record.Opponent.Head.MainUnitSpecID);
  // Set before the request, so that a completion arriving during the call already finds the right
  // panel.
  pending_ = eRecord;
  art_.Request(units);
}

void CPanelOperationInfo::OnTopRanking(engine::Ref*) { SendGameRequest(&C2GS::Proxy::RQ_TopRankerInfo); }

void CPanelOperationInfo::OpenTopRanker(const protocol::OrderedMap<unsigned short, _sUserRankingInfo>& rankers) {
  // The rows are copied because the panel opens later, when the caller's map may be gone; passing
  // the member itself skips the copy.
  if (&rankers != &rankers_) rankers_ = rankers;
  std::vector<uint16_t> units;
  for (const auto& [rank, ranker] : rankers_) units.push_back(ranker.Head.MainUnitSpecID);
  pending_ = eTopRanking;
  art_.Request(units);
}

void CPanelOperationInfo::OnRankingReward(engine::Ref*) { OpenRegisteredPanel(GetSceneBase(), kRankingRewardTag); }

void CPanelOperationInfo::CallbackMethod(unsigned long id, void*) {
  if (id != CB_UPDATE_COMPLETE) return;
  CSceneBase* scene = GetSceneBase();
  if (pending_ == eRecord) {
    OpenRegisteredPanel(scene, kRecordTag);
  } else if (pending_ == eTopRanking && scene) {
    CPanelBase* panel = CPanelRegistry::Instance().Create(IPanelTopRanking::kTag, scene);
    auto* ranking = dynamic_cast<IPanelTopRanking*>(panel);
    // Covers both a null panel and one without the ranking interface.
    if (ranking == nullptr) return;  // a family not built is skipped
    ranking->SetTopRanker(rankers_);
    // The old ranking goes first, so the tag finds the new one, which already has its rows.
    scene->removeChildByTag(IPanelTopRanking::kTag);
    scene->addChild(panel, 0, IPanelTopRanking::kTag);
  }
}
