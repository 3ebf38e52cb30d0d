/*
 * Builds the battle layer from its XML layout and turns the battle manager's requests into tile
 * states, unit views, panel updates and timed animations. scene() creates the layer, whose init
 * checks the layout nodes and fills the tile and slot arrays; InitBattleMgr then sets up the
 * manager, whose actions start once the scene transition has finished. Timed pieces return true
 * when their end is reported later and false when nothing plays. Side 0 is the player's and side 1
 * the enemy's; 2 means no side or, in MoveUnitLayer, both. Panels are looked up by tag at each
 * use, so one that failed to open is skipped.
 */
#include "battlescene/scene/BattleScene.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battlescene/scene/BattleSceneRules.h"
#include "battlescene/scene/BattleUnitAdapter.h"
#include "battlescene/view/BattleTile.h"
#include "battlescene/view/BattleUnit.h"
#include "battlescene/view/EffectGenerator.h"
#include "data/DataFileLoader.h"
#include "data/Singleton.h"
#include "data/tables/BuildingRecords.h"
#include "data/tables/CampaignRecords.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "platform/ChatHelper.h"
#include "platform/Macro.h"
#include "platform/PanelRegistry.h"
#include "platform/SoundManager.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/PanelBase.h"
#include "ui/ResourceFileManager.h"
#include "ui/UIXmlParser.h"

namespace {

constexpr int kFieldLayer = 1000;
constexpr int kBackground = 1001;
// Both arrays are indexed by side. Inside each group the nine nodes carry the tags 1 to 9, one
// more than the slot number used in code.
constexpr int kTileGroups[2] = {1100, 1200};
constexpr int kSlotGroups[2] = {1300, 1400};
// Its children are 1501 (title), 1502 (moving bar) and 1503 (name picture); init refuses a layout
// without them, so the warning code uses them untested.
constexpr int kWarningGroup = 1500;
constexpr int kWarningScreen = 10001;  // the full-screen flash of a battle-command warning
constexpr int kWarningScreenZ = 100;
constexpr int kUnitTag = 1;
constexpr uint8_t kExplainOpacity = 178;
constexpr float kLayerShift = 640.0f;  // points
constexpr uint8_t kBattleMusic = 2;
constexpr uint8_t kCutSceneSound = 43;
constexpr uint8_t kCommandCutSceneSound = 41;
constexpr uint8_t kBarracks = 1;

}  // namespace

namespace {
// Incremented before use, so the first scene gets generation 1 and a later scene in the same
// process gets a different number.
uint32_t s_scenesMade = 0;
}  // namespace

// The manager keeps its own services, so it gets a copy whose stage is already this layer;
// m_services is corrected separately in the body. The manager receives the pointer while the layer
// is still under construction, so its constructor must not call back into the stage.
CBattleScene::CBattleScene(const BattleServices& services)
    : m_services(services), m_generation(++s_scenesMade), m_manager([&] {
        BattleServices own = services;
        own.stage = this;
        return own;
      }()) {
  m_services.stage = this;
  // The fixed seed makes the presentation's random sequence start the same way in every battle; it
  // is separate from the manager.
  m_presentation.SetRandSeed(1);
}

CBattleScene::~CBattleScene() {
  if (m_services.user) m_services.user->ClearUsedRecommandUnit();
}

// On failure the layer is deleted directly, because it has not yet been handed to the autorelease
// pool. On success the caller must add or retain it before the pool is drained.
CBattleScene* CBattleScene::create(const BattleServices& services) {
  auto* layer = new CBattleScene(services);
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

engine::Scene* CBattleScene::scene(const _sBattleStartInfomation& info,
                                   const BattleServices& services) {
  CBattleScene* layer = create(services);
  if (!layer) return nullptr;
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(layer, 0, kBattleSceneTag);
  if (!layer->InitBattleMgr(info)) {
    engine::engineLog("battle: the battle cannot be set up (kind %d)\n", info.BattleKind);
    return nullptr;  // the autoreleased scene goes with its layer
  }
  // Frame updates are requested after the set-up has succeeded, so a rejected battle never asks
  // for them.
  layer->scheduleUpdate();
  return scene;
}

// Checks all layout nodes before anything is built on them; later methods rely on this and use the
// field, groups and tiles without a null test. Requires user, session and loader in the services,
// since InitSP dereferences them; settings may be null.
bool CBattleScene::init() {
  if (!CSceneBase::initWithColor(engine::Color4B{0, 0, 0, 255})) return false;
  const std::string layout = CMacro::GetAppicationFileFullPath(kLayoutFile);
  if (!CUIXmlParser::UIGenerateFromXml(this, layout.c_str())) {
    engine::engineLog("battle: the layout %s cannot be read\n", layout.c_str());
    return false;
  }
  m_field = getChildByTag(kFieldLayer);
  if (!m_field) {
    engine::engineLog("battle: the layout has no field layer\n");
    return false;
  }
  for (uint8_t side = 0; side < 2; ++side) {
    engine::Node* tiles = m_field->getChildByTag(kTileGroups[side]);
    engine::Node* slots = m_field->getChildByTag(kSlotGroups[side]);
    bool complete = tiles && slots;
    for (int slot = 0; complete && slot < 9; ++slot) {
      // Slot 0 is looked up as tag 1 and slot 8 as tag 9. One absent node ends the loop and fails
      // the side.
      complete = tiles->getChildByTag(slot + 1) && slots->getChildByTag(slot + 1);
    }
    if (!complete) {
      engine::engineLog("battle: the layout lacks tile or slot nodes of side %d\n", side);
      return false;
    }
  }
  engine::Node* warning = m_field->getChildByTag(kWarningGroup);
  if (!warning || !warning->getChildByTag(1501) || !warning->getChildByTag(1502) ||
      !warning->getChildByTag(1503)) {
    engine::engineLog("battle: the layout lacks the warning group\n");
    return false;
  }
  InitSP();
  InitBattleTile();
  InitBattleSlot();
  for (const auto& side : m_tiles) {
    for (CBattleTile* tile : side) {
      if (!tile) {  // every tile is used without a test
        engine::engineLog("battle: a tile's images are missing\n");
        return false;
      }
    }
  }
  singleton<CEffectGenerator>::InstancePtr()->Initialize();
  auto* explain = engine::LayerColor::create(engine::Color4B{0, 0, 0, kExplainOpacity});
  explain->setVisible(false);
  engine::Node* holder = engine::Node::create();
  holder->addChild(explain);
  addChild(holder);
  // Visibility is switched on this inner layer, not on its holder, and SetBattleStatus reads it
  // from here too.
  m_explain = explain;
  // Each is opened whatever became of the others; the battle goes on without a missing one.
  OpenPanel<IBattleDashboard>(kDashboardTag, kDashboardTag);
  OpenPanel<IBattleCommandPanel>(kCommandPanelTag, kCommandPanelTag);
  OpenPanel<IBattleSceneControl>(kSceneControlTag, kSceneControlTag);
  setTouchEnabled(true);
  if (m_services.settings) m_services.settings->transient.battleRestart = false;
  return true;
}

void CBattleScene::RemovePanel(int tag) {
  if (engine::Node* panel = getChildByTag(tag)) panel->removeFromParent();
}

// Computes the points available for deployment: the user's SP, plus the barracks bonus while its
// special effect runs, plus 5 while the booster runs. An effect whose end time equals the server
// time counts as over. With SP 20, a bonus of 10 and a booster the result is 35.
void CBattleScene::InitSP() {
  const CUserInfoMgr& user = *m_services.user;
  const int64_t now = m_services.session->ServerNow();
  int64_t points = user.detail.SP;
  if (user.baseCamp.Buildings[kBarracks].SpecialEffectEndTime > now) {
    if (const auto* barracks = static_cast<const _sBarracksData*>(
            m_services.loader->GetDataDeposit().GetData(0, eDataType_Barracks))) {
      // The sum is made in signed 64 bits and held at zero, so that a negative bonus cannot wrap
      // in the unsigned member: SP 20 with a bonus of -25 gives 0.
      points = std::max<int64_t>(0, points + barracks->specialDeploymentPoints);
    }
  }
  m_deploymentPoints = uint32_t(points);
  m_deploymentBoost = user.inventory.BoosterEndTime > now;
  if (m_deploymentBoost) m_deploymentPoints += 5;
}

void CBattleScene::InitBattleTile() {
  for (uint8_t side = 0; side < 2; ++side) {
    engine::Node* group = m_field->getChildByTag(kTileGroups[side]);
    for (uint8_t slot = 0; slot < 9; ++slot) {
      engine::Node* parent = group->getChildByTag(slot + 1);
      // A tile that cannot be made stays null here; init looks for that afterwards and gives up.
      m_tiles[side][slot] = CBattleTile::create(parent, side, slot);
      if (m_tiles[side][slot]) parent->addChild(m_tiles[side][slot]);
    }
  }
}

void CBattleScene::InitBattleSlot() {
  for (uint8_t side = 0; side < 2; ++side) {
    engine::Node* group = m_field->getChildByTag(kSlotGroups[side]);
    for (uint8_t slot = 0; slot < 9; ++slot) m_slots[side][slot] = group->getChildByTag(slot + 1);
  }
}

void CBattleScene::InitBattleBack(uint16_t background) {
  auto* sprite = dynamic_cast<engine::Sprite*>(m_field->getChildByTag(kBackground));
  if (!sprite || background == 0) return;
  char sheet[64];
  char frame[64];
  std::snprintf(sheet, sizeof(sheet), "battle/terrain/battle_terrain_%d.plist", background);
  std::snprintf(frame, sizeof(frame), "battle_terrain_%d.jpg", background);
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(sheet, eSheetSource::External,
                                                                   eSheetKeep::Temporary);
  if (engine::SpriteFrame* found = engine::SpriteFrameCache::instance().getSpriteFrameByName(frame)) {
    sprite->setDisplayFrame(found);
  }
}

// The panel is kept once opened, because each battle-command cut scene is played on the same one.
void CBattleScene::InitBattleCommandCutScene() {
  if (!getChildByTag(kCommandCutSceneTag)) {
    OpenPanel<IBattlePresentationPanel>(kCommandCutSceneTag, kCommandCutSceneTag);
  }
}

bool CBattleScene::InitBattleMgr(const _sBattleStartInfomation& info) {
  // Stored before the manager runs, so that stage calls such as UpdateDashBoard already see the
  // kind of this battle.
  m_info = info;
  if (!m_manager.InitBattle(info)) return false;
  // Mission and joint-operation data are read after InitBattle has succeeded. The remaining kinds
  // share terrain 12 and add 30 points to the sum InitSP made: 35 becomes 65.
  switch (info.BattleKind) {
    case eBattleKind_Campaign:
      InitBattleBack(m_manager.MissionData()->background);
      break;
    case eBattleKind_JointOperation:
      InitBattleBack(m_manager.JointOperationData()->background);
      break;
    default:
      InitBattleBack(12);
      m_deploymentPoints += 30;
      break;
  }
  InitBattleCommandCutScene();
  if (auto* dashboard = Panel<IBattleDashboard>(kDashboardTag)) {
    dashboard->InitBattle(info.BattleKind, info);
  }
  if (auto* command = Panel<IBattleCommandPanel>(kCommandPanelTag)) {
    command->InitBattleCommand(nullptr);
  }
  // The controls stay locked from here until SceneAnimationEnd or the manager unlocks them.
  SetEnableAllControl(false);
  SetBattleStatus(0);
  return true;
}

void CBattleScene::onEnterTransitionDidFinish() {
  CSceneBase::onEnterTransitionDidFinish();
  singleton<CSoundManager>::InstancePtr()->PlayBGSound(kBattleMusic);
  // The manager's actions start here rather than in InitBattleMgr, so no animation is spent while
  // the scene transition still covers the field.
  m_manager.RunActionParser();
  m_tutorialAtEntry = TutorialHook::IsRunning();
}

void CBattleScene::update(float) { singleton<CChatHelper>::InstancePtr()->Update(); }

// Null for a pair outside the field. The resting values 2 and 9 of the attacker fields therefore
// need no test of their own in ClearAttacker.
CBattleTile* CBattleScene::Tile(uint8_t side, uint8_t slot) const {
  return side < 2 && slot < 9 ? m_tiles[side][slot] : nullptr;
}

// ---- Units and indicators.

IBattleUnitView* CBattleScene::CreateUnit(uint8_t side, uint8_t slot, const _sUnit_Spec_Data& spec,
                                          uint8_t level, uint8_t limitRaise, uint8_t origin,
                                          bool targetFlag, ICallBackHandler* handler) {
  if (side > 1 || slot > 8) return nullptr;
  CBattleUnit* unit = CBattleUnit::create(&spec, level, limitRaise, eEvent_CompleteAction, handler);
  if (!unit) return nullptr;
  AttachUnit(side, slot, unit);
  unit->InitUI(origin, targetFlag);
  // The node hangs in its slot while m_units owns the adapter around it; callers get a borrowed
  // pointer. RemoveUnit detaches the node and leaves the adapter in m_units.
  m_units.push_back(std::make_unique<CBattleUnitAdapter>(unit));
  return m_units.back().get();
}

void CBattleScene::AttachUnit(uint8_t side, uint8_t slot, engine::Node* unit) {
  unit->setTag(kUnitTag);
  m_slots[side][slot]->addChild(unit);
}

void CBattleScene::RemoveUnit(IBattleUnitView* unit) {
  if (auto* adapter = dynamic_cast<CBattleUnitAdapter*>(unit)) adapter->Unit()->removeFromParent();
}

// Remembers the place so that ClearAttacker can undo it without arguments. One attacker is
// remembered at a time, so clear the old one before marking the next.
void CBattleScene::SetAttacker(uint8_t side, uint8_t slot) {
  if (CBattleTile* tile = Tile(side, slot)) tile->SetState(eBattleTileState_Attacker);
  if (IBattleUnitView* unit = m_manager.GetUnit(side, slot)) unit->SetUnitUI(1);
  m_attackerSide = side;
  m_attackerSlot = slot;
}

void CBattleScene::ClearAttacker() {
  if (CBattleTile* tile = Tile(m_attackerSide, m_attackerSlot)) {
    tile->SetState(eBattleTileState_Plain);
    if (IBattleUnitView* unit = m_manager.GetUnit(m_attackerSide, m_attackerSlot)) {
      unit->SetUnitUI(0);
    }
  }
  m_attackerSide = 2;
  m_attackerSlot = 9;
}

void CBattleScene::SetTargetCandidate(uint8_t side, uint8_t slot) {
  if (CBattleTile* tile = Tile(side, slot)) tile->SetState(eBattleTileState_Candidate);
  // The side alone is remembered, not each slot, so the candidates of one selection must all stand
  // on the same side.
  m_candidateSide = side;
}

// Resets all nine tiles of the candidate side, which also wipes an attacker or target mark there;
// set such marks after this call.
void CBattleScene::ClearTargetCandidate() {
  if (m_candidateSide < 2) {
    for (CBattleTile* tile : m_tiles[m_candidateSide]) tile->SetState(eBattleTileState_Plain);
  }
  m_candidateSide = 2;
}

void CBattleScene::SetTarget(uint8_t side, uint8_t slot) {
  if (CBattleTile* tile = Tile(side, slot)) tile->SetState(eBattleTileState_Target);
}

void CBattleScene::ClearTarget(uint8_t side, uint8_t slot) {
  if (CBattleTile* tile = Tile(side, slot)) tile->SetState(eBattleTileState_Plain);
}

void CBattleScene::ClearTileIndicator(uint8_t side) {
  if (side > 1) return;
  for (uint8_t slot = 0; slot < 9; ++slot) {
    m_tiles[side][slot]->SetState(eBattleTileState_Plain);
    if (IBattleUnitView* unit = m_manager.GetUnit(side, slot)) {
      unit->SetUnitUI(0);
      // Damage previews are removed on the enemy side alone; the player's units just get their
      // plain unit UI back.
      if (side == kEnemySide) unit->SetPreviewDamage(nullptr);
    }
  }
}

void CBattleScene::SetUnitIndicateInfo(uint8_t state) {
  if (state != 2) return;
  for (uint8_t slot = 0; slot < 9; ++slot) {
    if (IBattleUnitView* unit = m_manager.GetUnit(kPlayerSide, slot)) unit->SetUnitUI(2);
  }
}

// ---- Panels.

void CBattleScene::SetPhaseNumber(uint16_t phase) {
  if (auto* dashboard = Panel<IBattleDashboard>(kDashboardTag)) dashboard->SetPhaseNumber(phase);
}

void CBattleScene::SetBattleObject(uint8_t kind, uint8_t count, uint8_t left, float percentage) {
  if (auto* dashboard = Panel<IBattleDashboard>(kDashboardTag)) {
    dashboard->SetBattleObject(kind, count, left, percentage);
  }
}

void CBattleScene::SetGainedUnit(uint16_t unitId) {
  if (auto* dashboard = Panel<IBattleDashboard>(kDashboardTag)) dashboard->SetGainedUnit(unitId);
}

void CBattleScene::SetBattleStatus(uint8_t status) {
  auto* dashboard = Panel<IBattleDashboard>(kDashboardTag);
  if (!dashboard) return;
  // While the explain layer is visible the dashboard gets status 0 instead of the requested one.
  // The request is not kept, so it must be made again after the layer is hidden.
  dashboard->SetBattleStatus(m_explain && m_explain->isVisible() ? 0 : status);
}

void CBattleScene::UpdateDashBoard() {
  auto* dashboard = Panel<IBattleDashboard>(kDashboardTag);
  if (!dashboard) return;
  if (m_info.BattleKind == eBattleKind_JointOperation) dashboard->UpdateJointOperationInfo();
  if (m_info.BattleKind == eBattleKind_AllianceWar) dashboard->UpdateAllianceTotalWar();
}

void CBattleScene::UpdateBattleCommand(bool withSlots) {
  auto* command = Panel<IBattleCommandPanel>(kCommandPanelTag);
  if (!command) return;
  command->UpdateBAP();
  if (withSlots) command->UpdateCommandSlot();
}

void CBattleScene::ChangedBattleCommand() {
  if (auto* command = Panel<IBattleCommandPanel>(kCommandPanelTag)) command->InitBattleCommand(nullptr);
}

void CBattleScene::SetEnableBattleCommand(bool enabled) {
  if (auto* command = Panel<IBattleCommandPanel>(kCommandPanelTag)) command->SetEnable(enabled);
}

void CBattleScene::SetEnableSceneControl(bool enabled) {
  if (auto* control = Panel<IBattleSceneControl>(kSceneControlTag)) control->SetEnable(enabled, 0);
}

void CBattleScene::SetEnableAllControl(bool enabled) {
  SetEnableBattleCommand(enabled);
  SetEnableSceneControl(enabled);
}

void CBattleScene::SwitchControlLayer(uint8_t state) {
  const CUserInfoMgr::AutoBattle& series = m_services.user->GetAutoBattle();
  // Once deployment is over, a running auto-battle series overrides whatever state was asked for
  // with 5. During deployment the requested state passes through.
  if (!m_deploying && series.running) state = 5;
  if (auto* control = Panel<IBattleSceneControl>(kSceneControlTag)) control->SetControlState(state);
}

void CBattleScene::StartBattle() {
  if (auto* control = Panel<IBattleSceneControl>(kSceneControlTag)) control->OnBattleStart();
}

void CBattleScene::SetExplainVisible(bool visible) {
  if (m_explain) m_explain->setVisible(visible);
}

// Closes the brief info and the order of battle; the permanent panels stay open.
void CBattleScene::CloseAllOpenedPanel() {
  RemovePanel(kBriefInfoTag);
  RemovePanel(kOrderOfBattleTag);
}

// Maps ids to tile images: 90 to 98 are side 0 and 100 to 108 side 1, so 104 is side 1, slot 4. Id
// 99 and all others give null.
engine::Node* CBattleScene::FindChild(int id) {
  if (id >= 90 && id <= 98) return m_tiles[0][id - 90]->GetShapeImg();
  if (id >= 100 && id <= 108) return m_tiles[1][id - 100]->GetShapeImg();
  return nullptr;
}

// ---- Presentation pieces.

bool CBattleScene::SetDelayAction(float seconds) {
  runAction(engine::Sequence::create(
      {engine::DelayTime::create(seconds),
       engine::CallFunc::create([this] { m_manager.CompleteAction(); })}));
  return true;
}

// Slides the slot groups horizontally, with side 2 meaning both. Any accepted call, forward or
// back, ends in SceneAnimationEnd; a side above 2 returns false and reports nothing.
bool CBattleScene::MoveUnitLayer(uint8_t side, bool forward) {
  if (side > 2) return false;
  const float seconds = battle_rules::LayerMoveSeconds(
      m_services.settings ? m_services.settings->settings.playSpeed : 0.0f);
  engine::Node* own = m_field->getChildByTag(kSlotGroups[0]);
  engine::Node* enemy = m_field->getChildByTag(kSlotGroups[1]);
  // When two groups move, one of them reports, so that SceneAnimationEnd and its CompleteAction
  // run once for the pair.
  auto move = [seconds](engine::Node* group, float dx, bool reports, CBattleScene* scene) {
    engine::FiniteTimeAction* by = engine::MoveBy::create(seconds, engine::Vec2{dx, 0});
    if (reports) {
      group->runAction(engine::Sequence::create(
          {by, engine::CallFunc::create([scene] { scene->SceneAnimationEnd(); })}));
    } else {
      group->runAction(by);
    }
  };
  if (side == 2) {
    if (forward) {
      // The groups are first placed one shift outside and then slide in, so they finish where they
      // started: own x 0 jumps to -640 and returns to 0. The backward branch slides them out and
      // leaves them there.
      own->setPosition(own->getPosition() + engine::Vec2{-kLayerShift, 0});
      enemy->setPosition(enemy->getPosition() + engine::Vec2{kLayerShift, 0});
      move(own, kLayerShift, true, this);
      move(enemy, -kLayerShift, false, this);
    } else {
      move(enemy, kLayerShift, true, this);
      move(own, -kLayerShift, false, this);
    }
    return true;
  }
  // Forward means towards the opponent: side 0 moves +640 and side 1 moves -640, and backward
  // reverses both.
  const float dx = (side == 0) == forward ? kLayerShift : -kLayerShift;
  move(side == 0 ? own : enemy, dx, true, this);
  return true;
}

// Unlocks the controls and then lets the manager go on. The slot flag is set before the command
// bar is refreshed, so a reader of CommandSlotsEnabled sees it on, and the units are put on
// standby before CompleteAction moves to the next action.
void CBattleScene::SceneAnimationEnd() {
  SetEnableAllControl(true);
  m_commandSlotsEnabled = true;
  UpdateBattleCommand(true);
  SetEnableSceneControl(true);
  m_manager.StandByAll();
  m_manager.CompleteAction();
  TutorialHook::NextStepIfRunning(1);
}

bool CBattleScene::PlayCutScene(uint16_t unitSpecId, bool flag) {
  auto* cutScene = CPanelRegistry::Instance().CreateAs<IBattlePresentationPanel>(kUnitCutScenePanelKey, this);
  if (!cutScene) return false;  // played as ended at once
  auto* panel = dynamic_cast<CPanelBase*>(cutScene);
  // The old cut scene is removed after a new one has been made but before it is added, so the tag
  // belongs to one panel at a time.
  RemovePanel(kUnitCutSceneTag);
  addChild(panel, 2, kUnitCutSceneTag);
  // The panel is given this layer and kCutSceneEnded to report its end. If it cannot play, it is
  // taken off again and false tells the caller not to wait.
  if (!cutScene->Play(this, kCutSceneEnded, unitSpecId, flag, 0)) {
    panel->removeFromParent();
    return false;
  }
  singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(kCutSceneSound);
  return true;
}

// Plays on the panel opened by InitBattleCommandCutScene and dims the field meanwhile. False,
// without a panel or when it refuses to play, leaves the field untouched.
bool CBattleScene::PlayBattleCommandCutScene(uint8_t group, uint8_t number, uint8_t side) {
  auto* cutScene = Panel<IBattlePresentationPanel>(kCommandCutSceneTag);
  if (!cutScene || !cutScene->Play(this, kCutSceneEnded, group, number, side)) return false;
  const float p = battle_rules::PlaySpeedFactor(
      m_services.settings ? m_services.settings->settings.playSpeed : 0.0f);
  // The cast is unchecked, so the layout must declare the field node as a colour layer.
  auto* field = static_cast<engine::LayerColor*>(m_field);
  field->setColor(engine::Color3B{0, 0, 0});
  field->setOpacity(255);
  field->setCascadeOpacityEnabled(true);
  // The speed factor shortens each part: at 1 the field fades for 0.5 s, holds for 1.7 s and
  // returns in 0.5 s, 2.7 s in all; at 2 the whole takes 1.35 s. Opacity stops at 50, so the units
  // stay faintly visible.
  field->runAction(engine::Sequence::create(
      {engine::EaseIn::create(engine::FadeTo::create(0.5f / p, 50), p),
       engine::DelayTime::create(1.7f / p),
       engine::EaseIn::create(engine::FadeTo::create(0.5f / p, 255), p)}));
  SetBattleStatus(0);
  singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(kCommandCutSceneSound);
  return true;
}

// Kind 2, the intro scenario, is the one kind played here; others return false. Its panel is added
// without a tag, so it cannot be fetched through Panel().
bool CBattleScene::RunScreenDirecting(uint8_t kind) {
  if (kind != 2) return false;
  auto* intro = CPanelRegistry::Instance().CreateAs<IBattlePresentationPanel>(kIntroScenarioKey, this);
  if (!intro) return false;  // the battle starts at once
  auto* panel = dynamic_cast<CPanelBase*>(intro);
  addChild(panel, 2);
  if (!intro->Play(this, kScreenDirectingEnded, 0, 0, 0)) {
    panel->removeFromParent();
    return false;
  }
  return true;
}

// Slides the warning group in by 440, starts its endless bar and flashes the screen once. Each
// call needs a matching EndBattleCommandWarning: the moves are relative, so a second call in a row
// would push the group another 440 to the left.
void CBattleScene::RunBattleCommandWarning(uint8_t group, uint8_t number) {
  engine::Node* warning = m_field->getChildByTag(kWarningGroup);
  warning->runAction(engine::MoveBy::create(0.2f, engine::Vec2{-440, 0}));
  engine::Node* title = warning->getChildByTag(1501);
  title->setOpacity(0);
  title->runAction(engine::FadeIn::create(0.2f));
  engine::Node* bar = warning->getChildByTag(1502);
  bar->setOpacity(0);
  // The previous warning may have stopped the bar anywhere on its path, so it is put back at the
  // starting x before the loop begins.
  bar->setPosition(engine::Vec2{344, bar->getPosition().y});
  const float y = bar->getPosition().y;
  // One round lasts 1.3 s: 0.2 s to appear, 0.7 s moving left while fading out, then 0.4 s back to
  // the start unseen. It repeats until EndBattleCommandWarning stops it.
  bar->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::FadeIn::create(0.2f),
       engine::Spawn::create({engine::FadeOut::create(0.7f),
                              engine::MoveTo::create(0.7f, engine::Vec2{0, y})}),
       engine::MoveTo::create(0.4f, engine::Vec2{344, y})})));
  engine::Node* name = warning->getChildByTag(1503);
  char frame[80];
  std::snprintf(frame, sizeof(frame), "image_battle_ui_main_bc_warning_%d_%d.png", group, number);
  if (auto* sprite = dynamic_cast<engine::Sprite*>(name)) {
    if (engine::SpriteFrame* found =
            engine::SpriteFrameCache::instance().getSpriteFrameByName(frame)) {
      sprite->setDisplayFrame(found);
    }
  }
  name->setOpacity(0);
  name->runAction(engine::FadeIn::create(0.2f));

  // The flash sprite is made on the first warning and then kept under its tag for later ones.
  engine::Node* screen = getChildByTag(kWarningScreen);
  if (!screen) {
    singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
        "ui/image/common/effect/screen.plist", eSheetSource::External, eSheetKeep::Temporary);
    engine::Sprite* sprite =
        engine::Sprite::createWithSpriteFrameName("image_common_effect_screen_warning.png");
    if (!sprite) sprite = engine::Sprite::create();  // the art may be missing; the timing is not
    // Stretched over the whole layer whatever the art's size.
    const engine::Size size = getContentSize();
    const engine::Size art = sprite->getContentSize();
    sprite->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    sprite->setPosition(engine::Vec2{size.width / 2, size.height / 2});
    // An empty sprite has no size, and dividing by it must be avoided. Otherwise each axis is
    // scaled separately: art 480 wide on a layer 960 wide gets a factor of 2.
    if (art.width > 0 && art.height > 0) {
      sprite->setScaleX(size.width / art.width);
      sprite->setScaleY(size.height / art.height);
    }
    addChild(sprite, kWarningScreenZ, kWarningScreen);
    screen = sprite;
  }
  // A reused sprite may still be running its last flash or be hidden by EndBattleCommandWarning,
  // so both are reset before the new flash, which lasts 1 s in total.
  screen->stopAllActions();
  screen->setVisible(true);
  screen->setOpacity(0);
  screen->runAction(engine::Sequence::create({engine::DelayTime::create(0.1f),
                                              engine::FadeIn::create(0.2f),
                                              engine::FadeOut::create(0.7f)}));
}

// Undoes the slide of RunBattleCommandWarning in two steps, 88 slowly and 352 fast, which add up
// to the same 440. Changing one distance means changing the others.
void CBattleScene::EndBattleCommandWarning() {
  engine::Node* warning = m_field->getChildByTag(kWarningGroup);
  warning->runAction(engine::Sequence::create(
      {engine::MoveBy::create(0.1f, engine::Vec2{88, 0}),
       engine::MoveBy::create(0.2f, engine::Vec2{352, 0})}));
  for (int tag : {1501, 1503}) {
    // The 0.1 s wait matches the slow first step, so title and name fade out during the fast one
    // and both end at 0.3 s.
    warning->getChildByTag(tag)->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.1f), engine::FadeOut::create(0.2f)}));
  }
  // The bar's loop has no end of its own and would keep running on the moved-away group.
  warning->getChildByTag(1502)->stopAllActions();
  // The flash sprite does not exist until a warning has run. Hiding it also cuts short a flash
  // that is still in progress.
  if (engine::Node* screen = getChildByTag(kWarningScreen)) {
    screen->stopAllActions();
    screen->setVisible(false);
  }
}
