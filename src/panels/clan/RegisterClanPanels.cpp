/*
 * Fills the panel registry with one factory per clan panel tag, so a caller holding a scene and a
 * tag can open a panel without knowing its class. No panel is made here: a factory runs when the
 * registry is asked for its tag, and hands back what the panel's create returns. The factories
 * that take arguments check their count and range first and answer null for a list that does not
 * fit, so a bad call opens nothing. The lambdas capture nothing and therefore stay valid after
 * this function has returned.
 */
#include "panels/clan/RegisterClanPanels.h"

#include "panels/clan/PanelAllianceTotalWar.h"
#include "panels/clan/PanelAllianceTotalWarAbout.h"
#include "panels/clan/PanelAllianceTotalWarInfo.h"
#include "panels/clan/PanelAllianceTotalWarRanking.h"
#include "panels/clan/PanelAllianceTotalWarResult.h"
#include "panels/clan/PanelAllianceTotalWarReward.h"
#include "panels/clan/PanelClanAdmission.h"
#include "panels/clan/PanelClanBuildingInfo.h"
#include "panels/clan/PanelClanManagement.h"
#include "panels/clan/PanelClanInfoSetting.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/clan/PanelClanMarkSetting.h"
#include "panels/clan/PanelClanRanking.h"
#include "panels/clan/PanelClanSearch.h"
#include "panels/clan/PanelClanShop.h"
#include "panels/clan/PanelClanSupply.h"
#include "panels/clan/PanelClanUserList.h"
#include "panels/clan/PanelPopupClan.h"
#include "platform/PanelRegistry.h"

void RegisterClanPanels() {
  CPanelRegistry& registry = CPanelRegistry::Instance();
  registry.Register(IPanelPopupClan::kRegistryTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelPopup_Clan::create(scene, 0, nullptr);
  });
  registry.Register(IPanelClanMain::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelClanMain::create(scene); });
  // Opened through the registry the admission has no opener to go back to: its back key opens
  // a new clan main.
  registry.Register(IPanelClanAdmission::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelClanAdmission::create(scene, nullptr); });
  // The member list takes its mode (0 to 3; none: 0).
  registry.RegisterWithArguments(IPanelClanUserList::kTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
    // The range is tested on the plain int before the cast below, so no number outside the enum
    // becomes a mode. An empty list passes, {3} passes, {-1} and {0, 1} give null.
    if (arguments.size() > 1 || (arguments.size() == 1 && (arguments[0] < 0 || arguments[0] > CPanelClanUserList::eGradeChange))) {
      return nullptr;
    }
    // The empty test must come before arguments[0] is read, since no argument is a valid call and
    // means mode 0.
    const auto mode = static_cast<CPanelClanUserList::eMode>(arguments.empty() ? 0 : arguments[0]);
    return CPanelClanUserList::create(scene, mode);
  });
  registry.Register(IPanelClanManagement::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelClanManagement::create(scene); });
  registry.Register(IPanelClanBuildingInfo::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelClanBuildingInfo::create(scene); });
  registry.Register(IPanelClanShop::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelClanShop::create(scene); });
  registry.Register(CPanelClanSupply::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelClanSupply::create(scene); });
  // Argument 1 opens the creation form, none or 0 the own clan's settings.
  registry.RegisterWithArguments(IPanelClanInfoSetting::kTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
    // The size is compared first, so arguments[0] is not read from an empty list.
    const bool creation = arguments.size() == 1 && arguments[0] == 1;
    // An empty list and {0} go on with creation false, {1} with creation true; {2} and {1, 0} are
    // refused rather than taken as one of the two forms.
    if (arguments.size() > 1 || (arguments.size() == 1 && !creation && arguments[0] != 0)) return nullptr;
    return CPanelClanInfoSetting::create(scene, creation);
  });
  // The mark choice takes the three layer ids of the mark it starts from.
  registry.RegisterWithArguments(CPanelClanMarkSetting::kTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
    // Exactly three are needed, because the loop below reads arguments[0] to arguments[2] without
    // another size check.
    if (arguments.size() != 3) return nullptr;
    _sClanMarkInfo mark;
    for (size_t layer = 0; layer < 3; ++layer) {
      // Checked before the narrowing to uint8_t: 256 would otherwise wrap to 0 and silently choose
      // another layer. One bad id refuses the whole mark, so create is reached only with all three
      // layers set.
      if (arguments[layer] < 0 || arguments[layer] > 0xFF) return nullptr;
      mark.Layers[layer] = static_cast<uint8_t>(arguments[layer]);
    }
    return CPanelClanMarkSetting::create(scene, mark);
  });
  registry.Register(IPanelClanRanking::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelClanRanking::create(scene); });
  registry.Register(IPanelClanSearch::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelClanSearch::create(scene); });
  // The war panels are registered under the concrete class's own tag, as the clan supply and the
  // mark choice are, not under an interface's.
  registry.Register(CPanelAllianceTotalWar::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelAllianceTotalWar::create(scene); });
  registry.Register(CPanelAllianceTotalWarAbout::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelAllianceTotalWarAbout::create(scene); });
  registry.Register(CPanelAllianceTotalWarInfo::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelAllianceTotalWarInfo::create(scene); });
  registry.Register(CPanelAllianceTotalWarRanking::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelAllianceTotalWarRanking::create(scene); });
  registry.Register(CPanelAllianceTotalWarReward::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelAllianceTotalWarReward::create(scene); });
  registry.Register(CPanelAllianceTotalWarResult::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelAllianceTotalWarResult::create(scene); });
}
