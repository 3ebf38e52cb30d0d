/*
 * Builds two wide ranking rows, one for player battles and one for joint operations, from a
 * player's record. Each create runs an Init that sets up an empty item of fixed size, copies the
 * record, adds the plate and the frame, and then fills the frame with what belongs to its form.
 * The size has to come first, because places given in percent of the row are converted with it. A
 * row whose frame cannot be made still counts as built.
 */
#include "ui/rows/RankingUserMenuItem.h"

#include <algorithm>

#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "ui/UnitCardView.h"
#include "ui/rows/RowParts.h"

namespace {

// A tag has to be unique only among the children of one parent, so 1 can mean the digits on the
// plate and the card view on the frame. Plate and frame themselves hang on the row.
enum eTag {
  eTag_Plate = 0,
  eTag_Digits = 1,
  eTag_Frame = 1000,
  eTag_CardView = 1,
  eTag_Nickname = 2,
  eTag_Clan = 3,
  eTag_Level = 4,
  eTag_Rank = 5,
  eTag_PointsBack = 6,
  eTag_PointsCaption = 7,
  eTag_ScoreIcon = 8,
  eTag_Points = 9,
  eTag_NationBack = 10,
  eTag_Flag = 11,
  eTag_ParticipationCaption = 12,
  eTag_Participation = 13,
  eTag_ScoreCaption = 14,
  eTag_Score = 15,
  eTag_OwnEntry = 1101,
};

constexpr unsigned short kTextNoClan = 630;
constexpr float kRowWidth = 740, kRowHeight = 116;
constexpr _tagRGBA kPointsColor = rows::rgb(226, 232, 234);
constexpr _tagRGBA kCountColor = rows::rgb(235, 235, 235);

// The null arguments give an item with no images, target or handler, so nothing lends it a size
// and the content size is set by hand. Disabling it keeps it from taking taps.
bool initPlainRow(engine::MenuItemSprite* row) {
  rows::LoadSheets({"ui/image/common/topranker/topranker.plist", "ui/image/common/icon/icon.plist",
                    "ui/image/common/flag/nation.plist"});
  if (!row->initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr)) return false;
  row->setEnabled(false);
  row->setContentSize({kRowWidth, kRowHeight});
  return true;
}

// The rank plate of a ranking list: plates 00 to 03 for ranks 0 to 3 alone, plate 04 with the
// rank's digits for any other rank.
void addRankPlate(engine::Node* row, uint32_t rank) {
  // The cap at 4 picks the plate: rank 2 gives frame 02, while rank 57 gives min(57, 4) = 4 and so
  // frame 04, on which the digits 57 are then put.
  engine::Sprite* plate =
      rows::AddSprite(row, eTag_Plate,
                      rows::Printed("image_common_topranker_topranker_num_back_%02u.png",
                                    std::min<uint32_t>(rank, 4))
                          .c_str(),
                      {13, 51});
  if (plate && rank > 3) {
    if (engine::Node* digits = rows::AddRankingDigits(plate, static_cast<int32_t>(rank), 44, 71)) {
      digits->setTag(eTag_Digits);
    }
  }
}

// The frame with the player's unit and texts; the nation's place is in percent of the frame.
engine::Node* addFrame(engine::Node* row, const records::RankingHead& head, int nicknameZ,
                       float nationY) {
  engine::Sprite* frame = rows::AddSprite(
      row, eTag_Frame, "image_common_topranker_topranker_top_ranker_bg.png", {57, 50});
  if (!frame) return nullptr;
  // A unit without a spec record yields no view, and the frame goes on without a card. The
  // position is in points, unlike the percent places around it.
  if (engine::Node* view =
          rows::AddVipCard(frame, eTag_CardView, head.MainUnitSpecID, head.MainUnitLevel,
                           head.MainUnitLimitRaise, head.VipLevel)) {
    view->setPosition(58, 60);
  }
  const auto left = engine::TextHAlignment::Left;
  // OfRow turns row percent into frame percent: 80.5 of the height 116 is 93.38 points. Anchor 0,
  // 50 pins the left edge, so a longer name grows to the right.
  rows::AddLabel(frame, eTag_Nickname, rows::FieldText(head.Name),
                 rows::OfRow(row, frame, 26.3f, 80.5f, 0, 50), {22, rows::rgb(235, 255, 164), left},
                 nicknameZ);
  const std::string clan =
      head.ClanName[0] ? rows::Bracketed(rows::FieldText(head.ClanName)) : rows::UiText(kTextNoClan);
  rows::AddLabel(frame, eTag_Clan, clan, rows::OfRow(row, frame, 26, 53.6f, 0, 50),
                 {22, rows::rgb(255, 255, 255), left});
  rows::AddLabel(frame, eTag_Level, rows::Printed("%d", head.Level),
                 rows::OfRow(row, frame, 20.8f, 50.8f), {22, rows::rgb(255, 216, 111)});
  if (engine::Node* icon =
          rows::AddSprite(frame, eTag_Rank, rows::RankIconFrame(head.Level).c_str(),
                          rows::OfRow(row, frame, 20.8f, 77))) {
    icon->setScale(0.8f);
  }
  rows::AddSprite(frame, eTag_NationBack, "image_common_topranker_topranker_nation_bg.png",
                  {87, nationY});
  return frame;
}

void addFlag(engine::Node* frame, unsigned nation, const rows::Place& at) {
  rows::AddSprite(frame, eTag_Flag, rows::NationFlagFrame(nation).c_str(), at, 0, 42, 28);
}

}  // namespace

CPVPUserMenuItem* CPVPUserMenuItem::create(ePopupType type, const _sUserRankingInfo* info,
                                           uint8_t result) {
  auto* row = new CPVPUserMenuItem;
  return engine::finishCreate(row, row->InitWithRankingInfo(type, info, result));
}

bool CPVPUserMenuItem::InitWithRankingInfo(ePopupType type, const _sUserRankingInfo* info,
                                           uint8_t result) {
  if (!info || !initPlainRow(this)) return false;
  info_ = *info;
  const _sUserRankingInfo::Entry& current = info_.Entries[1];
  // A top-ranking row carries the rank on its plate; any other type puts `result` at the end of
  // the frame name, so result 1 asks for the frame ending in pvp_result_1.png.
  if (type == ePopupType_TopRanking) {
    addRankPlate(this, current.Rank);
  } else {
    rows::AddSprite(
        this, eTag_Plate,
        rows::Printed("image_common_topranker_topranker_icon_pvp_result_%d.png", result).c_str(),
        {13, 51});
  }
  engine::Node* frame = addFrame(this, info_.Head, 0, 22.4f);
  if (!frame) return true;
  rows::AddSprite(frame, eTag_PointsBack, "image_common_topranker_topranker_pvp_point_bg.png",
                  {59.5f, 21.7f});
  const rows::LabelStyle points{26, kPointsColor, engine::TextHAlignment::Left};
  // The text beside the caption is the figure the plate leaves out: the score when the plate shows
  // the rank, the rank when it shows a result.
  if (type == ePopupType_TopRanking) {
    rows::AddSprite(frame, eTag_PointsCaption, "image_common_topranker_topranker_ranking_point.png",
                    rows::OfRow(this, frame, 17.6f, 21, 0, 50));
    rows::AddSprite(frame, eTag_ScoreIcon, "image_common_topranker_topranker_score_icon.png",
                    rows::OfRow(this, frame, 44.2f, 21.8f));
    rows::AddLabel(frame, eTag_Points, rows::Printed("%d", current.Score),
                   rows::OfRow(this, frame, 46.8f, 22.3f, 0, 50), points);
  } else {
    rows::AddSprite(frame, eTag_PointsCaption,
                    "image_common_topranker_topranker_ranking_ranking.png",
                    rows::OfRow(this, frame, 17.6f, 21, 0, 50));
    rows::AddLabel(frame, eTag_Points, rows::Printed("%d", static_cast<int32_t>(current.Rank)),
                   rows::OfRow(this, frame, 44, 22.3f, 0, 50), points);
  }
  addFlag(frame, info_.Head.Nation, {88, 22.4f});
  if (engine::Node* own = rows::AddSprite(
          frame, eTag_OwnEntry, "image_common_topranker_topranker_pvp_top_ranker_now_rank.png",
          {50, 50})) {
    own->setVisible(false);
  }
  return true;
}

// The highlight is built hidden and found again in two lookups, first the frame on the row, then
// the highlight on the frame. A row built without a frame ignores the call.
void CPVPUserMenuItem::SetVisibleRankFrame(bool shown) {
  if (engine::Node* frame = getChildByTag(eTag_Frame)) rows::ShowChild(frame, eTag_OwnEntry, shown);
}

CJointOperationUserMenuItem* CJointOperationUserMenuItem::create(
    const _sUserJointOperationRankingInfo* info, uint8_t season) {
  auto* row = new CJointOperationUserMenuItem;
  return engine::finishCreate(row, row->InitWithRankingInfo(info, season));
}

bool CJointOperationUserMenuItem::InitWithRankingInfo(const _sUserJointOperationRankingInfo* info,
                                                      uint8_t season) {
  if (!info || season > 1 || !initPlainRow(this)) return false;
  info_ = *info;
  const _sUserJointOperationRankingInfo::Season& entry = info_.Seasons[season];
  // Scaling leaves the content size at 740 by 116, so the percent places below still count from
  // the unscaled row; on its parent the row covers 666 by 104.4.
  setScale(0.9f);
  addRankPlate(this, entry.Rank);
  // Nation background and flag sit high in the frame here, at 80.5 percent, so the nickname gets z
  // 2 to be drawn over these siblings at z 0.
  engine::Node* frame = addFrame(this, info_.Head, 2, 80.5f);
  if (!frame) return true;
  rows::AddSprite(frame, eTag_PointsBack,
                  "image_common_topranker_topranker_jointoperation_point_bg.png", {59.5f, 21.7f});
  rows::AddSprite(frame, eTag_ParticipationCaption,
                  "image_common_topranker_topranker_participation_count.png",
                  rows::OfRow(this, frame, 24.6f, 21));
  rows::AddLabel(frame, eTag_Participation, rows::Printed("%d", entry.EntryCount),
                 rows::OfRow(this, frame, 35.6f, 22.3f), {24, kCountColor});
  rows::AddSprite(frame, eTag_ScoreCaption, "image_common_topranker_topranker_score.png",
                  rows::OfRow(this, frame, 44.3f, 21));
  // Anchor 100 with right alignment pins the right edge at 70.8 percent of the row, 523.92 points,
  // so more digits extend to the left.
  rows::AddLabel(frame, eTag_Score, rows::Printed("%d", static_cast<int32_t>(entry.Score)),
                 rows::OfRow(this, frame, 70.8f, 22.3f, 100, 50),
                 {24, kCountColor, engine::TextHAlignment::Right});
  addFlag(frame, info_.Head.Nation, {87.7f, 80.5f});
  return true;
}
