// The alliance war battle of the headless run: a clan day after the join, the war panel's first
// enemy member is fought in auto play, the war result is confirmed, and the base camp reopens the
// war panel, which shows the attack spent and the flags the server counted.

#include <cstring>
#include <optional>
#include <string>

#include "HeadlessRun.h"
#include "app/AppDelegate.h"
#include "app/BaseCampPanels.h"
#include "app/BaseCampScene.h"
#include "battlescene/scene/BattlePanels.h"
#include "battlescene/scene/BattleScene.h"
#include "data/Singleton.h"
#include "devserver/DevServers.h"
#include "devserver/MockGameServer.h"
#include "engine/LabelProtocol.h"
#include "panels/clan/PanelAllianceTotalWar.h"
#include "panels/clan/PanelAllianceTotalWarResult.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/PanelBase.h"
#include "ui/rows/AllianceTotalWarMemberItem.h"

namespace {

constexpr int kEntryDone = 5;  // the war panel's entry step once its replies and art are in

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
CBaseCampScene* Camp() { return dynamic_cast<CBaseCampScene*>(AppDelegate::RunningSceneLayer()); }

// The war panel on the running base camp once its entry is done and no reply is awaited.
CPanelAllianceTotalWar* EnteredWar() {
  CBaseCampScene* camp = Camp();
  auto* war = camp ? dynamic_cast<CPanelAllianceTotalWar*>(camp->getChildByTag(CPanelAllianceTotalWar::kTag)) : nullptr;
  const bool locked = singleton<CNetworkMgr>::InstancePtr()->IsLock();
  return war && !locked && war->EntryStep() >= kEntryDone ? war : nullptr;
}

int AttacksLeft() {
  const _sClanMemberInfo* me = User().GetMyClanMemberInfo(singleton<CServerClock>::InstancePtr()->GetUserGuid());
  return me ? me->WarValues[_sClanMemberInfo::kAttacksLeft] : -1;
}

std::string Text(engine::Node* root, std::initializer_list<int> path) {
  auto* label = dynamic_cast<engine::LabelProtocol*>(FindByTagPath(root, path));
  return label ? label->getString() : "(none)";
}

}  // namespace

CHeadlessRun::StageEnd CHeadlessRun::ClanWarBattle(std::string& summary) {
  const char* stage = "clan war battle";
  const auto note = [&](const std::string& text) {
    summary += std::string(stage) + " (" + text + "), ";
    return StageEnd{true, ""};
  };
  if (!servers_ || !Camp() || User().clanJoinStatus != 1 || User().clanMain.AllianceWar.WarID == 0) {
    return note("no clan at war");
  }
  const auto last = [this] { return "last request " + LastRequest(); };
  const Net::Guid& me = singleton<CServerClock>::InstancePtr()->GetUserGuid();
  servers_->Game().PassClanDay(me);
  // The credit of the clan the player creates after the war, as if bought in the store: the base
  // camp's reload after the battle brings it to the client.
  if (std::optional<devserver::MockPlayer> held = servers_->Game().PlayerOf(me)) {
    held->resources.Amounts[_sUserResourceInfo::kCredit] += devserver::kMockClanCreationCredit;
    servers_->Game().AddPlayer(*held);
    Line(std::string(stage) + ": credit +" + std::to_string(devserver::kMockClanCreationCredit) + " granted by the server");
  }
  if (OpenRegisteredPanel(Camp(), CPanelAllianceTotalWar::kTag) == nullptr) {
    return {false, "FAILED at clan war battle: the war panel did not open"};
  }
  StageEnd end = Frames(stage, options_.loginLimitSeconds, [] { return EnteredWar() != nullptr; }, last);
  if (!end.ok) return end;
  const int attacks = AttacksLeft();
  const uint16_t flags = User().clanMain.AllianceWar.FlagsTaken;
  CPanelAllianceTotalWar* war = EnteredWar();
  engine::Node* list =
      FindByTagPath(war, {CPanelAllianceTotalWar::eContent, CPanelAllianceTotalWar::eListBlock, CPanelAllianceTotalWar::eList});
  if (list == nullptr || list->getChildren().empty()) return {false, "FAILED at clan war battle: no enemy member listed"};
  war->OnSelectMember(list->getChildren().front());
  const CAllianceTotalWarMemberItem* target = war->SelectedRow();
  if (target == nullptr) return {false, "FAILED at clan war battle: the enemy member was not chosen"};
  const _sClanMemberInfo& enemy = target->GetClanMemberInfo();
  const std::string name(enemy.Name, strnlen(enemy.Name, sizeof enemy.Name));
  war->OnBattleStart(nullptr);

  BattlePlay play;
  std::string shown;
  const auto started = [&](CBattleScene&) { Line(std::string(stage) + ": started against " + name); };
  end = PlayBattle(stage, started, [&](CBattleScene& running) {
    auto* result = dynamic_cast<CPanelAllianceTotalWarResult*>(running.getChildByTag(kAllianceWarResultTag));
    if (result == nullptr) return false;
    if (shown.empty()) {
      shown = "flags " + Text(result, {1000, 1, 100, 102}) + ", attacks " + Text(result, {1000, 1, 120, 122});
    }
    result->OnConfirm();
    return true;
  }, play);
  if (!end.ok) return end;
  if (play.won && !play.resultSeen) return {false, "FAILED at clan war battle: no war result shown"};
  // Back from the war: the base camp reopens the war panel, whose entry reloads the own clan.
  end = Frames(stage, options_.loginLimitSeconds, [] { return EnteredWar() != nullptr; }, last);
  if (!end.ok) return {false, "FAILED at clan war battle: the war panel was not reopened, " + end.reason};
  const int attacksAfter = AttacksLeft();
  const uint16_t flagsAfter = User().clanMain.AllianceWar.FlagsTaken;
  if (attacksAfter != attacks - 1) {
    return {false, "FAILED at clan war battle: attacks left " + std::to_string(attacks) + " -> " + std::to_string(attacksAfter)};
  }
  Line(std::string(stage) + ": back on the war panel, attacks left " + std::to_string(attacks) + " -> " +
       std::to_string(attacksAfter) + ", clan flags " + std::to_string(flags) + " -> " + std::to_string(flagsAfter));
  EnteredWar()->keyBackClicked();
  if (CBaseCampScene* camp = Camp()) {
    if (auto* mode = dynamic_cast<CPanelBase*>(camp->getChildByTag(kSelectBattleModeTag))) mode->keyBackClicked();
  }
  return note(std::string(play.won ? "won" : "lost") + " against " + name + (play.resultSeen ? ", result " + shown : "") +
              ", war panel reopened, clan flags " + std::to_string(flags) + " -> " + std::to_string(flagsAfter));
}
