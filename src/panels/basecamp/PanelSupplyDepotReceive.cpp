/*
 * Shows the contents of a supply box, counts down to the next one and collects those that are
 * ready. UpdateInfo fills the slots from the depot's level or its running special effect, while a
 * one-second timer lets UpdateRemainTime refresh the clock and the receive button.
 * ReceiveSupplyItem only sends the request; GetSupplies then stores the new totals, opens the
 * popup with the gains and restarts the countdown from the new collection time.
 */
#include "panels/basecamp/PanelSupplyDepotReceive.h"

#include <cstdio>
#include <iterator>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/BuildingRecords.h"
#include "engine/EngineLog.h"
#include "engine/LabelProtocol.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"
#include "panels/basecamp/PanelSupplyDepotPopup.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "protocol/C2GS.h"
#include "state/ServerClock.h"
#include "state/SupplyClock.h"
#include "state/UserInfoMgr.h"
#include "ui/NodeUtils.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kRoot = 1000, kContent = 1100, kReceive = 1200, kButton = 1201, kButtonLabel = 1202;
constexpr int kClock = 1110, kClockLabel = 1111, kBox = 1120, kAmount = 1121, kSlotLabel = 1126, kLock = 1131;
// Locks run from 1131 to 1135, one per slot; only the last three have a description.
constexpr int kFirstDescribedLock = 1133;
constexpr int kSlotFormat = 12301, kLockedText = 12304, kReadyFormat = 12317;  // UI texts
// Three consecutive ids each: titles 12318 to 12320, texts 12321 to 12323.
constexpr int kLockTitle = 12318, kLockText = 12321;                           // UI texts, + slot
constexpr unsigned long kReceivedPopup = 1;
const engine::Color3B kGrey{128, 128, 128};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
// What a new total adds to the held one; a smaller total (the server's word) adds nothing.
uint32_t Gain(uint32_t total, uint32_t held) { return total > held ? total - held : 0; }

int64_t SupplyTime() { return User().detail.Clocks[_sUserDetailInfo::kSupplyCollection]; }

void LogIgnored(unsigned slot, const _sUpgradeResourceInfo& record) {
  engine::engineLog("RS_SupplyDepotGetSupplies: slot %u (type %u, %u/%u) ignored", slot, unsigned(record.Category),
              unsigned(record.Kind), unsigned(record.Index));
}

}  // namespace

CPanelSupplyDepotReceive* CPanelSupplyDepotReceive::create(CSceneBase* scene) {
  auto* panel = new CPanelSupplyDepotReceive;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

CPanelSupplyDepotReceive::~CPanelSupplyDepotReceive() { OffSchedule(); }

bool CPanelSupplyDepotReceive::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  SetFullScreen(true);
  ignoreAnchorPointForPosition(false);
  content_ = FindByTagPath(this, {kRoot, kContent});
  receive_ = content_ ? content_->getChildByTag(kReceive) : nullptr;
  // Off until UpdateRemainTime, reached through CheckStartSchedule below, finds a ready box.
  // content_ and receive_ must be set before that call.
  if (auto* button = FindAs<engine::MenuItem>(receive_, {kButton})) button->setEnabled(false);
  UpdateInfo();
  CheckStartSchedule();
  return true;
}

void CPanelSupplyDepotReceive::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelSupplyDepotReceive::ReceiveSupplyItem));
  RegisterHandler(2, engine::menuSelector(&CPanelSupplyDepotReceive::DescriptionLockSlot));
}

// A running special effect replaces the level's box altogether. Levels count from 1, so level 3
// reads supply[2]; level 0 or one past the table gives null, which UpdateInfo shows as five empty
// slots.
const _sSupplyEntry* CPanelSupplyDepotReceive::BoxEntry(const _sSupplyDepotData& depot, uint8_t level,
                                                        bool effectRunning) {
  if (effectRunning) return &depot.specialSupply;
  if (level < 1 || level > std::size(depot.supply)) return nullptr;
  return &depot.supply[level - 1];
}

std::string CPanelSupplyDepotReceive::Countdown(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[16];
  // Whole hours are dropped: 3725 seconds are 62 minutes and 5 seconds and show as 02:05. Both
  // parts stay within two digits.
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

void CPanelSupplyDepotReceive::UpdateInfo() {
  const _sBuildingBasicInfo& building = User().baseCamp.Buildings[kDepot];
  const _sSupplyDepotData* depot = Data().GetBuildingSupplyDepotData();
  const _sSupplyEntry* entry =
      depot ? BoxEntry(*depot, building.Level, building.SpecialEffectEndTime > ServerNow()) : nullptr;
  amounts_[0] = entry ? entry->amount0 : 0;
  for (int i = 1; i < kSlots; ++i) amounts_[i] = entry ? entry->amounts[i - 1] : 0;
  engine::Node* box = content_ ? content_->getChildByTag(kBox) : nullptr;
  int empty = 0;
  for (int i = 0; i < kSlots; ++i) {
    SetLabelAt(box, {kAmount + i}, std::to_string(amounts_[i]));
    if (amounts_[i] == 0) ++empty;
  }
  for (int boxes = 5; boxes >= 3; --boxes) {
    // Writes slots 1 to 3 with the numbers 5, 4 and 3. It must run before the lock loop, which
    // replaces the label of a slot that is still locked.
    SetLabelAt(box, {kSlotLabel + 6 - boxes}, FormatUiText(kSlotFormat, {boxes}));
  }
  // Counts the zero amounts and treats the slots at the end as locked, so zeros are expected last:
  // {500, 10, 5, 0, 0} gives 3 open slots and locks slots 3 and 4.
  openSlots_ = static_cast<uint16_t>(kSlots - empty);
  for (int k = 0; k < kSlots; ++k) {
    if (k < openSlots_) {
      if (engine::Node* lock = box ? box->getChildByTag(kLock + k) : nullptr) lock->setVisible(false);
    } else {
      SetLabelAt(box, {kSlotLabel + k}, UiText(kLockedText), kGrey);
    }
  }
}

void CPanelSupplyDepotReceive::OnSchedule() {
  // The check keeps a running timer from being scheduled again.
  if (!IsCounting()) schedule(&CPanelSupplyDepotReceive::UpdateRemainTime, 1.0f);
}

void CPanelSupplyDepotReceive::OffSchedule() { unschedule(&CPanelSupplyDepotReceive::UpdateRemainTime); }

// With the maximum of boxes waiting there is nothing to count down, so the timer stops. The
// display is refreshed at once instead of a second later.
void CPanelSupplyDepotReceive::CheckStartSchedule() {
  if (supply_clock::ReadyCount(ServerNow(), SupplyTime()) >= supply_clock::kMaxBoxes) {
    OffSchedule();
  } else {
    OnSchedule();
  }
  UpdateRemainTime();
}

void CPanelSupplyDepotReceive::UpdateRemainTime(float) {
  auto* label = FindAs<engine::LabelProtocol>(content_, {kClock, kClockLabel});
  if (label == nullptr) return;
  const int64_t now = ServerNow();
  const int ready = supply_clock::ReadyCount(now, SupplyTime());
  if (ready >= supply_clock::kMaxBoxes) {
    // The timer ends itself here; GetSupplies starts it again through CheckStartSchedule once
    // boxes have been collected.
    OffSchedule();
    label->setString(Countdown(0));
  } else {
    label->setString(Countdown(SaturatedDifference(supply_clock::NextBoxTime(now, SupplyTime()), now)));
  }
  auto* button = FindAs<engine::MenuItem>(receive_, {kButton});
  engine::Node* buttonLabel = button ? button->getChildByTag(kButtonLabel) : nullptr;
  // One ready box is enough to collect, even while the clock still runs towards the next.
  if (button) button->setEnabled(ready > 0);
  if (buttonLabel) {
    buttonLabel->setVisible(ready > 0);
    if (ready > 0) SetLabelAt(button, {kButtonLabel}, FormatUiText(kReadyFormat, {ready}));
  }
}

void CPanelSupplyDepotReceive::ReceiveSupplyItem(engine::Ref*) {
  // Nothing changes locally yet; holdings and clock move only in GetSupplies.
  SendGameRequest(&C2GS::Proxy::RQ_SupplyDepotGetSupplies);
}

// The amounts passed in are new totals, not increases, so each gain is the difference from what is
// held: 120 held and a total of 150 show as 30. Slots without a usable record keep a gain of 0.
void CPanelSupplyDepotReceive::GetSupplies(uint32_t credit,
                                           const protocol::OrderedMap<unsigned short, _sUpgradeResourceInfo>& supplies,
                                           int64_t nextCollectionTime) {
  CUserInfoMgr& user = User();
  uint32_t kinds[kSlots] = {};
  uint32_t gains[kSlots] = {};
  // Must come before SetCredit, or the old amount would be gone and the gain would be 0.
  gains[0] = Gain(credit, user.resource.Amounts[_sUserResourceInfo::kCredit]);
  user.SetCredit(credit);
  for (const auto& [slot, record] : supplies) {
    // The bounds on Kind and Index keep the lookups in Counts within four categories of five
    // grades.
    const bool unit = record.Category == 1 && record.Kind < 4 && record.Index < 5;
    const bool building = record.Category == 0 && record.Index <= 1;
    // The slot indexes kinds and gains, so one past the fifth is logged and skipped while the
    // other records still apply.
    if (slot >= kSlots || !(unit || building)) {
      LogIgnored(slot, record);
      continue;
    }
    if (unit) {
      kinds[slot] = record.Kind;
      gains[slot] = Gain(record.Amount, user.unitUpgradeResource.Counts[record.Kind][record.Index]);
      user.SetUnitUpgradeResource(record.Kind, record.Index, record.Amount);
    } else {
      // A reference into the user info: the gain has to be taken before the total is written
      // through it.
      uint32_t& held = user.resource.Amounts[_sUserResourceInfo::kConstructionMaterial + record.Index];
      kinds[slot] = record.Index;
      gains[slot] = Gain(record.Amount, held);
      held = record.Amount;
    }
  }
  if (CPanelSupplyDepotPopup* popup = CPanelSupplyDepotPopup::create(GetSceneBase())) {
    popup->OpenReceiveResPopup(kReceivedPopup, this, kinds, gains);
    if (GetSceneBase()) GetSceneBase()->addChild(popup);
  } else {
    engine::engineLog("CPanelSupplyDepotReceive: no popup for the supplies received");
  }
  // Stored even if no popup could be made, and before CheckStartSchedule, which works out the
  // ready boxes from this clock.
  user.detail.Clocks[_sUserDetailInfo::kSupplyCollection] = nextCollectionTime;
  CheckStartSchedule();
}

bool CPanelSupplyDepotReceive::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
  if (!CKitPanel::ccTouchBegan(touch, event)) return false;
  engine::Node* box = content_ ? content_->getChildByTag(kBox) : nullptr;
  for (int tag = kFirstDescribedLock; box && tag <= kLock + kSlots - 1; ++tag) {
    engine::Node* lock = box->getChildByTag(tag);
    // Passes the lock itself as the sender, because DescriptionLockSlot reads the slot from its
    // tag.
    if (lock && IntersectPoint(lock, touch->getLocation())) DescriptionLockSlot(lock);
  }
  return true;
}

// Reached from control 2 and from ccTouchBegan, so the tag is checked again here. Lock 1134 gives
// slot 1, hence title 12319 and text 12322.
void CPanelSupplyDepotReceive::DescriptionLockSlot(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (node == nullptr || node->getTag() < kFirstDescribedLock || node->getTag() > kLock + kSlots - 1) return;
  const int slot = node->getTag() - kFirstDescribedLock;
  // Uses the parent's x rather than the lock's own, so locks under one parent open their
  // descriptions in the same column; only the height follows the lock.
  const float x = node->getParent() ? node->getParent()->getPositionX() : 0;
  OpenDescriptionAt(GetSceneBase(), UiText(kLockTitle + slot), UiText(kLockText + slot),
                    engine::Vec2(x, node->getPositionY() + 250));
}
