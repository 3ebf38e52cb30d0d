/*
 * Draws the season plate and fills the player and clan rankings from the player state. Player rows
 * take two steps: SetPlayers writes the own line, keeps copies of the scored entries and asks for
 * their unit art, and FillPlayers builds the rows from those copies later. SetClans does its line
 * and its rows in one call. An empty map leaves the rows already shown in place while the own line
 * is still refreshed.
 */
#include "panels/battlesel/jointop/JointOperationViews.h"

#include <cstring>
#include <string>

#include "data/Singleton.h"
#include "engine/ClippingNode.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/ClanMenuItem.h"
#include "ui/rows/RankingUserMenuItem.h"

namespace {

constexpr int kPlateSprite = 2001, kPlateLabel = 2002, kBackgroundTag = 2003;
constexpr int kEntriesFormat = 13136, kRankFormat = 13103, kNotRanked = 13135, kScoreFormat = 13123;
constexpr uint8_t kJoined = 1;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// A name may fill its array without a terminating zero, so the length is capped at the array's
// size.
template <size_t N>
std::string Field(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

std::string RankText(uint32_t rank, uint32_t total) {
  return FormatUiText(kRankFormat, {rank, RankShare(rank, total)});
}

}  // namespace

// Only status 1 counts as being in a clan; the clan lines and the reward checks rest on this.
bool InOwnClan() { return User().clanJoinStatus == kJoined; }

// Looked up anew on each call by the player's own id; callers must test for null.
const _sClanMemberInfo* OwnJointOperationMember() {
  if (!InOwnClan()) return nullptr;
  return User().GetMyClanMemberInfo(singleton<CServerClock>::InstancePtr()->GetUserGuid());
}

int64_t JointOperationSecondsLeft() { return SeasonSecondsLeft(User().jointOperationSeasonEnd, ServerNow()); }

void DrawSeasonPlate(engine::Node* plate, const SeasonPlateLook& look) {
  if (plate == nullptr) return;
  // The sheet has to be loaded before its frame is set by name below.
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
      "ui/image/common/panel/stretchable.plist", eSheetSource::External, eSheetKeep::Temporary);
  SetFrameAt(plate, {kPlateSprite}, look.image);
  SetLabelAt(plate, {kPlateLabel}, UiText(look.text), look.color);
}

void AddSeasonBackground(engine::Node* plate, const char* frame) {
  if (plate == nullptr) return;
  CResourceFileManager& cache = *singleton<CResourceFileManager>::InstancePtr();
  cache.LoadSpriteCache(kSeasonBackgroundSheet, eSheetSource::External, eSheetKeep::Temporary);
  // The hub draws its plate again on updates; without this the backgrounds would pile up.
  if (engine::Node* old = plate->getChildByTag(kBackgroundTag)) old->removeFromParent();
  const engine::Size size = plate->getContentSize();
  // The stencil is a full rectangle of the plate's size, so whatever the picture has beyond it is
  // cut off.
  engine::LayerColor* stencil = engine::LayerColor::create({255, 255, 255, 255}, size.width, size.height);
  engine::ClippingNode* clip = stencil ? engine::ClippingNode::create(stencil) : nullptr;
  if (clip == nullptr) return;
  clip->setAnchorPoint({0.545f, 0.56f});
  clip->setContentSize(size);
  clip->setPosition(plate->getPosition());
  if (engine::Sprite* picture = cache.GetSprite(frame)) clip->addChild(picture);
  // Order -1 puts the picture behind the plate's children of order 0 and above.
  plate->addChild(clip, -1, kBackgroundTag);
}

std::vector<RankedPlayer> RankedPlayers(const JointOperationRankerMap& rankers, uint8_t season) {
  std::vector<RankedPlayer> rows;
  rows.reserve(rankers.size());
  for (const auto& [key, info] : rankers) {  // the map holds its keys ascending
    // The masked season selects one of two records. The entry is copied, so the rows outlive the
    // map they came from.
    if (info.Seasons[season & 1].Score != 0) rows.emplace_back(key, info);
  }
  return rows;
}

// Unlike RankedPlayers this keeps pointers into the map, so the result may be used only while the
// map lives and is unchanged.
std::vector<std::pair<uint16_t, const _sClanMainInfo*>> RankedClans(const ClanRankMap& clans, uint8_t season) {
  std::vector<std::pair<uint16_t, const _sClanMainInfo*>> rows;
  for (const auto& [key, clan] : clans) {
    if (clan.JointOperationSeasons[season & 1].Score != 0) rows.emplace_back(key, &clan);
  }
  return rows;
}

CJointOperationRankings::CJointOperationRankings(CPanelBase* panel, uint8_t season)
    : season_(season & 1), art_(panel) {
  players_.reserve(100);
}

void CJointOperationRankings::SetPlayers(engine::Node* holder, int firstLabel,
                                         const JointOperationRankerMap& rankers) {
  const CUserInfoMgr& user = User();
  const auto& own = user.jointOperationRanking.Seasons[season_];
  const uint32_t total = user.jointOperationServer.Seasons[season_].RankedCount;
  if (holder) {
    SetLabelAt(holder, {firstLabel}, Field(user.basic.Profile.Name));
    // Entries and rank depend on the entry count, the score on itself: a player who entered but
    // has not scored has a rank line and "-" as score.
    SetLabelAt(holder, {firstLabel + 1}, own.EntryCount ? FormatUiText(kEntriesFormat, {unsigned(own.EntryCount)}) : "-");
    SetLabelAt(holder, {firstLabel + 2}, own.EntryCount ? RankText(own.Rank, total) : UiText(kNotRanked));
    SetLabelAt(holder, {firstLabel + 3}, own.Score ? FormatUiText(kScoreFormat, {own.Score}) : "-");
  }
  // The own line above is already written; the kept rows stay and no art is asked for.
  if (rankers.empty()) return;
  players_ = RankedPlayers(rankers, season_);
  std::vector<uint16_t> art;
  art.reserve(players_.size());
  // One unit id per kept row, in row order.
  for (const auto& [key, info] : players_) art.push_back(info.Head.MainUnitSpecID);
  art_.Request(art);
}

void CJointOperationRankings::FillPlayers(CCScrollMenu* menu) const {
  if (menu == nullptr) return;
  // Cleared first, so repeated calls do not double the rows. Each row gets its map key as tag.
  menu->removeAllChildren();
  for (const auto& [key, info] : players_) {
    if (auto* row = CJointOperationUserMenuItem::create(&info, season_)) menu->addChild(row, 0, key);
  }
  menu->setScrollOffset(0);
}

void CJointOperationRankings::SetClans(engine::Node* holder, int firstLabel, CCScrollMenu* menu,
                                       const ClanRankMap& clans, uint32_t rankedClans) const {
  const bool inClan = InOwnClan();
  const _sClanMainInfo& mine = User().clanMain;
  const auto& season = mine.JointOperationSeasons[season_];
  if (holder) {
    // The clan labels follow the four player labels: a firstLabel of 4810 gives 4814 to 4817.
    const int name = firstLabel + 4;
    SetLabelAt(holder, {name}, inClan ? Field(mine.Basic.Name) : "-");
    // The own clan's record is read even out of a clan, so each label tests inClan before showing
    // anything from it.
    SetLabelAt(holder, {name + 1},
               inClan && season.EntryCount ? RankText(season.Rank, rankedClans) : UiText(kNotRanked));
    SetLabelAt(holder, {name + 2},
               inClan && season.JoinedMembers
                   ? std::to_string(season.JoinedMembers) + "/" + std::to_string(mine.Basic.MemberCount)
                   : "-");
    SetLabelAt(holder, {name + 3}, inClan && season.Score ? FormatUiText(kScoreFormat, {season.Score}) : "-");
  }
  // Nothing is cleared before this check, so an empty reply does not wipe the list.
  if (clans.empty() || menu == nullptr) return;
  menu->removeAllChildren();
  for (const auto& [key, clan] : RankedClans(clans, season_)) {
    if (auto* row = CClanMenuItem::create(*clan, rankedClans, season_)) menu->addChild(row, 0, key);
  }
  // The new list starts at its top, wherever the old one was scrolled to.
  menu->setScrollOffset(0);
}
