/*
 * Shows the agency's analysis slots and takes each through opening a blueprint, analysing it and
 * collecting the result. A slot is a record in the user's base camp data, a position is a place on
 * screen, and order_ maps positions to slots after each sort by grade. RefreshAllSlot sorts and
 * works out the states, and SetSlotInfo draws one position and starts or stops its countdown. A
 * touch stores the slot in agencySlot and sends a request or opens a popup; replies find the
 * position again from that slot. Popups and the art request answer through CallbackMethod.
 */
#include "panels/army/PanelIntelligenceAgency.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "app/BaseCampPanels.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "engine/Actions.h"
#include "engine/RefPtr.h"
#include "panels/army/PanelPopupIntelligenceAgency.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/popups/PanelPopup.h"
#include "protocol/C2GS.h"
#include "session/ServerSessionFace.h"
#include "state/Saturate.h"
#include "state/ServerClock.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/GaugeBar.h"
#include "ui/SceneBase.h"
#include "ui/UnitCardView.h"

namespace {

using agency_rules::kPositions;

constexpr uint8_t kAgencyBuilding = 7;
// The lock and slot nodes are numbered on from these tags by position: position 2 uses 203 and
// 303.
constexpr int kCountLabel = 100, kLockNode = 201, kSlotNode = 301, kHolders = 1000;
constexpr int kWaitingGroup = 1100, kAnalysingGroup = 1200, kFinishedGroup = 1300,
              kEmptyGroup = 1400, kAttemptsLabel = 1500, kFinishedExtra = 1700;
constexpr int kCountdownLabel = 1201, kProgressSprite = 1202;
constexpr int kTutorialAnchor = 69;
constexpr int kNoticeTitle = 2, kSlotsFullTitle = 11922, kSlotsFullText = 11923,
              kSuccessTitle = 11913, kSuccessText = 11914, kFailureTitle = 11915,
              kNoAttemptsText = 11921, kRetryTitle = 11907;
constexpr int kNoBlueprintText = 11400, kLockedText = 11401, kEffectSlotText = 11402;  // system
constexpr uint8_t kOpacity = 100;
constexpr uint8_t kCreditShop = 2, kGoldShop = 1;
constexpr float kFrameSeconds = 0.2f, kCountdownSeconds = 1.0f;
constexpr int kProgressActionTag = 1;
constexpr unsigned kProgressFrames = 5;

const CDataFileLoader& Loader() {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
}
CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const _sIntelligenceAgencyData* Agency() { return Loader().GetBuildingIntelligenceAgencyData(); }

// The grade of a slot's blueprint unit for the ordering: -1 empty, and for a unit the tables
// do not know (it sorts with the empty ones but keeps its state).
int8_t GradeOf(uint16_t unitId) {
  const _sUnit_Spec_Data* spec = unitId != 0 ? Loader().GetUnitSpecData(unitId) : nullptr;
  // The grade is limited to 127 before the narrowing cast. A grade of 200 would otherwise become
  // -56 and sort below the empty slots.
  return spec ? static_cast<int8_t>(std::min<unsigned>(spec->grade, 127)) : int8_t{-1};
}

// Each position has its own key, so one countdown can be stopped while the others run on.
std::string CountdownKey(uint8_t position) { return "countdown" + std::to_string(position); }

void Show(engine::Node* parent, int tag, bool visible) {
  if (engine::Node* child = parent ? parent->getChildByTag(tag) : nullptr) child->setVisible(visible);
}

}  // namespace

CPanelIntelligenceAgency* CPanelIntelligenceAgency::create(CSceneBase* scene) {
  auto* panel = new CPanelIntelligenceAgency;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelIntelligenceAgency::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetFullScreen(true);
  SetBluePrintCount(User().resource.Amounts[_sUserResourceInfo::kBlueprints]);
  // The slots are numbered before the first sort, which reads each entry's slot to find its grade.
  // Each slot must stand in order_ once, since PositionOfSlot searches there.
  for (uint8_t p = 0; p < kPositions; ++p) order_[p].slot = p;
  SlotSorting();
  InitSlot();
  return true;
}

void CPanelIntelligenceAgency::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelIntelligenceAgency::OnSlotSelected));
  RegisterHandler(2, engine::menuSelector(&CPanelIntelligenceAgency::OnLockSlotClicked));
}

void CPanelIntelligenceAgency::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}

void CPanelIntelligenceAgency::onExitTransitionDidStart() {
  CKitPanel::onExitTransitionDidStart();
  // The popups opened here report to this panel, so they are closed as it leaves.
  CloseAgencyPopupsOf(GetSceneBase(), this);
}

void CPanelIntelligenceAgency::keyBackClicked() {
  // While the session reports a lock, the back key is ignored and the panel stays open.
  if (CurrentServerSession().IsLock()) return;
  Close();  // leaving the tree shows the extra row again
}

engine::Node* CPanelIntelligenceAgency::FindChild(int id) {
  // The anchor is the first holder of the first position, whichever slot the sort has put there;
  // it is null when the layout has no holders.
  if (id != kTutorialAnchor) return CKitPanel::FindChild(id);
  engine::Node* holders = FindByTagPath(this, {kSlotNode, kHolders});
  return holders && !holders->getChildren().empty() ? holders->getChildren().front() : nullptr;
}

uint8_t CPanelIntelligenceAgency::GetSelectedSlot() const { return User().agencySlot; }

agency_rules::AnalysisSlot* CPanelIntelligenceAgency::Slot(uint8_t slot) {
  // Points into the user's data and is no copy, so a reader sees what the last reply stored. A
  // slot number out of range gives null.
  return slot < kPositions ? &User().baseCamp.Analyses[slot] : nullptr;
}

// Turns a slot back into its place on screen. If order_ holds slots 2, 0, 1 in its first places,
// slot 0 is at position 1; a slot that is not found gives -1, which callers must test before they
// index with it.
int CPanelIntelligenceAgency::PositionOfSlot(uint8_t slot) const {
  for (uint8_t p = 0; p < kPositions; ++p) {
    if (order_[p].slot == slot) return p;
  }
  return -1;
}

uint8_t CPanelIntelligenceAgency::GetPositionState(uint8_t position) const {
  return position < kPositions ? states_[position] : 0;
}

uint8_t CPanelIntelligenceAgency::GetPositionSlot(uint8_t position) const {
  // The 0 for a position out of range is also a real slot number, so a caller cannot tell the two
  // apart by the result.
  return position < kPositions ? order_[position].slot : 0;
}

void CPanelIntelligenceAgency::SetBluePrintCount(uint32_t count) {
  SetLabelAt(this, {kCountLabel}, std::to_string(count));
}

void CPanelIntelligenceAgency::SlotSorting() {
  for (agency_rules::Position& position : order_) {
    // Grades are read afresh for each sort, because opening or emptying a slot changes its unit
    // without touching order_.
    position.grade = GradeOf(User().baseCamp.Analyses[position.slot].BlueprintUnitID);
  }
  agency_rules::OrderByGrade(order_);
}

void CPanelIntelligenceAgency::RefreshAllSlot() {
  // The sort must come first: InitSlot reads the slots through order_, and states worked out from
  // the old order would land on the wrong positions.
  SlotSorting();
  InitSlot();
}

void CPanelIntelligenceAgency::InitSlot() {
  const _sIntelligenceAgencyData* agency = Agency();
  const _sBuildingBasicInfo& building = User().baseCamp.Buildings[kAgencyBuilding];
  // The clock is read once, so all positions are judged at the same moment.
  const int64_t now = ServerNow();
  // Without the agency's table no position opens but the fifth by the special effect.
  const unsigned open = agency ? agency_rules::OpenPositions(*agency, building.Level) : 0;
  std::array<const agency_rules::AnalysisSlot*, kPositions> slots{};
  // The list is built by position and not by slot, so the states that come back can be drawn with
  // the same index.
  for (uint8_t p = 0; p < kPositions; ++p) slots[p] = &User().baseCamp.Analyses[order_[p].slot];
  // The special effect still counts at the exact time it ends.
  const auto states =
      agency_rules::PositionStates(slots, open, now <= building.SpecialEffectEndTime, now);
  for (uint8_t p = 0; p < kPositions; ++p) SetSlotInfo(p, states[p]);
}

// Redraws one position from nothing: old actions, groups and card are removed or hidden before the
// new state is shown. It can therefore be called for any change of state, and also again for the
// same state.
void CPanelIntelligenceAgency::SetSlotInfo(uint8_t position, uint8_t state) {
  if (position >= kPositions) return;
  states_[position] = state;
  engine::Node* lock = getChildByTag(kLockNode + position);
  engine::Node* slotNode = getChildByTag(kSlotNode + position);
  if (lock) lock->setVisible(state == agency_rules::kLocked);
  if (slotNode == nullptr) return;
  // The old countdown and animation stop before anything is drawn. Without this, a second redraw
  // while analysing would put another repeating action on the same sprite.
  StopAnalysisProgress(slotNode, position);
  slotNode->setVisible(state != agency_rules::kLocked);
  engine::Node* holders = slotNode->getChildByTag(kHolders);
  if (holders) holders->setVisible(state != agency_rules::kLocked);
  for (int group : {kWaitingGroup, kAnalysingGroup, kFinishedGroup, kEmptyGroup}) {
    Show(slotNode, group, false);
  }
  // Holders are tagged from 1, so position 0 has holder 1. The old card goes first, as
  // SetSlotUnitInfo adds a new one under the same tag.
  if (engine::Node* holder = holders ? holders->getChildByTag(position + 1) : nullptr) {
    holder->removeChildByTag(kCardTag);
  }
  if (state == agency_rules::kLocked || state == agency_rules::kEmpty) {
    // A slot emptied by a reset keeps no gauges of its last blueprint.
    slotNode->removeChildByTag(kStepGaugeTag);
    slotNode->removeChildByTag(kFailureGaugeTag);
  }
  // Set in both directions for each state, since this node is not among the groups hidden above.
  Show(slotNode, kFinishedExtra, state == agency_rules::kFinished);
  switch (state) {
    case agency_rules::kEmpty:
      Show(slotNode, kEmptyGroup, true);
      break;
    case agency_rules::kWaiting:
    case agency_rules::kAnalysing:
    case agency_rules::kFinished:
      Show(slotNode, state == agency_rules::kWaiting     ? kWaitingGroup
                     : state == agency_rules::kAnalysing ? kAnalysingGroup
                                                         : kFinishedGroup,
           true);
      SetSlotUnitInfo(slotNode, position);
      SetCurrentAnalysisInfo(slotNode, position);
      // This comes last because it may find the time already over and call SetSlotInfo again with
      // the finished state; drawing done after it would overwrite that result.
      if (state == agency_rules::kAnalysing) StartAnalysisProgress(slotNode, position);
      break;
    default:
      break;
  }
}

void CPanelIntelligenceAgency::SetSlotUnitInfo(engine::Node* slotNode, uint8_t position) {
  const uint16_t unitId = User().baseCamp.Analyses[order_[position].slot].BlueprintUnitID;
  const _sUnit_Spec_Data* spec = Loader().GetUnitSpecData(unitId);
  engine::Node* holder = FindByTagPath(slotNode, {kHolders, position + 1});
  // A unit the tables do not know gets no card, but its group, attempts and gauges are still
  // shown.
  if (spec == nullptr || holder == nullptr) return;
  CUnitCardLargeView* card = CUnitCardLargeView::create();
  if (card == nullptr) return;
  card->Update(unitId, spec->unitType, spec->nation, 1, spec->grade, 0, spec->supplyCost);
  card->setVisible(true);
  holder->addChild(card, 3, kCardTag);
  holder->setContentSize(card->getContentSize());
}

void CPanelIntelligenceAgency::SetCurrentAnalysisInfo(engine::Node* slotNode, uint8_t position) {
  const agency_rules::AnalysisSlot& slot = User().baseCamp.Analyses[order_[position].slot];
  SetLabelAt(slotNode, {kAttemptsLabel}, std::to_string(slot.AttemptsLeft));
  // The gauges are made anew on each redraw, so the old pair is removed first or they would pile
  // up under the same tags.
  slotNode->removeChildByTag(kStepGaugeTag);
  slotNode->removeChildByTag(kFailureGaugeTag);
  const _sUnit_Spec_Data* spec = Loader().GetUnitSpecData(slot.BlueprintUnitID);
  const _sIntelligenceAgencyData* agency = Agency();
  // A unit or table the data does not hold shows both gauges full.
  const agency_rules::Gauges gauges = spec && agency ? agency_rules::AnalysisGauges(
                                                           *agency, spec->grade, slot.FailureCount)
                                                     : agency_rules::Gauges{};
  constexpr const char* kCover = "image_common_gauge_gauge_analyze_cover.png";
  struct Made {
    const char* background;
    const char* bar;
    unsigned percent;
    int z, tag;
  };
  // Both gauges stand at the same point, the failures at depth 2 beneath the steps at depth 3.
  // Only the lower one is given the background image; the upper one takes the cover in its place.
  for (const Made& m : {Made{kCover, "image_common_gauge_gauge_analyze_bar_1.png", gauges.step, 3, kStepGaugeTag},
                        Made{"image_common_gauge_gauge_analyze_bg.png", "image_common_gauge_gauge_analyze_bar_2.png",
                             gauges.failures, 2, kFailureGaugeTag}}) {
    CGaugeBar* gauge = CGaugeBar::create(m.background, m.bar, kCover, false, nullptr, 0);
    if (gauge == nullptr) continue;
    gauge->initGauage(static_cast<float>(m.percent));
    gauge->setAnchorPoint(engine::Vec2(0, 1));
    gauge->setPosition(engine::Vec2(50, 49));
    slotNode->addChild(gauge, m.z, m.tag);
  }
}

void CPanelIntelligenceAgency::StartAnalysisProgress(engine::Node* slotNode, uint8_t position) {
  if (engine::Node* sprite = FindByTagPath(slotNode, {kAnalysingGroup, kProgressSprite})) {
    engine::Action* frames = engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(kFrameSeconds),
         engine::CallFunc::create([this, position] { NextProgressFrame(position); })}));
    if (frames) {
      // StopAnalysisProgress finds the animation by this tag; without it the sprite would go on
      // changing frames after the analysis ends.
      frames->setTag(kProgressActionTag);
      sprite->runAction(frames);
    }
  }
  // The label is written at once, as the timer first fires a second later and the old text would
  // show until then.
  SetAnalysisSlotInfo(position);
  // The call above may have moved the position to finished. Its countdown was stopped there, and
  // scheduling now would start it again.
  if (states_[position] == agency_rules::kAnalysing) {
    schedule(CountdownKey(position), [this, position](float) { SetAnalysisSlotInfo(position); },
             kCountdownSeconds);
  }
}

void CPanelIntelligenceAgency::StopAnalysisProgress(engine::Node* slotNode, uint8_t position) {
  // The countdown belongs to the panel and the animation to the sprite, so each is stopped
  // separately; the countdown stops even if the sprite is not found.
  unschedule(CountdownKey(position));
  if (engine::Node* sprite = FindByTagPath(slotNode, {kAnalysingGroup, kProgressSprite})) {
    sprite->stopActionByTag(kProgressActionTag);
  }
}

void CPanelIntelligenceAgency::NextProgressFrame(uint8_t position) {
  // Named once: the animation runs five times a second per analysis.
  static const std::array<std::string, kProgressFrames> kFrames = [] {
    std::array<std::string, kProgressFrames> names;
    for (unsigned i = 0; i < kProgressFrames; ++i) {
      names[i] = "image_basecamp_building_intelligenceagency_progress_animation_" + std::to_string(i) + ".png";
    }
    return names;
  }();
  SetFrameAt(this, {kSlotNode + position, kAnalysingGroup, kProgressSprite}, kFrames[frames_[position]]);
  // The remainder keeps the index within the five names: after 4 comes 0.
  frames_[position] = static_cast<uint8_t>((frames_[position] + 1) % kProgressFrames);
}

void CPanelIntelligenceAgency::SetAnalysisSlotInfo(uint8_t position) {
  const agency_rules::AnalysisSlot& slot = User().baseCamp.Analyses[order_[position].slot];
  // With an end time of 1000 and a clock at 940 the label shows 60 left; at 1000 nothing is left
  // and the position becomes finished. An end time of 0 means no end is set, and the position
  // stays as it is. The difference saturates, so extreme times cannot wrap to the other sign.
  const int64_t left = SaturatedDifference(slot.EndTime, ServerNow());
  if (left > 0) {
    SetLabelAt(this, {kSlotNode + position, kAnalysingGroup, kCountdownLabel},
               agency_rules::Countdown(left));
  } else if (slot.EndTime != 0) {
    SetSlotInfo(position, agency_rules::kFinished);  // stops the countdown
  }
}

void CPanelIntelligenceAgency::OnSlotSelected(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  const int tag = button ? button->getTag() : 0;
  // Tags run from 1 to the number of positions. A sender that is no node counts as 0 and is turned
  // away here, before its tag is used as an index.
  if (tag < 1 || tag > static_cast<int>(kPositions)) return;
  selectedPosition_ = static_cast<uint8_t>(tag - 1);
  // The slot is remembered and not just the position, because a sort may move it before the reply
  // or the popup's answer comes.
  User().agencySlot = order_[selectedPosition_].slot;
  CSceneBase* scene = GetSceneBase();
  switch (states_[selectedPosition_]) {
    case agency_rules::kFinished:
      // A finished analysis may add a unit, so it is completed only while the unit count is below
      // the number of slots; at 50 of 50 the notice opens and no request is sent.
      if (User().GetUnitCardCount() < User().GetNumofUnitSlot()) {
        SendGameRequest(&C2GS::Proxy::RQ_IntelligenceAgencyAnalyzeComplete, User().agencySlot);
      } else if (CPanelPopup* popup = OpenPopup(scene, CPanelPopup::ePopupStyle_Notice,
                                                UiText(kSlotsFullTitle), UiText(kSlotsFullText),
                                                nullptr, eSlotsFull, this)) {
        popup->setOpacity(kOpacity);
      }
      break;
    case agency_rules::kEmpty:
      // With no blueprint in stock the request is not sent. This notice has no handler, so its
      // closing starts nothing.
      if (User().resource.Amounts[_sUserResourceInfo::kBlueprints] != 0) {
        SendGameRequest(&C2GS::Proxy::RQ_IntelligenceAgencyOpenBluePrint, User().agencySlot);
      } else if (CPanelPopup* popup =
                     OpenPopup(scene, CPanelPopup::ePopupStyle_Notice, UiText(kNoticeTitle),
                               SystemText(kNoBlueprintText), nullptr, 0, nullptr)) {
        popup->setOpacity(kOpacity);
      }
      break;
    case agency_rules::kWaiting:
    // Both states open the same popup, which is told the state and the attempts left.
    case agency_rules::kAnalysing:
      OpenAnalysisPopup(selectedPosition_);
      break;
    default:
      break;
  }
}

void CPanelIntelligenceAgency::OnLockSlotClicked(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  const int tag = button ? button->getTag() : 0;
  std::string text;
  // Tags above 4 stand for the position opened by the special effect, which no building level
  // unlocks, so its text names no level.
  if (tag > 4) {
    text = SystemText(kEffectSlotText);
  } else {
    const _sIntelligenceAgencyData* agency = Agency();
    // A missing table or a negative tag gives level 0 in the text; the sign is tested before the
    // cast, which would turn -1 into a huge number.
    const unsigned level =
        agency && tag >= 0 ? agency_rules::LevelOpening(*agency, static_cast<unsigned>(tag)) : 0;
    text = FormatSystemText(kLockedText, {static_cast<int>(level)});
  }
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kNoticeTitle), text, nullptr,
            0, nullptr);
}

void CPanelIntelligenceAgency::OpenAnalysisPopup(uint8_t position) {
  CSceneBase* scene = GetSceneBase();
  const agency_rules::AnalysisSlot& slot = User().baseCamp.Analyses[order_[position].slot];
  CPanelAnalysisPopup* popup =
      scene ? CPanelAnalysisPopup::create(scene, position, states_[position], slot.BlueprintUnitID,
                                          slot.AttemptsLeft)
            : nullptr;
  // The old popup is removed only after the new one has been made, so a failed creation leaves
  // what was on screen. Sharing one tag keeps it to one analysis popup at a time.
  if (popup == nullptr) return;
  scene->removeChildByTag(CPanelAnalysisPopup::kTag);
  scene->addChild(popup, 0, CPanelAnalysisPopup::kTag);
}

// The replies have stored what they tell (the scene's reply handlers): the agency redraws.
void CPanelIntelligenceAgency::OpenedBluePrint(unsigned short unit, unsigned int blueprints) {
  SetBluePrintCount(blueprints);
  // Set before the request, because CallbackMethod ignores a finished download while this is 0,
  // and an answer arriving within the call would be lost.
  openedUnit_ = unit;
  const uint16_t types[] = {unit};
  art_.Request(types);  // its answer (9999) shows the blueprint
}

void CPanelIntelligenceAgency::UpdateBluePrintInfo() {
  // The opened slot moves with its grade: the popup names the position it will have.
  const uint8_t slot = User().agencySlot;
  RefreshAllSlot();
  // Looked up after the refresh, since the position known at the touch may now hold another slot.
  const int position = PositionOfSlot(slot);
  if (position >= 0) {
    selectedPosition_ = static_cast<uint8_t>(position);
    OpenAnalysisPopup(selectedPosition_);
  }
  // Cleared so that a later download answer does not open the popup again.
  openedUnit_ = 0;
}

void CPanelIntelligenceAgency::AnalyzeBluePrintStartComplete(unsigned char, long long) {
  const int position = PositionOfSlot(User().agencySlot);
  // The mark holds for one reply only. It is cleared even when no position is found, so a normal
  // analysis started later is not shown as finished at once.
  const bool advanced = advanced_;
  advanced_ = false;
  if (position >= 0) {
    // The blueprint is the same as before, so its grade and place do not change and redrawing this
    // one position is enough.
    SetSlotInfo(static_cast<uint8_t>(position),
                advanced ? agency_rules::kFinished : agency_rules::kAnalysing);
  }
}

void CPanelIntelligenceAgency::AnalyzeComplete(unsigned char result, const _sDBUnitInfo& unit,
                                               const _sUpgradeResourceInfo& resource) {
  CSceneBase* scene = GetSceneBase();
  const agency_rules::AnalysisSlot* slot = Slot(User().agencySlot);
  if (result == 0) {
    // The slot is not redrawn yet: that waits until this notice reports eSuccess, so the old card
    // stays behind the popups.
    if (CPanelPopup* popup = OpenPopup(scene, CPanelPopup::ePopupStyle_Notice, UiText(kSuccessTitle),
                                       UiText(kSuccessText), nullptr, eSuccess, this)) {
      popup->setOpacity(kOpacity);
    }
    const uint64_t ids[] = {unit.UnitDBID};
    if (auto* recruit = dynamic_cast<IPanelRecruitUnitPopup*>(
            OpenRegisteredPanel(scene, kRecruitUnitPopupTag))) {
      recruit->Present(ids, nullptr);
    }
    return;
  }
  // Results 1 to 3 are the failures the popup has styles for; a higher value is ignored, as it
  // would run past those styles.
  if (slot == nullptr || result > 3) return;
  // A slot the reply left with its blueprint had attempts left; one it emptied had none.
  if (slot->BlueprintUnitID != 0) {
    const _sUnit_Spec_Data* spec = Loader().GetUnitSpecData(slot->BlueprintUnitID);
    const _sIntelligenceAgencyData* agency = Agency();
    // Judged with the failure count the reply has stored. Without the unit's record or the agency
    // table the gauge is not shown as growing.
    const bool grows = spec && agency &&
                       agency_rules::FailureGaugeGrows(*agency, spec->grade, slot->FailureCount);
    if (auto* popup = scene ? CPanelPopupIntelligenceAgency::create(scene) : nullptr) {
      // Result 1 opens style eFailed1, and result 3 the style two after it. The popup's answer
      // comes back as eFailure, which sets the position to waiting.
      popup->OpenPopupPanel(static_cast<uint8_t>(CPanelPopupIntelligenceAgency::eFailed1 + result - 1),
                            UiText(kFailureTitle), eFailure, this, slot->AttemptsLeft, 0, grows,
                            &resource);
      scene->removeChildByTag(CPanelPopupIntelligenceAgency::kTag);
      scene->addChild(popup, 0, CPanelPopupIntelligenceAgency::kTag);
    }
    return;
  }
  if (CPanelPopup* popup = OpenPopup(scene, CPanelPopup::ePopupStyle_Notice, UiText(kFailureTitle),
                                     UiText(kNoAttemptsText), nullptr, eNoAttempts, this)) {
    popup->setOpacity(kOpacity);
  }
  // The emptied slot has lost its grade and may move, so all positions are sorted and redrawn, not
  // just this one.
  RefreshAllSlot();
}

// Called after a failure when the player asks to try again: it prices an advanced analysis for the
// slot's grade and offers it, or reports a lack of gold. The request itself is sent only from the
// eRetry answer.
void CPanelIntelligenceAgency::OfferRetry() {
  const agency_rules::AnalysisSlot* slot = Slot(User().agencySlot);
  const _sUnit_Spec_Data* spec = slot ? Loader().GetUnitSpecData(slot->BlueprintUnitID) : nullptr;
  const _sIntelligenceAgencyData* agency = Agency();
  const std::optional<agency_rules::AnalysisCosts> costs =
      spec && agency ? agency_rules::CostsOfGrade(*agency, spec->grade) : std::nullopt;
  if (!costs) return;  // a blueprint the tables do not price is not analysed again
  // The retry is free while the tutorial runs, so the gold test below passes even with no gold.
  const uint32_t cost = TutorialHook::IsRunning() ? 0 : costs->advancedGold;
  CSceneBase* scene = GetSceneBase();
  // Holding exactly the cost is enough.
  if (User().resource.Amounts[_sUserResourceInfo::kGold] < cost) {
    OpenGoldShortage(scene, eGoldShortage, this);
    return;
  }
  auto* popup = scene ? CPanelPopupIntelligenceAgency::create(scene) : nullptr;
  if (popup == nullptr) return;
  popup->OpenPopupPanel(CPanelPopupIntelligenceAgency::eAdvancedAnalysis, UiText(kRetryTitle),
                        eRetry, this, 0, cost, true, nullptr);
  // The popup stays open when OK is pressed; the next failure popup or retry offer removes it
  // through the shared tag.
  popup->SetCloseOnOk(false);
  scene->removeChildByTag(CPanelPopupIntelligenceAgency::kTag);
  scene->addChild(popup, 0, CPanelPopupIntelligenceAgency::kTag);
}

void CPanelIntelligenceAgency::OpenShop(uint8_t category) {
  // Opening the shop or closing may release the last other reference to this panel; this one keeps
  // it alive until the method returns.
  engine::RefPtr<CPanelIntelligenceAgency> keepAlive(this);
  OpenShopAt(GetSceneBase(), category, eBattleButton::Keep);
  Close();
}

void CPanelIntelligenceAgency::CallbackMethod(unsigned long id, void* data) {
  // Handled before data is looked at, as the code below reads it as an int, which holds only for
  // the answers of popups.
  if (id == CB_UPDATE_COMPLETE) {
    // An answer that comes when no opened blueprint is waiting is ignored.
    if (openedUnit_ != 0) UpdateBluePrintInfo();
    return;
  }
  // Missing data counts as 0, which none of the cases takes as consent; only 1 starts a request, a
  // retry offer or the shop.
  const int result = data ? *static_cast<int*>(data) : 0;
  switch (id) {
    case eRetry:
      if (result == 1) {
        SendGameRequest(&C2GS::Proxy::RQ_IntelligenceAgencyAnalyzeBluePrint, User().agencySlot,
                        uint8_t{1});
      }
      break;
    case eSuccess:
      RefreshAllSlot();
      TutorialHook::NextStepIfRunning(1);
      break;
    case eFailure: {
      const int position = PositionOfSlot(User().agencySlot);
      // The position goes back to waiting whatever the answer was, and before a new popup is
      // offered, so declining leaves it ready for another analysis.
      if (position >= 0) SetSlotInfo(static_cast<uint8_t>(position), agency_rules::kWaiting);
      if (result == 1) OfferRetry();
      break;
    }
    case eCreditShortage:
    case eGoldShortage:
      if (result == 1) OpenShop(id == eCreditShortage ? kCreditShop : kGoldShop);
      break;
    // The notices for full unit slots and for no attempts left end here: their closing needs no
    // further step.
    default:
      break;
  }
}
