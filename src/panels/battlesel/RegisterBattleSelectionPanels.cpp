/*
 * Connects the tags of the battle selection panels with functions that build them. Panels that
 * need nothing but a scene use Register; the others use RegisterWithArguments and receive a list
 * of ints. Those creators supply defaults for an absent list or refuse it, and check or clamp each
 * value they pass on before narrowing it to 8 or 16 bits. A refused list gives a null panel, so
 * whoever opens a panel by tag must be ready for that.
 */
#include "panels/battlesel/RegisterBattleSelectionPanels.h"

#include <algorithm>

#include "battlescene/scene/BattleScene.h"
#include "panels/battlesel/command/PanelBCCollocate.h"
#include "panels/battlesel/command/PanelBCSetting.h"
#include "panels/battlesel/command/PanelPopupBCSetting.h"
#include "panels/battlesel/jointop/PanelJointOperation.h"
#include "panels/battlesel/jointop/PanelJointOperationBrief.h"
#include "panels/battlesel/jointop/PanelJointOperationPrevResult.h"
#include "panels/battlesel/jointop/PanelJointOperationResult.h"
#include "panels/battlesel/jointop/PanelJointOperationReward.h"
#include "panels/battlesel/pvp/PanelOperationStartExpandedPvpBattle.h"
#include "panels/battlesel/pvp/PanelPVPRecord.h"
#include "panels/battlesel/select/PanelBattleInformation.h"
#include "panels/battlesel/story/PanelPresentation.h"
#include "panels/battlesel/story/PanelWorldViewScenario.h"
#include "panels/battlesel/support/PanelCombatSupport.h"
#include "panels/battlesel/support/PanelSupportUnitDeploy.h"
#include "panels/battlesel/support/SupportBonus.h"
#include "panels/battlesel/select/PanelSelectBattleCamp.h"
#include "panels/battlesel/select/PanelSelectBattleMode.h"
#include "panels/battlesel/select/PanelSelectCampaignMission.h"
#include "panels/battlesel/select/PanelSelectChallenge.h"
#include "panels/battlesel/select/PanelSelectEventBattle.h"
#include "panels/battlesel/select/PanelSelectEventMission.h"
#include "platform/PanelRegistry.h"
#include "ui/SceneBase.h"

void RegisterBattleSelectionPanels() {
  // The registry is one shared object; here it receives functions, and no panel is built.
  CPanelRegistry& registry = CPanelRegistry::Instance();
  registry.Register(CPanelSelectBattleMode::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelSelectBattleMode::create(scene); });
  // Optionally {difficulty 0..2}.
  registry.RegisterWithArguments(
      CPanelSelectBattleCamp::kTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
        const int difficulty = arguments.empty() ? 0 : arguments[0];
        // Tested as an int, before the cast: 256 would otherwise turn into 0 and pass as a valid
        // difficulty.
        if (difficulty < 0 || difficulty > 2) return nullptr;
        return CPanelSelectBattleCamp::create(scene, static_cast<uint8_t>(difficulty));
      });
  // {camp 0..1, difficulty 0..2}, or none (allies, easy) and then SetMission.
  registry.RegisterWithArguments(
      CPanelSelectCampaignMission::kTag,
      [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
        // An empty list is a request of its own, with camp 1 and difficulty 0 as defaults.
        if (arguments.empty()) return CPanelSelectCampaignMission::create(scene, 1, 0);
        // The length is tested first, so a list of one value is refused without reading a second.
        // {1, 2} passes, {1} and {2, 0} give null.
        if (arguments.size() < 2 || arguments[0] < 0 || arguments[0] > 1 || arguments[1] < 0 || arguments[1] > 2) {
          return nullptr;
        }
        return CPanelSelectCampaignMission::create(scene, static_cast<uint8_t>(arguments[0]),
                                                   static_cast<uint8_t>(arguments[1]));
      });
  // {campaign, mission, mode 0..2, limit}: the limit is what is left of the series' allowance,
  // taken into 1..255 (a count at or below 0 still lets one battle be asked for).
  registry.RegisterWithArguments(
      IPanelBattleInformation::kTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
        // Campaign and mission must fit 16 bits, so 65535 passes and 65536 is refused. The limit
        // in the fourth place is not tested here, as a bad one is corrected below rather than
        // refused.
        if (arguments.size() < 4 || arguments[0] < 0 || arguments[0] > 0xFFFF || arguments[1] < 0 ||
            arguments[1] > 0xFFFF || arguments[2] < 0 || arguments[2] > 2) {
          return nullptr;
        }
        // Clamping comes before the cast: 300 becomes 255 and -2 becomes 1, while a bare cast
        // would make them 44 and 254.
        return CPanelBattleInformation::create(scene, static_cast<uint16_t>(arguments[0]),
                                               static_cast<uint16_t>(arguments[1]), static_cast<uint8_t>(arguments[2]),
                                               static_cast<uint8_t>(std::clamp(arguments[3], 1, 255)));
      });
  registry.Register(CPanelOperationStartExpandedPvpBattle::kTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelOperationStartExpandedPvpBattle::create(scene);
  });
  registry.Register(CPanelPVPRecord::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelPVPRecord::create(scene); });
  registry.Register(CPanelSelectEventBattle::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelSelectEventBattle::create(scene); });
  // {event index, optionally the mission}, or none and then SetMission with the event's campaign.
  registry.RegisterWithArguments(
      CPanelSelectEventMission::kTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
        // Goes over the whole list, so a bad value in an unused third place refuses it too. An
        // empty list passes.
        for (int value : arguments) {
          if (value < 0 || value > 0xFFFF) return nullptr;
        }
        // A missing place reads as 0: {7} gives 7 and 0, an empty list gives 0 and 0. The capture
        // by reference holds, as the lambda does not outlive this call.
        const auto at = [&](size_t k) { return static_cast<uint16_t>(arguments.size() > k ? arguments[k] : 0); };
        return CPanelSelectEventMission::create(scene, at(0), at(1));
      });
  // SetChallenge follows, as the challenge reply does.
  registry.Register(CPanelSelectChallenge::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelSelectChallenge::create(scene); });
  registry.Register(CPanelPresentation::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelPresentation::create(scene); });
  // Asked for by the update scene, its handler, before the login.
  registry.Register(CPanelWorldViewScenario::kTag, [](CSceneBase* scene) -> CPanelBase* {
    // The scene is passed twice, as scene and as receiver of the callback. The cast goes sideways
    // to an interface the scene class may also implement, and yields null if it does not.
    return CPanelWorldViewScenario::create(scene, dynamic_cast<ICallBackHandler*>(scene),
                                           CUpdateScene::kPresentationEnded);
  });
  registry.Register(CPanelCombatSupport::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelCombatSupport::create(scene); });
  registry.Register(CPanelJointOperation::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelJointOperation::create(scene); });
  registry.Register(CPanelJointOperationPrevResult::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelJointOperationPrevResult::create(scene); });
  // Optionally {reward 1..3}: a hint only, the player state decides.
  registry.RegisterWithArguments(
      CPanelJointOperationReward::kTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
        // A missing value means 1, and others are pulled into 0..3 instead of refused: 9 becomes
        // 3, -1 becomes 0.
        const int reward = arguments.empty() ? 1 : std::clamp(arguments[0], 0, 3);
        return CPanelJointOperationReward::create(scene, static_cast<uint8_t>(reward));
      });
  registry.Register(CPanelJointOperationBrief::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelJointOperationBrief::create(scene); });
  registry.Register(CPanelJointOperationResult::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelJointOperationResult::create(scene); });
  // {slot 0..3}.
  registry.RegisterWithArguments(
      CPanelSupportUnitDeploy::kTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
        // The slot has no default, so an empty list is refused. The upper bound is kSupportSlots,
        // and the test precedes the narrowing cast.
        if (arguments.empty() || arguments[0] < 0 || arguments[0] >= kSupportSlots) return nullptr;
        return CPanelSupportUnitDeploy::create(scene, static_cast<uint8_t>(arguments[0]));
      });
  registry.Register(CPanelBCSetting::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelBCSetting::create(scene); });
  registry.Register(CPanelPopup_BCSetting::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelPopup_BCSetting::create(scene); });
  // Optionally {deck kind 0..1}; by default the owning battle's deck kind (0 outside a battle).
  registry.RegisterWithArguments(
      CPanelBCCollocate::kTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
        int kind = 0;
        if (!arguments.empty()) {
          // A given value wins over the battle's own.
          kind = arguments[0];
        } else if (auto* battle = dynamic_cast<CBattleScene*>(scene)) {
          // Reached only over a battle; for another scene the cast gives null and kind keeps its
          // 0.
          kind = battle->Manager().GetOOBType();
        }
        // One test for both sources, so a type from the battle outside 0..1 also gives no panel.
        if (kind < 0 || kind > 1) return nullptr;
        return CPanelBCCollocate::create(scene, static_cast<uint8_t>(kind));
      });
}
