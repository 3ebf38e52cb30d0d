/*
 * The operation area's map, its countdown and its reward are run from here. The time left until
 * OccupationRewardTime steers the countdown, the collect button, the expanded-start panel and the
 * popup a pressed cell opens. Popups answer through CallbackMethod, told apart by id, and target_
 * carries the cell from the attack popup to the battle request. Collecting only sends a request;
 * OccupiedRewardGetSuccess and RefreshOperationArea then bring the view up to date. Zoom and map
 * position are kept in the transient settings from one visit to the next.
 */
#include "panels/basecamp/PanelOperationArea.h"

#include <string>

#include "app/BaseCampScene.h"
#include "battle/RandomGenerator.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/OperationAreaRules.h"
#include "panels/basecamp/PanelOperationInfo.h"
#include "panels/basecamp/PanelPopupOperationArea.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/PanelRegistry.h"
#include "platform/popups/PanelModal.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "state/Macro.h"
#include "state/ServerClock.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/OperationAreaMap.h"
#include "ui/SceneBase.h"
#include "ui/TouchScrollView.h"

namespace {

constexpr int kBoard = 1000, kView = 1400, kMapTag = 100, kSums = 1300;
constexpr int kFooter = 3000, kCountdown = 3002, kCollectMenu = 3003, kCollect = 1, kBadge = 4000;
constexpr int kCollectedText = 11700, kAttackText = 11702, kOccupiedText = 11701;  // system texts
constexpr int kClosedTitle = 12410, kClosedText = 11704, kLostTitle = 12405, kLostText = 11703;
constexpr int kOverTitle = 2, kOverText = 7000, kLossTitle = 110, kPeriodOverUi = 12409;
constexpr uint8_t kZoomTutorial = 10;
constexpr uint16_t kPeriodOverStep = 9;  // the notice's answer goes on at the node after it
constexpr float kMinZoom = 0.5f, kOpeningSeconds = 1.0f;
// Row and column both lie one past the last valid value, so this can't equal a real cell and
// stands for "none".
constexpr _sOperationAreaIndex kNoCell{operation_area::kRows, operation_area::kColumns};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
CSettingInfoMgr::TransientSettings& Kept() { return singleton<CSettingInfoMgr>::InstancePtr()->transient; }

const _sOperationAreaData* CellData(uint8_t row, uint8_t column) {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit().GetOperationAreaData(row, column);
}

engine::MenuItem* CollectButton(engine::Node* panel) {
  return dynamic_cast<engine::MenuItem*>(FindByTagPath(panel, {kFooter, kCollectMenu, kCollect}));
}

// Button and badge are switched together, so the badge never invites a press on a disabled button.
void ShowCollect(engine::Node* panel, bool on) {
  engine::MenuItem* button = CollectButton(panel);
  if (button == nullptr) return;
  button->setEnabled(on);
  if (engine::Node* badge = button->getChildByTag(kBadge)) badge->setVisible(on);
}

// Replaces the scene's node of the tag.
void PlaceOnScene(CSceneBase* scene, engine::Node* node, int tag, int z = 0) {
  // The old node goes first, so the scene holds one node for the tag and a newly opened cell popup
  // replaces the last one.
  scene->removeChildByTag(tag);
  scene->addChild(node, z, tag);
}

}  // namespace

CPanelOperationArea* CPanelOperationArea::create(CSceneBase* scene) {
  auto* panel = new CPanelOperationArea;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelOperationArea::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetFullScreen(true);
  SetTouchOnChildrenOnly(true);
  // Off until SetOccupiedRewardTime below has looked at the clock and the rewards.
  ShowCollect(this, false);
  // The order matters: ShowExpandedStart asks map_ for open areas, and SetOccupiedRewardTime reads
  // the rewards_ that CalcOccupiedReward fills.
  SetOperationAreaMap();
  CalcOccupiedReward();
  if (scene) {
    expandedStart_ = engine::RefPtr<CPanelBase>(CPanelRegistry::Instance().Create(kExpandedStartTag, scene));
    if (expandedStart_) addChild(expandedStart_.get(), 0, kExpandedStartTag);  // else the map goes on without it
  }
  ShowExpandedStart();
  info_ = engine::RefPtr<CPanelOperationInfo>(CPanelOperationInfo::create(scene));
  if (info_) addChild(info_.get(), 0, CPanelOperationInfo::kTag);
  SetOccupiedRewardTime();
  scheduleUpdate();
  return true;
}

void CPanelOperationArea::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelOperationArea::OnGetOccupiedReward));
}

void CPanelOperationArea::SetOperationAreaMap() {
  view_ = dynamic_cast<CTouchScrollView*>(FindByTagPath(this, {kBoard, kView}));
  if (view_ == nullptr) return;  // a layout without the view: no map
  map_ = COperationAreaMap::create();
  if (map_ == nullptr) return;
  map_->setTag(kMapTag);
  const engine::Size& size = view_->getViewSize();
  const engine::Vec2& focus = map_->GetHomePosition();
  view_->setCanvas(map_);
  // Moves the map so that its home point lies at half the view's width and a quarter of its
  // height. With home at (600, 400) and a view of 480 by 320 the map goes to (-360, -320), which
  // brings home to (240, 80) at scale 1.
  map_->setPosition(-(focus.x - size.width * 0.5f), -(focus.y - size.height * 0.25f));
  view_->setMinScale(kMinZoom);
  map_->SetOpenHandler([this](uint16_t index) {
    // The low byte is the row and the high byte the column: 0x0302 opens row 2, column 3.
    OpenOperationAreaStatusPopup({uint8_t(index & 0xFF), uint8_t(index >> 8)});
  });
}

void CPanelOperationArea::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  // The opening zoom is on by default. With the tutorial enabled it plays only if the tutorial's
  // state is still 0 after Start.
  bool opening = true;
  if (TutorialHook::GetEnableTutorial(kZoomTutorial)) {
    TutorialHook::Start(kZoomTutorial);
    opening = User().tutorial.States[kZoomTutorial] == 0;
  }
  CSettingInfoMgr::TransientSettings& kept = Kept();
  if (view_) {
    // A view kept from an earlier visit takes precedence over the opening zoom. The position is
    // written after the zoom, so that scaling can't shift it afterwards.
    if (kept.operationAreaViewKept) {
      view_->setZoomScale(kept.operationAreaZoom);
      if (map_) map_->setPosition(kept.operationAreaX, kept.operationAreaY);
    } else if (opening) {
      view_->setZoomScale(kMinZoom);
      // Runs from the minimum of 0.5 set just above up to 1.0 within one second.
      view_->SetZoomScaleInDuration(1.0f, kOpeningSeconds);
    } else {
      view_->setZoomScale(1.0f);
    }
    kept.operationAreaViewKept = true;
  }
  CSceneBase* scene = GetSceneBase();
  CUserInfoMgr& user = User();
  if (user.newCampaignCheck) {
    if (auto* camp = dynamic_cast<CBaseCampScene*>(scene)) camp->CheckNewCampaignOpen();
  }
  // The modal is placed only if the request went out, since it is the reply's openRankRewardPanel
  // that takes it away again.
  if (!user.rankingRewardChecked && scene && SendGameRequest(&C2GS::Proxy::RQ_RankingReward)) {
    if (CPanelModal* modal = CPanelModal::create(scene)) PlaceOnScene(scene, modal, kModalTag, 10);
  }
}

void CPanelOperationArea::onExit() {
  if (view_ && map_) {
    CSettingInfoMgr::TransientSettings& kept = Kept();
    kept.operationAreaZoom = view_->getZoomScale();
    kept.operationAreaX = map_->getPosition().x;
    kept.operationAreaY = map_->getPosition().y;
  }
  CKitPanel::onExit();
}

void CPanelOperationArea::CalcOccupiedReward() {
  rewards_ = operation_area::OccupiedRewards(User().operationArea, CellData);
  // Kinds count from 1, and their labels are 1301 to 1305.
  for (int kind = 1; kind <= 5; ++kind) SetLabelAt(this, {kBoard, kSums, kSums + kind}, std::to_string(rewards_[kind]));
}

// Exactly 0 seconds left counts as over, the same limit as in SetOccupiedRewardTime; the two have
// to agree, or a cell's popup would contradict the countdown.
bool CPanelOperationArea::PeriodRunning() const {
  return singleton<CServerClock>::InstancePtr()->Remaining(User().operationArea.OccupationRewardTime) > 0;
}

void CPanelOperationArea::ShowExpandedStart() {
  // Without a map the panel stays hidden, as nothing can tell whether an area is open.
  if (expandedStart_) expandedStart_->setVisible(PeriodRunning() && map_ && map_->IsNoOpenArea());
}

// Frame times add up until a full second has passed. The surplus is dropped, so one long frame
// causes a single refresh and not several.
void CPanelOperationArea::update(float dt) {
  elapsed_ += dt;
  if (elapsed_ < 1.0f) return;
  elapsed_ = 0;
  SetOccupiedRewardTime();
}

void CPanelOperationArea::SetOccupiedRewardTime() {
  const int64_t remaining = singleton<CServerClock>::InstancePtr()->Remaining(User().operationArea.OccupationRewardTime);
  if (remaining > 0) {
    // Whole hours, as every countdown of the client shows them.
    SetLabelAt(this, {kFooter, kCountdown}, CMacro::Time2String(remaining));
    // Switched off on each refresh while the period runs, so a new period also takes back a button
    // left enabled by the last one.
    ShowCollect(this, false);
    return;
  }
  SetLabelAt(this, {kFooter, kCountdown}, UiText(kPeriodOverUi));
  // Once the period is over the button works only if some reward is above nothing to collect, and
  // the expanded-start panel then gives way to it.
  const bool any = operation_area::AnyReward(rewards_);
  if (any && expandedStart_) expandedStart_->setVisible(false);
  ShowCollect(this, any);
}

void CPanelOperationArea::OnGetOccupiedReward(engine::Ref*) { SendGameRequest(&C2GS::Proxy::RQ_OccupiedReward); }

void CPanelOperationArea::OccupiedRewardGetSuccess() {
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return;
  if (CPanelPopup_OperationArea* popup = CPanelPopup_OperationArea::create(scene)) {
    // Entry 0 of rewards_ is left out, so sums[0] holds kind 1 and sums[4] kind 5.
    const uint32_t sums[5] = {rewards_[1], rewards_[2], rewards_[3], rewards_[4], rewards_[5]};
    popup->OpenPopupPanel(SystemText(kCollectedText), sums, eCollected, this);
    // The popup stays open after OK; its answer requests the area again, and that reply removes
    // it.
    popup->SetCloseAfterOk(false);
    PlaceOnScene(scene, popup, CPanelPopup_OperationArea::kTag);
  } else {
    // Without the popup nobody answers it: the area is asked for at once.
    SendGameRequest(&C2GS::Proxy::RQ_UserOperationAreaInfo);
  }
  if (info_) info_->SetPVPInfo();
}

void CPanelOperationArea::CallbackMethod(unsigned long id, void* data) {
  // A report without data counts as 0, which the attack case treats as a refusal.
  const int answer = data ? *static_cast<int*>(data) : 0;
  switch (id) {
    case eCollected:
      SendGameRequest(&C2GS::Proxy::RQ_UserOperationAreaInfo);
      break;
    case eAttackCell: {
      // The cell is copied and target_ cleared before any test, so a refusal, too few command
      // points or a failed request all leave no target behind.
      const _sOperationAreaIndex cell = target_;
      target_ = kNoCell;  // only a battle asked for keeps its cell
      if (answer != 1) break;
      if (!operation_area::CanAttack(User().detail.CommandPoint)) {
        CSceneBase* scene = GetSceneBase();
        // Too few command points send no battle request; the top menu, if the scene has one, is
        // asked to handle the shortage.
        if (auto* top = scene ? dynamic_cast<IPanelTopMenu*>(scene->getChildByTag(IPanelTopMenu::kTag)) : nullptr) {
          top->CheckPurchasableCP(true);
        }
        break;
      }
      // The cell is put back only after the request has gone out, so target_ names a cell whose
      // battle was really asked for.
      if (SendGameRequest(&C2GS::Proxy::RQ_StartPVPBattle, cell)) target_ = cell;
      break;
    }
    case ePeriodOver:
      TutorialHook::NextStepIfRunning(1);
      break;
    default:
      break;
  }
}

void CPanelOperationArea::OpenOperationAreaStatusPopup(const _sOperationAreaIndex& cell) {
  // Rejects anything outside the grid before Cells is indexed; kNoCell is stopped here too.
  if (cell.Row >= operation_area::kRows || cell.Column >= operation_area::kColumns) return;
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return;
  target_ = kNoCell;
  const uint8_t state = User().operationArea.Cells[cell.Row][cell.Column];
  const _sOperationAreaData* data = CellData(cell.Row, cell.Column);
  // A cell without a data row still gets its popup, with 0 for both resource and amount.
  const auto cellPopup = [&](uint8_t style, int text, unsigned long id, ICallBackHandler* handler) {
    CPanelPopup_OperationArea* popup = CPanelPopup_OperationArea::create(scene);
    if (popup == nullptr) return;
    popup->OpenPopupPanel(style, data ? data->rewardResource : 0, SystemText(text), data ? data->rewardAmount : 0, id,
                          handler);
    PlaceOnScene(scene, popup, CPanelPopup_OperationArea::kTag);
  };
  const auto notice = [&](int title, int text, unsigned long id, ICallBackHandler* handler) {
    OpenPopup(scene, CPanelPopup::ePopupStyle_Notice, UiText(title), SystemText(text), nullptr, id, handler);
  };
  // The cell's state and the running period together pick the popup. Only Attack and PeriodOver
  // pass this panel as handler; the others are purely informative and report to nobody.
  switch (operation_area::CellPopupFor(state, PeriodRunning())) {
    case operation_area::eCellPopup::Closed:
      notice(kClosedTitle, kClosedText, 0, nullptr);
      break;
    case operation_area::eCellPopup::Attack:
      // Set before the popup opens, because the popup's answer carries only a number and
      // CallbackMethod takes the cell from here.
      target_ = cell;
      cellPopup(CPanelPopup_OperationArea::eAttack, kAttackText, eAttackCell, this);
      break;
    case operation_area::eCellPopup::Occupied:
      cellPopup(CPanelPopup_OperationArea::eOccupied, kOccupiedText, 0, nullptr);
      break;
    case operation_area::eCellPopup::Lost:
      notice(kLostTitle, kLostText, 0, nullptr);
      break;
    case operation_area::eCellPopup::PeriodOver:
      // The tutorial is moved to this step before the notice appears, so that the notice's answer
      // can advance it by one from there.
      TutorialHook::SetStepIfRunning(kPeriodOverStep);
      notice(kOverTitle, kOverText, ePeriodOver, this);
      break;
    case operation_area::eCellPopup::None:
      break;
  }
}

void CPanelOperationArea::RefreshOperationArea(uint16_t cellsLost) {
  // The reply may have removed a cell's popup unanswered: its cell is no battle's.
  target_ = kNoCell;
  // Rewards are recalculated before the button is judged, and the map is refreshed before
  // ShowExpandedStart asks it. SetOccupiedRewardTime comes last because it may hide the
  // expanded-start panel again.
  CalcOccupiedReward();
  if (map_) map_->RefreshOperationArea();
  ShowExpandedStart();
  SetOccupiedRewardTime();
  // A refresh without losses ends here and shows no notice.
  if (cellsLost == 0) return;
  // Its own generator: the process-wide one belongs to battles and the clan shop.
  CRandomGenerator random;
  random.SetRandSeed(uint32_t(singleton<CServerClock>::InstancePtr()->GetDeviceTime()));
  // On the generic popup's tag: the reply removes the collected rewards' popup after this call.
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kLossTitle),
            FormatSystemText(operation_area::LossText(random), {int(cellsLost)}), nullptr, 0, nullptr);
}

void CPanelOperationArea::openRankRewardPanel(unsigned char rank) {
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return;
  // The modal goes before the popup is attempted, so the scene isn't left covered when the popup
  // can't be created.
  scene->removeChildByTag(kModalTag);
  CPanelBase* panel = CPanelRegistry::Instance().Create(IPanelPopupRankingReward::kKey, scene);
  // Both pointers refer to one object: the interface takes the grade, while the scene needs the
  // panel itself as its child.
  auto* popup = dynamic_cast<IPanelPopupRankingReward*>(panel);
  if (popup == nullptr) return;  // the grade goes unshown
  popup->SetGrade(rank);
  scene->addChild(panel);
}

void CPanelOperationArea::keyBackClicked() {
  // The scene is fetched while the panel is still open, so the battle button is updated before
  // Close.
  SetBattleButton(GetSceneBase(), false);
  Close();
}

// Id 35 takes the first child of the collect menu whatever its tag, unlike CollectButton, which
// looks for tag 1. The menu is tested for being empty first, because element 0 of an empty list
// can't be read. Id 37 may give null when no map was made.
engine::Node* CPanelOperationArea::FindChild(int id) {
  if (id == 35) {
    engine::Node* menu = FindByTagPath(this, {kFooter, kCollectMenu});
    return menu && !menu->getChildren().empty() ? menu->getChildren()[0] : nullptr;
  }
  if (id == 37) return map_;
  return nullptr;
}
