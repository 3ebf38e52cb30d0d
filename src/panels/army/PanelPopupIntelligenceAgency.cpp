/*
 * Shows the confirmation or the failure result of an analysis in one child of the layout and
 * reports the player's choice to the opener. OpenPopupPanel keeps the handler and id, selects the
 * child by style and fills it, passing the failure styles on to ShowFailure, which for one of them
 * also writes the new resource amount into the user's state. OnOk and OnCancel put the choice in
 * result_ and hand out its address. CloseAgencyPopupsOf works from outside, finding popups on a
 * scene by their handler.
 */
#include "panels/army/PanelPopupIntelligenceAgency.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/RefPtr.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/popups/PopupPanel.h"
#include "state/Macro.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kTitle = 100, kButtons = 130;
constexpr int kNormalText = 11909, kAdvancedText = 11910, kAttemptsText = 11917,
              kResourceText = 12302;
constexpr int kTutorialAnchor = 71;
constexpr uint8_t kOpacity = 100;

void Show(engine::Node* root, std::initializer_list<int> path, bool visible) {
  if (engine::Node* node = FindByTagPath(root, path)) node->setVisible(visible);
}

std::string Corrected(std::string text) {
  CMacro::XmlStringSymbolCorrect(text);
  return text;
}

}  // namespace

CPanelPopupIntelligenceAgency* CPanelPopupIntelligenceAgency::create(CSceneBase* scene) {
  auto* panel = new CPanelPopupIntelligenceAgency;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelPopupIntelligenceAgency::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  return true;
}

void CPanelPopupIntelligenceAgency::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopupIntelligenceAgency::OnOk));
  RegisterHandler(2, engine::menuSelector(&CPanelPopupIntelligenceAgency::OnCancel));
}

void CPanelPopupIntelligenceAgency::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}

engine::Node* CPanelPopupIntelligenceAgency::FindChild(int id) {
  // Id 71 leads to the first child of node 130 in the advanced analysis child, whichever style is
  // open; when that node is missing or empty the result is null, with no second try in the base
  // lookup.
  if (id != kTutorialAnchor) return CKitPanel::FindChild(id);
  engine::Node* buttons = FindByTagPath(this, {eAdvancedAnalysis, kButtons});
  return buttons && !buttons->getChildren().empty() ? buttons->getChildren().front() : nullptr;
}

void CPanelPopupIntelligenceAgency::OpenPopupPanel(uint8_t style, const std::string& title,
                                                   uint32_t callbackId, ICallBackHandler* handler,
                                                   uint32_t first, uint32_t second, bool flag,
                                                   const _sUpgradeResourceInfo* resource) {
  // Stored before the child is looked up, so the buttons can answer even for a style that has no
  // child.
  callbackId_ = callbackId;
  handler_ = handler;
  CMacro::SelectComboItem(this, style);
  engine::Node* child = getChildByTag(style);
  if (child == nullptr) return;
  SetLabelAt(child, {kTitle}, title);
  switch (style) {
    case eNormalAnalysis:
    case eAdvancedAnalysis:
      SetLabelAt(child, {101},
                 Corrected(FormatUiText(style == eNormalAnalysis ? kNormalText : kAdvancedText,
                                        {TextArg(first)})));
      SetLabelAt(child, {102}, std::to_string(second));
      break;
    case eFailed1:
    case eFailed2:
    case eFailed3:
      ShowFailure(child, style, first, flag, resource);
      break;
    default:
      break;
  }
}

// Fills in stages: the attempts and note 102 go to each failure style, note 103 only to eFailed2
// as the opposite of 102, and the resource lines only to eFailed2 with a record.
void CPanelPopupIntelligenceAgency::ShowFailure(engine::Node* child, uint8_t style,
                                                uint32_t attemptsLeft, bool flag,
                                                const _sUpgradeResourceInfo* resource) {
  if (style != eFailed3) setOpacity(kOpacity);
  SetLabelAt(child, {101}, FormatUiText(kAttemptsText, {TextArg(attemptsLeft)}));
  Show(child, {102}, flag);
  if (style != eFailed2) return;
  Show(child, {103}, !flag);
  if (resource == nullptr) return;
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  const auto& counts = user.unitUpgradeResource.Counts;
  // Kind and Index come from the record, so both are checked before they index the table; outside
  // it the held amount counts as 0 and the whole new amount shows as gain.
  const bool known = resource->Kind < std::size(counts) && resource->Index < std::size(counts[0]);
  const uint32_t held = known ? counts[resource->Kind][resource->Index] : 0;
  const char* name =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitResourceName(
          resource->Kind, resource->Index);
  SetLabelAt(child, {104}, name ? name : "");
  // A new amount below the one held (a server value) shows no gain rather than a wrapped one.
  const uint32_t gain = resource->Amount > held ? resource->Amount - held : 0;
  // With 30 held and a new amount of 50 the text gets 20 and 50; with a new amount of 20 it gets 0
  // and 20.
  SetLabelAt(child, {105}, FormatUiText(kResourceText, {TextArg(gain), TextArg(resource->Amount)}));
  char frame[64];
  std::snprintf(frame, sizeof frame, "image_common_icon_icon_unit_res_%u_%u.png",
                unsigned{resource->Kind}, unsigned{resource->Index});
  SetFrameAt(child, {106}, frame);
  // Must come after the gain is worked out: counts refers to the live table, so storing first
  // would make the held amount equal the new one and the gain 0.
  user.SetUnitUpgradeResource(resource->Kind, resource->Index, resource->Amount);
}

void CPanelPopupIntelligenceAgency::OnOk(engine::Ref*) {
  if (!isVisible()) return;
  result_ = eOk;
  // With closeOnOk_ off the popup stays visible, so a further OK calls the handler again; Cancel
  // closes it in either case.
  if (closeOnOk_) {
    CloseAndReport(handler_, callbackId_, &result_);
  } else if (handler_) {
    handler_->CallbackMethod(callbackId_, &result_);
  }
}

void CPanelPopupIntelligenceAgency::OnCancel(engine::Ref*) {
  if (!isVisible()) return;
  result_ = eCancel;
  CloseAndReport(handler_, callbackId_, &result_);
}

void CloseAgencyPopupsOf(CSceneBase* scene, const ICallBackHandler* opener) {
  // A null opener must stop here, since it would match popups that have no handler.
  if (scene == nullptr || opener == nullptr) return;
  // Collected first and removed afterwards, because removing a child changes the list being
  // walked; the RefPtr keeps each popup alive until its removal is done.
  std::vector<engine::RefPtr<engine::Node>> answering;
  for (engine::Node* child : scene->getChildren()) {
    const auto* agencyPopup = dynamic_cast<const CPanelPopupIntelligenceAgency*>(child);
    const auto* message = dynamic_cast<const CPopupPanel*>(child);
    if ((agencyPopup && agencyPopup->GetHandler() == opener) || (message && message->GetHandler() == opener)) {
      answering.emplace_back(child);
    }
  }
  for (const engine::RefPtr<engine::Node>& popup : answering) popup->removeFromParent();
}
