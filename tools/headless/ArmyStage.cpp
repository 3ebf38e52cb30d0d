/*
 * Plays a visit to the barracks one step per call, calling the panels' own handlers and moving
 * step_ on. A step that sends a request leaves its outcome to a following step, which compares the
 * user state with a value saved before the press; the lock check at the top of Step holds that
 * step back until the reply is in. The steps run open, buy, bought, reopen, rows, detail, next,
 * upgrade, upgraded, guide, done, which is not the order of the cases in the switch.
 */
#include "ArmyStage.h"

#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/TempDir.h"
#include "panels/army/PanelUnitDetailInfo.h"
#include "panels/army/PanelUnitList.h"
#include "panels/army/PanelUnitTypeInfoList.h"
#include "panels/army/PanelUnitUpgrade.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
std::string Number(long long value) { return std::to_string(value); }

// Looked up by tag on every use instead of being kept, as panels close and reopen between steps;
// null when the panel is not on the scene.
CPanelUnitList* Barracks(CBaseCampScene& camp) {
  return dynamic_cast<CPanelUnitList*>(camp.getChildByTag(CPanelUnitList::kTag));
}
CPanelUnitDetailInfo* Detail(CBaseCampScene& camp) {
  return dynamic_cast<CPanelUnitDetailInfo*>(camp.getChildByTag(IPanelUnitDetailInfo::kTag));
}
// Reads index 0, which the lines call slot 1. A unit without a record also gives 0, the same as a
// slot not yet upgraded.
uint8_t SlotStep(uint64_t unit) {
  const _sDBUnitInfo* record = User().GetUnitDBInfoByID(unit);
  return record ? record->UpgradeLevels[0] : 0;
}

}  // namespace

void CArmyStage::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeUnitRowArt(folder);
  test_support::writeUnitListLayout(folder);
  test_support::writeUnitDetailLayout(folder);
  test_support::writeUnitUpgradeLayout(folder);
  test_support::writeUnitUpgradePopupLayout(folder);
  test_support::writeMeterialAlretLayout(folder);
  test_support::writeRecruitUnitPopupLayout(folder);
  test_support::writeUnitTypeLayouts(folder);
}

// Returns true, Step's sign for an ended stage, so a case can leave with "return Fail(...)". The
// text kept here also makes later calls of Step end at once.
bool CArmyStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

// Names the steps that can last over many calls: Rows and Bought test a condition of their own,
// while Upgraded is held back by the lock in Step.
std::string CArmyStage::Waiting() const {
  switch (step_) {
    case eStep::Rows: return "waiting for the barracks' rows";
    case eStep::Upgraded: return "waiting for RS_UpgradeUnit";
    case eStep::Bought: return "waiting for RS_PurchaseUnitSlot";
    default: return "";
  }
}

bool CArmyStage::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  if (Locked()) return false;  // the last request's reply has not come yet
  switch (step_) {
    case eStep::Open:
    case eStep::Reopen:
      if (OpenRegisteredPanel(&camp, CPanelUnitList::kTag) == nullptr) return Fail("the barracks could not be opened");
      // Both openings share this case: the first leads to the purchase, the second to the rows
      // that hold units.
      step_ = step_ == eStep::Open ? eStep::Buy : eStep::Rows;
      return false;
    case eStep::Rows: {
      CPanelUnitList* list = Barracks(camp);
      if (list == nullptr) return Fail("the barracks closed");
      if (list->GetRows().empty() || list->GetRows().front()->GetCard() == nullptr) {
        return false;  // the units' art is on its way (the stage's time limit applies)
      }
      list->OnUnitItemSelected(list->GetRows().front());
      unit_ = list->GetSelectedUnit();
      if (unit_ == 0) return Fail("no unit selected");
      Note("barracks of " + Number(list->GetRows().size()) + " rows, unit " + Number(unit_) + " selected");
      step_ = eStep::Detail;
      return false;
    }
    case eStep::Detail: {
      Barracks(camp)->OnOpenUnitDetailInfo(nullptr);
      CPanelUnitDetailInfo* detail = Detail(camp);
      if (detail == nullptr || detail->GetUnit().UnitDBID != unit_) return Fail("the unit detail did not open");
      Note("detail of unit " + Number(unit_));
      step_ = eStep::Next;
      return false;
    }
    case eStep::Next: {
      CPanelUnitDetailInfo* detail = Detail(camp);
      if (detail == nullptr) return Fail("the unit detail closed");
      detail->OnNext(nullptr);
      const uint64_t next = detail->GetUnit().UnitDBID;
      // Two things must hold: the detail shows another unit, and the barracks' selection has moved
      // to the same one.
      if (next == unit_ || Barracks(camp)->GetSelectedUnit() != next) return Fail("the detail did not step");
      Note("stepped to unit " + Number(next));
      unit_ = next;
      step_ = eStep::Upgrade;
      return false;
    }
    case eStep::Upgrade: {
      CPanelUnitDetailInfo* detail = Detail(camp);
      if (detail == nullptr) return Fail("the unit detail closed");
      detail->OnSelectUpgrade(FindByTagPath(detail, {1000, 1200, 1222, 1}));
      auto* upgrade = dynamic_cast<CPanelUnitUpgrade*>(camp.getChildByTag(CPanelUnitDetailInfo::kUpgradePanelTag));
      if (upgrade == nullptr) return Fail("the upgrade of slot 1 did not open");
      // Saved before the request, since Upgraded can tell success only by comparing the step then
      // and now.
      upgradeStep_ = SlotStep(unit_);
      upgrade->OnStartUpgrade(nullptr);
      // A request takes the lock, so a free session right after the press means nothing was sent.
      // Without this check Upgraded would report a failed upgrade that was never tried.
      if (!Locked()) return Fail("the upgrade was not sent");
      step_ = eStep::Upgraded;
      return false;
    }
    case eStep::Upgraded: {
      // An unchanged step does not fail the stage: 2 -> 3 is noted as upgraded, 2 -> 2 as not
      // upgraded this time, and both go on to the guide.
      const uint8_t now = SlotStep(unit_);
      Note("slot 1 of unit " + Number(unit_) + (now > upgradeStep_ ? " upgraded" : " not upgraded this time") +
           ", step " + Number(upgradeStep_) + " -> " + Number(now));
      if (auto* upgrade = camp.getChildByTag(CPanelUnitDetailInfo::kUpgradePanelTag)) upgrade->removeFromParent();
      if (CPanelUnitDetailInfo* detail = Detail(camp)) detail->Close();
      if (CPanelUnitList* list = Barracks(camp)) list->Close();
      step_ = eStep::Guide;
      return false;
    }
    case eStep::Buy: {
      CPanelUnitList* list = Barracks(camp);
      if (list == nullptr) return Fail("the barracks closed");
      purchases_ = User().vip.UnitSlotPurchases;
      gold_ = User().resource.Amounts[_sUserResourceInfo::kGold];
      list->OnPurchaseExtendUnitListItem(nullptr);  // the question is answered OK by the run
      step_ = eStep::Bought;
      return false;
    }
    case eStep::Bought: {
      // The lock alone is not enough here: until the question is answered no request is out and
      // the session is free. The changed purchase count shows that the reply was applied.
      if (User().vip.UnitSlotPurchases == purchases_) return false;
      CPanelUnitList* list = Barracks(camp);
      if (list == nullptr || list->GetRows().size() != User().GetNumofUnitSlot()) return Fail("the rows missed the slots");
      Note("five slots bought for " + Number(gold_ - User().resource.Amounts[_sUserResourceInfo::kGold]) +
           " gold, " + Number(list->GetRows().size()) + " rows");
      // Opened again as the button does: the rows take the units the new slots hold.
      list->Close();
      step_ = eStep::Reopen;
      return false;
    }
    case eStep::Guide: {
      auto* guide = dynamic_cast<CPanelUnitTypeInfoList*>(OpenRegisteredPanel(&camp, CPanelUnitTypeInfoList::kTag));
      if (guide == nullptr) return Fail("the unit type guide could not be opened");
      int shown = 0;
      for (int tag = 1; tag <= 12; ++tag) {
        auto* item = dynamic_cast<CPanelUnitTypeInfoList::CUnitTypeInfoItem*>(FindByTagPath(guide, {1000, 1200, 1220, tag}));
        // Adds 1 for an item found with a sub type of 0 or more; a missing item or a negative sub
        // type adds nothing. Twelve items with two negative ones give 10.
        shown += item && item->GetSubType() >= 0;
      }
      Note("unit type guide showing " + Number(shown) + " sub types");
      guide->Close();
      step_ = eStep::Done;
      return true;
    }
    case eStep::Done: return true;
  }
  return true;
}
