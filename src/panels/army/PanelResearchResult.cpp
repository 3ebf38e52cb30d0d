/*
 * Shows the researched unit, its remaining retries and the next retry's gold, and turns the
 * player's choice into a server request. The unit id and retry count are copied in when the panel
 * is created; card, lab level and gold are read from the user state when needed. Retry and confirm
 * each close the panel once their request is sent. A retry the player cannot pay for opens the
 * gold shortage popup instead, whose answer comes back through CallbackMethod and may lead to the
 * shop.
 */
#include "panels/army/PanelResearchResult.h"

#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "panels/army/ResearchRules.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/popups/PanelPopup.h"
#include "protocol/C2GS.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/UnitCardView.h"

namespace {

constexpr uint8_t kResearchLab = 5;
constexpr int kRetriesText = 12210, kShortageTitle = 105;  // UI texts
constexpr int kShortageText = 6;                           // system text
constexpr uint8_t kGoldShop = 1;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

}  // namespace

CPanelResearchResult* CPanelResearchResult::create(CSceneBase* scene, uint64_t unit, uint8_t retriesLeft) {
  auto* panel = new CPanelResearchResult;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, unit, retriesLeft));
}

bool CPanelResearchResult::initWithSceneBase(CSceneBase* scene, uint64_t unit, uint8_t retriesLeft) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  unit_ = unit;
  retriesLeft_ = retriesLeft;
  UpdateView();
  return true;
}

void CPanelResearchResult::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelResearchResult::OnRetry));
  RegisterHandler(2, engine::menuSelector(&CPanelResearchResult::OnConfirm));
}

// Priced from the unit's grade, the lab's level and the retries left. It is computed anew on each
// call, so the label and the check in OnRetry follow the same rule.
uint32_t CPanelResearchResult::RetryCost() const {
  const CUnitCard* card = User().GetUnitCardByDBID(unit_);
  const _sResearchLabData* lab =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetBuildingResearchLabData();
  if (card == nullptr || lab == nullptr) return 0;
  return research_rules::RetryGold(*lab, card->GetGrade(), User().baseCamp.Buildings[kResearchLab].Level,
                                   retriesLeft_);
}

void CPanelResearchResult::UpdateView() {
  engine::Node* holder = FindByTagPath(this, {1000, 1001});
  CUnitCard* card = User().GetUnitCardByDBID(unit_);
  if (holder) {
    holder->removeAllChildren();
    if (card) {
      // Refreshed before the view is built from it and before RetryCost reads its grade below.
      card->Update();
      if (CUnitCardView* view = MakeUnitCardView(card, eUnitCardView::Large)) holder->addChild(view, 0, kCardTag);
    }
  }
  SetLabelAt(this, {1000, 1002}, FormatUiText(kRetriesText, {static_cast<int>(retriesLeft_)}));
  SetLabelAt(this, {1000, 1003}, std::to_string(RetryCost()));
  if (auto* retry = FindAs<engine::MenuItem>(this, {1100, 1101})) retry->setEnabled(retriesLeft_ > 0);
}

void CPanelResearchResult::OnRetry(engine::Ref*) {
  if (retriesLeft_ == 0) return;
  if (CUnitCard* card = User().GetUnitCardByDBID(unit_)) card->Update();
  const uint32_t cost = RetryCost();
  // Gold equal to the cost is enough: with 500 gold a cost of 500 passes and 501 opens the popup.
  if (User().resource.Amounts[_sUserResourceInfo::kGold] < cost) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_GoldShortage, UiText(kShortageTitle),
              SystemText(kShortageText), nullptr, eGoldShortage, this);
    return;
  }
  // The panel stays open when the request could not be sent, so the button can be pressed again.
  if (SendGameRequest(&C2GS::Proxy::RQ_ResearchReTry)) Close();
}

void CPanelResearchResult::OnConfirm(engine::Ref*) {
  if (SendGameRequest(&C2GS::Proxy::RQ_ResearchConfirm)) Close();
}

void CPanelResearchResult::CallbackMethod(unsigned long id, void* data) {
  // The popup passes its answer as an int; an answer other than 1 leaves this panel open with its
  // retry and confirm choices.
  if (id != eGoldShortage || data == nullptr || *static_cast<int*>(data) != 1) return;
  // Close can release the scene's reference to this panel, so one is held until the method
  // returns. The scene is fetched beforehand because the panel may no longer know it after
  // closing.
  engine::RefPtr<CPanelResearchResult> keepAlive(this);
  CSceneBase* scene = GetSceneBase();
  Close();
  // The result stays pending with the lab; the shop takes the scene's panels' place.
  OpenShopAt(scene, kGoldShop, eBattleButton::Keep);
}
