/*
 * Plays scripted tutorials as chains of nodes keyed by step number. Start picks an entry step from
 * saved progress; NextStep then builds a fresh overlay and runs nodes in turn until one has no
 * successor, after which a button press or another event has to call it again. Finish clears the
 * run and, for a tutorial whose state is stored, asks the server to record the end. The running
 * flag, the current id and the step tie these methods together, and the scripts must be loaded
 * before a tutorial can be found.
 */
#include "tutorial/TutorialMgr.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "platform/PanelRegistry.h"
#include "platform/RuntimeBridge.h"
#include "platform/SceneHost.h"
#include "platform/SoundManager.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "system/FileUtils.h"
#include "system/MessageBox.h"
#include "system/PlatformLog.h"
#include "tutorial/PanelTutorialReward.h"
#include "tutorial/PanelTutorialView.h"
#include "session/Session.h"
#include "tutorial/TutorialText.h"
#include "ui/SceneBase.h"

namespace {

constexpr const char* kLogTag = "TutorialMgr";
constexpr int kBaseCampTag = 400000;
constexpr int kBuildingInfoTag = 400003;
constexpr int kNationSelectTag = 400108;
constexpr unsigned long kPopupOkCallback = 2;
constexpr uint16_t kRankTitleText = 149;  // UI text of rank 0; rank r is 149 + r
constexpr uint8_t kAuthTutorial = 16;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
CSettingInfoMgr& Settings() { return *singleton<CSettingInfoMgr>::InstancePtr(); }

// The index is not checked, so pass only ids up to kLastStoredTutorial.
uint8_t Status(uint8_t tutorial) { return User().tutorial.States[tutorial]; }
uint8_t HeadquartersLevel() { return User().baseCamp.Buildings[0].Level; }
uint8_t Cleared(int index) { return User().battleClear.States[index]; }

std::string PlayerName() {
  const char* name = User().basic.Profile.Name;
  // The name may fill its whole array without a terminator, so the search for its end stops at the
  // array's size.
  return std::string(name, strnlen(name, sizeof User().basic.Profile.Name));
}

// Whether the current account server's record holds an outside account (types 2, 3 and 4).
bool HasLinkedAccount() {
  const auto* account = Settings().GetAccountInfo(Settings().settings.currentAccountServerIndex);
  if (!account) return false;
  for (uint8_t type : {2, 3, 4}) {
    auto found = account->accountIds.find(type);
    // An entry with an empty id counts as no account.
    if (found != account->accountIds.end() && !found->second.empty()) return true;
  }
  return false;
}

void SetAuthTutorialDone() {
  Settings().settings.authTutorial = true;
  Settings().Save();
}

}  // namespace

CTutorialMgr::CTutorialMgr() { RegisterTutorialEngine(this); }

CTutorialMgr::~CTutorialMgr() {
  // The overlay holds this object as its handler, so it is taken down before the object goes.
  UnInit();
  WithdrawTutorialEngine(this);
}

bool CTutorialMgr::Init() {
  // One attempt is made and its result kept: after a failure, later calls return false without
  // reading the file again.
  if (!initTried_) {
    initTried_ = true;
    initialised_ = initData();
  }
  return initialised_;
}

bool CTutorialMgr::initData() {
  char name[64];
  // The language setting at the time of this call picks the script file.
  std::snprintf(name, sizeof name, kScriptPattern, int{Settings().settings.languageIndex});
  const engine::FileUtils& files = engine::FileUtils::instance();
  const std::string path = files.fullPathForFilename(name);
  const std::vector<uint8_t> bytes = files.getFileData(path, "rb");
  return LoadScripts(reinterpret_cast<const char*>(bytes.data()), bytes.size(), path);
}

bool CTutorialMgr::LoadScripts(const char* bytes, size_t size, const std::string& path) {
  return scripts_.Load(bytes, size, path);
}

void CTutorialMgr::UnInit() {
  scripts_.Clear();
  Clear();
}

bool CTutorialMgr::GetEnableTutorial(uint8_t tutorial) {
  const _sTutorial* script = scripts_.Find(tutorial);
  if (!script || script->nodes.empty() || running_) return false;
  if (tutorial <= kLastStoredTutorial && Status(tutorial) == kFinished) return false;
  // Ids past the stored range have no saved state and count as status 0.
  const uint8_t status = tutorial <= kLastStoredTutorial ? Status(tutorial) : 0;
  switch (tutorial) {
    // Tutorials 0, 7 and 10 also accept part-way states, so that they can be resumed; their
    // InitSequence methods choose where to enter.
    case 0: return status <= 2;
    case 1: case 2: case 4: case 8: case 9: case 11: case 12: return status == 0;
    case 3: return status == 0 && HeadquartersLevel() > 4;
    case 5: return status == 0 && HeadquartersLevel() > 5;
    case 6: return status == 0 && HeadquartersLevel() > 3;
    case 7: return status <= 3 && HeadquartersLevel() > 2;
    case 10: return status <= 2 && User().basic.Profile.Level > 3;
    case 13: case 14: case 15: {
      // Tutorial 13 wants clear state 0, 14 wants 1 and 15 wants 2, in either entry 1 or entry
      // 101.
      const uint8_t wanted = static_cast<uint8_t>(tutorial - 13);
      return Cleared(1) == wanted || Cleared(101) == wanted;
    }
    case kAuthTutorial:
      if (Settings().settings.authTutorial) return false;
      if (!HasLinkedAccount()) return true;
      // This query has a side effect: finding a linked account stores the tutorial as done, so
      // later queries stop at the settings test above.
      SetAuthTutorialDone();
      return false;
    default: return false;
  }
}

void CTutorialMgr::Start(uint8_t tutorial) {
  running_ = true;
  current_ = tutorial;
  // The InitSequence methods may replace this with the step before the first node to run, because
  // NextStep(1) adds one: an entry of 78 begins at node 79, and 0 begins at node 1.
  step_ = 0;
  nationUnanswered_ = false;
  battle_.reset();  // a battle of an earlier run is not this one's
  if (tutorial == 0) InitSequence_Basic();
  if (tutorial == 7) InitSequence_IntelligenceAgency();
  if (tutorial == 10) InitSequence_PVP();
  NextStep(1);
}

void CTutorialMgr::NextStep(int steps) {
  if (!running_) return;
  const _sTutorial* tutorial = scripts_.Find(current_);
  if (!tutorial) {
    Clear();
    return;
  }
  // The step has not moved yet, so when no overlay can be made a later call tries the same step
  // again.
  if (!initView()) return;
  const engine::RefPtr<CPanelTutorialView> view = view_;  // kept: its address stays unique
  step_ = static_cast<uint16_t>(step_ + steps);
  for (;;) {
    auto found = tutorial->nodes.find(step_);
    if (found == tutorial->nodes.end()) return;  // the step waits for a node
    // A copy, so that its type can still be read after RunNode even if that call leads to the
    // scripts being emptied.
    const sTutorialNode node = found->second;
    engine::platformLogf(engine::LogPriority::Debug, kLogTag, "NodeIndex = %d", int{step_});
    RunNode(node);
    // A node's scene action can end the tutorial or take a step of its own (a panel that
    // leaves moves it on), which then runs on a fresh overlay: this chain is over.
    if (node.type == eNode_Finish || !running_ || view_.get() != view.get()) return;
    // A chain ends at the last id rather than wrapping round to the first.
    if (!node.hasnext || step_ == UINT16_MAX) {
      // The flag is cleared before the nested call, so one missing panel moves the tutorial on
      // once and not at the end of the next chain too.
      if (std::exchange(nationUnanswered_, false)) NextStep(1);  // as the nation's reply would
      return;
    }
    // The following node runs on the same overlay, so a text, a hole and a screen touch in
    // consecutive nodes appear together.
    ++step_;
  }
}

// Relies on NextStep having just made view_, which several cases use unchecked.
void CTutorialMgr::RunNode(const sTutorialNode& node) {
  switch (node.type) {
    case eNode_Text: ShowNodeText(node); break;
    case eNode_Touch: view_->AddScreenTouch(node.time); break;
    case eNode_Indicator: AddIndicator(node.target, node.x, node.y, node.rotation); break;
    case eNode_BgmSound:
    case eNode_EffectSound:  // both start music
      singleton<CSoundManager>::InstancePtr()->PlayBGSound(static_cast<uint8_t>(node.index));
      break;
    case eNode_Screen:
      // Packs the bytes in the order SetDrawingColor unpacks them: red 16 with alpha 128 and no
      // green or blue gives 0x80000010. Widening to uint32_t first keeps the alpha shift out of a
      // signed int's sign bit.
      view_->SetDrawingColor(uint32_t{node.red} | uint32_t{node.green} << 8 | uint32_t{node.blue} << 16 |
                             uint32_t{node.alpha} << 24);
      view_->SetTouchMode(node.touch);
      break;
    case eNode_Process: Process(static_cast<uint16_t>(node.index)); break;
    case eNode_Battle:
      // Set before the request goes out, so it is in place when the reply comes.
      battle_ = TutorialBattle{node.campaign, node.mission};
      if (requests_) {
        requests_->SendRequestWhenUnlocked(&C2GS::Proxy::RQ_StartPVEBattle, kTutorialBattleKind,
                                           node.campaign, node.mission);
      }
      break;
    case eNode_SaveStatus: SaveStatus(); break;
    case eNode_Finish: Finish(current_); break;
    default: break;
  }
}

void CTutorialMgr::ShowNodeText(const sTutorialNode& node) {
  view_->ShowAdjustant(node.adjustant, 0, node.facial);
  const std::string& text = scripts_.GetString(node.textid);
  // Texts of other kinds are shown as stored; this kind has the player's name and rank title
  // filled in.
  if (node.combine != eCombine_Identify) {
    view_->ShowText(text);
    return;
  }
  const char* title = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUIString(
      static_cast<uint16_t>(kRankTitleText + TutorialRankOfLevel(User().basic.Profile.Level)));
  // A text that cannot be filled gives no value and is shown unfilled with a warning, so the
  // player still sees the step. A missing title does not count as a failure: an empty string takes
  // its place.
  if (auto filled = FormatIdentifyText(text, PlayerName(), title ? title : "")) {
    view_->ShowText(*filled);
    return;
  }
  view_->ShowText(text);
  engine::platformLogf(engine::LogPriority::Warn, kLogTag, "String Combine Error - Node ID : %d",
                       int{node.id});
}

void CTutorialMgr::Clear() {
  running_ = false;
  // The id stays: the reply to a status saved just before a finish is stored by it, and a
  // zero would write that status over tutorial 0's.
  step_ = 0;
  endRequested_ = false;
  nationUnanswered_ = false;
  battle_.reset();  // a late tutorial-battle reply must not start an ended tutorial's battle
  // Comes last, so that anything the overlay's removal sets off already finds running_ false, and
  // a NextStep from there returns at once.
  clearView();
}

void CTutorialMgr::Finish(uint8_t tutorial) {
  // A confirmation that comes while the next tutorial already runs leaves that one alone.
  if (!running_ || current_ == tutorial) Clear();
  // These ids send no end request. The account tutorial keeps its mark in the local settings
  // instead.
  if (tutorial > kLastStoredTutorial) {
    if (tutorial == kAuthTutorial) SetAuthTutorialDone();
    return;
  }
  // Nothing is left to send once the state is stored as finished, so the pending mark is dropped,
  // and tutorial 0 also reports its achievement.
  if (Status(tutorial) == kFinished) {
    endRequested_ = false;
    if (tutorial == 0) singleton<CRuntimeBridge>::InstancePtr()->GoogleAchievements(0, 1, false);
    return;
  }
  // Has to follow the Clear above, which resets this flag.
  endRequested_ = true;
  if (requests_) requests_->SendRequestWhenUnlocked(&C2GS::Proxy::RQ_TutorialEnd, tutorial);
  engine::platformLogf(engine::LogPriority::Info, kLogTag, "Tutorial Finite - %d success", int{tutorial});
}

void CTutorialMgr::SaveStatus() {
  // Such an id has no entry in the saved states, so reading its status below would index past the
  // stored range. The box reports it and the chain goes on.
  if (current_ > kLastStoredTutorial) {
    char text[80];
    std::snprintf(text, sizeof text, "The tutorial can not be stored ID. <tutorial=%d>", int{current_});
    engine::messageBox(text, "<deposit> error");
    return;
  }
  if (requests_) {
    // Sends the status as it stands now; nothing here raises it.
    requests_->SendRequestWhenUnlocked(&C2GS::Proxy::RQ_ChangeTutorialStatus, current_,
                                       Status(current_));
  }
}

void CTutorialMgr::RequestSetNation(uint16_t nation) {
  if (requests_) requests_->SendRequestWhenUnlocked(&C2GS::Proxy::RQ_TutorialSetNation, nation);
}

void CTutorialMgr::CallbackMethod(unsigned long id, void* data) {
  // A popup counts as confirmed when its data points to an int of 1. The null test has to come
  // before the read. The overlay's own callback needs no data.
  const bool popupOk = id == kPopupOkCallback && data && *static_cast<const int*>(data) == 1;
  if (id == CPanelTutorialView::kNextCallback || popupOk) NextStep(1);
}

// The scene's first child is taken as its layer. The result is null without a running scene, for
// an empty scene, or when that child is not a control layer, so callers must test it.
CControlLayer* CTutorialMgr::SceneLayer() {
  engine::Scene* scene = engine::Director::instance().getRunningScene();
  if (!scene || scene->getChildren().empty()) return nullptr;
  return dynamic_cast<CControlLayer*>(scene->getChildren().front());
}

// A null layer casts to a null host, so callers need just one test.
ISceneHost* CTutorialMgr::SceneHost() { return dynamic_cast<ISceneHost*>(SceneLayer()); }

engine::Node* CTutorialMgr::FindPanel(int tag) const {
  CControlLayer* layer = SceneLayer();
  return layer ? layer->getChildByTag(tag) : nullptr;
}

bool CTutorialMgr::initView() {
  // The old overlay goes first, so two are never held at once. The new one starts with both
  // buttons disabled, which makes the unlock delays count afresh for each chain.
  clearView();
  auto* layer = dynamic_cast<CSceneBase*>(SceneLayer());
  CPanelTutorialView* view = layer ? CPanelTutorialView::create(nullptr, this) : nullptr;
  if (!view) {
    engine::platformLog(engine::LogPriority::Error, kLogTag, "Failed method - CTutorialMgr::initView");
    return false;
  }
  view->setTag(kViewTag);
  view_ = engine::RefPtr<CPanelTutorialView>(view);
  view->Open(layer);
  return true;
}

void CTutorialMgr::clearView() {
  if (!view_) return;
  // Moving the reference out empties view_ before the removal, so a nested clearView returns at
  // once, while the local reference keeps the overlay alive until the removal is done.
  engine::RefPtr<CPanelTutorialView> view = std::move(view_);
  view->removeFromParent();
}

void CTutorialMgr::PopupRewardUnits(const std::vector<unsigned long long>& unitDbIds) {
  engine::Scene* scene = engine::Director::instance().getRunningScene();
  if (unitDbIds.empty() || !scene) return;
  CPanelTutorialReward* panel = CPanelTutorialReward::create(nullptr);
  if (!panel) return;
  panel->AddRewardUnit(unitDbIds);
  // Goes on the scene itself rather than inside its layer, so FindPanel, which searches the layer,
  // does not see it.
  scene->addChild(panel, kRewardZOrder);
}

void CTutorialMgr::Process(uint16_t action) {
  // Null when the scene's layer is no scene host; the actions that need one then do nothing.
  ISceneHost* host = SceneHost();
  switch (action) {
    case 1:
    case 2:
      if (host) host->SetExplainVisible(action == 1);
      break;
    case 3:
    case 4:
      if (!host) break;
      host->SetExplainVisible(action == 3);
      host->SetBattleStatus(action == 3 ? 0 : 8);
      break;
    case 5:
      if (host) host->CloseAllOpenedPanel();
      break;
    case 6:
      if (!view_) break;
      // Tries the shapes in pairs, 90 with 100 up to 98 with 108, and skips those not found. The
      // cast is needed because target + 10 is an int and the list must hold one type.
      for (uint16_t target = 90; target <= 98; ++target) {
        for (uint16_t shape : {target, static_cast<uint16_t>(target + 10)}) {
          if (engine::Sprite* hole = FindStencilShape(shape)) {
            view_->AddStencilShape(hole, nullptr);
          }
        }
      }
      break;
    case 7: {
      CControlLayer* layer = SceneLayer();
      // The choice opens only in the base camp, and a panel that is already there is not added a
      // second time.
      if (!layer || layer->getTag() != kBaseCampTag || layer->getChildByTag(kNationSelectTag)) break;
      if (CPanelBase* panel = CPanelRegistry::Instance().Create(kNationSelectTag, dynamic_cast<CSceneBase*>(layer))) {
        layer->addChild(panel, 0, kNationSelectTag);
      } else {
        // No choice can be made, so no reply moves the tutorial on: it moves on by itself where
        // its chain stops, without a nation, which the base camp asks for again on a later entry.
        nationUnanswered_ = true;
      }
      break;
    }
    default: break;
  }
}

bool CTutorialMgr::OpenHeadquartersInfo() {
  // False tells the caller that the panel was already open. InitSequence_Basic then keeps its
  // default step in the two places where it tests the result.
  if (FindPanel(kBuildingInfoTag)) return false;
  if (ISceneHost* host = SceneHost()) host->OpenBuildingInfoPanel(0);
  return true;
}

void CTutorialMgr::InitSequence_Basic() {
  step_ = 0;
  const uint8_t status = Status(0);
  if (status == 0) {
    // A player who has already cleared entry 251 enters at node 79 instead of node 1.
    step_ = Cleared(251) != 0 ? 78 : 0;
    return;
  }
  if (status != 1) return;
  // The default for status 1: outside the base camp, or when no check below matches, the tutorial
  // resumes at node 80.
  step_ = 79;
  CControlLayer* layer = SceneLayer();
  if (!layer || layer->getTag() != kBaseCampTag) return;
  const uint8_t level = HeadquartersLevel();
  // Past level 1 the first thing still undone decides the entry, in the order tree points, guest
  // name, nation. With tree points present, a name of the player's own and nation 0, the step is
  // 127 and node 128 runs first.
  if (level > 1) {
    if (User().battleCommand.TreePoints[0] == 0) {
      OpenHeadquartersInfo();
      step_ = 103;
    } else if (PlayerName().find("Guest_") != std::string::npos) {
      step_ = 121;
    } else {
      step_ = User().basic.Profile.Nation != 0 ? 134 : 127;
    }
    return;
  }
  const _sBuildingBasicData* headquarters = singleton<CDataFileMgr>::InstancePtr()->GetBuildingData(0);
  // The test for level 1 or more must precede the lookup, as level 0 would index before the first
  // entry; level 1 reads levels[0]. Missing building data counts as not earned.
  const bool levelEarned = headquarters && level >= 1 &&
                           User().baseCamp.Buildings[0].Experience >= headquarters->levels[level - 1].experience;
  if (levelEarned) {
    if (OpenHeadquartersInfo()) step_ = 100;
  } else if (User().baseCamp.Developments[0].CompletionTime != 0) {
    if (OpenHeadquartersInfo()) step_ = 96;
  }
}

void CTutorialMgr::InitSequence_IntelligenceAgency() {
  // Status 1 resumes at node 3, 2 at node 7 and 3 at node 21. Status 0 keeps the step of 0 set by
  // Start and begins at node 1.
  switch (Status(7)) {
    case 1: step_ = 2; break;
    case 2: step_ = 6; break;
    case 3: step_ = 20; break;
    default: break;
  }
}

void CTutorialMgr::InitSequence_PVP() {
  // Statuses 0, 1 and 2 enter at nodes 1, 6 and 10. GetEnableTutorial turns down a higher status
  // for this tutorial.
  switch (Status(10)) {
    case 0: step_ = 0; break;
    case 1: step_ = 5; break;
    case 2: step_ = 9; break;
    default: break;
  }
}
