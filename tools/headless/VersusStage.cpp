// The versus stage of the headless run: in the base camp the operation area opens as a versus
// return opens it, its expanded PvP box asks for a battle outside the grid, the battle plays
// as the campaign's does (PlayBattle), and the base camp the versus battle returns to reopens
// the operation area through OnNextPVP; its back key leaves it.

#include <algorithm>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "app/AppDelegate.h"
#include "app/BaseCampPanels.h"
#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/DevServers.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/PanelOperationArea.h"
#include "panels/battlesel/pvp/PanelOperationStartExpandedPvpBattle.h"
#include "panels/kit/TagPath.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "ui/PanelBase.h"

namespace {

CBaseCampScene* RunningCamp() { return dynamic_cast<CBaseCampScene*>(AppDelegate::RunningSceneLayer()); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }

CPanelBase* AreaIn(CBaseCampScene& camp) {
  auto* area = dynamic_cast<CPanelBase*>(camp.getChildByTag(IPanelOperationArea::kTag));
  return area && area->isRunning() ? area : nullptr;
}

// The box's start button once the running area shows the box.
engine::MenuItem* StartButton(CBaseCampScene& camp) {
  CPanelBase* area = AreaIn(camp);
  engine::Node* box = area ? area->getChildByTag(CPanelOperationArea::kExpandedStartTag) : nullptr;
  if (box == nullptr || !box->isVisible()) return nullptr;
  auto* button = FindAs<engine::MenuItem>(box, {1000, 200});
  return button && button->isEnabled() ? button : nullptr;
}

}  // namespace

CHeadlessRun::StageEnd CHeadlessRun::VersusBattle() {
  enum class eStep { Open, Press, Started } step = eStep::Open;
  StageEnd end = Frames(
      "versus", options_.loginLimitSeconds,
      [&] {
        CBaseCampScene* camp = RunningCamp();
        if (camp == nullptr) return step == eStep::Started;  // the battle's update has begun
        if (Locked()) return false;
        switch (step) {
          case eStep::Open:
            camp->OnNextPVP();
            step = eStep::Press;
            return false;
          case eStep::Press:
            if (engine::MenuItem* start = StartButton(*camp)) {
              start->activate();
              Line("versus: the operation area's expanded PvP start pressed");
              step = eStep::Started;
            }
            return false;
          case eStep::Started:
            return false;
        }
        return true;
      },
      [&] { return step == eStep::Press ? std::string("waiting for the expanded PvP start") : LastRequest(); });
  if (!end.ok) return end;
  BattlePlay play;
  end = PlayBattle(
      "versus", [this](CBattleScene&) { Line("versus: started (expanded PvP)"); }, ConfirmBattleResult, play);
  if (!end.ok) return end;
  // The box asks for the area one past the grid's last row and column: no cell.
  if (servers_) {
    const std::vector<devserver::MockRequest> requests = servers_->Game().Requests();
    const auto start = std::find_if(requests.rbegin(), requests.rend(),
                                    [](const devserver::MockRequest& r) { return r.name == "RQ_StartPVPBattle"; });
    uint32_t serial = 0;
    _sOperationAreaIndex cell;
    if (start == requests.rend() || !start->Read(serial, cell)) return {false, "FAILED at versus: no start request"};
    const _sOperationAreaIndex none = CPanelOperationStartExpandedPvpBattle::kExpandedArea;
    if (cell.Row != none.Row || cell.Column != none.Column) {
      return {false, "FAILED at versus: the start named cell " + std::to_string(cell.Row) + ", " +
                         std::to_string(cell.Column)};
    }
    Line("versus: the start named row " + std::to_string(cell.Row) + ", column " + std::to_string(cell.Column) +
         ", outside the grid");
  }
  // The versus return: the base camp's first completion has opened the area again; it is left
  // once its own requests are answered.
  if (CBaseCampScene* back = RunningCamp(); back == nullptr || back->getChildByTag(IPanelOperationArea::kTag) == nullptr) {
    return {false, "FAILED at versus: no operation area after the versus battle"};
  }
  CPanelBase* area = nullptr;
  end = Frames("versus", options_.loginLimitSeconds,
               [&] {
                 CBaseCampScene* camp = RunningCamp();
                 area = camp ? AreaIn(*camp) : nullptr;
                 return area != nullptr && !Locked();
               },
               [&] { return "waiting for the operation area, last request " + LastRequest(); });
  if (!end.ok) return end;
  Line("versus: back on the operation area");
  area->keyBackClicked();
  if (RunningCamp()->getChildByTag(IPanelOperationArea::kTag) != nullptr) {
    return {false, "FAILED at versus: the operation area stayed open"};
  }
  Line("versus: operation area left");
  end.reason = std::string("versus battle ") + (play.won ? "won" : "lost") +
               " from the operation area's box and back on the operation area";
  return end;
}
