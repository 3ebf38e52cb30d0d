/*
 * Takes one unit through a whole training: open the missions, choose a unit, start, wait until the
 * server clock passes the end time, then collect the reward. Step is called repeatedly and holds
 * its place in step_, while unit_, slot_, level_ and credit_ carry what later steps compare or
 * print. Panels are found again by tag on each call. After a request is sent, the network lock
 * holds the stage back until the reply is in.
 */
#include "TrainingStage.h"

#include <vector>

#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/TempDir.h"
#include "devserver/TrainingPanelLayouts.h"
#include "panels/army/PanelPopupMeterialAlret.h"
#include "panels/army/PanelPopupTrainingCenter.h"
#include "panels/army/PanelTrainingMission.h"
#include "panels/army/PanelTrainingUnitSelect.h"
#include "panels/army/TrainingUnitDeploy.h"
#include "panels/army/UnitPickRules.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
std::string Number(long long value) { return std::to_string(value); }

// Null when the tag is absent or belongs to a panel of another type.
template <class Panel>
Panel* Find(CBaseCampScene& camp, int tag) {
  return dynamic_cast<Panel*>(camp.getChildByTag(tag));
}

// The first unit a training may take: not the main unit, not busy, of a known type.
const CUnitCard* Trainee() {
  // Unit slots count from 1 up to and including the number of slots; a slot without a card is
  // passed over.
  for (unsigned short n = 1; n <= User().GetNumofUnitSlot(); ++n) {
    const CUnitCard* card = User().GetUnitCardByIndex(n);
    // The null test must stay first, as the others read the card. A unit at its top level is
    // skipped too, so level 10 of 10 is not taken while 9 of 10 is.
    if (card && !card->IsMainUnit() && !unit_pick::IsBusy(*card) && card->GetType() < 4 &&
        unit_pick::KindOf(*card) == 0 && card->GetDBInfo().Level != card->GetMaxLevel()) {
      return card;
    }
  }
  return nullptr;
}

}  // namespace

void CTrainingStage::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeTrainingMissionLayout(folder);
  test_support::writeTrainingUnitDeployLayout(folder);
  test_support::writeTrainingCenterPopupLayout(folder);
  test_support::writeTrainingUnitSelectLayout(folder);
}

// Returns true so that a step can store the reason and end the stage in one statement.
bool CTrainingStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

std::string CTrainingStage::Waiting() const {
  switch (step_) {
    case eStep::Rows: return "waiting for the selection's rows";
    case eStep::Started: return "waiting for RS_TrainingStart";
    case eStep::Ended: return "waiting for the training's end";
    case eStep::Reward: return "waiting for RS_TrainingComplete's reward";
    default: return "";
  }
}

bool CTrainingStage::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  if (Locked()) return false;  // the last request's reply has not come yet
  auto* mission = Find<CPanelTrainingMission>(camp, CPanelTrainingMission::kTag);
  switch (step_) {
    case eStep::Open: {
      mission = dynamic_cast<CPanelTrainingMission*>(OpenRegisteredPanel(&camp, CPanelTrainingMission::kTag));
      if (mission == nullptr) return Fail("the missions could not be opened");
      const CUnitCard* trainee = Trainee();
      if (trainee == nullptr) return Fail("no unit can be trained");
      // ID and level are copied because the card pointer is not kept beyond this call; the level
      // becomes the "before" figure of the final note.
      unit_ = trainee->GetDBInfo().UnitDBID;
      level_ = trainee->GetDBInfo().Level;
      // The tag path leads to the node given to the handler as its sender. The Ended step passes
      // the same node again, and by then the handler collects instead of deploying.
      mission->OnItemSelected(FindByTagPath(mission, {1000, 1200, 1210, 1}));
      auto* deploy = Find<CTrainingUnitDeploy>(camp, CTrainingUnitDeploy::kTag);
      if (deploy == nullptr) return Fail("the first mission's deployment did not open");
      slot_ = deploy->GetSlot();
      // The type buttons are tagged one higher than the type: type 0 is button 1 and type 3 is
      // button 4.
      deploy->OnTypeSelected(FindByTagPath(deploy, {1000, 1100, trainee->GetType() + 1}));
      deploy->OnSelectedUnit(nullptr);
      if (Find<CPanelTrainingUnitSelect>(camp, CPanelTrainingUnitSelect::kTag) == nullptr) {
        return Fail("the unit selection did not open");
      }
      Note("slot " + Number(slot_) + " deploying unit " + Number(unit_) + " of type " + Number(trainee->GetType()));
      step_ = eStep::Rows;
      return false;
    }
    case eStep::Rows: {
      auto* select = Find<CPanelTrainingUnitSelect>(camp, CPanelTrainingUnitSelect::kTag);
      if (select == nullptr) return Fail("the unit selection closed");
      CUnitMenuItem* row = FindItemByDBID(select->GetRows(), unit_);
      if (row == nullptr) return false;  // the units' art is on its way
      select->OnUnitItemSelected(row);
      // The run's own answer to the deck caution.
      for (engine::Node* child : camp.getChildren()) {
        // The caution is optional. The loop stops right after answering it, since that may change
        // the child list being walked.
        if (auto* caution = dynamic_cast<CPanelPopup_MeterialAlret*>(child)) {
          caution->OnConfirm(nullptr);
          break;
        }
      }
      // The choice must be exactly this one unit: an empty list fails, and so does the unit
      // together with another.
      if (select->GetChosen() != std::vector<uint64_t>{unit_}) return Fail("the unit was not chosen");
      select->OnConfirm(nullptr);
      step_ = eStep::Chosen;
      return false;
    }
    case eStep::Chosen: {
      auto* deploy = Find<CTrainingUnitDeploy>(camp, CTrainingUnitDeploy::kTag);
      if (deploy == nullptr || deploy->GetTraining().TraineeUnitDBIDs[0] != unit_) return Fail("the unit was not placed");
      deploy->OnConfirm(nullptr);
      // A taken lock shows that the request went out. Without this test the next step could run at
      // once and blame the server data for a request never made.
      if (!Locked()) return Fail("the training was not sent");
      step_ = eStep::Started;
      return false;
    }
    case eStep::Started: {
      const _sTrainingInfo& training = User().baseCamp.Trainings[slot_];
      // Two signs are needed: an end time stored for the slot, and the deployment panel gone.
      if (training.EndTime == 0 || Find<CTrainingUnitDeploy>(camp, CTrainingUnitDeploy::kTag) != nullptr) {
        return Fail("the training did not start");
      }
      // An end time of 1600 with the server clock at 1000 gives "ends in 600 s".
      Note("training started, ends in " + Number(training.EndTime - ServerNow()) + " s");
      step_ = eStep::Ended;
      return false;
    }
    case eStep::Ended: {
      if (mission == nullptr) return Fail("the missions closed");
      // The end second itself still waits: with an end time of 1600, collection starts at 1601.
      if (ServerNow() <= User().baseCamp.Trainings[slot_].EndTime) return false;
      // Saved before the collection request, so that the note can show the gain.
      credit_ = User().resource.Amounts[_sUserResourceInfo::kCredit];
      mission->OnItemSelected(FindByTagPath(mission, {1000, 1200, 1210, 1}));
      if (!Locked()) return Fail("the collection was not sent");
      step_ = eStep::Reward;
      return false;
    }
    case eStep::Reward: {
      auto* reward = Find<CPanelPopup_TrainingCenter>(camp, CPanelPopup_TrainingCenter::kTag);
      // The popup must be there as soon as the lock opens, so its absence fails at once; its
      // effect, by contrast, is waited for.
      if (reward == nullptr) return Fail("no reward popup");
      if (reward->IsEffectRunning()) return false;
      // Fetched again by ID to read the level after the reward. A unit no longer found is printed
      // as level 0.
      const _sDBUnitInfo* unit = User().GetUnitDBInfoByID(unit_);
      Note("collected: unit " + Number(unit_) + " level " + Number(level_) + " -> " + Number(unit ? unit->Level : 0) +
           ", credit +" + Number(User().resource.Amounts[_sUserResourceInfo::kCredit] - credit_));
      reward->OnOk(nullptr);
      // An end time of 0 marks a free slot. The test follows the note, so the result is reported
      // even when the slot was not cleared.
      if (User().baseCamp.Trainings[slot_].EndTime != 0) return Fail("the slot was not cleared");
      if (mission) mission->keyBackClicked();
      step_ = eStep::Done;
      return true;
    }
    case eStep::Done: return true;
  }
  return true;
}
