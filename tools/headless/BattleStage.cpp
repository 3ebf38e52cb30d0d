// The battle stage of the headless run: in the base camp the selection panels start a campaign
// battle, the battle plays with the battle panels in auto play, a level gained is tapped
// through its level-up panel, the result is confirmed and the run is back in the base camp
// once its load chain has run again, the new level kept by the server. The play from the
// battle scene's start on serves the versus and the alliance war battles too.

#include <string>
#include <utility>

#include "HeadlessRun.h"
#include "JointOpStage.h"
#include "app/AppDelegate.h"
#include "app/BaseCampScene.h"
#include "battlescene/scene/BattleScene.h"
#include "data/Singleton.h"
#include "engine/Director.h"
#include "engine/LabelProtocol.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "panels/basecamp/LevelRewards.h"
#include "panels/basecamp/PanelLevelUp.h"
#include "panels/battle/BattleBanner.h"
#include "panels/battle/PanelBattleResult.h"
#include "panels/battle/PanelBattleSceneControl.h"
#include "panels/kit/TagPath.h"
#include "state/UserInfoMgr.h"

namespace {

constexpr uint16_t kCampaign = 1;
constexpr uint16_t kMission = 1;
// The control bar's handler ids.
constexpr uint16_t kStartHandler = 1;
constexpr uint16_t kAutoPlayHandler = 6;
constexpr float kBannerSeconds = 3.0f;  // a banner is touched once it has played this long

CBattleScene* RunningBattle() { return dynamic_cast<CBattleScene*>(AppDelegate::RunningSceneLayer()); }

template <class Panel>
Panel* PanelOf(CBattleScene* scene, int tag) {
  return scene ? dynamic_cast<Panel*>(scene->getChildByTag(tag)) : nullptr;
}

void Press(CPanelBattleSceneControl* control, uint16_t handler) {
  engine::callMenuHandler(control, control->GetControlHandler(handler), nullptr);
}

unsigned PlayerLevel() { return singleton<CUserInfoMgr>::InstancePtr()->basic.Profile.Level; }

// What the level-up panel's reward page shows: its label and the number of rewards in its row
// (the level's own package, else the next one's).
std::string RewardPage(CPanelLevelUp* panel) {
  const bool own = level_rewards::RewardPackage(PlayerLevel()) != 0;
  auto* text = dynamic_cast<engine::LabelProtocol*>(
      FindByTagPath(panel, {CPanelLevelUp::eRewardPage, own ? 2120 : 2210}));
  const engine::Node* items = FindByTagPath(panel, {CPanelLevelUp::eRewardPage, own ? 2130 : 2220});
  return "\"" + (text ? text->getString() : std::string()) + "\", " +
         std::to_string(items ? items->getChildren().size() : 0) + " rewards";
}

}  // namespace

CHeadlessRun::StageEnd CHeadlessRun::Battle() {
  StageEnd end = ChooseBattle();
  if (!end.ok) return end;
  BattlePlay play;
  end = PlayBattle("battle",
                   [this](CBattleScene& scene) {
                     Line("battle: started (campaign " + std::to_string(kCampaign) + ", mission " +
                          std::to_string(kMission) + ")");
                     Line("battle: " + CJointOpStage::ArrangeCommand(scene));
                   },
                   ConfirmBattleResult, play);
  if (!end.ok) return end;
  if (!play.resultSeen) Line("battle: no result panel (straight back)");
  Line("battle: back in the base camp at level " + std::to_string(PlayerLevel()));
  NoteReopenedSelection();
  if (play.levelled != 0 && PlayerLevel() != play.levelled) {
    return {false, "FAILED at battle: the server did not keep level " + std::to_string(play.levelled)};
  }
  end.reason = !play.won           ? "battle lost"
               : play.levelled != 0 ? "battle won, levelled up after the battle"
                                    : "battle won";
  return end;
}

bool CHeadlessRun::ConfirmBattleResult(CBattleScene& running) {
  auto* result = PanelOf<CPanelBattleResult>(&running, kResultTag);
  if (result) result->OnConfirm();
  return result != nullptr;
}

CHeadlessRun::StageEnd CHeadlessRun::PlayBattle(const char* stage, const std::function<void(CBattleScene&)>& ready,
                                                const std::function<bool(CBattleScene&)>& confirm,
                                                BattlePlay& play) {
  const std::string prefix = std::string(stage) + ": ";
  const auto last = [this] { return servers_ ? "last request " + LastRequest() : std::string(); };
  // The scene has entered, its opening is played and its control bar is up.
  StageEnd end = Frames(stage, options_.battleLimitSeconds,
                        [] {
                          CBattleScene* scene = RunningBattle();
                          return scene && scene->isRunning() &&
                                 PanelOf<CPanelBattleSceneControl>(scene, kSceneControlTag) &&
                                 !scene->Manager().IsDeploymentPlaying();
                        },
                        last);
  if (!end.ok) return end;
  CBattleScene* scene = RunningBattle();
  ready(*scene);
  auto* control = PanelOf<CPanelBattleSceneControl>(scene, kSceneControlTag);
  Press(control, kAutoPlayHandler);
  Press(control, kAutoPlayHandler);  // auto play 2: the phases follow one another on their own
  Press(control, kStartHandler);
  // The verdict.
  end = Frames(stage, options_.battleLimitSeconds,
               [] {
                 CBattleScene* running = RunningBattle();
                 return !running || running->ResultState() != 0;
               },
               last);
  if (!end.ok) return end;
  scene = RunningBattle();
  play.won = scene && scene->IsWon();
  Line(prefix + (play.won ? "won" : "lost"));
  // The banners, the level-up and the result, to the base camp's reloaded blocks.
  double bannerSeconds = 0;
  bool lastPageSeen = false;
  return Frames(stage, options_.battleLimitSeconds,
                [&] {
                  if (CBattleScene* running = RunningBattle()) {
                    for (int tag : {kWinTag, kLoseTag}) {
                      auto* banner = PanelOf<CBattleBanner>(running, tag);
                      if (!banner || banner->HasReported()) continue;
                      bannerSeconds += AppDelegate::kFrameSeconds;
                      if (bannerSeconds < kBannerSeconds) continue;
                      engine::Touch touch(0, {1, 1});
                      if (banner->ccTouchBegan(&touch, nullptr)) banner->ccTouchEnded(&touch, nullptr);
                    }
                    // Each page is touched once it takes taps, through the touch dispatch.
                    if (auto* levelUp = PanelOf<CPanelLevelUp>(running, kLevelUpTag)) {
                      play.levelled = PlayerLevel();
                      if (levelUp->IsTapReady()) {
                        if (levelUp->GetStep() == 2 && !std::exchange(lastPageSeen, true)) {
                          Line(prefix + "levelled up after the battle to level " + std::to_string(play.levelled) +
                               ", reward page " + RewardPage(levelUp) + ", tapped through");
                        }
                        engine::Director::instance().touchDispatcher().tap({640, 360});
                      }
                    }
                    if (confirm(*running)) {
                      if (!play.resultSeen) Line(prefix + "result shown, confirmed");
                      play.resultSeen = true;
                    }
                    return false;
                  }
                  // A new base camp: its load chain after the battle has come to its end.
                  auto* back = dynamic_cast<CBaseCampScene*>(AppDelegate::RunningSceneLayer());
                  return back && back->EntriesLoaded() > 0;
                },
                last);
}
