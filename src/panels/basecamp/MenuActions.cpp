#include "panels/basecamp/MenuActions.h"

#include "app/BaseCampPanels.h"
#include "app/BaseCampScene.h"
#include "platform/PanelRegistry.h"
#include "platform/SceneHost.h"
#include "ui/PanelBase.h"
#include "ui/SceneBase.h"

CPanelBase* OpenInPlaceOfPanels(CSceneBase* scene, int tag, eBattleButton button,
                                const std::function<void(CPanelBase*)>& prepare) {
  if (scene == nullptr) return nullptr;
  CPanelBase* panel = CPanelRegistry::Instance().Create(tag, scene);
  if (panel == nullptr) return nullptr;
  if (button != eBattleButton::Keep) SetBattleButton(scene, button == eBattleButton::On);
  CloseOpenedPanels(scene);
  if (prepare) prepare(panel);
  panel->setTag(tag);
  scene->addChild(panel);
  return panel;
}

void CloseOpenedPanels(CSceneBase* scene) {
  if (auto* host = dynamic_cast<ISceneHost*>(scene)) host->CloseAllOpenedPanel();
}

bool IsBaseCamp(const CSceneBase* scene) { return dynamic_cast<const CBaseCampScene*>(scene) != nullptr; }

bool AnyPanelOpen(const CSceneBase* scene) {
  const auto* camp = dynamic_cast<const CBaseCampScene*>(scene);
  return camp != nullptr && camp->OpenPanelCount() > 0;
}

void SetBattleButton(CSceneBase* scene, bool set) {
  if (scene == nullptr) return;
  if (auto* bottom =
          dynamic_cast<IPanelBottomMenu*>(scene->getChildByTag(IPanelBottomMenu::kTag))) {
    bottom->SetBattleBtnState(set);
  }
}
