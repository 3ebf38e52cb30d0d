/*
 * Plays a fixed sequence of touches on the agency and then the lab, driving the real panels and
 * checking the user state the replies leave behind. Step is a state machine to be called again
 * until it returns true: each call does at most one state's work, and nothing happens while a
 * request holds the network lock. Panels are looked up anew on each call, so only step_, the slot
 * and the amounts noted before a payment carry over between calls. The layouts from Prepare have
 * to exist before the first panel opens.
 */
#include "AgencyLabStage.h"

#include <vector>

#include "StageNodes.h"
#include "app/BaseCampPanels.h"
#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/MockPlayer.h"
#include "devserver/TempDir.h"
#include "panels/army/PanelAnalysisPopup.h"
#include "panels/army/PanelIntelligenceAgency.h"
#include "panels/army/PanelPopupIntelligenceAgency.h"
#include "panels/army/PanelRecruitUnitPopup.h"
#include "panels/army/PanelResearchMeterialSelect.h"
#include "panels/army/PanelResearchResult.h"
#include "panels/army/PanelResearchUnit.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

using stage_nodes::Tagged;
using Agency = CPanelIntelligenceAgency;
using Select = CPanelResearchMeterialSelect;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
// The lock serves two purposes: it holds Step back until a reply has come, and right after a touch
// it proves that a request was really sent.
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
std::string Number(long long value) { return std::to_string(value); }
uint32_t Amount(int kind) { return User().resource.Amounts[kind]; }
// A reference into the live state, so reading the same slot after a reply shows the new values.
const _sUserBaseCampInfo::AnalysisSlot& Analysis(uint8_t slot) { return User().baseCamp.Analyses[slot]; }

// Chooses the unit's row of the open material selection and confirms; false while its rows
// (their art) are on their way.
bool ChooseMaterial(CBaseCampScene& camp, uint64_t unit) {
  auto* select = Tagged<Select>(camp, Select::kTag);
  CUnitMenuItem* row = select ? FindItemByDBID(select->GetRows(), unit) : nullptr;
  // A missing selection panel and a missing row look the same here: nothing is touched, and the
  // next Step tries again.
  if (row == nullptr) return false;
  select->OnUnitItemSelected(row);
  select->OnConfirm(nullptr);
  return true;
}

}  // namespace

void CAgencyLabStage::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeIntelligenceAgencyLayout(folder);
  test_support::writeAnalysisPopupLayout(folder);
  test_support::writeIntelligenceAgencyPopupLayout(folder);
  test_support::writeResearchLayouts(folder);
}

// Returns true, the "stage ended" result of Step, so a check can record its reason and leave in
// one statement. The stored reason also makes later Step calls end at once.
bool CAgencyLabStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

// A step is named after what was last done, so the text tells what has to follow it: Analysed
// means the request is out and its result is awaited. Steps that act without waiting give an empty
// text.
std::string CAgencyLabStage::Waiting() const {
  switch (step_) {
    case eStep::Opened: return "waiting for the blueprint's analysis popup";
    case eStep::Analysed: case eStep::Retried: return "waiting for RS_IntelligenceAgencyAnalyzeBluePrint";
    case eStep::Failed: case eStep::Collected: return "waiting for RS_IntelligenceAgencyAnalyzeComplete";
    case eStep::AgencyBelt: case eStep::LabBelt: return "waiting for the recruit popup to run out";
    case eStep::MainRows: case eStep::SubRows: return "waiting for the material selection's rows";
    case eStep::Researched: case eStep::RetriedResult: return "waiting for the research result";
    default: return "";
  }
}

// Serves both to open the blueprint and to collect a finished analysis, as the position's state
// decides what the touch means. It returns false on success, so Step can return its result
// directly.
bool CAgencyLabStage::TouchFirstPosition(CBaseCampScene& camp) {
  auto* agency = Tagged<Agency>(camp, Agency::kTag);
  if (agency == nullptr) return Fail("the agency closed");
  agency->OnSlotSelected(FindByTagPath(agency, {301, 1000, 1}));
  return false;
}

bool CAgencyLabStage::RunBeltOut(CBaseCampScene& camp) {
  // One skip is given per call, and the popup's absence is the only sign of the end. Callers
  // therefore have to stay in their step until this returns true.
  auto* belt = Tagged<CPanelRecruitUnitPopup>(camp, kRecruitUnitPopupTag);
  if (belt == nullptr) return true;
  belt->SkipButtonClicked(nullptr);
  return false;
}

bool CAgencyLabStage::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  if (Locked()) return false;  // the last request's reply has not come yet
  // Either pointer may be null here, and each state checks the one it needs. They show the panels
  // as they were before this call's touches, so a popup opened further down has to be looked up
  // again.
  auto* agency = Tagged<Agency>(camp, Agency::kTag);
  auto* popup = Tagged<CPanelPopupIntelligenceAgency>(camp, CPanelPopupIntelligenceAgency::kTag);
  switch (step_) {
    case eStep::OpenAgency: {
      agency = dynamic_cast<Agency*>(OpenRegisteredPanel(&camp, Agency::kTag));
      if (agency == nullptr) return Fail("the agency could not be opened");
      // State 2 is the empty slot the script starts from. Without this check, a slot already in
      // use would make the later comparisons meaningless.
      if (agency->GetPositionState(0) != 2) return Fail("the first position is not an empty slot");
      // A position on screen is not its slot number, so the slot is remembered for reading the
      // analysis data later.
      slot_ = agency->GetPositionSlot(0);
      step_ = eStep::Opened;
      return TouchFirstPosition(camp);
    }
    case eStep::Opened: {
      auto* analysis = Tagged<CPanelAnalysisPopup>(camp, CPanelAnalysisPopup::kTag);
      if (analysis == nullptr) return false;  // the blueprint's art is on its way
      Note("blueprint of unit " + Number(Analysis(slot_).BlueprintUnitID) + " opened in slot " + Number(slot_) +
           ", blueprints left " + Number(Amount(_sUserResourceInfo::kBlueprints)));
      // Taken before the confirmation pays, so that the next step can report the difference as the
      // price.
      gold_ = Amount(_sUserResourceInfo::kGold);
      analysis->OnAnalysisAdvanced(nullptr);
      // The advanced analysis opens its confirmation within the call above; the pointer fetched at
      // the top of Step is older than that.
      popup = Tagged<CPanelPopupIntelligenceAgency>(camp, CPanelPopupIntelligenceAgency::kTag);
      if (popup == nullptr) return Fail("no confirmation of the advanced analysis");
      popup->OnOk(nullptr);
      if (!Locked()) return Fail("the analysis was not sent");
      step_ = eStep::Analysed;
      return false;
    }
    // Both rounds share this code. The first reports "analysed" and goes on to Failed, the second
    // reports "retried" and goes on to Collected.
    case eStep::Analysed:
    case eStep::Retried: {
      if (agency == nullptr) return Fail("the agency closed during the analysis");
      // An advanced analysis ends at the server's present: complete once the client's server
      // clock has reached it (a second at most; the stage's limit ends a wait that never does).
      if (agency->GetPositionState(0) != 5) return false;
      Note(std::string(step_ == eStep::Retried ? "retried" : "analysed") + " advanced for " +
           Number(gold_ - Amount(_sUserResourceInfo::kGold)) + " gold, attempts left " +
           Number(Analysis(slot_).AttemptsLeft));
      // Has to be read before the touch below collects, because the Failed step reports how much
      // the collection added.
      resource_ = User().unitUpgradeResource.Counts[0][0];
      step_ = step_ == eStep::Retried ? eStep::Collected : eStep::Failed;
      return TouchFirstPosition(camp);
    }
    case eStep::Failed: {
      if (popup == nullptr) return Fail("no failure popup");
      Note("collected: failed, failures " + Number(Analysis(slot_).FailureCount) + ", upgrade resource 0/0 +" +
           Number(User().unitUpgradeResource.Counts[0][0] - resource_));
      // Restarted here so that the "retried" line shows the price of the retry alone and not the
      // sum of both payments.
      gold_ = Amount(_sUserResourceInfo::kGold);
      popup->OnOk(nullptr);  // the failure's OK offers the retry
      // The retry offer uses the same tag as the failure popup, so it must be fetched again before
      // its OK is pressed.
      popup = Tagged<CPanelPopupIntelligenceAgency>(camp, CPanelPopupIntelligenceAgency::kTag);
      if (popup == nullptr) return Fail("no retry offered");
      popup->OnOk(nullptr);
      if (!Locked()) return Fail("the retry was not sent");
      step_ = eStep::Retried;
      return false;
    }
    // The recruit popup is what proves success, and its absence fails the stage. A slot that was
    // not emptied is only reported as "KEPT" and does not fail it.
    case eStep::Collected: {
      const uint16_t units = User().basic.Profile.UnitCount;
      if (Tagged<CPanelRecruitUnitPopup>(camp, kRecruitUnitPopupTag) == nullptr) return Fail("no recruit popup");
      // The run answers the success notice; its OK shows the slot empty.
      Note("collected: the unit, " + Number(units) + " units, slot " +
           (Analysis(slot_).BlueprintUnitID == 0 && agency && agency->GetPositionState(0) == 2 ? "emptied" : "KEPT"));
      step_ = eStep::AgencyBelt;
      return false;
    }
    case eStep::AgencyBelt:
      if (!RunBeltOut(camp)) return false;
      // The agency is closed only after the belt has gone, and before the lab opens on the next
      // call.
      if (agency) agency->keyBackClicked();
      step_ = eStep::OpenLab;
      return false;
    case eStep::OpenLab: {
      auto* lab = dynamic_cast<CPanelResearchUnit*>(OpenRegisteredPanel(&camp, CPanelResearchUnit::kTag));
      if (lab == nullptr) return Fail("the lab could not be opened");
      lab->OnSelectMainMeterial(nullptr);
      if (Tagged<Select>(camp, Select::kTag) == nullptr) return Fail("the main selection did not open");
      step_ = eStep::MainRows;
      return false;
    }
    case eStep::MainRows:
    case eStep::SubRows: {
      // Index 0 is the main material and index 1 the sub material. Both are chosen through the
      // same selection panel, so the two steps differ only in what they check and open next.
      const bool main = step_ == eStep::MainRows;
      if (!ChooseMaterial(camp, devserver::kLabMaterialUnits[main ? 0 : 1])) return false;
      auto* lab = Tagged<CPanelResearchUnit>(camp, CPanelResearchUnit::kTag);
      if (lab == nullptr) return Fail("the lab closed");
      if (main) {
        if (lab->GetMainMaterial() != devserver::kLabMaterialUnits[0]) return Fail("the main material was not taken");
        lab->OnSelectSubsideMeterial(nullptr);
        step_ = eStep::SubRows;
        return false;
      }
      // Comparing with a one-element vector demands exactly this material: none, another or an
      // additional one fails.
      if (lab->GetSubMaterials() != std::vector<uint64_t>{devserver::kLabMaterialUnits[1]}) {
        return Fail("the sub material was not taken");
      }
      // From here until the retry, gold_ holds credit, the currency the research is paid in.
      gold_ = Amount(_sUserResourceInfo::kCredit);
      lab->OnTryResearch(nullptr);
      if (!Locked()) return Fail("the research was not sent");
      step_ = eStep::Researched;
      return false;
    }
    case eStep::Researched:
    case eStep::RetriedResult: {
      auto* result = Tagged<CPanelResearchResult>(camp, CPanelResearchResult::kTag);
      if (result == nullptr) return false;  // the result's art is on its way
      // This refers to the shared pending result, which the confirmation is expected to clear.
      // That is why the unit's id is copied into result_ before OnConfirm.
      const CPanelResearchUnit::Pending& pending = CPanelResearchUnit::GetPending();
      const _sDBUnitInfo* unit = User().GetUnitDBInfoByID(pending.unit);
      const std::string made = "unit " + Number(pending.unit) + " of spec " + Number(unit ? unit->SpecID : 0) +
                               ", " + Number(pending.retriesLeft) + " retries left";
      if (step_ == eStep::Researched) {
        bool used = true;
        // Stays true only if neither material can be found any more; one survivor is enough for
        // "KEPT".
        for (const uint64_t id : devserver::kLabMaterialUnits) used = used && User().GetUnitDBInfoByID(id) == nullptr;
        Note("researched for " + Number(gold_ - Amount(_sUserResourceInfo::kCredit)) + " credit: " + made +
             (used ? ", both materials gone" : ", materials KEPT"));
        // The research cost credit but its retry costs gold, so the starting amount is taken again
        // in the other currency.
        gold_ = Amount(_sUserResourceInfo::kGold);
        result->OnRetry(nullptr);
        if (!Locked()) return Fail("the retry was not sent");
        step_ = eStep::RetriedResult;
        return false;
      }
      Note("retried for " + Number(gold_ - Amount(_sUserResourceInfo::kGold)) + " gold: " + made);
      result_ = pending.unit;
      result->OnConfirm(nullptr);
      if (!Locked()) return Fail("the confirmation was not sent");
      step_ = eStep::Confirmed;
      return false;
    }
    case eStep::Confirmed: {
      // Two signs together show that the confirmation was accepted: no unit is pending any more
      // and the recruit popup has opened.
      if (CPanelResearchUnit::GetPending().unit != 0) return Fail("the result is still pending");
      if (Tagged<CPanelRecruitUnitPopup>(camp, kRecruitUnitPopupTag) == nullptr) return Fail("no recruit popup");
      Note("confirmed: unit " + Number(result_) + " kept");
      step_ = eStep::LabBelt;
      return false;
    }
    case eStep::LabBelt: {
      if (!RunBeltOut(camp)) return false;
      if (auto* lab = Tagged<CPanelResearchUnit>(camp, CPanelResearchUnit::kTag)) lab->keyBackClicked();
      // Set only at the very end, so the summary stays empty for a stage that failed or is still
      // running.
      summary_ = "blueprint analysed on the retry, research retried once and confirmed";
      step_ = eStep::Done;
      return true;
    }
    case eStep::Done: return true;
  }
  return true;
}
