/*
 * Runs the battle's bottom control bar as a small state machine. Setting a control state locks the
 * buttons, slides the bar down, shows the matching layer, slides it up again and only then unlocks
 * the items of that state. Button handlers pass their work on to the scene, the battle manager or
 * the session, while the play speed also goes through the stored settings. Starting a battle may
 * first ask about missing commands, and the popup's answer returns through the callback. The
 * handlers rely on the scene pointer set by a successful init, whereas layout nodes are looked up
 * by tag on each use and may be absent.
 */
#include "panels/battle/PanelBattleSceneControl.h"

#include <string>

#include "battlescene/scene/BattleScene.h"
#include "battlescene/scene/BattleStartInfo.h"
#include "data/tables/CampaignRecords.h"
#include "engine/Actions.h"
#include "engine/EngineLog.h"
#include "engine/MenuItemSprite.h"
#include "engine/MenuItemToggle.h"
#include "engine/Sprite.h"
#include "panels/battle/PanelNodes.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"

using battle_panels::EnableItem;
using battle_panels::EnableItems;
using battle_panels::FindNode;

namespace {

// Keys that pair each button with its handler in HandlerRegisterStep.
enum eControlId : uint16_t {
  eControl_Start = 1,
  eControl_Order = 2,
  eControl_NextPhase = 3,
  eControl_Retreat = 4,
  eControl_Speed = 5,
  eControl_AutoPlay = 6,
  eControl_Stop = 7
};

// OnSpeed alternates between these two. Speeds are compared with exact equality, so a stored value
// is recognised only if it is one of these constants unchanged.
constexpr float kFastSpeed = 2.0f;
constexpr float kNormalSpeed = 1.4f;
constexpr uint8_t kAutoPlayModes = 3;
// Low ends of the two pulses on the 0 to 255 opacity scale: 77 is about 30 percent, 128 about
// half.
constexpr uint8_t kGlowDim = 77;
constexpr uint8_t kIndicatorDim = 128;
constexpr int kQuestionStyle = 2;
constexpr int kNoticeStyle = 1;
// Titles index the UI string table and texts the system string table, so a number from one group
// means nothing in the other.
constexpr unsigned short kNoCommandTitle = 20309;
constexpr unsigned short kNoCommandLearned = 10026;
constexpr unsigned short kNoCommandSet = 10023;
constexpr unsigned short kRetreatTitle = 20021;
constexpr unsigned short kRetreatText = 2;
constexpr unsigned short kJointRetreatText = 12807;

// States 0, 3 and 4, like any unknown value, fall through to the battle layer.
int LayerOf(uint8_t state) {
  switch (state) {
    case 1: return CPanelBattleSceneControl::eFirstContactLayer;
    case 2: return CPanelBattleSceneControl::ePhaseEndLayer;
    case 5: return CPanelBattleSceneControl::eAutoBattleLayer;
    default: return CPanelBattleSceneControl::eBattleLayer;
  }
}

// The child of the node at the position; null when it has fewer.
engine::Node* ChildAt(engine::Node* node, std::size_t index) {
  if (!node || node->getChildren().size() <= index) return nullptr;
  return node->getChildren()[index];
}

}  // namespace

CPanelBattleSceneControl* CPanelBattleSceneControl::create(CSceneBase* scene) {
  auto* panel = new CPanelBattleSceneControl;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

// The scene pointer must be set first, because the manager, the services and the layout nodes are
// all used right after it.
bool CPanelBattleSceneControl::initWithSceneBase(CSceneBase* scene) {
  m_scene = battle_panels::InitFromLayout(*this, scene, kLayout);
  if (!m_scene) return false;
  m_autoPlay = m_scene->Manager().AutoPlay();
  const CSettingInfoMgr* settings = m_scene->Services().settings;
  // Takes the same path as a button press, so battle speed and button picture match the setting
  // from the start. Without settings the speed is 1.0, which shows the normal picture.
  SetPlaySpeed(settings ? settings->settings.playSpeed : 1.0f);
  if (engine::Node* glow = Node(eGlow)) glow->setVisible(false);
  BuildAutoPlayToggle();
  if (engine::Node* indicator = Node(eStopIndicator)) indicator->setVisible(false);
  return true;
}

// BuildAutoPlayToggle reads its handler back from this registration, which therefore has to have
// run by then.
void CPanelBattleSceneControl::HandlerRegisterStep() {
  RegisterHandler(eControl_Start, engine::menuSelector(&CPanelBattleSceneControl::OnBattleStartButton));
  RegisterHandler(eControl_Order, engine::menuSelector(&CPanelBattleSceneControl::OnOpenBattleOrder));
  RegisterHandler(eControl_NextPhase, engine::menuSelector(&CPanelBattleSceneControl::OnNextPhase));
  RegisterHandler(eControl_Retreat, engine::menuSelector(&CPanelBattleSceneControl::OnRetreatButton));
  RegisterHandler(eControl_Speed, engine::menuSelector(&CPanelBattleSceneControl::OnSpeed));
  RegisterHandler(eControl_AutoPlay, engine::menuSelector(&CPanelBattleSceneControl::OnAutoPlay));
  RegisterHandler(eControl_Stop, engine::menuSelector(&CPanelBattleSceneControl::OnStopBattle));
}

// FindNode wants a mutable root although it only reads the tree, hence the const_cast. Callers
// must expect null.
engine::Node* CPanelBattleSceneControl::Node(int tag) const {
  return FindNode(const_cast<CPanelBattleSceneControl*>(this), tag);
}

// Adds the toggle in code, one item per mode, to the battle layer; it is therefore shown and
// hidden along with that layer.
void CPanelBattleSceneControl::BuildAutoPlayToggle() {
  engine::Node* layer = Node(eBattleLayer);
  if (!layer) return;
  std::vector<engine::MenuItem*> items;
  for (int mode = 0; mode < kAutoPlayModes; ++mode) {
    const std::string frame = "image_battle_ui_main_autoplay_" + std::to_string(mode) + ".png";
    // Two sprites of the same frame, because a node can have only one parent and the item needs a
    // normal and a selected image.
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(frame);
    engine::Sprite* selected = engine::Sprite::createWithSpriteFrameName(frame);
    if (!normal || !selected) return;  // no toggle without its pictures
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, selected);
    item->setTag(mode);
    items.push_back(item);
  }
  auto* toggle = engine::MenuItemToggle::create(this, GetControlHandler(eControl_AutoPlay), items);
  toggle->setTag(eAutoPlayToggle);
  // Anchored at its top right corner, the toggle ends at 98.5 percent of the layer's width: at 985
  // on a layer 1000 wide.
  toggle->setAnchorPoint({1.0f, 1.0f});
  const engine::Size& size = layer->getContentSize();
  CCScrollMenu* menu = CUIGenerator::CreateMenu(layer, 0, 0, 0, size.width, size.height, 0, 0);
  if (!menu) return;
  menu->addChild(toggle);
  toggle->setPosition(size.width * 0.985f, size.height);
  layer->addChild(menu);
}

// The layer is chosen while the bar has yet to rise, then the bar starts one full height below its
// place and slides up.
void CPanelBattleSceneControl::onEnterTransitionDidFinish() {
  CPanelBase::onEnterTransitionDidFinish();
  SwapControlLayer();
  engine::Node* bar = Node(eBar);
  if (!bar) return;
  bar->setPosition(0, -bar->getContentSize().height);
  bar->runAction(engine::MoveTo::create(kSlideSeconds, {0, 0}));
}

// Stores the state at once but shows it only when the bar is down, so ControlState() can run ahead
// of the visible layer. IsSwapping() stays true until the slide ends; without a bar both steps
// happen immediately.
void CPanelBattleSceneControl::SetControlState(uint8_t controlState) {
  m_controlState = controlState;
  m_swapping = true;
  // State 0 covers the first-contact, phase-end and battle items together, so none of them can be
  // pressed while the bar moves.
  SetEnable(false, 0);
  engine::Node* bar = Node(eBar);
  if (!bar) {
    SwapControlLayer();
    SwapAnimationEnded();
    return;
  }
  // Stopping the old sequence also drops its callbacks, so a state change in the middle of a swap
  // starts over and only the newest sequence unlocks the buttons.
  bar->stopAllActions();
  bar->setPosition(0, 0);
  // Down for 0.2 s, swap out of sight, up for 0.2 s: the buttons come back after about 0.4 s.
  bar->runAction(engine::Sequence::create(
      {engine::MoveTo::create(kSlideSeconds, {0, -bar->getContentSize().height}),
       engine::CallFunc::create([this] { SwapControlLayer(); }),
       engine::MoveTo::create(kSlideSeconds, {0, 0}),
       engine::CallFunc::create([this] { SwapAnimationEnded(); })}));
}

void CPanelBattleSceneControl::SwapControlLayer() {
  if (engine::Node* bar = Node(eBar)) {
    const int layer = LayerOf(m_controlState);
    for (engine::Node* child : bar->getChildren()) {
      const int tag = child->getTag();
      // Only the four state layers are switched; other children of the bar keep their visibility.
      if (tag == eFirstContactLayer || tag == ePhaseEndLayer || tag == eBattleLayer ||
          tag == eAutoBattleLayer) {
        child->setVisible(tag == layer);
      }
    }
    if (engine::Node* background = bar->getChildByTag(0)) background->setVisible(true);
  }
  Update();
}

// The glow is stopped before it may start again, so entering phase end twice in a row does not
// stack two pulses.
void CPanelBattleSceneControl::SwapAnimationEnded() {
  m_swapping = false;
  SetEnable(true, m_controlState);
  if (m_glowPlaying) StopPhaseEndAnimation();
  if (m_controlState == 2) PlayPhaseEndAnimation();
}

// State 0 is a wildcard for the three manual layers, while 1, 2, 3 and 5 address their own. State
// 4 changes nothing. The start button needs the scene's consent as well, and the order button
// stays off in the tutorial battle.
void CPanelBattleSceneControl::SetEnable(bool enabled, uint8_t controlState) {
  if (controlState < 2) {
    engine::Node* layer = Node(eFirstContactLayer);
    EnableItem(layer, eStartButton, enabled && m_scene->IsBattleStartable());
    EnableItems(Node(eOrderButton), enabled && !IsTutorialBattle());
  }
  if (controlState == 0 || controlState == 2) EnableItems(Node(ePhaseEndLayer), enabled);
  if (controlState == 0 || controlState == 3) EnableItems(Node(eBattleLayer), enabled);
  // Once a stop is requested the stop menu is left as it is, whatever `enabled` says.
  if (controlState == 5 && m_scene->Services().user &&
      !m_scene->Services().user->GetAutoBattle().stopRequest) {
    EnableItems(Node(eStopMenu), enabled);
  }
}

void CPanelBattleSceneControl::Update() {
  // Without a calculator the label shows 0.
  const CBattleCalculator* calculator = m_scene->Manager().GetCalculator();
  battle_panels::SetLabel(this, eRealignmentLabel,
                          std::to_string(calculator ? calculator->MissionByte() : 0));
}

// Invisible for 0.2 s, then a one-second cycle: up from 77 to 255 in 0.2 s, back in 0.3 s, hold
// for 0.5 s.
void CPanelBattleSceneControl::PlayPhaseEndAnimation() {
  engine::Node* glow = Node(eGlow);
  if (!glow) return;
  m_glowPlaying = true;
  glow->setVisible(true);
  glow->setOpacity(0);
  glow->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.2f), engine::CallFunc::create([glow] {
         glow->setOpacity(kGlowDim);
         glow->runAction(engine::RepeatForever::create(engine::Sequence::create(
             {engine::FadeTo::create(0.2f, 255), engine::FadeTo::create(0.3f, kGlowDim),
              engine::DelayTime::create(0.5f)})));
       })}));
}

void CPanelBattleSceneControl::StopPhaseEndAnimation() {
  m_glowPlaying = false;
  if (engine::Node* glow = Node(eGlow)) {
    glow->setVisible(false);
    // Cancels the pulse as well as a start still waiting in its 0.2 s delay.
    glow->stopAllActions();
  }
}

bool CPanelBattleSceneControl::IsTutorialBattle() const {
  const CBattleCalculator* calculator = m_scene->Manager().GetCalculator();
  return calculator && calculator->SubKind() == _sBattleStartInfomation::kTutorialSubKind;
}

// In first contact the order screen opens unconditionally; in other states only while the
// calculator's mission byte, the number Update shows, is above 0.
void CPanelBattleSceneControl::OnOpenBattleOrder(engine::Ref*) {
  const CBattleCalculator* calculator = m_scene->Manager().GetCalculator();
  if (m_controlState == 1 || (calculator && calculator->MissionByte() != 0)) {
    m_scene->OpenBattleOrder();
  }
}

void CPanelBattleSceneControl::OnNextPhase(engine::Ref*) {
  IBattleSession* session = m_scene->Services().session;
  // A locked session drops the press; nothing is queued for later.
  if (!session || session->IsLock()) return;
  // Through the scene, which sends the empty phase start and then awaits its reply.
  m_scene->ContinueBattle();
}

// With no usable command set, a popup comes first: a question if commands have been learned,
// otherwise a notice. Both report under the same id, so an OK from either starts the battle in
// CallbackMethod. A running tutorial skips the popup.
void CPanelBattleSceneControl::OnBattleStart() {
  engine::engineLog("OnBattleStart\n");
  if (!m_scene->BattleCommandUseCheck() && !TutorialHook::IsRunning()) {
    const bool learned = m_scene->BattleCommandLearnCheck();
    battle_panels::OpenPopup(*m_scene, learned ? kQuestionStyle : kNoticeStyle, kNoCommandTitle,
                             learned ? kNoCommandSet : kNoCommandLearned, kNoCommandQuestion, this);
    return;
  }
  BattleStart();
}

void CPanelBattleSceneControl::CallbackMethod(unsigned long id, void* data) {
  // `data` points to an int holding the popup's result; a null pointer or any result but OK leaves
  // the battle unstarted.
  if (id == kNoCommandQuestion && data && *static_cast<int*>(data) == ePopupResult_OK) {
    BattleStart();
  }
}

// Builds the first-contact request from the user's nine deployed slots, the manager's command
// slots and the last used deck, then hands it to the session. It leaves early without a session or
// user, or while the session is locked.
void CPanelBattleSceneControl::BattleStart() {
  const BattleServices& services = m_scene->Services();
  if (!services.session || !services.user || services.session->IsLock()) return;
  const CBattleMgr& manager = m_scene->Manager();
  BattleRequest request(eBattleRequest::FirstContactOOB);
  for (uint16_t slot = 0; slot < 9; ++slot) {
    request.formation.emplace(slot, services.user->deployedUnitIds[slot]);
  }
  request.commandSlots = manager.BattleCommandSlots();
  // The command panel works on the request's own slots, so this has to follow the assignment above
  // or its changes would be overwritten.
  if (IsTutorialBattle()) {
    if (auto* command = dynamic_cast<IBattleCommandPanel*>(m_scene->getChildByTag(kCommandPanelTag))) {
      command->InitBattleCommand(&request.commandSlots);
    }
  }
  // The lowest bit of the OOB type picks one of two remembered decks: type 2 reads entry 0, type 3
  // entry 1.
  const uint8_t deck = services.user->lastDeck[manager.GetOOBType() & 1];
  request.deck = deck > 3 ? 0 : deck;  // a stored index above the four decks is deck 0
  request.saveFormation = CheckOOBSaveStatus();
  request.friendSlot = CBattleMgr::kNoSlot;
  // The request is moved from here and must not be used afterwards.
  services.session->RequestWhenUnlocked(std::move(request));
}

bool CPanelBattleSceneControl::CheckOOBSaveStatus() const {
  if (m_scene->Manager().BattleKind() != eBattleKind_Campaign) return true;
  const _sMission_Data* mission = m_scene->Manager().MissionData();
  if (!mission) return true;
  for (const _sAIUnit_Deploy_Data& fixed : mission->fixedPlacements) {
    // A single non-zero unit id among the fixed placements is enough to keep this formation from
    // being saved.
    if (fixed.unitId != 0) return false;
  }
  return true;
}

void CPanelBattleSceneControl::OnSpeed(engine::Ref*) {
  const CSettingInfoMgr* settings = m_scene->Services().settings;
  const float speed = settings ? settings->settings.playSpeed : 1.0f;
  // Anything but 1.4 leads to 1.4, so a first press at 1.0 gives 1.4, the next 2.0, then 1.4
  // again.
  SetPlaySpeed(speed == kNormalSpeed ? kFastSpeed : kNormalSpeed);
  TutorialHook::NextStepIfRunning(1);
}

// Updates three places together: the saved setting, the battle speed shared through the static
// setter, and the button. A missing button ends the work only after the first two are done.
void CPanelBattleSceneControl::SetPlaySpeed(float speed) {
  if (CSettingInfoMgr* settings = m_scene->Services().settings) {
    settings->settings.playSpeed = speed;
    settings->Save();
  }
  CBattleMgr::SetBattleSpeed(speed);
  auto* button = dynamic_cast<engine::MenuItemSprite*>(Node(eSpeedButton));
  if (!button) return;
  // The same two pictures swap roles as normal and selected image; one that cannot be loaded
  // leaves the old image in place.
  const bool fast = speed == kFastSpeed;
  engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(
      fast ? "image_battle_ui_main_speed_s.png" : "image_battle_ui_main_speed_n.png");
  engine::Sprite* selected = engine::Sprite::createWithSpriteFrameName(
      fast ? "image_battle_ui_main_speed_n.png" : "image_battle_ui_main_speed_s.png");
  if (normal) button->setNormalImage(normal);
  if (selected) button->setSelectedImage(selected);
}

// Taps cycle 0, 1, 2, 0. In a tutorial the panel's own mode still advances, but the manager hears
// of it only when it reaches kAutoBattleSeries, which also moves the tutorial on.
void CPanelBattleSceneControl::OnAutoPlay(engine::Ref*) {
  m_autoPlay = uint8_t((m_autoPlay + 1) % kAutoPlayModes);
  if (TutorialHook::IsRunning()) {
    if (m_autoPlay == CBattleMgr::kAutoBattleSeries) {
      m_scene->Manager().SetAutoPlay(m_autoPlay);
      TutorialHook::NextStepIfRunning(1);
    }
  } else {
    m_scene->Manager().SetAutoPlay(m_autoPlay);
  }
  m_scene->UpdateBattleCommand(true);
}

// The scene, not this panel, is the popup's handler, so the confirmed retreat arrives there, with
// a separate id for joint operations.
void CPanelBattleSceneControl::OnRetreat() {
  const bool joint = m_scene->Manager().BattleKind() == eBattleKind_JointOperation;
  battle_panels::OpenPopup(*m_scene, kQuestionStyle, kRetreatTitle,
                           joint ? kJointRetreatText : kRetreatText,
                           joint ? kRetreatConfirmedAlso : kRetreatConfirmed, m_scene);
}

// Also false during a swap, since SetControlState disables the button until the bar is back.
bool CPanelBattleSceneControl::IsEableRetreat() const {
  auto* button = dynamic_cast<engine::MenuItem*>(Node(eRetreatButton));
  return m_controlState == 3 && button && button->isEnabled();
}

void CPanelBattleSceneControl::OnStopBattle(engine::Ref* sender) {
  CUserInfoMgr* user = m_scene->Services().user;
  if (!user) return;
  // A reference into the user's data: the flag set here is the one SetEnable reads. A second press
  // withdraws the request.
  CUserInfoMgr::AutoBattle& series = user->GetAutoBattle();
  series.stopRequest = series.stopRequest ? 0 : 1;
  const bool stopping = series.stopRequest != 0;
  if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) {
    stopping ? item->selected() : item->unselected();
  }
  engine::Node* indicator = Node(eStopIndicator);
  if (!indicator) return;
  // Clears the old blink and restores full opacity first, so repeated presses neither stack blinks
  // nor leave a half-faded picture.
  indicator->stopAllActions();
  indicator->setVisible(stopping);
  indicator->setOpacity(255);
  if (stopping) {
    indicator->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::FadeTo::create(0.5f, kIndicatorDim), engine::FadeTo::create(0.5f, 255)})));
  }
}

void CPanelBattleSceneControl::SetRepeat(uint8_t done, uint8_t total) {
  battle_panels::SetLabel(this, ePlayedLabel, std::to_string(done));
  battle_panels::SetLabel(this, eSeriesLabel, std::to_string(total));
}

// Maps outside ids to nodes. Ids 1 and 6 go by child position in the first-contact layer, so
// reordering that layer's children changes what they return.
engine::Node* CPanelBattleSceneControl::FindChild(int id) {
  switch (id) {
    case 1: return ChildAt(Node(eFirstContactLayer), 0);
    case 6: return ChildAt(Node(eFirstContactLayer), 1);
    case 8: return Node(eSpeedButton);
    case 9: return ChildAt(Node(eAutoPlayToggle), 0);
    default: return nullptr;
  }
}
