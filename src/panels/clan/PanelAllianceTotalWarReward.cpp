#include "panels/clan/PanelAllianceTotalWarReward.h"

#include <cstddef>
#include <string>

#include "data/Singleton.h"
#include "panels/clan/TwoObjectAlign.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitNumbers.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "session/NetworkMgr.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"

namespace {

constexpr int kSeasonFormat = 13246, kRankFormat = 13221, kClanFormat = 13249, kValueFormat = 13251;  // UI

eWarClaim NextClaim() {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  return NextWarClaim(user.GetMyClanMemberInfo(singleton<CServerClock>::InstancePtr()->GetUserGuid()),
                      user.clanMain.AllianceWar);
}

std::string Plus(long long value) { return "+" + std::to_string(value); }

// "+n" in the label placed after its icon, the pair centred on the icon's place.
void PlusWithIcon(engine::Node* page, int iconTag, int labelTag, long long value, float gap) {
  if (page == nullptr) return;
  if (!SetLabelAt(page, {labelTag}, Plus(value))) return;
  TwoObjectCenterAlign(page->getChildByTag(iconTag), page->getChildByTag(labelTag), gap);
}

}  // namespace

CPanelAllianceTotalWarReward* CPanelAllianceTotalWarReward::create(CSceneBase* scene) {
  auto* panel = new CPanelAllianceTotalWarReward;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelAllianceTotalWarReward::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(100);
  return true;
}

void CPanelAllianceTotalWarReward::HandlerRegisterStep() {
  RegisterHandler(eConfirm, engine::menuSelector(&CPanelAllianceTotalWarReward::OnConfirm));
}

engine::Node* CPanelAllianceTotalWarReward::Page(int page) const {
  return FindByTagPath(const_cast<CPanelAllianceTotalWarReward*>(this), {eContent, ePages, page});
}

void CPanelAllianceTotalWarReward::CurrentReward(int page) {
  CMacro::SelectComboItem(FindByTagPath(this, {eContent, ePages}), page);
}

void CPanelAllianceTotalWarReward::RequestRewardFromServer() {
  const eWarClaim next = NextClaim();
  if (next == eWarClaim::None) {
    Close();
    return;
  }
  if (SendGameRequest(WarClaimRequest(next))) lastSent_ = next;
}

void CPanelAllianceTotalWarReward::keyBackClicked() {
  // The claim sent last still outstanding with no reply awaited: the server refused it.
  const bool refused = lastSent_ != eWarClaim::None && NextClaim() == lastSent_ &&
                       !singleton<CNetworkMgr>::InstancePtr()->IsLock();
  if (refused) {
    Close();
    return;
  }
  RequestRewardFromServer();
}

void CPanelAllianceTotalWarReward::SetSeasonReward(uint16_t season, uint32_t rank, uint32_t rankedCount,
                                                   uint16_t value, uint32_t goldGained, uint32_t ticketsGained) {
  CurrentReward(eSeasonPage);
  engine::Node* page = Page(eSeasonPage);
  if (page == nullptr) return;
  SetLabelAt(page, {2100}, SystemText(12905));
  SetLabelAt(page, {2101}, SystemText(12906));
  SetLabelAt(page, {2102}, FormatUiText(kSeasonFormat, {season}));
  SetLabelAt(page, {2103}, FormatUiText(kRankFormat, {rank, SharePercent(rank, rankedCount, eShareOrder::DivideFirst)}));
  PlusWithIcon(page, 2104, 2105, value, 3);
  SetLabelAt(page, {2106}, std::to_string(goldGained));
  SetLabelAt(page, {2107}, std::to_string(ticketsGained));
}

void CPanelAllianceTotalWarReward::SetClanReward(uint8_t result, uint32_t value, uint16_t first, uint16_t second,
                                                 const _sClanResourceInfo& gained, const std::string& name) {
  CurrentReward(eClanPage);
  engine::Node* page = Page(eClanPage);
  if (page == nullptr) return;
  SetLabelAt(page, {2200}, SystemText(12907));
  SetLabelAt(page, {2201}, SystemText(12908));
  SetLabelAt(page, {2202}, FormatUiText(kClanFormat, {name}));
  SetFrameAt(page, {2203}, WarResultStamp(result));
  SetLabelAt(page, {2204}, FormatUiText(kValueFormat, {value}));
  PlusWithIcon(page, 2205, 2206, first, 0);
  PlusWithIcon(page, 2207, 2208, second, 0);
  for (std::size_t i = 0; i < 5; ++i) {
    SetLabelAt(page, {static_cast<int>(2209 + i)}, std::to_string(gained.Amounts[i]));
  }
}

void CPanelAllianceTotalWarReward::SetPersonalReward(uint8_t result, uint16_t first, uint16_t second, uint16_t third,
                                                     uint32_t honorGained, uint32_t contributionGained,
                                                     const std::string& name) {
  CurrentReward(ePersonalPage);
  engine::Node* page = Page(ePersonalPage);
  if (page == nullptr) return;
  SetLabelAt(page, {2300}, SystemText(12909));
  SetLabelAt(page, {2301}, SystemText(12910));
  SetLabelAt(page, {2302}, FormatUiText(kClanFormat, {name}));
  SetFrameAt(page, {2303}, WarResultStamp(result));
  PlusWithIcon(page, 2304, 2305, second, 0);
  PlusWithIcon(page, 2306, 2307, third, 0);
  PlusWithIcon(page, 2308, 2309, first, 0);
  PlusWithIcon(page, 2310, 2311, honorGained, 0);
  SetLabelAt(page, {2312}, Plus(contributionGained));
}
