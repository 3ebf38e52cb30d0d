/*
 * Walks one player through the unit panels in a fixed order: main unit change, enhancement, limit
 * raise, sale, museum reward and season list. Step runs one state per call and returns true only
 * when the script is finished or a check has failed; false asks for another call. It waits in
 * three ways: for the network lock to clear, for rows to appear, and for a panel's own steps to
 * finish playing. Each section closes its panel before the next one opens, and credit or
 * experience is noted before a request so that the change can be reported afterwards.
 */
#include "ArmyFeedStage.h"

#include "StageNodes.h"

#include <vector>

#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/MockPlayer.h"
#include "devserver/TempDir.h"
#include "engine/MenuItem.h"
#include "panels/army/PanelBaseUnitSelect.h"
#include "panels/army/PanelEnhance.h"
#include "panels/army/PanelLimitRaise.h"
#include "panels/army/PanelMainUnitChange.h"
#include "panels/army/PanelMeterialUnitSelect.h"
#include "panels/army/PanelMuseum.h"
#include "panels/army/PanelPopupBarracks.h"
#include "panels/army/PanelUnitDetailInfo.h"
#include "panels/army/PanelUnitSell.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

using devserver::kFeedMaterialUnits;
using stage_nodes::Last;
using stage_nodes::Tagged;
using devserver::kFeedTwinUnit;
// Ids of units the player must own from the start. They have to differ from the feed and sale
// units, which are used up along the way.
constexpr uint64_t kNewMainUnit = 3, kEnhancedUnit = 1, kRaisedUnit = 2;
constexpr uint8_t kRewarded = CPanelMuseum::eRewarded;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
std::string Number(long long value) { return std::to_string(value); }
uint32_t Credit() { return User().resource.Amounts[_sUserResourceInfo::kCredit]; }
// Ownership is judged by whether a card is found, which is how the script sees that a unit was
// consumed or sold.
bool Owned(uint64_t unit) { return User().GetUnitCardByDBID(unit) != nullptr; }

// Touches the row of the unit as the player does; false while its row (or its art) is not there.
bool Touch(CUnitSelectList& list, uint64_t unit) {
  for (CUnitMenuItem* row : list.GetRows()) {
    // A row can exist before its card does, so it is skipped until then and the caller tries again
    // on a later Step.
    if (row->GetCard() && row->GetCard()->GetDBInfo().UnitDBID == unit) {
      list.OnUnitItemSelected(row);
      return true;
    }
  }
  return false;
}

std::vector<uint16_t> Kinds(const CMuseumCardList& book) {
  // Returns a copy of the kinds in row order, leaving out rows without a card. The season check
  // relies on the copy, because it switches the list between its two readings.
  std::vector<uint16_t> kinds;
  for (const CMuseumMenuItem* row : book.GetRows()) {
    if (row->GetCard()) kinds.push_back(row->GetCard()->GetDBInfo().SpecID);
  }
  return kinds;
}

bool Lists(const std::vector<uint16_t>& kinds, uint16_t kind) {
  for (uint16_t listed : kinds) {
    if (listed == kind) return true;
  }
  return false;
}

}  // namespace

// Covers the unit lists, the barracks popup, the feed panels and the unit books. It has to run
// before Step opens a panel that reads these layouts.
void CArmyFeedStage::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeUnitPickLayouts(folder);
  test_support::writeBarracksPopupLayout(folder);
  test_support::writeUnitFeedLayouts(folder);
  test_support::writeUnitBookLayouts(folder);
}

bool CArmyFeedStage::Fail(const std::string& why) {
  // The true returned here is Step's "ended" result, and a non-empty reason stops the following
  // calls before they touch a panel.
  failure_ = why;
  return true;
}

std::string CArmyFeedStage::Waiting() const {
  // Steps that share a text wait for the same thing. Those that fall to the default act as soon as
  // the lock is free, so they have nothing to name.
  switch (step_) {
    case eStep::MainChoose:
    case eStep::EnhanceBase:
    case eStep::EnhanceMaterials:
    case eStep::RaiseBase:
    case eStep::RaiseMaterial:
    case eStep::SellChoose: return "waiting for a list's rows";
    case eStep::MainChanged: return "waiting for RS_ChangeMainUnit";
    case eStep::EnhanceSent:
    case eStep::Enhanced: return "waiting for RS_EnhanceUnit and its steps";
    case eStep::RaiseSent:
    case eStep::Raised: return "waiting for RS_LimitRaiseUnit and its steps";
    case eStep::Sold: return "waiting for RS_SellUnit";
    case eStep::MuseumKind: return "waiting for the museum's kinds";
    case eStep::MuseumClaim: return "waiting for the museum kind's detail";
    case eStep::MuseumClaimed: return "waiting for RS_MuseumReward";
    case eStep::SeasonSwitch: return "waiting for the season list's switch";
    default: return "";
  }
}

bool CArmyFeedStage::Open(CBaseCampScene& camp, int tag, const char* what, eStep next) {
  // On failure the step stays where it was. On success the false can be returned straight from
  // Step, which makes this fit as the last statement of a section that hands over to the next
  // panel.
  if (OpenRegisteredPanel(&camp, tag) == nullptr) return Fail(std::string("the ") + what + " could not be opened");
  step_ = next;
  return false;
}

bool CArmyFeedStage::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  // Because of this line, each state below starts with no request under way, and a state entered
  // after a request may take the reply as handled.
  if (Locked()) return false;  // the last request's reply has not come yet
  switch (step_) {
    case eStep::MainOpen: {
      // The player information's main unit button puts the change in its place.
      auto* info = dynamic_cast<CPanelPlayerInfo*>(OpenRegisteredPanel(&camp, CPanelPlayerInfo::kTag));
      if (info == nullptr) return Fail("the player information could not be opened");
      step_ = eStep::MainInfo;  // once what it asks for (a clan member's clan) has come
      return false;
    }
    case eStep::MainInfo: {
      auto* info = Tagged<CPanelPlayerInfo>(camp, CPanelPlayerInfo::kTag);
      if (info == nullptr) return Fail("the player information closed");
      info->OnMainUnitChange(nullptr);
      step_ = eStep::MainChoose;
      return false;
    }
    case eStep::MainChoose: {
      // The change panel is required at once, but its rows may come later: a missing panel fails,
      // a missing row only waits.
      auto* change = Tagged<CPanelMainUnitChange>(camp, IPanelMainUnitChange::kTag);
      if (change == nullptr) return Fail("the main unit change did not open");
      if (!Touch(*change, kNewMainUnit)) return false;
      change->OnMainUnitChange(nullptr);  // its question is answered OK by the run
      step_ = eStep::MainChanged;
      return false;
    }
    case eStep::MainChanged: {
      // The profile is the proof of the change. It is polled instead of failing, since the
      // question may still be unanswered and the request not yet sent.
      if (User().basic.Profile.MainUnitDBID != kNewMainUnit) return false;
      auto* info = Tagged<CPanelPlayerInfo>(camp, CPanelPlayerInfo::kTag);
      // The change panel took the place of the player information, so success means both that the
      // information is there again and that the change has gone.
      if (info == nullptr || Tagged<CPanelMainUnitChange>(camp, IPanelMainUnitChange::kTag)) {
        return Fail("the player information did not come back");
      }
      Note("main unit 1 -> " + Number(kNewMainUnit) + ", the player information back");
      info->Close();
      step_ = eStep::EnhanceOpen;
      return false;
    }
    case eStep::EnhanceOpen: {
      // Open has already moved on to EnhanceBase, so the list requested by the next line is looked
      // for on the following call. The panel is used unchecked because a failed opening has
      // returned by then.
      if (Open(camp, IPanelEnhance::kTag, "enhancement", eStep::EnhanceBase)) return true;
      Tagged<CPanelEnhance>(camp, IPanelEnhance::kTag)->OnBaseUnitSelect(nullptr);
      return false;
    }
    // Enhancement and limit raise pick their base in the same way; raise selects the list, unit,
    // frame and following step.
    case eStep::EnhanceBase:
    case eStep::RaiseBase: {
      const bool raise = step_ == eStep::RaiseBase;
      CPanelBaseUnitSelect* list = raise ? Last<CPanelLimitRaiseBaseUnitSelect>(camp) : Last<CPanelBaseUnitSelect>(camp);
      if (list == nullptr) return Fail("the base list did not open");
      if (!Touch(*list, raise ? kRaisedUnit : kEnhancedUnit)) return false;
      list->OnConfirm(nullptr);
      // The cast gives both branches one common type, the frame shared by the two feed panels.
      CUnitFeedFrame* frame = raise ? static_cast<CUnitFeedFrame*>(Tagged<CPanelLimitRaise>(camp, IPanelLimitRaise::kTag))
                                    : Tagged<CPanelEnhance>(camp, IPanelEnhance::kTag);
      // Confirming the list should hand the unit to the frame. This is checked before the
      // materials are requested, as they are chosen for that base.
      if (frame == nullptr || frame->GetBase() != (raise ? kRaisedUnit : kEnhancedUnit)) return Fail("the base was not taken");
      frame->OnMeterialUnitSelect(nullptr);
      step_ = raise ? eStep::RaiseMaterial : eStep::EnhanceMaterials;
      return false;
    }
    case eStep::EnhanceMaterials: {
      auto* list = Last<CPanelMeterialUnitSelect>(camp);
      if (list == nullptr) return Fail("the material list did not open");
      // The number chosen so far tells where to resume. With both rows present the count goes from
      // 0 to 1 to 2 in one call; if the second row is late, the next call finds 1 and does not
      // touch the first again.
      if (list->GetChosen().empty() && !Touch(*list, kFeedMaterialUnits[0])) return false;
      if (list->GetChosen().size() == 1 && !Touch(*list, kFeedMaterialUnits[1])) return false;
      if (list->GetChosen().size() != 2) return Fail("the materials were not taken");
      list->OnConfirm(nullptr);
      auto* panel = Tagged<CPanelEnhance>(camp, IPanelEnhance::kTag);
      if (panel == nullptr || panel->GetMaterials().size() != 2) return Fail("the enhancement lost its materials");
      // Both values are read before the confirmation, since the reply changes them and the
      // Enhanced step reports the difference.
      credit_ = Credit();
      experience_ = User().GetUnitCardByDBID(kEnhancedUnit)->GetDBInfo().Experience;
      Note("unit " + Number(kEnhancedUnit) + " with units " + Number(kFeedMaterialUnits[0]) + " and " +
           Number(kFeedMaterialUnits[1]) + ": +" + Number(panel->GetExperience()) + " experience for " +
           Number(panel->GetCredit()) + " credit");
      panel->OnConfirm(nullptr);
      step_ = eStep::EnhanceSent;
      return false;
    }
    case eStep::EnhanceSent:
    case eStep::RaiseSent: {
      const bool raise = step_ == eStep::RaiseSent;
      // The lock is free at this point, so a feed that went out has been answered and its material
      // is gone. A material still owned means the request never left.
      if (!Locked() && (raise ? Owned(kFeedTwinUnit) : Owned(kFeedMaterialUnits[0]))) return Fail("the feed was not sent");
      step_ = raise ? eStep::Raised : eStep::Enhanced;
      return false;
    }
    case eStep::Enhanced: {
      auto* panel = Tagged<CPanelEnhance>(camp, IPanelEnhance::kTag);
      if (panel == nullptr) return Fail("the enhancement closed");
      // Step 0 is the panel at rest. The reply comes before the animation ends, and closing the
      // panel earlier would cut that off.
      if (panel->GetStep() != 0) return false;  // its steps still play
      if (Owned(kFeedMaterialUnits[0]) || Owned(kFeedMaterialUnits[1])) return Fail("the materials were kept");
      const uint32_t now = User().GetUnitCardByDBID(kEnhancedUnit)->GetDBInfo().Experience;
      Note("unit " + Number(kEnhancedUnit) + " enhanced, experience " + Number(experience_) + " -> " + Number(now) +
           ", credit -" + Number(credit_ - Credit()) + ", materials gone");
      panel->Close();
      // The limit raise opens in this call, but its base list is requested only in RaiseOpen,
      // after another pass through the lock check.
      return Open(camp, IPanelLimitRaise::kTag, "limit raise", eStep::RaiseOpen);
    }
    case eStep::RaiseOpen: {
      Tagged<CPanelLimitRaise>(camp, IPanelLimitRaise::kTag)->OnBaseUnitSelect(nullptr);
      step_ = eStep::RaiseBase;
      return false;
    }
    case eStep::RaiseMaterial: {
      auto* list = Last<CPanelLimitRaiseMaterialUnitSelect>(camp);
      if (list == nullptr) return Fail("the limit raise's material list did not open");
      if (list->GetChosen().empty() && !Touch(*list, kFeedTwinUnit)) return false;
      // Unlike the enhancement, this feed takes a single unit, the twin, so any other count fails.
      if (list->GetChosen().size() != 1) return Fail("the twin was not taken");
      list->OnConfirm(nullptr);
      auto* panel = Tagged<CPanelLimitRaise>(camp, IPanelLimitRaise::kTag);
      if (panel == nullptr || panel->GetMaterials().size() != 1) return Fail("the limit raise lost its material");
      Note("unit " + Number(kRaisedUnit) + " with its twin " + Number(kFeedTwinUnit) + ": " +
           Number(panel->GetPoints()) + " point, " + Number(panel->GetSteps()) + " step for " +
           Number(panel->GetCost()) + " credit");
      panel->OnConfirm(nullptr);
      step_ = eStep::RaiseSent;
      return false;
    }
    // The effect does not have to end by itself: while its modal exists, each call touches it
    // once, and the step is read afterwards. Several calls may be needed before the panel is at
    // rest.
    case eStep::Raised: {
      auto* panel = Tagged<CPanelLimitRaise>(camp, IPanelLimitRaise::kTag);
      if (panel == nullptr) return Fail("the limit raise closed");
      if (panel->getChildByTag(CPanelLimitRaise::kModalTag)) {
        int touched = 1;  // a touch on the step effect's modal ends it
        panel->CallbackMethod(CPanelLimitRaise::eModalTouched, &touched);
      }
      if (panel->GetStep() != 0) return false;
      // The new value is read from the unit's card. A twin that was kept shows up in the text but
      // does not fail the stage.
      Note("unit " + Number(kRaisedUnit) + " limit raise 0 -> " +
           Number(User().GetUnitCardByDBID(kRaisedUnit)->GetDBInfo().LimitRaise) +
           (Owned(kFeedTwinUnit) ? ", the twin kept" : ", the twin gone"));
      panel->Close();
      return Open(camp, IPanelUnitSell::kTag, "sale", eStep::SellChoose);
    }
    case eStep::SellChoose: {
      auto* sale = Tagged<CPanelUnitSell>(camp, IPanelUnitSell::kTag);
      if (sale == nullptr) return Fail("the sale closed");
      if (!Touch(*sale, devserver::kFeedSaleUnit)) return false;
      // Exactly one unit may be in the sell list, or the credit reported later would not belong to
      // it alone.
      if (sale->GetSellList().size() != 1) return Fail("the unit for sale was not taken");
      credit_ = Credit();
      sale->OnSell(nullptr);
      step_ = eStep::SellConfirm;
      return false;
    }
    case eStep::SellConfirm: {
      // The confirmation with the total; grade 4 asks nothing before it.
      auto* confirm = Last<CPanelPopupBarracks>(camp);
      if (confirm == nullptr) return Fail("the sale asked nothing");
      confirm->OnOk(nullptr);
      step_ = eStep::Sold;
      return false;
    }
    case eStep::Sold: {
      // The unit's disappearance marks the sale as done; only then is the panel's list expected to
      // be empty.
      if (Owned(devserver::kFeedSaleUnit)) return false;
      auto* sale = Tagged<CPanelUnitSell>(camp, IPanelUnitSell::kTag);
      if (sale == nullptr || !sale->GetSellList().empty()) return Fail("the sale kept its choice");
      Note("unit " + Number(devserver::kFeedSaleUnit) + " sold, credit +" + Number(Credit() - credit_));
      sale->Close();
      return Open(camp, IPanelMuseum::kTag, "museum", eStep::MuseumKind);
    }
    case eStep::MuseumKind: {
      auto* museum = Tagged<CPanelMuseum>(camp, IPanelMuseum::kTag);
      if (museum == nullptr) return Fail("the museum closed");
      for (CMuseumMenuItem* row : museum->GetRows()) {
        // Rows appear as they load, so the search repeats on each call, and the step moves on only
        // once the wanted kind has been touched.
        if (row->GetCard() && row->GetCard()->GetDBInfo().SpecID == devserver::kFeedMuseumKind) {
          museum->OnUnitSelected(row);  // the kind's detail once its art is there
          step_ = eStep::MuseumClaim;
        }
      }
      return false;
    }
    case eStep::MuseumClaim: {
      auto* detail = Tagged<CPanelUnitDetailInfo>(camp, IPanelUnitDetailInfo::kTag);
      // The detail is opened by the row's touch but may arrive later, so its absence means waiting
      // here and not failure.
      if (detail == nullptr) return false;
      gold_ = User().resource.Amounts[_sUserResourceInfo::kGold];
      detail->OnMuseumMaxLevelReward(nullptr);
      if (!Locked()) return Fail("the museum reward was not asked");
      step_ = eStep::MuseumClaimed;
      return false;
    }
    case eStep::MuseumClaimed: {
      // The reply has been handled by now, so a state other than rewarded is final and fails
      // without waiting.
      if (User().GetMuseumUnitState(devserver::kFeedMuseumKind) != kRewarded) return Fail("the reward was not stored");
      auto* museum = Tagged<CPanelMuseum>(camp, IPanelMuseum::kTag);
      if (museum == nullptr) return Fail("the museum closed");
      const CMuseumMenuItem* row = museum->GetSelectedRow();
      Note("museum kind " + Number(devserver::kFeedMuseumKind) + " rewarded" +
           (row && row->GetCard() && row->GetCard()->GetDBInfo().SpecID == devserver::kFeedMuseumKind
                ? ", its row marked"
                : "") +
           (Tagged<CPanelUnitDetailInfo>(camp, IPanelUnitDetailInfo::kTag) ? ", its detail open again" : ""));
      // The detail may or may not have been opened again after the reward, so it is closed only if
      // found, and before the museum beneath it.
      if (auto* detail = Tagged<CPanelUnitDetailInfo>(camp, IPanelUnitDetailInfo::kTag)) detail->Close();
      museum->Close();
      return Open(camp, CPanelSeasonUnitList::kTag, "season list", eStep::SeasonSwitch);
    }
    case eStep::SeasonSwitch: {
      auto* season = Tagged<CPanelSeasonUnitList>(camp, CPanelSeasonUnitList::kTag);
      if (season == nullptr) return Fail("the season list closed");
      if (!season->IsSwitchEnabled()) return false;  // it rests for a second
      // The normal kinds must be collected before the switch, because the same panel then shows
      // the bonus list.
      const std::vector<uint16_t> normal = Kinds(*season);
      season->OnSwitchList(FindByTagPath(season, {2000, 2100, 1}));
      if (season->GetListKind() != 1) return Fail("the season list did not switch");
      const std::vector<uint16_t> bonus = Kinds(*season);
      // Kind 1 serves as the sample: the text says "in both" only if each list contains it, and a
      // miss is reported without failing.
      Note("season list of " + Number(normal.size()) + " kinds, its bonus list of " + Number(bonus.size()) +
           (Lists(normal, 1) && Lists(bonus, 1) ? ", kind 1 in both" : ", no kind in both"));
      season->Close();
      step_ = eStep::Done;
      return true;
    }
    case eStep::Done: return true;
  }
  return true;
}
