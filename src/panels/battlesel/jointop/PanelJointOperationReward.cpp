/*
 * Claims the previous season's rewards one after another and shows each answer on its own page.
 * RequestRewardFromServer picks the next reward still due, shows its page and sends the claim; the
 * matching Set method then fills in the answer and updates the player state. The back key moves on
 * to the next reward, and the panel removes itself when none is left. asked_ remembers the claims
 * already sent, and claimOut_ marks one whose answer is still awaited.
 */
#include "panels/battlesel/jointop/PanelJointOperationReward.h"

#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/RefPtr.h"
#include "panels/battlesel/jointop/JointOperationRules.h"
#include "panels/battlesel/jointop/JointOperationViews.h"
#include "panels/battlesel/jointop/PanelJointOperation.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr int kBody = 1000, kPages = 2000;
constexpr int kRankFormat = 13103, kNotRanked = 13135, kContributionFormat = 13106;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
// Replies carry new totals, so the gain is the difference from the stored value: 1750 after 1000
// gives "750". It is computed in 64 bits so that a drop reads as a negative number: 40 after 100
// gives "-60", not 4294967236.
std::string Gain(uint32_t now, uint32_t before) { return std::to_string(int64_t(now) - int64_t(before)); }

}  // namespace

CPanelJointOperationReward* CPanelJointOperationReward::create(CSceneBase* scene, uint8_t) {
  auto* panel = new CPanelJointOperationReward;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelJointOperationReward::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(100);
  const char* name = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetJointOperationName(1);
  SetLabelAt(this, {kBody, 1002}, name ? name : "");
  return true;
}

void CPanelJointOperationReward::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelJointOperationReward::OnConfirm));
}

void CPanelJointOperationReward::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  // In a clan its record comes first: its reply asks for reward 1 through the base camp.
  if (InOwnClan()) {
    SendGameRequest(&C2GS::Proxy::RQ_MyClanInfo);
  } else {
    RequestRewardFromServer(1);
  }
}

// Looks for the first reward due from the given one on, leaving out those marked in asked_. When
// none is left the panel may be destroyed by its own removal, so the method returns straight after
// it.
void CPanelJointOperationReward::RequestRewardFromServer(uint8_t reward) {
  const uint8_t next = NextJointOperationReward(reward, asked_);
  if (next == 0) {
    removeFromParent();
    return;
  }
  shown_ = next;
  CMacro::SelectComboItem(FindByTagPath(this, {kBody, kPages}), next);
  // Ordered by reward number, so next - 1 is the index: 1 personal, 2 clan, 3 member.
  GameRequestMethod<> claims[] = {&C2GS::Proxy::RQ_JointOperationReward, &C2GS::Proxy::RQ_ClanJointOperationReward,
                                  &C2GS::Proxy::RQ_ClanJointOperationMemberReward};
  // A claim is marked only if it was really sent, so one that could not go out is still found by
  // the next search. Reward r sets bit r: after 1 and 3, asked_ is 2 + 8 = 10.
  if (SendGameRequest(claims[next - 1])) {
    asked_ |= uint8_t(1u << next);
    claimOut_ = true;
  }
}

void CPanelJointOperationReward::keyBackClicked() {
  // The key is ignored only while a claim is out and the session is still locked. If the lock has
  // gone without an answer, the panel moves on, and asked_ keeps that claim from being sent twice.
  if (claimOut_ && ServerSession().IsLock()) return;  // its answer decides what comes next
  claimOut_ = false;
  // The next call may remove the panel from its parent, so this reference keeps it alive until the
  // method returns.
  const engine::RefPtr<CPanelJointOperationReward> keep(this);
  RequestRewardFromServer(1);
}

// Fills the part shared by the three pages and ends the wait for the claim. The two texts have
// consecutive ids, so 12803 also brings 12804. An outcome without a stamp leaves the layout's
// picture in place.
void CPanelJointOperationReward::SetCommon(int firstText, int caption, int outcome, uint32_t rank,
                                           uint32_t rankedCount, bool ranked) {
  claimOut_ = false;
  SetLabelAt(this, {kBody, 1001}, SystemText(firstText));
  SetLabelAt(this, {kBody, 1003}, SystemText(firstText + 1));
  if (const char* stamp = SeasonOutcomeStamp(outcome)) {
    rows::LoadSheets({"ui/image/basecamp/ui/battlelist/jointoperation.plist"});
    SetFrameAt(this, {kBody, 1004}, stamp);
  }
  SetLabelAt(this, {kBody, 1005}, UiText(caption));
  SetLabelAt(this, {kBody, 1006},
             ranked ? FormatUiText(kRankFormat, {rank, RankShare(rank, rankedCount)}) : UiText(kNotRanked));
}

void CPanelJointOperationReward::SetPlayerReward(int outcome, uint32_t rank, uint32_t rankedCount,
                                                 uint32_t honorPoints) {
  CUserInfoMgr& user = User();
  SetCommon(12801, 13130, outcome, rank, rankedCount, true);
  uint32_t& stored = user.resource.Amounts[_sUserResourceInfo::kHonorPoints];
  // The gain must be written before the new total is stored; the other way round it would always
  // be 0.
  SetLabelAt(this, {kBody, kPages, 1, 2100}, Gain(honorPoints, stored));
  stored = honorPoints;
  user.jointOperationRanking.Head.RewardTaken = true;
}

void CPanelJointOperationReward::SetClanReward(int outcome, uint32_t rank, uint32_t rankedCount,
                                               const _sClanResourceInfo& resources) {
  CUserInfoMgr& user = User();
  SetCommon(12803, 13131, outcome, rank, rankedCount, true);
  uint32_t* stored = user.clanMain.Resources.Amounts;
  for (int k = 0; k < 5; ++k) {
    // An amount that did not change keeps its label as the layout has it. The new totals are
    // written through the pointer into the player state, each after its gain has been shown.
    if (resources.Amounts[k] != stored[k]) {
      SetLabelAt(this, {kBody, kPages, 2, 2200 + k}, Gain(resources.Amounts[k], stored[k]));
    }
    stored[k] = resources.Amounts[k];
  }
  user.clanMain.JointOperationSeasons[kPreviousSeason].RewardTaken = true;
}

void CPanelJointOperationReward::SetClanMemberRewrad(int outcome, uint32_t rank, uint32_t rankedCount,
                                                     uint32_t clanPoint, uint32_t contribution) {
  CUserInfoMgr& user = User();
  // The rank shown is replaced by the not-ranked text if the player made no entry in the previous
  // season.
  SetCommon(12805, 13131, outcome, rank, rankedCount,
            user.jointOperationRanking.Seasons[kPreviousSeason].EntryCount != 0);
  const _sClanMemberInfo* me = OwnJointOperationMember();
  // Both old values are copied before the setters below replace them. Without an own member record
  // they count as 0, so the whole new total appears as the gain.
  const uint32_t points = me ? me->ClanPoints : 0, given = me ? me->Contribution : 0;
  SetLabelAt(this, {kBody, kPages, 3, 2300}, Gain(clanPoint, points));
  SetLabelAt(this, {kBody, kPages, 3, 2301},
             FormatUiText(kContributionFormat, {(long long)(int64_t(contribution) - int64_t(given))}));
  user.SetMyClanPoint(clanPoint);
  user.SetMyClanContributiveness(contribution);
  user.SetMyClanJointOperationPreSeasonTakeReward(true);
}
