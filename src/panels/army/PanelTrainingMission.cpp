/*
 * Draws the player's trainings as a list of positions and turns a touch on one into a request, a
 * deployment panel or a notice. UpdateMissions runs at creation, on the timer and before a touch
 * is answered, and refills order_, which maps a list position to a training slot. Item tags are
 * positions plus one, so a touch has to pass through order_ before a slot can be named, while
 * locks go by position. The deployment holds this panel as its listener, so leaving has to detach
 * it.
 */
#include "panels/army/PanelTrainingMission.h"

#include <iterator>
#include <string>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/MenuItemSprite.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "panels/army/PanelPopupTrainingCenter.h"
#include "panels/army/TrainingUnitDeploy.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/PanelRegistry.h"
#include "protocol/C2GS.h"
#include "state/Macro.h"
#include "state/ServerClock.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/GaugeBar.h"
#include "ui/SceneBase.h"

namespace {

using namespace training_rules;

constexpr int kContent = 1000, kList = 1200, kMenu = 1210;
constexpr int kLock = 1211, kTitle = 1212, kStatus = 1213, kGauge = 1214, kRemaining = 1215,
              kBadge = 1216;
constexpr int kTitleText = 11605, kLockedText = 12103, kReadyText = 12104, kCompleteText = 12105;
constexpr int kNoticeTitle = 2;
constexpr int kOpeningLevelText = 1009, kNeverOpensText = 1010;  // system texts
constexpr int kTutorialAnchor = 63;
constexpr uint8_t kTrainingCentre = 6;
constexpr engine::Color3B kWhite{255, 255, 255}, kGrey{130, 130, 130};

// The item images of each state: normal, selected, disabled.
struct StateImages {
  const char* normal;
  const char* selected;
  const char* disabled;
};
// Indexed by the MissionState value, so the rows must keep the order of that enum and a new state
// needs a row here. The first row repeats one image, which leaves such an item looking the same
// when pressed.
constexpr StateImages kImages[] = {
    {"image_basecamp_building_trainingcenter_ready_mission_d.png",
     "image_basecamp_building_trainingcenter_ready_mission_d.png",
     "image_basecamp_building_trainingcenter_ready_mission_d.png"},
    {"image_basecamp_building_trainingcenter_ready_mission_n.png",
     "image_basecamp_building_trainingcenter_ready_mission_s.png",
     "image_basecamp_building_trainingcenter_ready_mission_d.png"},
    {"image_basecamp_building_trainingcenter_inprogress_mission_n.png",
     "image_basecamp_building_trainingcenter_inprogress_mission_s.png",
     "image_basecamp_building_trainingcenter_inprogress_mission_d.png"},
    {"image_basecamp_building_trainingcenter_complete_mission_n.png",
     "image_basecamp_building_trainingcenter_complete_mission_s.png",
     "image_basecamp_building_trainingcenter_complete_mission_d.png"},
};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
// Callers allow for null: SlotCount then gives 0 and ExplainLock falls back to the text without a
// level.
const _sTrainingCenterData* Centre() {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetBuildingTrainingCenterData();
}
// A snapshot in the array type that MissionOrder is called with. The player state must not hold
// more than kSlots trainings, as the copy writes one element for each of them.
std::array<_sTrainingInfo, kSlots> Trainings() {
  std::array<_sTrainingInfo, kSlots> trainings;
  std::copy(std::begin(User().baseCamp.Trainings), std::end(User().baseCamp.Trainings),
            trainings.begin());
  return trainings;
}

void Show(engine::Node* item, int tag, bool visible) {
  if (engine::Node* child = item->getChildByTag(tag)) child->setVisible(visible);
}
engine::Sprite* Frame(const char* name) { return engine::Sprite::createWithSpriteFrameName(name); }

}  // namespace

CPanelTrainingMission* CPanelTrainingMission::create(CSceneBase* scene) {
  auto* panel = new CPanelTrainingMission;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelTrainingMission::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  SetFullScreen(true);
  SetTouchOnChildrenOnly(true);
  menu_ = FindByTagPath(this, {kContent, kList, kMenu});
  // Filled here because the timer starts only after the enter transition; until then the items
  // would show the layout's raw state.
  UpdateMissions();
  return true;
}

void CPanelTrainingMission::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelTrainingMission::OnItemSelected));
}

void CPanelTrainingMission::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  schedule(&CPanelTrainingMission::update, 1.0f);
  TutorialHook::NextStepIfRunning(1);
}

void CPanelTrainingMission::onExitTransitionDidStart() {
  CKitPanel::onExitTransitionDidStart();
  // The deployment calls its list back (hiding and showing it): removed alone, the list would
  // leave it calling a freed panel.
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return;
  // Collected first and removed in a second loop, since removing a child changes the list being
  // walked. The RefPtr keeps a deployment alive when its parent lets go of it.
  std::vector<engine::RefPtr<CTrainingUnitDeploy>> opened;
  for (engine::Node* child : scene->getChildren()) {
    auto* deploy = dynamic_cast<CTrainingUnitDeploy*>(child);
    if (deploy && deploy->GetListener() == this) opened.emplace_back(deploy);
  }
  for (const engine::RefPtr<CTrainingUnitDeploy>& deploy : opened) {
    // Cleared before the removal, so nothing the deployment does on its way out reaches this
    // panel.
    deploy->SetListener(nullptr);
    deploy->removeFromParent();
  }
}

void CPanelTrainingMission::update(float) { UpdateMissions(); }

void CPanelTrainingMission::CallbackMethod(unsigned long id, void*) {
  if (id == eHide || id == eShow) setVisible(id == eShow);
}

// Gives the first item in child order, whatever its tag, and null for other ids or an empty menu.
engine::Node* CPanelTrainingMission::FindChild(int id) {
  if (id != kTutorialAnchor || menu_ == nullptr || menu_->getChildren().empty()) return nullptr;
  return menu_->getChildren().front();
}

// Without data for the centre no position is open. The special effect counts only while its end
// lies ahead: at the very moment it ends it is already over.
unsigned CPanelTrainingMission::SlotCount() const {
  const _sTrainingCenterData* centre = Centre();
  if (centre == nullptr) return 0;
  const _sBuildingBasicInfo& building = User().baseCamp.Buildings[kTrainingCentre];
  return training_rules::SlotCount(*centre, building.Level,
                                   ServerNow() < building.SpecialEffectEndTime);
}

void CPanelTrainingMission::UpdateMissions() {
  const std::array<_sTrainingInfo, kSlots> trainings = Trainings();
  // Set before the menu test, so GetSelectedSlot has a current order even if there is nothing to
  // draw.
  order_ = MissionOrder(trainings);
  if (menu_ == nullptr) return;
  const unsigned slots = SlotCount();
  const int64_t now = ServerNow();
  for (unsigned p = 0; p < kSlots; ++p) {
    auto* item = dynamic_cast<engine::MenuItem*>(menu_->getChildByTag(static_cast<int>(p) + 1));
    if (item == nullptr) continue;
    // Position p shows slot order_[p]: with order_ {2, 0, 1, 3, 4} the item tagged 1 shows slot 2.
    // MissionStateAt is given the position, not the slot, next to the number of open ones.
    const _sTrainingInfo& training = trainings[order_[p]];
    const MissionState state = MissionStateAt(training, p, slots, now);
    SetMissionStatus(item, p + 1, state);
    if (state != kRunning) continue;
    if (auto* gauge = dynamic_cast<CGaugeBar*>(item->getChildByTag(kGauge))) {
      gauge->setCurrent(TrainingProgress(training, now));
    }
    SetLabelAt(item, {kRemaining}, CMacro::Time2String(training.EndTime - now));
  }
}

void CPanelTrainingMission::SetMissionStatus(engine::MenuItem* item, unsigned number,
                                             MissionState state) {
  const StateImages& images = kImages[state];
  if (auto* button = dynamic_cast<engine::MenuItemSprite*>(item)) {
    // A frame that could not be made leaves the item's former image in place.
    if (engine::Sprite* normal = Frame(images.normal)) button->setNormalImage(normal);
    if (engine::Sprite* selected = Frame(images.selected)) button->setSelectedImage(selected);
    if (engine::Sprite* disabled = Frame(images.disabled)) button->setDisabledImage(disabled);
  }
  const engine::Color3B& colour = state == kLocked ? kGrey : kWhite;
  SetLabelAt(item, {kTitle}, FormatUiText(kTitleText, {int(number)}), colour);
  // 0 stands for a running training, whose status label is hidden below and keeps its old text.
  const int status = state == kLocked     ? kLockedText
                     : state == kReady    ? kReadyText
                     : state == kComplete ? kCompleteText
                                          : 0;
  if (status != 0) SetLabelAt(item, {kStatus}, UiText(status), colour);
  // Each part is switched both ways on every pass, because the same item changes state: from
  // running to complete, gauge and time go while status and badge come.
  Show(item, kTitle, true);
  Show(item, kLock, state == kLocked);
  Show(item, kStatus, state != kRunning);
  Show(item, kGauge, state == kRunning);
  Show(item, kRemaining, state == kRunning);
  Show(item, kBadge, state == kComplete);
}

void CPanelTrainingMission::OnItemSelected(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  // A tag outside this range would index past order_.
  if (item == nullptr || item->getTag() < 1 || item->getTag() > static_cast<int>(kSlots)) return;
  UpdateMissions();  // the order as shown now
  const unsigned position = static_cast<unsigned>(item->getTag() - 1);
  const uint8_t slot = order_[position];
  selectedSlot_ = slot;
  // A request outstanding: the touch goes on as if the training were not complete.
  if (Collectable(User().baseCamp.Trainings[slot], ServerNow()) &&
      SendGameRequest(&C2GS::Proxy::RQ_TrainingComplete, slot)) {
    return;
  }
  // Tested by position, not slot: with three positions open, 0 to 2 lead to the deployment, 3 and
  // 4 to the notice.
  if (position < SlotCount()) {
    OpenDeploy(slot);
  } else {
    ExplainLock(position);
  }
}

void CPanelTrainingMission::OpenDeploy(uint8_t slot) {
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return;
  CPanelBase* deploy = CPanelRegistry::Instance().Create(kDeployTag, scene, {slot});
  if (deploy == nullptr) return;  // the list stays as it is
  // The registry hands back a base panel, hence the cast. onExitTransitionDidStart later finds the
  // deployment by this listener.
  if (auto* made = dynamic_cast<CTrainingUnitDeploy*>(deploy)) made->SetListener(this);
  scene->addChild(deploy, 0, kDeployTag);
}

void CPanelTrainingMission::ExplainLock(unsigned position) {
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_TrainingCenter* popup = scene ? CPanelPopup_TrainingCenter::create(scene) : nullptr;
  if (popup == nullptr) return;
  const _sTrainingCenterData* centre = Centre();
  const unsigned level = centre ? LevelOpening(*centre, position) : 0;
  // Level 0 covers both a position that no level opens and missing centre data.
  const std::string text = level != 0 ? FormatSystemText(kOpeningLevelText, {int(level), int(position)})
                                      : SystemText(kNeverOpensText);
  popup->OpenPopupMessage(CPanelPopup_TrainingCenter::ePopupStyle_1,
                          CPanelPopup_TrainingCenter::ePopupBtnStyle_1, UiText(kNoticeTitle), text, 0,
                          nullptr);
  scene->addChild(popup, 0, CPanelPopup_TrainingCenter::kTag);
}
