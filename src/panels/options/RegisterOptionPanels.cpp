/*
 * Gives the panel registry a way to make each options panel from a scene alone, keyed by the
 * panel's tag. Arguments that the registry cannot supply get neutral values here, and openers fill
 * them in afterwards.
 */
#include "panels/options/RegisterOptionPanels.h"

#include "panels/options/PanelChat.h"
#include "panels/options/PanelNickNameChange.h"
#include "panels/options/PanelOption.h"
#include "panels/options/PanelPopupOption.h"
#include "panels/options/PanelSelectGraphicQuality.h"
#include "panels/options/PanelSelectLanguage.h"
#include "panels/options/PanelUseTerms.h"
#include "platform/PanelRegistry.h"

void RegisterOptionPanels() {
  CPanelRegistry& registry = CPanelRegistry::Instance();
  registry.Register(CPanelChat::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelChat::create(scene); });
  registry.Register(CPanelOption::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelOption::create(scene); });
  // Made without a handler; SetChoiceHandler names the one to report to.
  registry.Register(CPanelSelectLanguage::kTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelSelectLanguage::create(scene, 0, nullptr);
  });
  // False means the options mode, until SetChoiceHandler says otherwise.
  registry.Register(CPanelSelectGraphicQuality::kTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelSelectGraphicQuality::create(scene, 0, nullptr, false);
  });
  // Made for reading only; OpenForLogIn turns it into the log-in form.
  registry.Register(CPanelUseTerms::kTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelUseTerms::create(scene, false);
  });
  // The opener's callback id and handler follow through SetAnswer.
  registry.Register(CPanelPopup_Option::kTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelPopup_Option::create(scene, 0, nullptr);
  });
  registry.Register(CPanelNickNameChange::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelNickNameChange::create(scene); });
}
