/*
 * Combines a camp's campaign list at one difficulty with the player's clear counts and level, and
 * marks each campaign as complete, open, reachable or new. Walk does the work, and the two news
 * checks read its result. Nothing is cached, so each call reflects the user state of that moment.
 */
#include "panels/battlesel/select/CampaignWalk.h"

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/CampaignRecords.h"
#include "state/UserInfoMgr.h"

namespace campaign_walk {
namespace {

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
const CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

}  // namespace

const _sCampaignListData* List(uint8_t camp, uint8_t difficulty) {
  return Data().GetDataDeposit().GetCampaignListData(0, camp, 0, difficulty);
}

const _sCampaign_Data* Row(uint16_t campaign) {
  const _sCampaign_Node* node = Data().GetCampaignData(campaign);
  return node ? &node->head : nullptr;
}

// Ids that share a low byte share a count: 5 and 261 both read entry 5.
uint8_t Clears(uint16_t campaign) { return User().battleClear.States[campaign & 0xFF]; }

bool Complete(uint16_t campaign) {
  const _sCampaign_Data* row = Row(campaign);
  return row && Clears(campaign) >= row->missionCount;
}

std::vector<Entry> Walk(uint8_t camp, uint8_t difficulty) {
  std::vector<Entry> entries;
  const _sCampaignListData* list = List(camp, difficulty);
  if (list == nullptr) return entries;
  const _sCampaignListData* easier = difficulty > 0 ? List(camp, difficulty - 1) : nullptr;
  const unsigned level = User().basic.Profile.Level;
  for (int k = 0; k < kPositions; ++k) {
    Entry entry;
    entry.id = list->campaignIds[k];
    entry.row = Row(entry.id);
    // Ending the loop here also keeps `entries` without gaps, which the next step needs: its
    // back() must be position k - 1.
    if (entry.row == nullptr) break;
    entry.clears = Clears(entry.id);
    entry.complete = entry.clears >= entry.row->missionCount;
    const bool previousDone = k == 0 || entries.back().complete;
    // Without an easier list, no campaign of a higher difficulty opens.
    const bool easierDone = difficulty == 0 || (easier && Complete(easier->campaignIds[k]));
    entry.open = previousDone && easierDone;
    entry.levelReached = level >= entry.row->requiredLevel;
    entry.isNew = entry.open && entry.levelReached && entry.clears == 0;
    entries.push_back(entry);
  }
  return entries;
}

bool FirstCampaignIsNews(uint8_t camp) {
  const std::vector<Entry> own = Walk(camp, 0);
  if (own.empty()) return false;
  const std::vector<Entry> other = Walk(camp == 0 ? 1 : 0, 0);
  const uint8_t otherClears = other.empty() ? 0 : other.front().clears;
  return !own.front().complete && own.front().clears <= 2 && otherClears <= 2;
}

bool CampHasNews(uint8_t camp) {
  if (FirstCampaignIsNews(camp)) return true;
  for (uint8_t difficulty = 0; difficulty < 3; ++difficulty) {
    const std::vector<Entry> list = Walk(camp, difficulty);
    // Difficulty 0 starts at index 1 because the first campaign was already judged by its own
    // rule: with 3 clears in the other camp it is no news, even if Walk marks it as new.
    for (size_t k = difficulty == 0 ? 1 : 0; k < list.size() && list[k].levelReached; ++k) {
      if (list[k].isNew) return true;
    }
  }
  return false;
}

}  // namespace campaign_walk
