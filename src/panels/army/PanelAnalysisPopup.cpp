/*
 * Offers the choices for one blueprint of the intelligence agency: discard it, or analyse it
 * normally for credit or at once for gold. Each button checks the costs and the player's funds,
 * then opens a confirmation carrying an id and this panel as its handler. CallbackMethod receives
 * the confirmed id and sends the request or opens the shop. The slot is taken from the agency
 * panel at creation and used in every request; the agency itself is looked up in the scene each
 * time, as it may be gone.
 */
#include "panels/army/PanelAnalysisPopup.h"

#include <optional>
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "panels/army/AgencyRules.h"
#include "panels/army/PanelPopupIntelligenceAgency.h"
#include "panels/army/PanelUnitInfo.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "protocol/C2GS.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kNormalTitle = 11906, kAdvancedTitle = 11907, kDiscardTitle = 11911,
              kDiscardText = 11912, kLastAttemptTitle = 11933;
constexpr int kLastAttemptText = 11403;  // system text
constexpr int kTutorialAnchor = 70;
constexpr uint8_t kOpacity = 100;
constexpr uint8_t kCreditShop = 2, kGoldShop = 1;

const CDataFileLoader& Loader() {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
}
CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

std::optional<agency_rules::AnalysisCosts> Costs(uint8_t grade) {
  const _sIntelligenceAgencyData* agency = Loader().GetBuildingIntelligenceAgencyData();
  // A missing agency table and a grade past it look the same to callers: no costs, hence no
  // analysis.
  return agency ? agency_rules::CostsOfGrade(*agency, grade) : std::nullopt;
}

void SetButton(engine::Node* root, std::initializer_list<int> path, bool enabled) {
  if (auto* item = FindAs<engine::MenuItem>(root, path)) item->setEnabled(enabled);
}

}  // namespace

CPanelAnalysisPopup* CPanelAnalysisPopup::create(CSceneBase* scene, uint8_t position, uint8_t state,
                                                 uint16_t unitId, uint8_t attemptsLeft) {
  auto* panel = new CPanelAnalysisPopup;
  return engine::finishCreate(
      panel, panel->initWithSceneBase(scene, position, state, unitId, attemptsLeft));
}

bool CPanelAnalysisPopup::initWithSceneBase(CSceneBase* scene, uint8_t position, uint8_t state,
                                            uint16_t unitId, uint8_t attemptsLeft) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(kOpacity);
  unitId_ = unitId;
  position_ = position;
  attemptsLeft_ = attemptsLeft;
  // The slot is copied once, so requests keep to this blueprint even if the agency's selection
  // changes later.
  if (IIntelligenceAgencySlots* agency = Agency()) slot_ = agency->GetSelectedSlot();
  const _sUnit_Spec_Data* spec = Loader().GetUnitSpecData(unitId);
  known_ = spec != nullptr;
  // For an unknown unit the popup still opens, but the sheet and prices are not filled in, and
  // known_ keeps both analyses from starting.
  if (!known_) return true;
  // Must be set before SetMenuState, which looks up the costs by this grade.
  grade_ = spec->grade;
  _sDBUnitInfo unit;
  unit.SpecID = unitId;
  unit.Level = 1;
  if (engine::Node* sheet = FindByTagPath(this, {2, 1000})) {
    CPanelUnitInfo::SetUnitInfo(sheet, unit, *spec, true);
  }
  SetMenuState(state);
  return true;
}

void CPanelAnalysisPopup::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelAnalysisPopup::OnClose));
  RegisterHandler(2, engine::menuSelector(&CPanelAnalysisPopup::OnDisCard));
  RegisterHandler(3, engine::menuSelector(&CPanelAnalysisPopup::OnAnalysisNormal));
  RegisterHandler(4, engine::menuSelector(&CPanelAnalysisPopup::OnAnalysisAdvanced));
}

void CPanelAnalysisPopup::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}

void CPanelAnalysisPopup::onExitTransitionDidStart() {
  CKitPanel::onExitTransitionDidStart();
  // Popups opened from here hold this panel as their callback handler, so they must not outlast
  // it.
  CloseAgencyPopupsOf(GetSceneBase(), this);
  TutorialHook::NextStepIfRunning(1);
}

engine::Node* CPanelAnalysisPopup::FindChild(int id) {
  // The tutorial's anchor is mapped to the advanced analysis button; other ids go to the base
  // class.
  if (id != kTutorialAnchor) return CKitPanel::FindChild(id);
  return FindByTagPath(this, {2, 2000, 2100, 2130});
}

IIntelligenceAgencySlots* CPanelAnalysisPopup::Agency() const {
  // A missing scene, a missing agency or a panel of another type all give null, which callers have
  // to test.
  CSceneBase* scene = GetSceneBase();
  return scene ? dynamic_cast<IIntelligenceAgencySlots*>(
                     scene->getChildByTag(IPanelIntelligenceAgency::kTag))
               : nullptr;
}

void CPanelAnalysisPopup::SetMenuState(uint8_t state) {
  // A grade past the agency's table has no costs: its analyses stay off.
  const std::optional<agency_rules::AnalysisCosts> costs = Costs(grade_);
  // While an analysis runs both buttons are off, yet their prices are still shown.
  const bool usable = costs && state != kAnalysing;
  engine::Node* menu = FindByTagPath(this, {2, 2000, 2100});
  if (menu == nullptr) return;
  SetLabelAt(menu, {2120, 2121}, costs ? std::to_string(costs->normalCredits) : "");
  SetLabelAt(menu, {2130, 2131}, costs ? std::to_string(costs->advancedGold) : "");
  SetButton(menu, {2120}, usable);
  SetButton(menu, {2130}, usable);
}

void CPanelAnalysisPopup::OnDisCard(engine::Ref*) {
  // Nothing is deleted here; the request leaves from CallbackMethod once eDiscard comes back
  // confirmed.
  if (CPanelPopup* popup =
          OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kDiscardTitle),
                    UiText(kDiscardText), nullptr, eDiscard, this)) {
    popup->setOpacity(kOpacity);
  }
}

void CPanelAnalysisPopup::OnAnalysisNormal(engine::Ref*) {
  const std::optional<agency_rules::AnalysisCosts> costs = Costs(grade_);
  if (!known_ || !costs) return;
  // Funds are tested before the last-attempt question, so a player short of credit sees the
  // shortage first.
  if (User().resource.Amounts[_sUserResourceInfo::kCredit] < costs->normalCredits) {
    // The credit shortage as the gold one, its OK going to the shop's credit page.
    OpenGoldShortage(GetSceneBase(), eCreditShortage, this);
    return;
  }
  // The question carries the same eNormal id as the usual popup below, so either confirmation
  // leads to the same request.
  if (attemptsLeft_ == 1) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Question, UiText(kLastAttemptTitle),
              SystemText(kLastAttemptText), nullptr, eNormal, this);
    return;
  }
  CSceneBase* scene = GetSceneBase();
  auto* popup = scene ? CPanelPopupIntelligenceAgency::create(scene) : nullptr;
  if (popup == nullptr) return;
  popup->OpenPopupPanel(CPanelPopupIntelligenceAgency::eNormalAnalysis, UiText(kNormalTitle),
                        eNormal, this, agency_rules::AnalysisMinutes(grade_), costs->normalCredits,
                        true, nullptr);
  popup->SetCloseOnOk(false);
  scene->addChild(popup, 0, CPanelPopupIntelligenceAgency::kTag);
}

void CPanelAnalysisPopup::OnAnalysisAdvanced(engine::Ref*) {
  const std::optional<agency_rules::AnalysisCosts> costs = Costs(grade_);
  if (!known_ || !costs) return;
  // During the tutorial the cost is 0, so the gold test cannot fail and the popup is given 0,
  // while the button's label keeps the table's price.
  const uint32_t cost = TutorialHook::IsRunning() ? 0 : costs->advancedGold;
  if (User().resource.Amounts[_sUserResourceInfo::kGold] < cost) {
    OpenGoldShortage(GetSceneBase(), eGoldShortage, this);
    return;
  }
  CSceneBase* scene = GetSceneBase();
  auto* popup = scene ? CPanelPopupIntelligenceAgency::create(scene) : nullptr;
  if (popup == nullptr) return;
  popup->OpenPopupPanel(CPanelPopupIntelligenceAgency::eAdvancedAnalysis, UiText(kAdvancedTitle),
                        eAdvanced, this, 0, cost, true, nullptr);
  popup->SetCloseOnOk(false);
  scene->addChild(popup, 0, CPanelPopupIntelligenceAgency::kTag);
}

void CPanelAnalysisPopup::CallbackMethod(unsigned long id, void* data) {
  // The data points to an int, and only 1 goes on; null or another value ends here, for the
  // shortage popups as well.
  if (data == nullptr || *static_cast<int*>(data) != 1) return;
  switch (id) {
    case eDiscard:
      SendGameRequest(&C2GS::Proxy::RQ_IntelligenceAgencyDeleteBluePrint, slot_);
      break;
    case eNormal:
      // Both analyses use the same request; the last argument tells them apart, 0 for normal and 1
      // for advanced.
      SendGameRequest(&C2GS::Proxy::RQ_IntelligenceAgencyAnalyzeBluePrint, slot_, uint8_t{0});
      break;
    case eAdvanced:
      // The agency is told before the request is sent, so the mark is set by the time a reply can
      // arrive.
      if (IIntelligenceAgencySlots* agency = Agency()) agency->SetAdvanced(true);
      SendGameRequest(&C2GS::Proxy::RQ_IntelligenceAgencyAnalyzeBluePrint, slot_, uint8_t{1});
      break;
    case eCreditShortage:
    case eGoldShortage:
      OpenShop(id == eCreditShortage ? kCreditShop : kGoldShop);
      break;
    default:
      break;
  }
}

void CPanelAnalysisPopup::OpenShop(uint8_t category) {
  // Opening the shop or removing the agency could release the last other reference to this panel,
  // and Close() below still needs it.
  engine::RefPtr<CPanelAnalysisPopup> keepAlive(this);
  CSceneBase* scene = GetSceneBase();
  OpenShopAt(scene, category, eBattleButton::Keep);
  // The shop takes the place of the agency and of this popup.
  if (scene != nullptr) {
    if (engine::Node* agency = scene->getChildByTag(IPanelIntelligenceAgency::kTag)) {
      agency->removeFromParent();
    }
  }
  Close();
}

void CPanelAnalysisPopup::DiscardBluePrint() {
  // The reply emptied the slot in the player's state: the agency redraws.
  if (IIntelligenceAgencySlots* agency = Agency()) agency->RefreshAllSlot();
  Close();
}
