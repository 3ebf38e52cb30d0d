#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/BattleResult.h"
#include "data/records/AllianceWarRecords.h"
#include "data/records/BaseCampRecords.h"
#include "data/records/BattleRecords.h"
#include "data/records/ClanRecords.h"
#include "data/records/EventRecords.h"
#include "data/records/PlayerRecords.h"
#include "data/records/PostRecords.h"
#include "data/records/QuestRecords.h"
#include "data/records/RankingRecords.h"
#include "data/records/SocialRecords.h"
#include "data/records/UnitRecords.h"
#include "net/Guid.h"
#include "state/Saturate.h"
#include "state/UnitCard.h"

struct _sUnit_Spec_Data;

// Sets of units whose status changed, which panels badge and clear.
enum eChangeUnitStatus { eChangeUnitStatus_New = 0, eChangeUnitStatus_Level = 1,
                         eChangeUnitStatus_Upgradable = 2, eChangeUnitStatus_Count = 3 };

// The player state blocks that the base camp fetches again while their flag is set, in the
// order it fetches them.
enum eNeedsLoad {
  eNeedsLoad_Basic = 0, eNeedsLoad_Detail, eNeedsLoad_BattleClear, eNeedsLoad_Resource,
  eNeedsLoad_UnitUpgradeResource, eNeedsLoad_Inventory, eNeedsLoad_BaseCamp, eNeedsLoad_UnitList,
  eNeedsLoad_OOB, eNeedsLoad_Ranking, eNeedsLoad_BattleCommand, eNeedsLoad_BattleCommandSlot,
  eNeedsLoad_OperationArea, eNeedsLoad_Vip, eNeedsLoad_Tutorial, eNeedsLoad_RewardCheck,
  eNeedsLoad_ItemPurchase, eNeedsLoad_Event, eNeedsLoad_JointOperationRanking,
  eNeedsLoad_Count
};

// The client's copy of the player state as the game server reports it (reached as
// singleton<CUserInfoMgr>; main thread only). Reply handlers write whole blocks; panels read
// them. It keeps one CUnitCard per owned unit, the status-change sets, the needs-load flags, the
// local recovery of tactic and command points and the totals of an automatic battle series;
// besides these the social, clan, ranking, event and purchase collections.
//
// Positions and slots that replies supply are checked: out of range is ignored or reads 0.
class CUserInfoMgr {
 public:
  static constexpr int kBuildings = 9;
  static constexpr int kTrainingSlots = 5;
  static constexpr int kMuseumPositions = 1000;
  static constexpr int kUpgradeSlots = 9;
  static constexpr int kNoReservedSlot = 9;
  static constexpr uint16_t kMaxUnitSlots = 510;
  static constexpr int64_t kTacticPointSeconds = 300;
  static constexpr int64_t kCommandPointSeconds = 360;
  static constexpr int64_t kListLifetimeSeconds = 300;

  // The running automatic battle series.
  struct AutoBattle {
    bool running = false;
    uint8_t stopRequest = 0;  // set by the battle control panel to stop the series
    uint8_t total = 0;        // repetitions of the series
    uint8_t remaining = 0;    // lowered by the battle scene at each battle's first contact
    uint32_t battleCount = 0; // battles added to the sums
    _sBattleResult sums;      // its UnitExp and reward units stay empty
    std::vector<uint16_t> gainedUnitSpecIds;
    uint64_t participants[9] = {};  // unit DB ids by position in the result
  };

  CUserInfoMgr();
  ~CUserInfoMgr();
  CUserInfoMgr(const CUserInfoMgr&) = delete;
  CUserInfoMgr& operator=(const CUserInfoMgr&) = delete;

  // Zeroes the blocks from the basic profile to the tutorial (museum included), deletes the
  // cards, empties the status sets, sets every needs-load flag and zeroes both clan records and
  // the game server settings. Daily quests, notices, achievements, joint operation blocks and the
  // social collections stay.
  void Init();

  // ---- Blocks: each copies the record and clears its needs-load flag.
  void SetBasicInfo(const _sUserBasicInfo& info);
  void SetDetailInfo(const _sUserDetailInfo& info);
  void SetBattleClearInfo(const _sUserBattleClearInfo& info);
  void SetResourceInfo(const _sUserResourceInfo& info);
  void SetUnitUpgradeResourceInfo(const _sUserUnitUpgradeResourceInfo& info);
  void SetInventoryInfo(const _sUserInventoryInfo& info);
  void SetBaseCampInfo(const _sUserBaseCampInfo& info);
  void SetOOBInfo(const _sUserOOBInfo& info);
  void SetBattleCommandInfo(const _sUserBattleCommandInfo& info);
  void SetBattleCommandSlotInfo(const _sUserBattleCommandSlotInfo& info);
  void SetOperationAreaInfo(const _sUserOperationAreaInfo& info);
  void SetVipSystemInfo(const _sUserVipSystemInfo& info);
  void SetTutorialInfo(const _sUserTutorialInfo& info);
  void SetUserJointOperationRankingInfo(const _sUserJointOperationRankingInfo& info);
  // Blocks without a flag.
  void SetMuseumInfo(const _sUserMuseumInfo& info) { museum = info; }
  void SetDailyQuestInfo(const _sUserDailyQuestInfo& info) { dailyQuest = info; }
  void SetNotifyInfo(const _sNotifyInfo& info) { notify = info; }
  void SetUserAchievementInfo(const _sUserAchievementInfo& info) { achievement = info; }
  void SetUserJointOperationServerInfo(const _sSeasonJointOperationServerInfo& info) {
    jointOperationServer = info;
  }
  void SetGSSettingInfo(const _sGameServerSettingInfo& info) { gsSetting = info; }
  // Building 0 to 8 of the base camp block; others are ignored.
  void SetBuildingInfo(unsigned char building, const _sBuildingBasicInfo& info);
  // Both recompute the upgradable set; a type or index outside the block is ignored.
  void SetCredit(unsigned int credit);
  void SetUnitUpgradeResource(unsigned char type, unsigned char index, unsigned int value);
  // Empties an intelligence agency slot: no blueprint, no analysis, ten attempts.
  void ClearAnalysisSlot(unsigned char slot);
  // The research lab's request and result, kept here so that their replies land whether or not
  // the lab is still open (a close-all, the shop road): the materials the request sent, which
  // its reply removes, and the result until its confirmation.
  struct Research {
    static constexpr uint8_t kRetries = 3;  // a new result's
    uint64_t main = 0;
    std::vector<uint64_t> subs;
    uint64_t unit = 0;  // the result waiting for its confirmation, 0 none
    uint8_t retriesLeft = 0;
    Net::Guid owner;  // the player it is kept for
  };
  // The research kept for `player`; one kept for another account is dropped first.
  Research& ResearchOf(const Net::Guid& player);
  // Positions 0 to 999; others are ignored or read 0.
  void SetMuseumUnitState(unsigned short position, unsigned char state);
  unsigned char GetMuseumUnitState(unsigned short position) const;

  bool IsNeedsLoad(eNeedsLoad block) const { return needsLoad_[block] != 0; }
  void SetNeedsLoad(eNeedsLoad block, bool on) { needsLoad_[block] = on; }
  void SetAllNeedsLoad();
  // The first block whose flag is set, or eNeedsLoad_Count.
  eNeedsLoad FirstNeedsLoad() const;

  // ---- Unit cards, by unit DB id.
  // Replaces every card by one per unit of the map, in key order; keeps no pointer into it.
  void SetUnitList(const std::map<unsigned long long, _sDBUnitInfo*>& units);
  // A new unit: marked new, counted and given a card; an id with a card changes nothing.
  void AddUnitCard(const _sDBUnitInfo* unit);
  // Deletes the card, its status marks and its count; the id leaves every deck in any case.
  void DeleteUnitCard(unsigned long long dbId);
  void UpdateUnitCard(const _sDBUnitInfo* unit);
  CUnitCard* GetUnitCardByDBID(unsigned long long dbId) const;
  const _sDBUnitInfo* GetUnitDBInfoByID(unsigned long long dbId) const;
  // 1-based in ascending DB id; null for 0 or beyond the count.
  CUnitCard* GetUnitCardByIndex(unsigned short n) const;
  const _sDBUnitInfo* GetUnitDBInfoByIndex(unsigned short n) const;
  size_t GetUnitCardCount() const { return cards_.size(); }
  void RefreshUnitCards();
  void SetMainUnitID(unsigned long long dbId);
  unsigned short GetNumOfUnitFromNation(unsigned char nation) const;
  // The card's level with that much more experience, capped at its maximum; 0 without a card.
  unsigned char GetUnitLevelWithGainExp(unsigned long long dbId, unsigned int exp) const;
  void SetUnitGainExp(unsigned long long dbId, unsigned int exp);
  // The spec's maximum level for the limit raise, lowered to the server's cap; 0 without spec.
  unsigned char GetUnitMaxLevel(const _sDBUnitInfo* unit) const;
  // Slot 9 = none; re-files the unit in the upgradable set.
  void ReserveUnitUpgrade(unsigned long long dbId, unsigned char slot);

  // ---- Status-change sets.
  void SetStatusChangeUnit(eChangeUnitStatus status, unsigned long long dbId, bool in);
  bool IsStatusChangeUnit(eChangeUnitStatus status, unsigned long long dbId) const;
  bool HasStatusChangeUnit(eChangeUnitStatus status) const;
  const std::set<unsigned long long>& GetStatusChangeUnits(eChangeUnitStatus status) const;
  void ClearStatusChangeUnit(eChangeUnitStatus status);
  void ClearAllStatusChangeUnit();
  void CalcUpgradableStatusUnit();
  bool CalcUpgradableStatusAllUnit() const;

  // ---- Upgrades. With the unit-upgrade notice setting on any slot counts, off only the
  // reserved one.
  bool IsUpgradableUnit(const _sDBUnitInfo* unit, const _sUnit_Spec_Data* spec) const;
  bool IsUpgradableUnit(const CUnitCard* card) const;
  bool IsUpgradableUnit(unsigned long long dbId) const;
  // The summed increase of the upgraded slots that raise that ability.
  unsigned int GetUnitAbilUpgradeIncreaseRate(const CUnitCard* card, unsigned char ability) const;
  unsigned int GetUnitAbilUpgradeIncreaseRate(unsigned long long dbId, unsigned char ability) const;

  // ---- Decks, support and training; id 0 is never found.
  bool IsOOBUnit(unsigned long long dbId) const;
  void RemoveOOBUnitSlot(unsigned long long dbId);
  bool IsSupportUnit(unsigned long long dbId) const;
  bool IsTrainingUnit(unsigned long long dbId) const;
  // Stores the slot's record, takes the new trainees out of every deck and updates the cards of
  // the former and the new trainees. Slots 0 to 4.
  void SetTrainingMission(unsigned char slot, const _sTrainingInfo* info);

  // ---- Points and capacity.
  // Stores the value; when it drops below the maximum from the maximum the recovery clock
  // starts now. The top menu's timer restart goes through the hook.
  void SetTacticPoint(unsigned short tp);
  void SetCommandPoint(unsigned short cp);
  void CalcPastRecoveryTP();
  void CalcPastRecoveryCP();
  // The barracks' slots at its level plus 5 per VIP slot expansion, at most 510.
  unsigned short GetNumofUnitSlot() const;
  // Occupied cells (state 2 or 3) minus 1; 0 when none is occupied.
  unsigned short GetOperationAreaOccupiedCount() const;
  bool IsEnableBuildingNotice(unsigned char building) const;

  // ---- Automatic battle series.
  void StartAutoBattle(unsigned char repetitions);
  void EndAutoBattle();
  void AddAutoBattleResult(const _sBattleResult* result);
  const AutoBattle& GetAutoBattle() const { return autoBattle_; }
  AutoBattle& GetAutoBattle() { return autoBattle_; }

  // ---- Friends and support.
  using FriendMap = std::map<Net::Guid, _sFriendInfo>;
  using OtherUserMap = std::map<Net::Guid, _sOtherUserInfo>;
  using PostMap = std::map<Net::Guid, _sPostInfo>;
  using MemberMap = std::map<Net::Guid, _sClanMemberInfo>;
  using ClanMap = std::map<unsigned short, _sClanMainInfo>;
  using ATWRankingMap = std::map<unsigned short, _sATW_RankingInfo>;
  using BattleRecordMap = std::map<unsigned short, _sUserRankingBattleRecordInfo>;
  using EventMap = std::map<unsigned short, _sUserEventInfo>;
  using ViewEventMap = std::map<unsigned short, unsigned int>;
  using PurchaseMap = std::map<unsigned short, _sItemPurchaseInfo>;

  void SetFriendInfo(const FriendMap& friends, long long time);
  void AddFriendInfo(const Net::Guid& user, const _sFriendInfo& info);
  void RemoveFriendInfo(const Net::Guid& user);
  void SetRecommandUserInfo(const FriendMap& users, long long time);
  void AddRecommandUserInfo(const Net::Guid& user, const _sFriendInfo& info);
  void RemoveRecommandUserInfo(const Net::Guid& user);
  void UseRecommandUnit(const Net::Guid& user);
  void ClearUsedRecommandUnit() { usedRecommandUsers_.clear(); }
  void SetOfferUserInfo(const OtherUserMap& offers, long long time);
  void AddOfferInfo(const Net::Guid& user, const _sOtherUserInfo& info);
  void RemoveOfferUserInfo(const Net::Guid& user);
  void UseFriendMainUnit(const Net::Guid& user, long long time);
  void SetFriendshipPoint(const Net::Guid& user, unsigned int points);
  const _sDBUnitInfo* GetSupportUserUnitInfo(unsigned long long unitDbId) const;
  const _sFriendInfo* GetSupportUserInfo(unsigned long long unitDbId) const;
  Net::Guid GetSupportUserGuid(unsigned long long unitDbId) const;
  const FriendMap& GetFriendInfo() const { return friends_; }
  const FriendMap& GetRecommandUserInfo() const { return recommandUsers_; }
  const FriendMap& GetUsedRecommandUserInfo() const { return usedRecommandUsers_; }
  const OtherUserMap& GetOfferUserInfo() const { return offers_; }

  // ---- Post box.
  void SetPostInfo(const PostMap& posts);
  void DeletePostInfo(const Net::Guid& post) { posts_.erase(post); }
  const PostMap& GetPostInfo() const { return posts_; }

  // ---- Clan.
  void SetClanMainInfo(const _sClanMainInfo& info) { clanMain = info; }
  void SetEnemyClanMainInfo(const _sClanMainInfo& info) { enemyClanMain = info; }
  void SetClanMarkInfo(const _sClanMarkInfo& mark) { clanMain.Mark = mark; }
  void SetClanMasterInfo(const _sClanMemberInfo& master) { clanMain.Master = master; }
  // Cut to the field at a UTF-8 character boundary and terminated.
  void SetClanChannelURL(const std::string& url);
  void SetMyClanMemberInfo(MemberMap members);
  void SetEnemyClanMemberInfo(MemberMap members);
  void ClearMyClanMemberInfo() { myClanMembers_.clear(); }
  void RemoveClanMemberInfo(const Net::Guid& member) { myClanMembers_.erase(member); }
  void SetClanMemberJoinStatus(const Net::Guid& member, unsigned char status);
  void SetClanMemberGrade(const Net::Guid& member, unsigned char grade);
  void SetClanMemberATW_PrevSeason_TakeReward(const Net::Guid& member, bool taken);
  void SetClanMemberATW_Prev_TakeReward(const Net::Guid& member, bool taken);
  void SetClanMemberATW_NoPartipication(const Net::Guid& member, bool on);
  // On the player's own entry (found by the clock's user Guid); nothing when it is absent.
  void SetMyClanPoint(unsigned int points);
  void SetMyClanPurchaseSlot(unsigned char slot, bool purchased);
  void SetMyClanContributiveness(unsigned int contribution);
  void SetMyClanJointOperationPreSeasonTakeReward(bool taken);
  void SetClanLastAttendanceTime(long long time);
  _sClanMemberInfo* GetMyClanMemberInfo(const Net::Guid& member);
  const _sClanMemberInfo* GetMyClanMemberInfo(const Net::Guid& member) const;
  // 0 while the player has no clan or the member is absent.
  unsigned char GetClanMemberJoinStatus(const Net::Guid& member) const;
  unsigned char GetClanMemberGrade(const Net::Guid& member) const;
  bool IsClanAttendence() const;
  bool CheckClanMemberATW_NoPartipication() const;
  const MemberMap& GetMyClanMembers() const { return myClanMembers_; }
  const MemberMap& GetEnemyClanMembers() const { return enemyClanMembers_; }
  void SetTopClanInfo(ClanMap clans);
  void SetRecommendClanInfo(ClanMap clans);
  void RemoveTopClanInfo(unsigned short rank) { topClans_.erase(rank); }
  const ClanMap& GetTopClanInfo() const { return topClans_; }
  const ClanMap& GetRecommendClanInfo() const { return recommendClans_; }
  // The current ranking is replaced; the previous and hall-of-fame ones only gain new ranks.
  void SetATWCurrentRankingInfo(const ATWRankingMap& ranking);
  void SetATWPrevRankingInfo(const ATWRankingMap& ranking);
  void SetATWHallOfFameRankingInfo(const ATWRankingMap& ranking);
  const ATWRankingMap& GetATWCurrentRankingInfo() const { return atwCurrent_; }
  const ATWRankingMap& GetATWPrevRankingInfo() const { return atwPrev_; }
  const ATWRankingMap& GetATWHallOfFameRankingInfo() const { return atwHallOfFame_; }
  bool IsATWPrevRankingLoaded() const { return atwPrevLoaded_; }
  bool IsATWHallOfFameRankingLoaded() const { return atwHallOfFameLoaded_; }

  // ---- List load times (server seconds, 0 = never); a list is dirty when never loaded or
  // loaded 300 s or more before now.
  struct LoadTimes {
    int64_t friends = 0;
    int64_t recommandUsers = 0;
    int64_t offers = 0;
    int64_t myClan = 0;
    int64_t topClans = 0;
    int64_t recommendClans = 0;
    int64_t atwCurrentRanking = 0;
  } loadTimes;
  bool IsFriendInfoDirty(long long now) const { return IsDirty(loadTimes.friends, now); }
  bool IsRecommandUserInfoDirty(long long now) const { return IsDirty(loadTimes.recommandUsers, now); }
  bool IsOfferUserInfoDirty(long long now) const { return IsDirty(loadTimes.offers, now); }
  bool IsMyClanInfoDirty(long long now) const { return IsDirty(loadTimes.myClan, now); }
  bool IsTopClanInfoDirty(long long now) const { return IsDirty(loadTimes.topClans, now); }
  bool IsRecommendClanInfoDirty(long long now) const { return IsDirty(loadTimes.recommendClans, now); }
  bool IsATWCurrentRankingInfoDirty(long long now) const {
    return IsDirty(loadTimes.atwCurrentRanking, now);
  }

  // ---- Rankings, events and purchases.
  void SetRankingInfo(const _sUserRankingInfo& info, const BattleRecordMap& records);
  const BattleRecordMap& GetRankingBattleRecords() const { return battleRecords_; }
  void SetMyUserEventInfo(const EventMap& events);
  const _sUserEventInfo* GetMyUserEventInfoByIndex(unsigned short index) const;
  void SetViewEventInfo(const ViewEventMap& viewed);
  unsigned int GetViewEventInfo(unsigned short index) const;
  void DeleteViewEventInfo(unsigned short index) { viewEvents_.erase(index); }
  void SetMyItemPurchaseInfo(const PurchaseMap& purchases);
  unsigned char GetMyItemPurchaseCount(unsigned short item) const;
  // One more purchase; the count stays at 255.
  void AddMyItemPurchaseInfo(unsigned short item);

  // ---- Blocks as the server sent them.
  _sUserBasicInfo basic;
  _sUserDetailInfo detail;
  _sUserBattleClearInfo battleClear;
  _sUserResourceInfo resource;
  _sUserUnitUpgradeResourceInfo unitUpgradeResource;
  _sUserInventoryInfo inventory;
  _sUserBaseCampInfo baseCamp;
  _sUserOOBInfo oob;
  _sUserRankingInfo ranking;
  _sUserBattleCommandInfo battleCommand;
  _sUserBattleCommandSlotInfo battleCommandSlot;
  _sUserOperationAreaInfo operationArea;
  _sUserVipSystemInfo vip;
  _sUserTutorialInfo tutorial;
  _sUserMuseumInfo museum;
  _sUserDailyQuestInfo dailyQuest;
  _sNotifyInfo notify;
  _sUserAchievementInfo achievement;
  _sUserJointOperationRankingInfo jointOperationRanking;
  _sSeasonJointOperationServerInfo jointOperationServer;
  _sGameServerSettingInfo gsSetting;
  _sClanMainInfo clanMain;
  _sClanMainInfo enemyClanMain;
  unsigned char clanJoinStatus = 0;  // the player's own: 0 none, 1 joined, 2 applicant

  // ---- Battle hand-over values.
  uint64_t deployedUnitIds[9] = {};  // by deck slot; cleared when the unit is destroyed
  uint64_t supportUnitChoice = 0;    // the friend's unit chosen for support, 0 = none
  bool levelUp = false;              // a battle result raised the player's level
  _sCombatSupportInfo comingBattleCombatSupport;

  // ---- Values that replies and panels write directly.
  bool newPost = false;
  bool attendanceA = false;  // the regular attendance is pending
  bool eventBanner = true;   // the event banner is to be shown on entry
  bool attendanceB = false;  // the beginner attendance is pending
  bool beginnerEventSeen = false;
  bool newCampaignCheck = true;  // the base camp looks for newly opened campaigns
  bool joinStatusKnown = false;
  int64_t pvpTimeReference = 0;
  int64_t occupiedRewardTime = 0;
  uint8_t vpConversionCounts[2] = {};  // today's: credit, units
  int64_t vpConversionResetTime = 0;
  bool rankingRewardChecked = false;
  uint8_t lastDeck[2] = {};  // by deck kind, deck 0 to 3
  bool levelCapReached = false;
  uint32_t jointOperationScore = 0;
  uint32_t jointOperationCounter = 0;
  int64_t jointOperationSeasonEnd = 0;
  uint32_t blueprintCount = 0;
  uint32_t rankedClanCount = 0;
  uint32_t atwOpponentCount = 0;
  int64_t atwWarEndTime = 0;
  uint16_t atwSeasonNumber = 0;
  bool atwSeasonActive = false;
  bool atwNoParticipationNotice = false;
  bool vipLevelRaisedNotice = false;
  bool vipPackageNotice = false;
  uint8_t agencySlot = 0;  // the analysis slot the agency's requests name, for their replies
  Research research;

 private:
  static bool IsDirty(int64_t loaded, long long now) {
    return loaded == 0 || SaturatedDifference(now, loaded) >= kListLifetimeSeconds;
  }
  bool SlotPasses(const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec, int slot) const;
  void SetPoint(uint16_t& value, uint16_t max, int64_t& clock, uint16_t newValue, bool tactic);
  void CalcPastRecovery(uint16_t value, uint16_t max, int64_t& clock, int64_t step, bool tactic);
  void FileUpgradable(unsigned long long dbId, const CUnitCard& card);
  _sClanMemberInfo* MyMember();

  std::map<unsigned long long, std::unique_ptr<CUnitCard>> cards_;
  std::set<unsigned long long> statusSets_[eChangeUnitStatus_Count];
  uint8_t needsLoad_[eNeedsLoad_Count] = {};
  AutoBattle autoBattle_;

  FriendMap friends_;
  FriendMap recommandUsers_;
  FriendMap usedRecommandUsers_;
  OtherUserMap offers_;
  PostMap posts_;
  MemberMap myClanMembers_;
  MemberMap enemyClanMembers_;
  ClanMap topClans_;
  ClanMap recommendClans_;
  ATWRankingMap atwCurrent_;
  ATWRankingMap atwPrev_;
  ATWRankingMap atwHallOfFame_;
  bool atwPrevLoaded_ = false;
  bool atwHallOfFameLoaded_ = false;
  BattleRecordMap battleRecords_;
  EventMap events_;
  ViewEventMap viewEvents_;
  PurchaseMap purchases_;
};
