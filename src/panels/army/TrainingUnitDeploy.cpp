#include "panels/army/TrainingUnitDeploy.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "panels/army/PanelPopupTrainingCenter.h"
#include "panels/army/PanelTrainingUnitSelect.h"
#include "panels/army/TrainingRules.h"
#include "panels/army/UnitPickRules.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "protocol/C2GS.h"
#include "state/Macro.h"
#include "state/ServerClock.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/GaugeBar.h"
#include "ui/SceneBase.h"
#include "ui/ScrollMenu.h"
#include "ui/UnitCardView.h"

namespace {

using namespace training_rules;

constexpr int kContent = 1000, kTypeTabs = 1100, kTimeTabs = 1200, kUnitMenus = 1300, kReward = 1400,
              kCountdown = 1500, kCountdownLabel = 1510, kProgress = 1600, kConfirm = 1700, kCancel = 1800,
              kNotices = 2000;
constexpr int kVip = 1001, kVipLevel = 1002, kVipValue = 1003, kVipAnchor = 1005;
constexpr int kCredit = 1407, kCardTag = 3000;
constexpr int kCountdownText = 12112, kCancelTitle = 12114;
constexpr int kCancelText = 13036;  // system text
constexpr int kTypeAnchor = 64, kConfirmAnchor = 67;
constexpr uint8_t kTrainingCentre = 6, kUnitTypes = 4, kTimeOptions = 3;
// The most units a training takes at centre level 1..15.
constexpr uint8_t kMostUnits[] = {1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const CDataFileLoader& Loader() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
uint8_t CentreLevel() { return User().baseCamp.Buildings[kTrainingCentre].Level; }
bool ValidLevel(unsigned level) { return level >= 1 && level <= std::size(kMostUnits); }

void SetEnabled(engine::Node* node, bool enabled) {
  if (auto* menu = dynamic_cast<CCScrollMenu*>(node)) menu->setEnabledAllContents(enabled);
}
void SetVisible(engine::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}
void SetGauge(engine::Node* parent, int tag, float percent) {
  if (auto* gauge = dynamic_cast<CGaugeBar*>(parent ? parent->getChildByTag(tag) : nullptr)) gauge->setCurrent(percent);
}

// While a tutorial runs: the first unit type with more than one unit, else 0.
uint8_t TutorialType() {
  unsigned counts[kUnitTypes] = {};
  const unsigned short slots = User().GetNumofUnitSlot();
  for (unsigned short n = 1; n <= slots; ++n) {
    const CUnitCard* card = User().GetUnitCardByIndex(n);
    const _sUnit_Spec_Data* spec = card ? unit_pick::SpecOf(*card) : nullptr;
    if (spec && spec->unitType < kUnitTypes) ++counts[spec->unitType];
  }
  for (uint8_t type = 0; type < kUnitTypes; ++type) {
    if (counts[type] > 1) return type;
  }
  return 0;
}

}  // namespace

CTrainingUnitDeploy* CTrainingUnitDeploy::create(CSceneBase* scene, uint8_t slot) {
  auto* panel = new CTrainingUnitDeploy;
  panel = engine::finishCreate(panel, panel->initWithSceneBase(scene));
  if (panel) panel->SetMissionIndex(slot);
  return panel;
}

bool CTrainingUnitDeploy::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  typeTabs_ = FindByTagPath(this, {kContent, kTypeTabs});
  timeTabs_ = FindByTagPath(this, {kContent, kTimeTabs});
  unitMenus_ = FindByTagPath(this, {kContent, kUnitMenus});
  reward_ = FindByTagPath(this, {kContent, kReward});
  SelectType(TutorialHook::IsRunning() ? TutorialType() : 0);
  SetVipBonus();
  return true;
}

void CTrainingUnitDeploy::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CTrainingUnitDeploy::OnTypeSelected));
  RegisterHandler(2, engine::menuSelector(&CTrainingUnitDeploy::OnTimeSelected));
  RegisterHandler(3, engine::menuSelector(&CTrainingUnitDeploy::OnSelectedUnit));
  RegisterHandler(4, engine::menuSelector(&CTrainingUnitDeploy::OnConfirm));
  RegisterHandler(5, engine::menuSelector(&CTrainingUnitDeploy::OnCancel));
  RegisterHandler(6, engine::menuSelector(&CTrainingUnitDeploy::OnClose));
}

_sTrainingInfo CTrainingUnitDeploy::GetTraining() const {
  _sTrainingInfo training;
  training.TrainingType = type_;
  training.TimeOption = time_;
  std::copy(units_.begin(), units_.end(), std::begin(training.TraineeUnitDBIDs));
  return training;
}

unsigned CTrainingUnitDeploy::UsablePositions() const {
  const uint8_t level = CentreLevel();
  return ValidLevel(level) ? std::min<unsigned>(time_ + 1u, kMostUnits[level - 1]) : 0;
}

void CTrainingUnitDeploy::SetMissionIndex(uint8_t slot) {
  slot_ = slot;
  const _sTrainingInfo* training = slot < kSlots ? &User().baseCamp.Trainings[slot] : nullptr;
  running_ = training && training->EndTime != 0;
  if (running_) {
    // The record's own type and option (an unknown one is shown as the first).
    SelectType(training->TrainingType < kUnitTypes ? training->TrainingType : 0);
    SelectTime(training->TimeOption < kTimeOptions ? training->TimeOption : 0);
    std::copy(std::begin(training->TraineeUnitDBIDs), std::end(training->TraineeUnitDBIDs), units_.begin());
    schedule(&CTrainingUnitDeploy::update, 1.0f);
    update(0);
  } else {
    SelectTime(time_);  // the unit buttons as the slot allows
  }
  SetEnabled(typeTabs_, !running_);
  SetEnabled(timeTabs_, !running_);
  SetVisible(FindByTagPath(this, {kContent, kProgress}), running_);
  SetVisible(FindByTagPath(this, {kContent, kCountdown}), running_);
  SetVisible(FindByTagPath(this, {kContent, kConfirm}), !running_);
  SetVisible(FindByTagPath(this, {kContent, kCancel}), running_);
  UpdateInfo();
}

void CTrainingUnitDeploy::SelectType(uint8_t type) {
  type_ = type;
  CMacro::SelectTapItem(typeTabs_, type + 1);
  CMacro::SelectComboItem(unitMenus_, type + 1);
  SelectTime(time_);
}

void CTrainingUnitDeploy::SelectTime(uint8_t time) {
  time_ = time;
  CMacro::SelectTapItem(timeTabs_, time + 1);
  const uint8_t level = CentreLevel();
  const unsigned limit = ValidLevel(level) ? kMostUnits[level - 1] : 0;
  CMacro::SelectComboItem(FindByTagPath(this, {kContent, kNotices}), time + 1u > limit ? time : 0);
  const unsigned usable = UsablePositions();
  engine::Node* menu = unitMenus_ ? unitMenus_->getChildByTag(type_ + 1) : nullptr;
  for (unsigned p = 0; p < units_.size(); ++p) {
    auto* button = dynamic_cast<engine::MenuItem*>(menu ? menu->getChildByTag(static_cast<int>(p) + 1) : nullptr);
    if (button) button->setEnabled(p < usable && !running_);
  }
  UpdateInfo();
}

void CTrainingUnitDeploy::UpdateInfo() {
  UpdateUnit();
  UpdateReward();
}

void CTrainingUnitDeploy::UpdateUnit() {
  engine::Node* menu = unitMenus_ ? unitMenus_->getChildByTag(type_ + 1) : nullptr;
  unsigned placed = 0;
  for (unsigned p = 0; p < units_.size(); ++p) {
    engine::Node* button = menu ? menu->getChildByTag(static_cast<int>(p) + 1) : nullptr;
    if (button == nullptr) continue;
    if (engine::Node* old = button->getChildByTag(kCardTag)) button->removeChild(old);
    CUnitCard* card = units_[p] ? User().GetUnitCardByDBID(units_[p]) : nullptr;
    CUnitCardView* view = card ? MakeUnitCardView(card, eUnitCardView::Small) : nullptr;
    if (view == nullptr) continue;
    view->setAnchorPoint({0.5f, 0.5f});
    view->setPosition({button->getContentSize().width / 2, button->getContentSize().height / 2});
    button->addChild(view, 0, kCardTag);
    ++placed;
  }
  SetEnabled(FindByTagPath(this, {kContent, kConfirm}), placed == time_ + 1u || running_);
}

void CTrainingUnitDeploy::UpdateReward() {
  if (reward_ == nullptr) return;
  const uint8_t level = CentreLevel();
  const _sTrainingCenterData* centre = Loader().GetBuildingTrainingCenterData();
  const std::optional<unsigned> hours = TrainingHours(time_);
  uint32_t gain = 0, credit = 0;
  if (centre && hours && ValidLevel(level) && type_ < kUnitTypes) {
    const _sTrainingOption& option = centre->options[type_][time_];
    gain = ExperienceGain(option.experiencePercent, level, *hours);
    credit = CreditGain(option.rewardPercent, level, *hours);
  }
  for (unsigned p = 0; p < units_.size(); ++p) {
    const _sDBUnitInfo* unit = units_[p] ? User().GetUnitDBInfoByID(units_[p]) : nullptr;
    TraineeGauges gauges;
    if (unit) gauges = TraineeGaugesAfter(unit->Level, unit->Experience, gain, User().GetUnitMaxLevel(unit));
    SetGauge(reward_, 1404 + static_cast<int>(p), gauges.now);
    SetGauge(reward_, 1401 + static_cast<int>(p), gauges.after);
  }
  SetLabelAt(reward_, {kCredit}, "+" + std::to_string(credit));
}

void CTrainingUnitDeploy::SetVipBonus() {
  const uint8_t vipLevel = User().vip.VipLevel;
  engine::Node* vip = FindByTagPath(this, {kContent, kVip});
  engine::Node* value = FindByTagPath(this, {kContent, kVipValue});
  engine::Node* anchor = FindByTagPath(this, {kContent, kVipAnchor});
  if (vip == nullptr) return;
  SetLabelAt(vip, {kVipLevel}, std::to_string(vipLevel));
  if (anchor) {
    vip->setPositionX(anchor->getPositionX() + anchor->getContentSize().width + vip->getContentSize().width / 2 + 10.0f);
  }
  // Without a benefit row the label keeps its layout text.
  if (const _sVIPBenefits* benefits = Loader().GetVIPBenefitData(vipLevel)) {
    char text[24];
    std::snprintf(text, sizeof text, "-%d%%", benefits->trainingReduction / 100);
    SetLabelAt(this, {kContent, kVipValue}, text);
  }
  if (value) value->setPositionX(vip->getPositionX() + vip->getContentSize().width / 2 + 5.0f);
}

void CTrainingUnitDeploy::update(float) {
  if (!running_ || slot_ >= kSlots) return;
  const _sTrainingInfo& training = User().baseCamp.Trainings[slot_];
  const int64_t now = ServerNow();
  SetGauge(FindByTagPath(this, {kContent}), kProgress, TrainingProgress(training, now));
  SetLabelAt(this, {kContent, kCountdown, kCountdownLabel},
             UiText(kCountdownText) + " " + CMacro::Time2String(now < training.EndTime ? training.EndTime - now : 0));
}

void CTrainingUnitDeploy::OnTypeSelected(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  if (item == nullptr || running_ || item->getTag() < 1 || item->getTag() > kUnitTypes) return;
  const uint8_t type = static_cast<uint8_t>(item->getTag() - 1);
  if (type == type_) return;
  ClearUnits();
  SelectType(type);
}

void CTrainingUnitDeploy::OnTimeSelected(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  if (item == nullptr || running_ || item->getTag() < 1 || item->getTag() > kTimeOptions) return;
  const uint8_t time = static_cast<uint8_t>(item->getTag() - 1);
  if (time == time_) return;
  ClearUnits();
  SelectTime(time);
}

void CTrainingUnitDeploy::OnSelectedUnit(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr || running_) return;
  CPanelTrainingUnitSelect* select = CPanelTrainingUnitSelect::create(scene, type_);
  if (select == nullptr) {
    engine::platformLog(engine::LogPriority::Warn, "TrainingUnitDeploy", "the unit selection cannot be made");
    return;
  }
  select->SetListener(this);
  select->SetMaxUnits(static_cast<uint16_t>(UsablePositions()));
  scene->addChild(select, time_ + 1, kSelectTag);
  for (const uint64_t unit : units_) select->SetSelectUnit(unit);
  SetListenerVisible(false);
}

void CTrainingUnitDeploy::SetListenerVisible(bool visible) {
  setVisible(visible);
  if (listener_) listener_->CallbackMethod(visible ? eShow : eHide, nullptr);
}

void CTrainingUnitDeploy::OnConfirm(engine::Ref*) {
  if (running_) return Close();
  if (slot_ >= kSlots) return;
  unit_pick::IndexedUnits trainees;
  for (unsigned p = 0; p < units_.size(); ++p) {
    if (units_[p] != 0) trainees[static_cast<uint16_t>(p)] = units_[p];
  }
  SendGameRequest(&C2GS::Proxy::RQ_TrainingStart, slot_, type_, time_, trainees);
}

void CTrainingUnitDeploy::OnCancel(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_TrainingCenter* popup = scene ? CPanelPopup_TrainingCenter::create(scene) : nullptr;
  if (popup == nullptr) return;
  popup->OpenPopupMessage(CPanelPopup_TrainingCenter::ePopupStyle_1, CPanelPopup_TrainingCenter::ePopupBtnStyle_1,
                          UiText(kCancelTitle), SystemText(kCancelText), eCancelAnswer, this);
  scene->addChild(popup, 0, CPanelPopup_TrainingCenter::kTag);
}

void CTrainingUnitDeploy::keyBackClicked() {
  if (CSceneBase* scene = GetSceneBase()) {
    if (engine::Node* select = scene->getChildByTag(kSelectTag)) {
      select->removeFromParent();
      SetListenerVisible(true);  // the list beneath hid while the selection was open
    }
  }
  Close();
}

void CTrainingUnitDeploy::CallbackMethod(unsigned long id, void* data) {
  switch (id) {
    case eChosen: {
      ClearUnits();
      if (const auto* chosen = static_cast<const std::vector<uint64_t>*>(data)) {
        for (size_t p = 0; p < chosen->size() && p < units_.size(); ++p) units_[p] = (*chosen)[p];
      }
      UpdateInfo();
      SetListenerVisible(true);
      break;
    }
    case eHide: SetListenerVisible(false); break;
    case eShow: SetListenerVisible(true); break;
    case eCancelAnswer:
      if (data && *static_cast<int*>(data) == 1 && running_ && slot_ < kSlots) {
        SendGameRequest(&C2GS::Proxy::RQ_TrainingCancel, slot_);
      }
      break;
    default: break;
  }
}

engine::Node* CTrainingUnitDeploy::FindChild(int id) {
  const auto first = [](engine::Node* node) {
    return node && !node->getChildren().empty() ? node->getChildren().front() : nullptr;
  };
  if (id == kTypeAnchor) return first(FindByTagPath(this, {kContent, kUnitMenus, 1}));
  if (id == kConfirmAnchor) return first(FindByTagPath(this, {kContent, kConfirm}));
  return nullptr;
}

void CTrainingUnitDeploy::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}

void CTrainingUnitDeploy::onExitTransitionDidStart() {
  CKitPanel::onExitTransitionDidStart();
  // What answers to the deployment leaves with it, since a reply or a close-all may take the
  // deployment first: its unit selection and its cancel question.
  if (CSceneBase* scene = GetSceneBase()) {
    std::vector<engine::RefPtr<engine::Node>> answering;
    for (engine::Node* child : scene->getChildren()) {
      const auto* select = dynamic_cast<const CPanelTrainingUnitSelect*>(child);
      const auto* question = dynamic_cast<const CPanelMessagePopup*>(child);
      if ((select && select->GetListener() == this) || (question && question->GetHandler() == this)) {
        answering.emplace_back(child);
      }
    }
    for (const engine::RefPtr<engine::Node>& node : answering) node->removeFromParent();
  }
  TutorialHook::NextStepIfRunning(1);
}
