/*
 * Stores and looks up the social side of the player state: friends, support candidates, offers,
 * posts, clan members, clan and war rankings, events and purchases. Replies hand in whole
 * collections that replace the held ones, while smaller setters patch one entry and do nothing
 * when its key is absent. Setters that take a time stamp loadTimes, from which the header's dirty
 * checks decide on a new fetch; the ranking, event and purchase setters clear their needs-load
 * flag instead. Edits of the player's own clan entry go through MyMember, which finds it by the
 * server clock's user Guid.
 */
#include <algorithm>
#include <cstring>

#include "data/Singleton.h"
#include "state/Saturate.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"

namespace {

// Empties the collection, then inserts the entries in the given order; a key already present
// keeps its first entry.
template <typename Map>
void Replace(Map& target, const Map& source) {
  // The source must not be the target itself, for example a getter's reference handed back to its
  // setter: clearing first would leave nothing to copy.
  target.clear();
  for (const auto& entry : source) target.insert(entry);
}

// The pointer leads into the map, so it holds only until that entry is erased or the map is
// replaced. A const map does not fit the non-const return type, which is why the const getters
// below do their own lookup.
template <typename Map>
typename Map::mapped_type* Find(Map& map, const typename Map::key_type& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

// Clamps before narrowing: 300 entries give 255, where a plain cast would give 44.
uint8_t CountByte(size_t count) { return static_cast<uint8_t>(std::min<size_t>(count, 255)); }

// The longest prefix of text that fits capacity - 1 bytes without splitting a UTF-8 character.
size_t Utf8PrefixLength(const std::string& text, size_t capacity) {
  // One byte stays free for the terminator. The capacity must be at least 1, or the subtraction
  // wraps around.
  size_t length = std::min(text.size(), capacity - 1);
  if (length == text.size()) return length;
  // Step back over continuation bytes to the start of the character that does not fit.
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  // The byte at this length is the first one left out, so the cut is right once that byte starts a
  // character. With capacity 8 and six ASCII letters plus one two-byte character, length starts at
  // 7, finds the second byte of the pair there and steps back to 6.
  return length;
}

}  // namespace

void CUserInfoMgr::SetFriendInfo(const FriendMap& friends, long long time) {
  Replace(friends_, friends);
  loadTimes.friends = time;
  // A user who is now a friend leaves the recommendations, so the same user is not offered in both
  // lists.
  for (const auto& entry : friends_) recommandUsers_.erase(entry.first);
  basic.Profile.FriendCount = CountByte(friends_.size());
}

// A user already in the list keeps the old entry. The friend count in the profile and the load
// time change only with a whole list.
void CUserInfoMgr::AddFriendInfo(const Net::Guid& user, const _sFriendInfo& info) {
  friends_.emplace(user, info);
}

void CUserInfoMgr::RemoveFriendInfo(const Net::Guid& user) { friends_.erase(user); }

void CUserInfoMgr::SetRecommandUserInfo(const FriendMap& users, long long time) {
  Replace(recommandUsers_, users);
  loadTimes.recommandUsers = time;
}

void CUserInfoMgr::AddRecommandUserInfo(const Net::Guid& user, const _sFriendInfo& info) {
  recommandUsers_.emplace(user, info);
}

void CUserInfoMgr::RemoveRecommandUserInfo(const Net::Guid& user) { recommandUsers_.erase(user); }

void CUserInfoMgr::UseRecommandUnit(const Net::Guid& user) {
  const auto found = recommandUsers_.find(user);
  if (found == recommandUsers_.end()) return;
  // The copy has to come before the erase, which invalidates the iterator. From then on the
  // support lookups no longer find this user, as they search only friends and recommendations.
  usedRecommandUsers_.insert(*found);
  recommandUsers_.erase(found);
}

void CUserInfoMgr::SetOfferUserInfo(const OtherUserMap& offers, long long time) {
  Replace(offers_, offers);
  loadTimes.offers = time;
  basic.Profile.FriendOfferCount = CountByte(offers_.size());
}

void CUserInfoMgr::AddOfferInfo(const Net::Guid& user, const _sOtherUserInfo& info) {
  offers_.emplace(user, info);
}

void CUserInfoMgr::RemoveOfferUserInfo(const Net::Guid& user) { offers_.erase(user); }

void CUserInfoMgr::UseFriendMainUnit(const Net::Guid& user, long long time) {
  if (_sFriendInfo* info = Find(friends_, user)) info->MainUnitUsedTime = time;
}

void CUserInfoMgr::SetFriendshipPoint(const Net::Guid& user, unsigned int points) {
  if (_sFriendInfo* info = Find(friends_, user)) {
    // Limited to what the 16-bit field holds: 70000 points are stored as 65535.
    info->FriendshipPoints = static_cast<uint16_t>(std::min<unsigned>(points, UINT16_MAX));
  }
}

// Linear search by main unit, friends before recommendations, so a friend wins if both lists hold
// the id. The result points into the map and ends with its entry.
const _sFriendInfo* CUserInfoMgr::GetSupportUserInfo(unsigned long long unitDbId) const {
  for (const FriendMap* users : {&friends_, &recommandUsers_}) {
    for (const auto& entry : *users) {
      if (entry.second.User.MainUnit.UnitDBID == unitDbId) return &entry.second;
    }
  }
  return nullptr;
}

const _sDBUnitInfo* CUserInfoMgr::GetSupportUserUnitInfo(unsigned long long unitDbId) const {
  const _sFriendInfo* info = GetSupportUserInfo(unitDbId);
  return info ? &info->User.MainUnit : nullptr;
}

Net::Guid CUserInfoMgr::GetSupportUserGuid(unsigned long long unitDbId) const {
  // Same order as in GetSupportUserInfo, so that the Guid and the record belong to the same user.
  // The Guid is the map's key, hence the separate loop.
  for (const FriendMap* users : {&friends_, &recommandUsers_}) {
    for (const auto& entry : *users) {
      if (entry.second.User.MainUnit.UnitDBID == unitDbId) return entry.first;
    }
  }
  return Net::Guid();
}

void CUserInfoMgr::SetPostInfo(const PostMap& posts) { Replace(posts_, posts); }

void CUserInfoMgr::SetClanChannelURL(const std::string& url) {
  // A reference to the array, not a pointer, keeps sizeof equal to the field's full size.
  char (&field)[sizeof(clanMain.Basic.ChannelURL)] = clanMain.Basic.ChannelURL;
  const size_t length = Utf8PrefixLength(url, sizeof field);
  std::memcpy(field, url.data(), length);
  // Terminates the text and wipes the rest of a longer earlier URL; at least one byte is left, as
  // the length is at most the size minus 1.
  std::memset(field + length, 0, sizeof field - length);
}

// Swapping in the new map ends all pointers obtained from GetMyClanMemberInfo. The load time is
// not stamped here.
void CUserInfoMgr::SetMyClanMemberInfo(MemberMap members) { myClanMembers_ = std::move(members); }

void CUserInfoMgr::SetEnemyClanMemberInfo(MemberMap members) {
  enemyClanMembers_ = std::move(members);
}

void CUserInfoMgr::SetClanMemberJoinStatus(const Net::Guid& member, unsigned char status) {
  _sClanMemberInfo* info = Find(myClanMembers_, member);
  if (info == nullptr) return;
  info->JoinStatus = status;
  // The player's own status is held twice; IsClanAttendence reads the copy, so both must change
  // together.
  if (member == singleton<CServerClock>::InstancePtr()->GetUserGuid()) clanJoinStatus = status;
}

void CUserInfoMgr::SetClanMemberGrade(const Net::Guid& member, unsigned char grade) {
  if (_sClanMemberInfo* info = Find(myClanMembers_, member)) info->Grade = grade;
}

void CUserInfoMgr::SetClanMemberATW_PrevSeason_TakeReward(const Net::Guid& member, bool taken) {
  if (_sClanMemberInfo* info = Find(myClanMembers_, member)) info->WarPrevSeasonRewardTaken = taken;
}

void CUserInfoMgr::SetClanMemberATW_Prev_TakeReward(const Net::Guid& member, bool taken) {
  if (_sClanMemberInfo* info = Find(myClanMembers_, member)) info->WarPrevRewardTaken = taken;
}

void CUserInfoMgr::SetClanMemberATW_NoPartipication(const Net::Guid& member, bool on) {
  if (_sClanMemberInfo* info = Find(myClanMembers_, member)) info->WarNonParticipation = on;
}

// Null as long as the member list lacks the player, so callers must test it.
_sClanMemberInfo* CUserInfoMgr::MyMember() {
  return Find(myClanMembers_, singleton<CServerClock>::InstancePtr()->GetUserGuid());
}

void CUserInfoMgr::SetMyClanPoint(unsigned int points) {
  if (_sClanMemberInfo* me = MyMember()) me->ClanPoints = points;
}

void CUserInfoMgr::SetMyClanPurchaseSlot(unsigned char slot, bool purchased) {
  _sClanMemberInfo* me = MyMember();
  // The bound comes from the array itself; a slot beyond it is ignored.
  if (me != nullptr && slot < std::size(me->ShopPurchased)) me->ShopPurchased[slot] = purchased;
}

void CUserInfoMgr::SetMyClanContributiveness(unsigned int contribution) {
  if (_sClanMemberInfo* me = MyMember()) me->Contribution = contribution;
}

void CUserInfoMgr::SetMyClanJointOperationPreSeasonTakeReward(bool taken) {
  if (_sClanMemberInfo* me = MyMember()) me->JointOperationRewardTaken = taken;
}

void CUserInfoMgr::SetClanLastAttendanceTime(long long time) {
  if (_sClanMemberInfo* me = MyMember()) me->LastAttendanceTime = time;
}

_sClanMemberInfo* CUserInfoMgr::GetMyClanMemberInfo(const Net::Guid& member) {
  return Find(myClanMembers_, member);
}

const _sClanMemberInfo* CUserInfoMgr::GetMyClanMemberInfo(const Net::Guid& member) const {
  const auto found = myClanMembers_.find(member);
  return found == myClanMembers_.end() ? nullptr : &found->second;
}

unsigned char CUserInfoMgr::GetClanMemberJoinStatus(const Net::Guid& member) const {
  const _sClanMemberInfo* info = GetMyClanMemberInfo(member);
  // The clan id is tested too, so a member list left over from a former clan reads as 0.
  return basic.Profile.ClanID != 0 && info != nullptr ? info->JoinStatus : 0;
}

unsigned char CUserInfoMgr::GetClanMemberGrade(const Net::Guid& member) const {
  const _sClanMemberInfo* info = GetMyClanMemberInfo(member);
  return basic.Profile.ClanID != 0 && info != nullptr ? info->Grade : 0;
}

bool CUserInfoMgr::IsClanAttendence() const {
  // True also means that there is nothing to attend: the player has not joined a clan, or has no
  // entry in the list.
  if (clanJoinStatus != 1) return true;
  const _sClanMemberInfo* me =
      GetMyClanMemberInfo(singleton<CServerClock>::InstancePtr()->GetUserGuid());
  if (me == nullptr) return true;
  const double sinceAttendance =
      static_cast<double>(clanMain.AttendanceReferenceTime) - static_cast<double>(me->LastAttendanceTime);
  // Attended means less than 86400 seconds, one day, before the reference time. With reference
  // 200000, an attendance at 150000 counts (50000), one at 100000 does not (100000). Subtracting
  // as doubles avoids integer overflow for extreme times.
  return sinceAttendance < 86400.0;
}

bool CUserInfoMgr::CheckClanMemberATW_NoPartipication() const {
  if (basic.Profile.ClanID == 0 || myClanMembers_.empty()) return false;
  const _sClanMemberInfo& first = myClanMembers_.begin()->second;
  return first.JoinStatus == 1 && first.Grade != 0 && first.WarNonParticipation;
}

void CUserInfoMgr::SetTopClanInfo(ClanMap clans) { topClans_ = std::move(clans); }

void CUserInfoMgr::SetRecommendClanInfo(ClanMap clans) { recommendClans_ = std::move(clans); }

void CUserInfoMgr::SetATWCurrentRankingInfo(const ATWRankingMap& ranking) {
  Replace(atwCurrent_, ranking);
}

void CUserInfoMgr::SetATWPrevRankingInfo(const ATWRankingMap& ranking) {
  atwPrev_.insert(ranking.begin(), ranking.end());
  // Set even for an empty ranking, so that "loaded, but no ranks" differs from "not loaded yet".
  atwPrevLoaded_ = true;
}

void CUserInfoMgr::SetATWHallOfFameRankingInfo(const ATWRankingMap& ranking) {
  atwHallOfFame_.insert(ranking.begin(), ranking.end());
  atwHallOfFameLoaded_ = true;
}

void CUserInfoMgr::SetRankingInfo(const _sUserRankingInfo& info, const BattleRecordMap& records) {
  ranking = info;
  Replace(battleRecords_, records);
  // Cleared last, once the block and its battle records are both in place.
  needsLoad_[eNeedsLoad_Ranking] = 0;
}

void CUserInfoMgr::SetMyUserEventInfo(const EventMap& events) {
  Replace(events_, events);
  needsLoad_[eNeedsLoad_Event] = 0;
}

const _sUserEventInfo* CUserInfoMgr::GetMyUserEventInfoByIndex(unsigned short index) const {
  const auto found = events_.find(index);
  return found == events_.end() ? nullptr : &found->second;
}

void CUserInfoMgr::SetViewEventInfo(const ViewEventMap& viewed) { Replace(viewEvents_, viewed); }

unsigned int CUserInfoMgr::GetViewEventInfo(unsigned short index) const {
  const auto found = viewEvents_.find(index);
  // An event without an entry and one stored with 0 read the same.
  return found == viewEvents_.end() ? 0 : found->second;
}

void CUserInfoMgr::SetMyItemPurchaseInfo(const PurchaseMap& purchases) {
  Replace(purchases_, purchases);
  needsLoad_[eNeedsLoad_ItemPurchase] = 0;
}

unsigned char CUserInfoMgr::GetMyItemPurchaseCount(unsigned short item) const {
  const auto found = purchases_.find(item);
  return found == purchases_.end() ? 0 : found->second.PurchaseCount;
}

void CUserInfoMgr::AddMyItemPurchaseInfo(unsigned short item) {
  const auto [entry, added] = purchases_.try_emplace(item);
  // try_emplace sets only the map key, so a new record needs its ItemID filled in; an existing
  // record keeps its data and just counts up.
  if (added) entry->second.ItemID = item;
  SaturatingAdd(entry->second.PurchaseCount, 1);
}
