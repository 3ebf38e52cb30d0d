/*
 * Answers both questions by a dynamic cast to the base camp scene, so a null scene gives false.
 */
#include "panels/basecamp/MenuActions.h"

#include "app/BaseCampScene.h"
#include "ui/SceneBase.h"

bool IsBaseCamp(const CSceneBase* scene) { return dynamic_cast<const CBaseCampScene*>(scene) != nullptr; }

bool AnyPanelOpen(const CSceneBase* scene) {
  const auto* camp = dynamic_cast<const CBaseCampScene*>(scene);
  return camp != nullptr && camp->OpenPanelCount() > 0;
}
