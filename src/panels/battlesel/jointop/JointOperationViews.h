#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "app/BaseCampClanPanels.h"
#include "data/records/RankingRecords.h"
#include "panels/battlesel/jointop/JointOperationRules.h"
#include "panels/kit/UnitArt.h"

class CCScrollMenu;
class CPanelBase;
namespace engine {
class Node;
}

// What the joint-operation hub and the previous season's result draw alike.

constexpr const char* kSeasonBackgroundSheet = "ui/image/basecamp/ui/battlelist/jointoperationbg.plist";
constexpr uint8_t kPreviousSeason = 0, kRunningSeason = 1;

// The player's own joint-operation state, read from the player state.
bool InOwnClan();
// The own clan member record; null out of a clan or without one (then neither master nor owed
// a member reward).
const _sClanMemberInfo* OwnJointOperationMember();
int64_t JointOperationSecondsLeft();

// The status plate's sprite 2001 and label 2002 in the plate's look.
void DrawSeasonPlate(engine::Node* plate, const SeasonPlateLook& look);
// The season's picture clipped to the plate (anchor 0.545 / 0.56, the plate's size and place),
// added to the plate once: a later call replaces it.
void AddSeasonBackground(engine::Node* plate, const char* frame);

// The ranked entries of a season: those with a score, in key order.
using RankedPlayer = std::pair<uint16_t, _sUserJointOperationRankingInfo>;
std::vector<RankedPlayer> RankedPlayers(const JointOperationRankerMap& rankers, uint8_t season);
std::vector<std::pair<uint16_t, const _sClanMainInfo*>> RankedClans(const ClanRankMap& clans, uint8_t season);

// A season's two ranking lists with the player's and the own clan's lines: the player labels are
// children first..first+3 of their holder (nickname, entries, rank, score), the clan labels
// first+4..first+7 of theirs (name, rank, members, score). Player rows wait for their unit art.
class CJointOperationRankings {
 public:
  CJointOperationRankings(CPanelBase* panel, uint8_t season);

  // The own line; then, for a map that is not empty, the rows are kept and their art asked for
  // (the panel's CB_UPDATE_COMPLETE calls FillPlayers).
  void SetPlayers(engine::Node* holder, int firstLabel, const JointOperationRankerMap& rankers);
  void FillPlayers(CCScrollMenu* menu) const;
  // The own clan's line and, for a map that is not empty, the menu anew.
  void SetClans(engine::Node* holder, int firstLabel, CCScrollMenu* menu, const ClanRankMap& clans,
                uint32_t rankedClans) const;
  const std::vector<RankedPlayer>& Players() const { return players_; }

 private:
  uint8_t season_;
  std::vector<RankedPlayer> players_;
  CUnitArtGate art_;
};
