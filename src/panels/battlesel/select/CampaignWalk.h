#pragma once

#include <cstdint>
#include <vector>

struct _sCampaignListData;
struct _sCampaign_Data;

// The one reading of the campaign lists that every battle selection panel shares: which
// campaigns of a camp's difficulty are open, complete, reachable at the player's level and new.
// Camps: 1 allies, 0 axis; difficulties 0 easy to 2 hard.
namespace campaign_walk {

constexpr int kPositions = 32;

// One listed campaign (a list ends at the first id without a campaign row).
struct Entry {
  uint16_t id = 0;
  const _sCampaign_Data* row = nullptr;
  uint8_t clears = 0;         // the player's clear count
  bool complete = false;      // every mission cleared
  bool open = false;          // first of its list or the one before complete, and the same
                              // position one difficulty lower complete (difficulty 0: always)
  bool levelReached = false;  // the player's level reaches the row's required level
  bool isNew = false;         // open, reached and without clears
};

const _sCampaignListData* List(uint8_t camp, uint8_t difficulty);
const _sCampaign_Data* Row(uint16_t campaign);
// The player's clear count of the campaign, by the id's low byte.
uint8_t Clears(uint16_t campaign);
bool Complete(uint16_t campaign);

// The listed campaigns of the camp and difficulty in list order.
std::vector<Entry> Walk(uint8_t camp, uint8_t difficulty);

// The very first campaign of the camp (difficulty 0, position 1) is news while it is not
// complete and both it and the other camp's first campaign have at most 2 clears.
bool FirstCampaignIsNews(uint8_t camp);

// The camp's badge: the very first campaign as news, or a new campaign at another position
// (a list's scan stops at the first campaign, the very first aside, above the player's level).
bool CampHasNews(uint8_t camp);

}  // namespace campaign_walk
