/*
 * Fills the briefing panel from the joint operation's data row and the running season's figures in
 * the shared player state, and turns the start button into a server request or a popup. UpdateView
 * sets the labels and the gauge once, during init; after that only the briefing text changes, as
 * OnNextBrief moves page_ through pages_. A press on start is judged by CheckJointOperationStart:
 * a free entry is sent at once, and other verdicts look for their row in kStartPopups. Where that
 * row has a callback id, the popup's answer comes back to CallbackMethod under it.
 */
#include "panels/battlesel/jointop/PanelJointOperationBrief.h"

#include <string>

#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/DataType.h"
#include "data/Singleton.h"
#include "data/tables/CampaignRecords.h"
#include "engine/Sprite.h"
#include "panels/battlesel/jointop/JointOperationRules.h"
#include "panels/battlesel/jointop/JointOperationViews.h"
#include "panels/battlesel/select/BriefingPages.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "state/UserInfoMgr.h"
#include "ui/ResourceFileManager.h"

namespace {

constexpr int kRoot = 2, kBrief = 1000, kInfo = 2000, kGauge = 2001, kPointer = 2002;
constexpr int kRankFormat = 11676, kScoreFormat = 11677, kNotRanked = 13135;
constexpr uint8_t kShopGoldCategory = 1;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
// Building a std::string from a null pointer is undefined, so a null table text becomes an empty
// one.
std::string Text(const char* text) { return text ? text : ""; }
std::string Number(long long value) { return std::to_string(value); }

// Ties one start verdict to its popup: style, title and text ids, and the id handed back to
// CallbackMethod. A callback of 0 matches no branch there, so such a popup only informs.
struct StartPopup {
  uint8_t verdict;
  CPanelPopup::ePopupStyle style;
  int title, text;
  unsigned long callback;
};
// The free verdict has no row because OnBattleStart deals with it before the search. The callback
// ids must stay in step with the branches of CallbackMethod.
constexpr StartPopup kStartPopups[] = {
    {eJointOperation_EndsWithin1200, CPanelPopup::ePopupStyle_Notice, 11674, 50052, 0},
    {eJointOperation_EndsWithin3600, CPanelPopup::ePopupStyle_Notice, 11674, 50053, 0},
    {eJointOperation_SeasonOver, CPanelPopup::ePopupStyle_Notice, 11678, 50055, CPanelJointOperationBrief::kSeasonOver},
    {eJointOperation_NotEnoughGold, CPanelPopup::ePopupStyle_GoldShortage, 11673, 50051,
     CPanelJointOperationBrief::kOpenShop},
    {eJointOperation_Paid, CPanelPopup::ePopupStyle_GoldPayment, 11675, 50054, CPanelJointOperationBrief::kPaidStart},
};

// The free start and the confirmed paid start both end here with the same message; the price is
// not part of it.
void SendStart() { SendGameRequest(&C2GS::Proxy::RQ_StartJointOperation, uint16_t(1)); }

}  // namespace

CPanelJointOperationBrief* CPanelJointOperationBrief::create(CSceneBase* scene) {
  auto* panel = new CPanelJointOperationBrief;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelJointOperationBrief::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  UpdateView();
  return true;
}

void CPanelJointOperationBrief::HandlerRegisterStep() {
  RegisterHandler(eClose, engine::menuSelector(&CPanelJointOperationBrief::OnClose));
  RegisterHandler(eNextBrief, engine::menuSelector(&CPanelJointOperationBrief::OnNextBrief));
  RegisterHandler(eLimitUnitInfo, engine::menuSelector(&CPanelJointOperationBrief::OnLimitUnitInfo));
  RegisterHandler(eBattleStart, engine::menuSelector(&CPanelJointOperationBrief::OnBattleStart));
}

// If data row 1 is missing, the layout's own texts stay and pages_ stays empty. Run it once per
// panel: its last step moves the gauge pointer relative to where it stands.
void CPanelJointOperationBrief::UpdateView() {
  const auto* row = static_cast<const _sJointOperation_Data*>(
      Data().GetDataDeposit().GetData(1, eDataType_JointOperation));
  if (row == nullptr) return;
  const CDataFileLoader& data = Data();
  const CUserInfoMgr& user = User();
  const auto& own = user.jointOperationRanking.Seasons[kRunningSeason];
  const auto& season = user.jointOperationServer.Seasons[kRunningSeason];
  SetLabelAt(this, {kRoot, kBrief, 1100}, Text(data.GetJointOperationName(1)));
  SetLabelAt(this, {kRoot, kBrief, 1200}, Text(data.GetJointOperationSubName(1)));
  pages_ = SplitBriefingPages(Text(data.GetJointOperationDescription(1)));
  page_ = 0;
  UpdateMissionBrief();
  // The whole total: its low 32 bits read as a signed number would turn negative.
  SetLabelAt(this, {kRoot, kInfo, 2100}, std::to_string(season.TotalScore));
  SetLabelAt(this, {kRoot, kInfo, 2101}, Number(season.SuccessGoal));
  SetLabelAt(this, {kRoot, kInfo, 2102}, Number(season.GreatSuccessGoal));
  // The four deck limits go to labels 2103 to 2106, so k = 3 fills 2106, just before the
  // precautions at 2107.
  for (int k = 0; k < 4; ++k) SetLabelAt(this, {kRoot, kInfo, 2103 + k}, Number(row->deckLimits[k]));
  SetLabelAt(this, {kRoot, kInfo, 2107}, Text(data.GetJointOperationPrecautions(1)));
  // The entry count decides whether there is a standing to show: 0 gives "-" here and the
  // not-ranked text below, while 2 gives "2/" followed by the number of free entries, and then the
  // rank with its share.
  SetLabelAt(this, {kRoot, kInfo, 2108},
             own.EntryCount ? Number(own.EntryCount) + "/" + Number(kFreeJointOperationEntries) : "-");
  SetLabelAt(this, {kRoot, kInfo, 2109},
             own.EntryCount ? FormatUiText(kRankFormat, {own.Rank, RankShare(own.Rank, season.RankedCount)})
                            : UiText(kNotRanked));
  SetLabelAt(this, {kRoot, kInfo, 2110}, FormatUiText(kScoreFormat, {own.Score}));
  UpdateSuccessGauge();
}

void CPanelJointOperationBrief::UpdateMissionBrief() {
  // With an empty pages_ even page 0 is out of range, so the label is cleared instead of reading
  // past the end.
  SetLabelAt(this, {kRoot, kBrief, 1400}, page_ < pages_.size() ? pages_[page_] : "");
}

void CPanelJointOperationBrief::UpdateSuccessGauge() {
  auto* gauge = FindAs<engine::Sprite>(this, {kRoot, kInfo, kGauge});
  if (gauge == nullptr) return;
  const auto& season = User().jointOperationServer.Seasons[kRunningSeason];
  // The great-success goal goes in before the success goal. Both are plain numbers, so swapping
  // them could compile and still give a wrong gauge.
  const SuccessGauge look = JointOperationGauge(season.TotalScore, season.GreatSuccessGoal, season.SuccessGoal);
  if (engine::Sprite* picture = singleton<CResourceFileManager>::InstancePtr()->GetSprite(look.image)) {
    gauge->setDisplayFrame(picture->displayFrame());
  }
  gauge->setScaleX(look.scaleX);
  if (engine::Node* pointer = FindByTagPath(this, {kRoot, kInfo, kPointer})) {
    // The shift is an offset from the current position, not an absolute x: a pointer at 100 with a
    // shift of 30 lands on 130, and a second call would take it to 160.
    pointer->setPositionX(pointer->getPositionX() + look.pointerShift);
  }
}

// Steps to the next page and wraps after the last. With three pages page_ goes 0, 1, 2, 0, and the
// signs 1502 and 1503 are hidden on the step from 1 to 2, where 2 + 1 equals the page count. With
// fewer than two pages there is nowhere to go.
void CPanelJointOperationBrief::OnNextBrief(engine::Ref*) {
  if (pages_.size() < 2) return;
  if (page_ + 1 >= pages_.size()) {
    page_ = 0;
  } else if (++page_ + 1 == pages_.size()) {
    if (engine::Node* signs = FindByTagPath(this, {kRoot, kBrief, 1500, 1501})) {
      for (int sign : {1502, 1503}) {
        if (engine::Node* node = signs->getChildByTag(sign)) node->setVisible(false);
      }
    }
  }
  UpdateMissionBrief();
}

void CPanelJointOperationBrief::OnLimitUnitInfo(engine::Ref*) {
  if (CPanelPopup* popup = OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(11609),
                                     SystemText(11100), nullptr, 0, nullptr)) {
    popup->setOpacity(100);
  }
}

// Judges the moment of the call from the seconds left, the entries already made and the gold at
// hand. All three can change while the panel is open, so take a new verdict for each press instead
// of keeping one.
uint8_t CPanelJointOperationBrief::CheckJointOperationStart() {
  const CUserInfoMgr& user = User();
  return JointOperationStartVerdict(JointOperationSecondsLeft(),
                                    user.jointOperationRanking.Seasons[kRunningSeason].EntryCount,
                                    user.resource.Amounts[_sUserResourceInfo::kGold]);
}

void CPanelJointOperationBrief::OnBattleStart(engine::Ref*) {
  const uint8_t verdict = CheckJointOperationStart();
  if (verdict == eJointOperation_Free) {
    SendStart();
    return;
  }
  for (const StartPopup& popup : kStartPopups) {
    if (popup.verdict != verdict) continue;
    // The price depends on the entries already made, before the new one counts. Only the paid
    // popup receives it; the others get null in its place.
    const uint16_t cost = JointOperationEntryCost(User().jointOperationRanking.Seasons[kRunningSeason].EntryCount);
    const std::string number = Number(cost);
    OpenPopup(GetSceneBase(), popup.style, UiText(popup.title), SystemText(popup.text),
              verdict == eJointOperation_Paid ? number.c_str() : nullptr, popup.callback, this);
    return;
  }
}

void CPanelJointOperationBrief::CallbackMethod(unsigned long id, void* data) {
  // Only an answer of 1 acts. A missing answer or another value leaves everything as it is, so a
  // declined payment sends nothing.
  if (data == nullptr || *static_cast<const int*>(data) != 1) return;
  if (id == kPaidStart) {
    SendStart();
  } else if (id == kSeasonOver) {
    // The ranking is marked for loading before the load is asked for, so that the load starts with
    // the mark set. Outside the base camp no load is started here. The panels are closed last,
    // through the local scene pointer.
    User().SetNeedsLoad(eNeedsLoad_JointOperationRanking, true);
    CSceneBase* scene = GetSceneBase();
    if (auto* camp = dynamic_cast<CBaseCampScene*>(scene)) camp->LoadUserDataFromServer();
    CloseOpenedPanels(scene);
  } else if (id == kOpenShop) {
    OpenShopAt(GetSceneBase(), kShopGoldCategory, eBattleButton::Off);
  }
}
