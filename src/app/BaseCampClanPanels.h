#pragma once

#include <cstdint>
#include <string>

#include "data/records/AllianceWarRecords.h"
#include "data/records/ClanRecords.h"
#include "net/Guid.h"
#include "protocol/ReplyMaps.h"

struct _sDBUnitInfo;
struct _sUserJointOperationRankingInfo;

// The clan, alliance-war and joint-operation panels the base camp's replies reach, by the tag
// the base camp finds them under (see BaseCampReplyPanels.h for the rule).

using ClanRankMap = protocol::OrderedMap<unsigned short, _sClanMainInfo>;
using JointOperationRankerMap = protocol::OrderedMap<unsigned short, _sUserJointOperationRankingInfo>;

class IPanelClanMain {  // CPanelClanMain
 public:
  static constexpr int kTag = 400077;
  virtual ~IPanelClanMain() = default;
  virtual void SetClanInfo() = 0;
  virtual void RS_ClanAttendance(uint32_t contribution, uint32_t clanPoint, uint8_t rewardKind,
                                 uint32_t rewardTotal) = 0;
  virtual void RS_ClanAttendanceClanReward(const _sClanResourceInfo& resources) = 0;
};

// CPanelClanRanking (400081) and CPanelClanSearch (400084) both take a join's answers.
class IPanelClanJoin {
 public:
  virtual ~IPanelClanJoin() = default;
  virtual void ClanJoinApplyComplete(uint8_t status) = 0;
  virtual void ClanJoinCancleComplete() = 0;
};

class IPanelClanRanking : public virtual IPanelClanJoin {  // CPanelClanRanking
 public:
  static constexpr int kTag = 400081;
  // Fills the list from the top clans by rank key (rank - 1); callers pass the player state's
  // cached list, which changes later, so the panel copies what it keeps.
  virtual void SetTopClan(const std::map<uint16_t, _sClanMainInfo>& clans) = 0;
  virtual void RemoveTopClan() = 0;
};

class IPanelClanSearch : public virtual IPanelClanJoin {  // CPanelClanSearch
 public:
  static constexpr int kTag = 400084;
  virtual void SetRecommendClanList(const std::map<uint16_t, _sClanMainInfo>& clans) = 0;
  virtual void SetSearchClan(const _sClanMainInfo& clan) = 0;
  virtual void SetSearchClanError() = 0;
};

class IPanelClanAdmission {  // CPanelClanAdmission
 public:
  static constexpr int kTag = 400076;
  virtual ~IPanelClanAdmission() = default;
  virtual void AcceptJoin() = 0;
  virtual void RejectJoin() = 0;
  virtual void AcceptJoinError() = 0;
};

class IPanelClanUserList {  // CPanelClanUserList
 public:
  static constexpr int kTag = 400078;
  virtual ~IPanelClanUserList() = default;
  virtual void MemberBanComplete() = 0;
  virtual void MemberGradeChange(uint8_t grade) = 0;
  virtual void MasterMandateComplete() = 0;
};

class IPanelClanManagement {  // CPanelClanManagement
 public:
  static constexpr int kTag = 400079;
  virtual ~IPanelClanManagement() = default;
  virtual void SecessionComplete() = 0;
  virtual void DismissComplete() = 0;
};

class IPanelClanInfoSetting {  // CPanelClanInfoSetting
 public:
  static constexpr int kTag = 400083;
  virtual ~IPanelClanInfoSetting() = default;
  virtual void IntroductionChangeComplete() = 0;
  virtual void NoticeChangeComplete() = 0;
  virtual void ClanMarkChangeComplete() = 0;
  virtual void JoinConditionChangeComplete() = 0;
  // Sends the next pending change.
  virtual void RequestClanInfoChangeFromServer() = 0;
};

class IPanelClanBuildingInfo {  // CPanelClanBuildingInfo
 public:
  static constexpr int kTag = 400086;
  virtual ~IPanelClanBuildingInfo() = default;
  virtual void PlayLevelUpEffect() = 0;
};

class IPanelClanShop {  // CPanelClanShop
 public:
  static constexpr int kTag = 400087;
  virtual ~IPanelClanShop() = default;
  virtual void UpdateItemList() = 0;
  virtual void PurchaseComplete(uint8_t slot, uint32_t paidBalance) = 0;
  // A bought unit: the panel shows it once its art is in.
  virtual void SetPurchasedUnit(uint8_t slot, uint32_t paidBalance, uint64_t unitDBID) = 0;
};

// CPanelPlayerInfo (400023) as the clan reply reaches it.
class IPanelPlayerInfoClan {
 public:
  static constexpr int kTag = 400023;
  virtual ~IPanelPlayerInfoClan() = default;
  virtual void UpdatePlayerInfoClanName() = 0;
};

class IPanelAllianceTotalWar {  // CPanelAllianceTotalWar
 public:
  static constexpr int kTag = 400103;
  virtual ~IPanelAllianceTotalWar() = default;
  // Advances its own entry sequence (season, opponent, results).
  virtual void AllianceTotalWarEnterFSM() = 0;
};

class IPanelAllianceTotalWarRanking {  // CPanelAllianceTotalWarRanking
 public:
  static constexpr int kTag = 400105;
  virtual ~IPanelAllianceTotalWarRanking() = default;
  virtual void RS_ATW_TopRankerInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) = 0;
  virtual void RS_ATW_PrevTopRankerInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) = 0;
  virtual void RS_ATW_HallofFameInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) = 0;
};

class IPanelAllianceTotalWarInfo {  // CPanelAllianceTotalWarInfo
 public:
  static constexpr int kTag = 400106;
  virtual ~IPanelAllianceTotalWarInfo() = default;
  virtual void SetBattleRecord(
      const protocol::OrderedMap<unsigned short, _sATW_BattleLog_Node>& log) = 0;
};

// CPanelAllianceTotalWarReward: made when absent, filled again when open. Each shows the
// reward with the gains passed.
class IPanelAllianceTotalWarReward {
 public:
  static constexpr int kTag = 400107;
  virtual ~IPanelAllianceTotalWarReward() = default;
  virtual void SetClanReward(uint8_t a, uint32_t b, uint16_t c, uint16_t d,
                             const _sClanResourceInfo& gained, const std::string& text) = 0;
  virtual void SetSeasonReward(uint16_t a, uint32_t b, uint32_t c, uint16_t d, uint32_t goldGained,
                               uint32_t ticketsGained) = 0;
  virtual void SetPersonalReward(uint8_t a, uint16_t b, uint16_t c, uint16_t d,
                                 uint32_t honorGained, uint32_t contributionGained,
                                 const std::string& text) = 0;
};

class IPanelJointOperation {  // CPanelJointOperation
 public:
  static constexpr int kTag = 400099;
  virtual ~IPanelJointOperation() = default;
  virtual void Update() = 0;
  // The ranked clans and their total (the number of ranked clans, the shares' denominator).
  virtual void SetTopClan(const ClanRankMap& clans, uint32_t rankedClans) = 0;
  virtual void SetTopRanker(const JointOperationRankerMap& rankers) = 0;
  virtual void UpdateClanTopRankInfo() = 0;
};

class IPanelJointOperationPrevResult {  // CPanelJointOperationPrevResult
 public:
  static constexpr int kTag = 400100;
  virtual ~IPanelJointOperationPrevResult() = default;
  virtual void SetPrevTopClan(const ClanRankMap& clans, uint32_t rankedClans) = 0;
  virtual void SetPrevTopRanker(const JointOperationRankerMap& rankers) = 0;
};

class IPanelJointOperationReward {  // CPanelJointOperationReward
 public:
  static constexpr int kTag = 400101;
  virtual ~IPanelJointOperationReward() = default;
  virtual void SetPlayerReward(int outcome, uint32_t rank, uint32_t rankedCount,
                               uint32_t honorPoints) = 0;
  virtual void SetClanReward(int outcome, uint32_t rank, uint32_t rankedCount,
                             const _sClanResourceInfo& resources) = 0;
  virtual void SetClanMemberRewrad(int outcome, uint32_t rank, uint32_t rankedCount,
                                   uint32_t clanPoint, uint32_t contribution) = 0;
  virtual void RequestRewardFromServer(uint8_t step) = 0;
};
