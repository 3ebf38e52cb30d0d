/*
 * Plays purchases and a headquarters upgrade on the base camp, one state per call of Step. The
 * states come mostly in pairs: one stores the old value and triggers a request, the next compares
 * it with the live player state. A waiting state returns false without moving on until the value
 * it watches has changed, so a reply that changes nothing leaves it waiting for the caller's
 * time-out. The first failed check is kept in failure_ and ends the script.
 */
#include "PanelsScript.h"

#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/BuildingPanelLayouts.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/PanelDevelopment.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "panels/basecamp/PanelTopMenu.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"

namespace {

constexpr uint16_t kHeadquarters = 0;
constexpr unsigned kDevelopmentType = 3;  // the type of the most experience

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
uint32_t Gold() { return User().resource.Amounts[_sUserResourceInfo::kGold]; }
// Returns a reference into the shared player state, so each call reads the current values. What
// has to be compared across a reply is copied into a member first.
const _sBuildingBasicInfo& Headquarters() { return User().baseCamp.Buildings[kHeadquarters]; }
const _sUserBaseCampInfo::DevelopmentSlot& Development() { return User().baseCamp.Developments[0]; }

std::string Number(long long value) { return std::to_string(value); }

}  // namespace

void CPanelsScript::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writePlayerInfoLayout(folder);
  test_support::writeTopMenuLayout(folder);
  test_support::writeDevelopmentLayout(folder);
  test_support::writePopupBuildingLayout(folder);
  test_support::writeLevelUpLayout(folder);
}

// The true it returns is Step's "ended" value, so a state can record the reason and stop in one
// statement.
bool CPanelsScript::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

// Besides printing the line, this builds the summary, joining entries with a comma and leaving
// none before the first.
void CPanelsScript::Note(const std::string& text) {
  line_("panels: " + text);
  summary_ += (summary_.empty() ? "" : ", ") + text;
}

std::string CPanelsScript::Waiting() const {
  switch (step_) {
    case eStep::TPBought: return "waiting for RS_PurchaseTP";
    case eStep::Developing: return "waiting for RS_BuildingDevelopment";
    case eStep::Completed: return "waiting for RS_BuildingDevelopmentImmediatelyComplete";
    case eStep::LeveledUp: return "waiting for RS_BuildingLevelUp";
    default: return "";
  }
}

bool CPanelsScript::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  if (Locked()) return false;  // the last request's reply has not come yet
  switch (step_) {
    case eStep::OpenInfo: {
      CPanelBase* info = OpenRegisteredPanel(&camp, CPanelPlayerInfo::kTag);
      if (info == nullptr) return Fail("the player information could not be opened");
      Note("player information at level " + Number(User().basic.Profile.Level));
      info->keyBackClicked();
      step_ = eStep::BuyTP;
      return false;
    }
    case eStep::BuyTP: {
      auto* menu = dynamic_cast<CPanelTopMenu*>(camp.getChildByTag(CPanelTopMenu::kTag));
      if (menu == nullptr) {
        menu = CPanelTopMenu::create(&camp);
        if (menu == nullptr) return Fail("the top menu could not be made");
        camp.addChild(menu, 0, CPanelTopMenu::kTag);
      }
      // Both balances are stored before the purchase is triggered, as the next state needs the old
      // points to notice the reply and the old gold to price it.
      points_ = User().detail.TacticPoint;
      gold_ = Gold();
      menu->OnChargingTP(nullptr);  // the question is answered OK by the run
      step_ = eStep::TPBought;
      return false;
    }
    case eStep::TPBought:
      // An open lock is not enough here: the question may still be unanswered and the request
      // unsent. Unchanged points therefore mean waiting, not failure.
      if (User().detail.TacticPoint == points_) return false;
      // Gold must have gone down. This also keeps the unsigned subtraction below from wrapping:
      // 500 before and 400 now gives a price of 100.
      if (Gold() >= gold_) return Fail("tactic points bought without gold");
      Note("TP " + Number(points_) + " -> " + Number(User().detail.TacticPoint) + " for " + Number(gold_ - Gold()) +
           " gold");
      step_ = eStep::Develop;
      return false;
    case eStep::Develop: {
      auto* panel = dynamic_cast<CPanelDevelopment*>(OpenRegisteredPanel(&camp, CPanelDevelopment::kTag, {kHeadquarters}));
      if (panel == nullptr) return Fail("the development panel could not be opened");
      // The type is chosen before the start button is looked at, so that the button's state is
      // judged for this type.
      panel->UpdateUpgradeType(kDevelopmentType);
      auto* start = dynamic_cast<engine::MenuItem*>(panel->FindChild(12));
      if (start == nullptr || !start->isEnabled()) return Fail("the development cannot be started");
      // The level is stored already here, well before the level-up request, and is read again only
      // in LeveledUp.
      level_ = Headquarters().Level;
      panel->OnStartUpgrade(nullptr);
      step_ = eStep::Developing;
      return false;
    }
    case eStep::Developing:
      // A completion time of 0 means no development is running. This state waits for it to become
      // nonzero, and Completed waits for it to return to 0.
      if (Development().CompletionTime == 0) return false;
      if (camp.getChildByTag(CPanelDevelopment::kTag)) return Fail("the development panel stayed open");
      // The stored number counts from 0 and is shown counting from 1, so a stored 2 prints as 3.
      Note("headquarters development " + Number(Development().Development + 1) + " started");
      step_ = eStep::Complete;
      return false;
    case eStep::Complete:
      // gold_ is taken anew, so the note gives the price of the completion alone, without the gold
      // spent on tactic points.
      gold_ = Gold();
      SendGameRequest(&C2GS::Proxy::RQ_BuildingDevelopmentImmediatelyComplete, kHeadquarters);
      step_ = eStep::Completed;
      return false;
    case eStep::Completed:
      if (Development().CompletionTime != 0) return false;
      // The experience is read after the development ended, so it is the value the level-up starts
      // from.
      Note("completed for " + Number(gold_ - Gold()) + " gold, experience " + Number(Headquarters().Experience));
      step_ = eStep::LevelUp;
      return false;
    case eStep::LevelUp:
      SendGameRequest(&C2GS::Proxy::RQ_BuildingLevelUp, kHeadquarters);
      step_ = eStep::LeveledUp;
      return false;
    case eStep::LeveledUp:
      // Any change of level ends the wait, and the note shows both values, such as 1 -> 2. The
      // same call returns true, so no further one is needed to finish.
      if (Headquarters().Level == level_) return false;
      Note("headquarters level " + Number(level_) + " -> " + Number(Headquarters().Level));
      step_ = eStep::Done;
      return true;
    case eStep::Done:
      return true;
  }
  return true;
}
