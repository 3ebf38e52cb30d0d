// The battle start family of the base camp's replies: the starts of campaign, versus,
// joint-operation and alliance-war battles with the unit art they need, and the challenge
// mode's information.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BaseCampBattleStart.h"
#include "app/BaseCampPanels.h"
#include "app/BaseCampReplies.h"
#include "app/BaseCampReplySteps.h"
#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/CampaignRecords.h"
#include "platform/PanelRegistry.h"
#include "state/TutorialHook.h"
#include "session/PanelContracts.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/PanelBase.h"

namespace {

constexpr uint8_t kModeTutorial = 5;  // the battle mode of a tutorial's battle

using Formation = protocol::OrderedMap<unsigned short, unsigned long long>;
using EnemyUnits = protocol::OrderedMap<unsigned short, _sDBUnitInfo>;
// Valid slots are 0 to 8; CopySlots drops 9 and above for the deck and for the enemy units alike.
constexpr uint16_t kDeckSlots = 9;

// Slots outside the deck are dropped (logged): the battle indexes its positions by them.
template <class Map, class Value>
void CopySlots(const Map& from, std::map<uint8_t, Value>& to) {
  for (const auto& [slot, value] : from) {
    // Tested before the cast to 8 bits: slot 256 would otherwise turn into 0 and overwrite the
    // first position.
    if (slot >= kDeckSlots) {
      engine::platformLog(engine::LogPriority::Warn, "CBaseCampScene",
                          "battle start: slot out of range " + std::to_string(slot));
      continue;
    }
    to[static_cast<uint8_t>(slot)] = value;
  }
}

// The start of a battle against another player's units.
_sBattleStartInfomation OpponentStart(uint32_t seed, const Formation& formation,
                                      const std::string& name, uint8_t level,
                                      const _sCombatSupportInfo& support, const EnemyUnits& units,
                                      const _sBattleCommandSlotInfoList& commands) {
  // Fills only what the versus and alliance-war starts share. The battle kind and the rates stay
  // at their initial values until the caller sets them.
  _sBattleStartInfomation info;
  info.Seed = seed;
  CopySlots(formation, info.Deck);
  info.EnemyName = name;
  info.EnemyLevel = level;
  CopySlots(units, info.EnemyUnits);
  info.EnemySupport = support;
  info.EnemyCommands = commands;
  return info;
}

// Each start handler fills one _sBattleStartInfomation, lists the unit types whose art the battle
// needs and hands both to StartBattle. The two battles against another player share OpponentStart
// for the first part and StartOpponentBattle for the last.
class CBaseCampBattleStartReplies final : public IBaseCampBattleStartReplies,
                                          private CBaseCampReplyFamily {
 public:
  using CBaseCampReplyFamily::CBaseCampReplyFamily;

  void RS_ChallengeModeInfo(int day, unsigned short played,
                            const _sUserBattleClearInfo& clear) override;
  // The clock and points go to the player state; first and second become the battle's experience
  // and reward rates.
  void RS_StartPVEBattle(unsigned int seed, unsigned short tacticPoints, long long clock,
                         const protocol::OrderedMap<unsigned short, unsigned long long>& formation,
                         unsigned char mode, bool firstClear, unsigned short first,
                         unsigned short second) override;
  void RS_StartPVPBattle(unsigned int seed, unsigned short commandPoints, long long clock,
                         const protocol::OrderedMap<unsigned short, unsigned long long>& formation,
                         const std::string& enemyName, unsigned char a, unsigned char b,
                         const _sCombatSupportInfo& support,
                         const protocol::OrderedMap<unsigned short, _sDBUnitInfo>& enemyUnits,
                         const _sBattleCommandSlotInfoList& commands, unsigned short first,
                         unsigned short second) override;
  void RS_StartJointOperation(
      unsigned int seed,
      const protocol::OrderedMap<unsigned short, unsigned long long>& formation) override;
  void RS_StartATWBattle(unsigned int seed,
                         const protocol::OrderedMap<unsigned short, unsigned long long>& formation,
                         const std::string& enemyName, unsigned char a,
                         const _sCombatSupportInfo& support,
                         const protocol::OrderedMap<unsigned short, _sDBUnitInfo>& enemyUnits,
                         const _sBattleCommandSlotInfoList& commands, unsigned char b,
                         unsigned short value) override;

 private:
  // With the art of the owned and the opponent's units.
  void StartOpponentBattle(const _sBattleStartInfomation& info);
};

}  // namespace

void CBaseCampBattleStartReplies::RS_ChallengeModeInfo(int day, unsigned short played,
                                                       const _sUserBattleClearInfo& clear) {
  CUserInfoMgr& user = User();
  // The counter keeps 8 bits, so the count is capped and not wrapped: 300 is stored as 255, where
  // a plain cast would give 44. The panel below still gets the full number.
  user.detail.Counters[_sUserDetailInfo::kChallengeModeState] =
      static_cast<uint8_t>(std::min<unsigned>(played, 0xFF));
  user.SetBattleClearInfo(clear);
  // The front panel stays open only when the remembered battle mode is 2.
  if (Prev().mode != 2) Scene().CloseFrontPanel();
  auto* panel = CPanelRegistry::Instance().CreateAs<IPanelSelectChallenge>(
      IPanelSelectChallenge::kTag, &Scene());
  if (panel) {
    // Reads the remembered campaign and mission, so it has to come before the reset below.
    panel->SetChallenge(day, played, Prev().campaign, Prev().mission);
    // The panel interface is not itself a layer type, so the cast finds the layer side of the same
    // object for the scene.
    AddPanel(dynamic_cast<CControlLayer*>(panel), IPanelSelectChallenge::kTag);
  }
  // Forgets the previous battle once the panel has taken it. This also runs when no panel could be
  // made, so a later reply does not act on the old campaign and mission.
  Prev().mode = CBaseCampScene::kNoBattleMode;
  Prev().reopen = false;
  Prev().campaign = 0;
  Prev().mission = 0;
  if (auto* bottom = PanelAs<IPanelBottomMenu>(IPanelBottomMenu::kTag)) {
    bottom->SetBattleBtnState(true);
    bottom->SetEtcMenuVisible(false);
  }
}

// The campaign and mission are not in the reply. They come from the current tutorial step in
// tutorial mode, and otherwise from the open battle information panel.
void CBaseCampBattleStartReplies::RS_StartPVEBattle(unsigned int seed, unsigned short tacticPoints,
                                                    long long clock, const Formation& formation,
                                                    unsigned char mode, bool firstClear,
                                                    unsigned short first, unsigned short second) {
  _sBattleStartInfomation info;
  info.Seed = seed;
  CopySlots(formation, info.Deck);
  info.FirstClear = firstClear;
  info.ExpRate = first;
  info.RewardRate = second;
  info.BattleKind = eBattleKind_Campaign;
  info.SubKind = mode;
  CUserInfoMgr& user = User();
  // Stored before the battle is identified, so the new clock and points are kept even when the
  // tutorial branch below returns without starting a battle.
  user.detail.Clocks[_sUserDetailInfo::kTacticPointRecovery] = clock;
  user.SetTacticPoint(tacticPoints);
  if (mode == kModeTutorial) {
    // The tutorial asked for &Scene() battle: its step knows which one.
    const std::optional<TutorialBattle> battle = TutorialHook::CurrentBattle();
    // Without a battle from the tutorial step there is no campaign or mission to look up, so the
    // start is given up here and only the player state has changed.
    if (!battle) {
      engine::platformLog(engine::LogPriority::Warn, "CBaseCampScene",
                          "RS_StartPVEBattle: a tutorial battle without a tutorial battle step, "
                          "not started");
      return;
    }
    info.CampaignId = battle->campaign;
    info.MissionId = battle->mission;
  } else if (auto* panel = PanelAs<IPanelBattleInformation>(IPanelBattleInformation::kTag)) {
    info.CampaignId = panel->GetCampaign();
    info.MissionId = panel->GetMission();
  }
  // The owned units' types come first and the mission's are appended; a type found in both stays
  // in the list twice.
  std::vector<uint16_t> types = OwnedUnitTypes();
  const auto* mission = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetMissionData(
      info.CampaignId, info.MissionId);
  // The record is read as plain bytes, bounded by the size of its struct. An unknown mission gives
  // a null pointer and size 0, which yields no types, and the battle then starts with the owned
  // units' art alone.
  const std::vector<uint16_t> missionTypes = BaseCampBattleStart::MissionUnitTypes(
      reinterpret_cast<const uint8_t*>(mission), mission ? sizeof *mission : 0);
  types.insert(types.end(), missionTypes.begin(), missionTypes.end());
  StartBattle(info, std::move(types));
}

void CBaseCampBattleStartReplies::RS_StartPVPBattle(
    unsigned int seed, unsigned short commandPoints, long long clock, const Formation& formation,
    const std::string& enemyName, unsigned char a, unsigned char b,
    const _sCombatSupportInfo& support, const EnemyUnits& enemyUnits,
    const _sBattleCommandSlotInfoList& commands, unsigned short first, unsigned short second) {
  // Here a is the enemy's level; b becomes the deck cost budget just below.
  _sBattleStartInfomation info =
      OpponentStart(seed, formation, enemyName, a, support, enemyUnits, commands);
  info.DeckCostBudget = b;
  info.BattleKind = eBattleKind_Versus;
  info.ExpRate = first;
  info.RewardRate = second;
  // The target is known only to the open panel; with it closed, OperationValue keeps its initial
  // value.
  if (auto* area = PanelAs<IPanelOperationAreaTarget>(IPanelOperationAreaTarget::kTag)) {
    info.OperationValue = area->GetTarget();
  }
  CUserInfoMgr& user = User();
  user.detail.Clocks[_sUserDetailInfo::kCommandPointRecovery] = clock;
  user.SetCommandPoint(commandPoints);
  // Comes after the clock and command points are stored, so the view is refreshed from the new
  // values.
  Scene().RefreshUserInfoView();
  StartOpponentBattle(info);
}

void CBaseCampBattleStartReplies::RS_StartJointOperation(unsigned int seed,
                                                         const Formation& formation) {
  _sBattleStartInfomation info;
  info.Seed = seed;
  CopySlots(formation, info.Deck);
  info.BattleKind = eBattleKind_JointOperation;
  info.SubKind = _sBattleStartInfomation::kDeckSubKind;
  std::vector<uint16_t> types = OwnedUnitTypes();
  const CDataDeposit& deposit =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit();
  // The lookup uses the fixed key 1, since the reply names no operation. A missing row is passed
  // on as null with size 0 and adds no enemy types.
  const auto* row =
      static_cast<const _sJointOperation_Data*>(deposit.GetData(1, eDataType_JointOperation));
  const std::vector<uint16_t> enemies = BaseCampBattleStart::JointOperationUnitTypes(
      reinterpret_cast<const uint8_t*>(row), row ? sizeof *row : 0);
  types.insert(types.end(), enemies.begin(), enemies.end());
  StartBattle(info, std::move(types));
}

void CBaseCampBattleStartReplies::RS_StartATWBattle(unsigned int seed, const Formation& formation,
                                                    const std::string& enemyName, unsigned char a,
                                                    const _sCombatSupportInfo& support,
                                                    const EnemyUnits& enemyUnits,
                                                    const _sBattleCommandSlotInfoList& commands,
                                                    unsigned char b, unsigned short value) {
  // As in the versus start, a is the enemy's level. The flags and the third rate are specific to
  // this battle, and no player state is written.
  _sBattleStartInfomation info =
      OpponentStart(seed, formation, enemyName, a, support, enemyUnits, commands);
  info.StartingFlags = b;
  info.BattleKind = eBattleKind_AllianceWar;
  info.ThirdRate = value;
  StartOpponentBattle(info);
}

// Takes the enemy types from info and not from the reply, so a unit that CopySlots dropped for its
// slot gets no art loaded either. The info must therefore be complete before this call.
void CBaseCampBattleStartReplies::StartOpponentBattle(const _sBattleStartInfomation& info) {
  std::vector<uint16_t> types = OwnedUnitTypes();
  for (const auto& [slot, unit] : info.EnemyUnits) types.push_back(unit.SpecID);
  StartBattle(info, std::move(types));
}

// The caller owns the returned object. Its handlers act on the scene given here, so the scene has
// to stay alive for as long as they can be called.
std::unique_ptr<IBaseCampBattleStartReplies> MakeBaseCampBattleStartReplies(CBaseCampScene& scene) {
  return std::make_unique<CBaseCampBattleStartReplies>(scene);
}
