/*
 * Shows one clan member as a tappable war row with number, card, names, level, nation, flags and a
 * status text. Init copies the member record first, since the later steps read member_ and not the
 * argument, and hangs most children on a layer, while the number plate and the status label sit on
 * the row itself. showStatus picks its text by comparing the given clan name with the player's
 * own. Afterwards selected and unselected switch the highlight, and setNumber changes the digits.
 */
#include "ui/rows/AllianceTotalWarMemberItem.h"

#include "data/Singleton.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "state/UserInfoMgr.h"
#include "ui/UnitCardView.h"
#include "ui/rows/RowParts.h"

namespace {

// Tags repeat between parents: 1 is the digits on the plate and also the card view in the layer,
// so a lookup has to start from the right parent.
enum eTag {
  eTag_Plate = 0,
  eTag_Digits = 1,
  eTag_Layer = 1000,
  eTag_CardView = 1,
  eTag_Nickname = 2,
  eTag_Clan = 3,
  eTag_Level = 4,
  eTag_Rank = 5,
  eTag_NationBack = 6,
  eTag_Flag = 7,
  eTag_FlagsBack = 8,
  eTag_FirstFlagIcon = 20,
  eTag_Status = 30,
  eTag_Selection = 1001,
};

constexpr unsigned short kTextNoClan = 630;
constexpr unsigned short kTextUnavailable = 13210;
constexpr unsigned short kTextFlagsLeft = 13211;
constexpr unsigned short kTextNoFlags = 13212;
constexpr unsigned short kTextNoParticipation = 13226;
constexpr int kAttacksPerWar = 2;
constexpr int kFlagIcons = 3;
constexpr _tagRGBA kRed = rows::rgb(255, 0, 0);
constexpr _tagRGBA kGreen = rows::rgb(168, 255, 0);
constexpr _tagRGBA kAmber = rows::rgb(255, 162, 0);
constexpr const char* kBackground = "image_common_topranker_topranker_top_ranker_bg.png";

}  // namespace

CAllianceTotalWarMemberItem* CAllianceTotalWarMemberItem::create(
    int32_t number, const Net::Guid& userId, const _sClanMemberInfo& member,
    const std::string& clanName, engine::Ref* target, engine::MenuHandler handler) {
  auto* row = new CAllianceTotalWarMemberItem;
  return engine::finishCreate(row, row->Init(number, userId, member, clanName, target, handler));
}

bool CAllianceTotalWarMemberItem::Init(int32_t number, const Net::Guid& userId,
                                       const _sClanMemberInfo& member, const std::string& clanName,
                                       engine::Ref* target, engine::MenuHandler handler) {
  member_ = member;
  rows::LoadSheets({"ui/image/common/topranker/topranker.plist", "ui/image/common/icon/icon.plist",
                    "ui/image/common/flag/nation.plist"});
  if (!rows::InitImages(this, kBackground, kBackground, kBackground, target, handler)) return false;
  userId_ = userId;
  setScale(0.9f);
  setEnabled(false);
  // Taken from the background image and not from the row: the layer below gets the image's size,
  // while the row itself is fixed at 638 by 116.
  const engine::Size background = getNormalImage()->getContentSize();
  setContentSize({638, 116});

  if (engine::Sprite* plate = rows::AddSprite(
          this, eTag_Plate, "image_common_topranker_topranker_num_back_04.png", {0, 51, 0, 50})) {
    const float plateWidth = plate->getContentSize().width;
    // All three state images move right by the plate's width to leave room for it; with a plate 40
    // wide, an image at x 0 goes to 40.
    for (engine::Node* image : {getNormalImage(), getSelectedImage(), getDisabledImage()}) {
      image->setPositionX(image->getPositionX() + plateWidth);
    }
    numberLabel_ = rows::AddRankingDigits(plate, number, 44, 71);
    if (numberLabel_) numberLabel_->setTag(eTag_Digits);
  }

  engine::Node* layer =
      rows::AddLayer(this, eTag_Layer, {100, 50, 100, 50}, background.width, background.height);
  if (layer) {
    if (engine::Node* view =
            rows::AddVipCard(layer, eTag_CardView, member_.MainUnitSpecID, member_.MainUnitLevel,
                             member_.MainUnitLimitRaise, member_.VipLevel)) {
      view->setPosition(58, 60);
    }
    const auto left = engine::TextHAlignment::Left;
    rows::AddLabel(layer, eTag_Nickname, rows::FieldText(member_.Name),
                   rows::OfRow(this, layer, 31, 80.5f, 0, 50), {22, rows::rgb(235, 255, 164), left},
                   2);
    rows::AddLabel(
        layer, eTag_Clan, clanName.empty() ? rows::UiText(kTextNoClan) : "[" + clanName + "]",
        rows::OfRow(this, layer, 31, 53.6f, 0, 50), {22, rows::rgb(255, 255, 255), left});
    rows::AddLabel(layer, eTag_Level, rows::Printed("%d", member_.Level),
                   rows::OfRow(this, layer, 24, 50.8f), {22, rows::rgb(255, 216, 111)});
    if (engine::Node* icon =
            rows::AddSprite(layer, eTag_Rank, rows::RankIconFrame(member_.Level).c_str(),
                            rows::OfRow(this, layer, 24, 77))) {
      icon->setScale(0.8f);
    }
    rows::AddSprite(layer, eTag_NationBack, "image_common_topranker_topranker_nation_bg.png",
                    {87, 80.5f});
    rows::AddSprite(layer, eTag_Flag, rows::NationFlagFrame(member_.Nation).c_str(), {87.7f, 80.5f},
                    0, 42, 28);
    rows::AddSprite(layer, eTag_FlagsBack, "image_common_topranker_topranker_flag_info_bg.png",
                    {59.3f, 20});
    // Icons fill from the left: with 1 flag left, tag 20 shows the flag and tags 21 and 22 the
    // cross, and with 3 or more all show the flag.
    const int flags = member_.WarValues[_sClanMemberInfo::kFlagsLeft];
    for (int n = 0; n < kFlagIcons; ++n) {
      rows::AddSprite(
          layer, eTag_FirstFlagIcon + n,
          n < flags ? "image_common_icon_icon_flag.png" : "image_common_icon_icon_x.png",
          {52.0f + 7 * n, 20}, 0, 30, 30);
    }
  }
  // The status label belongs to the row, so it is added even when the layer could not be made.
  showStatus(clanName);
  if (layer) {
    if (engine::Node* highlight =
            rows::AddSprite(layer, eTag_Selection,
                            "image_common_topranker_topranker_top_ranker_select.png", {50, 50})) {
      // Stays hidden until selected() shows it.
      highlight->setVisible(false);
    }
  }
  setEnabled(true);
  return true;
}

void CAllianceTotalWarMemberItem::showStatus(const std::string& clanName) {
  const std::string ownClan =
      rows::FieldText(singleton<CUserInfoMgr>::InstancePtr()->clanMain.Basic.Name);
  const int attacks = member_.WarValues[_sClanMemberInfo::kAttacksLeft];
  std::string text;
  _tagRGBA color = kAmber;
  // For a member of another clan the first matching case wins, so an unavailable member with 2
  // flags left gets the red unavailable text and not the green one. With no flags left the colour
  // stays amber, as set above.
  if (clanName != ownClan) {
    if (member_.WarUnavailable) {
      text = rows::UiText(kTextUnavailable), color = kRed;
    } else if (member_.WarNonParticipation) {
      text = rows::UiText(kTextNoParticipation), color = kRed;
    } else if (member_.WarValues[_sClanMemberInfo::kFlagsLeft] != 0) {
      text = rows::UiText(kTextFlagsLeft), color = kGreen;
    } else {
      text = rows::UiText(kTextNoFlags);
    }
  } else if (member_.WarNonParticipation) {
    text = rows::UiText(kTextNoParticipation), color = kRed;
  } else {
    text = rows::Printed("%d/%d", attacks, kAttacksPerWar);
    // Attacks left out of two: 0/2 is red, 1/2 amber and 2/2 green.
    color = attacks == 0 ? kRed : attacks == kAttacksPerWar ? kGreen : kAmber;
  }
  rows::AddLabel(this, eTag_Status, text, {72, 20}, {24, color});
}

void CAllianceTotalWarMemberItem::selected() {
  engine::MenuItemSprite::selected();
  // Without the layer there is no highlight, and only the base class's selected look applies.
  if (engine::Node* layer = getChildByTag(eTag_Layer)) rows::ShowChild(layer, eTag_Selection, true);
}

void CAllianceTotalWarMemberItem::unselected() {
  engine::MenuItemSprite::unselected();
  if (engine::Node* layer = getChildByTag(eTag_Layer))
    rows::ShowChild(layer, eTag_Selection, false);
}

void CAllianceTotalWarMemberItem::setNumber(int32_t number) {
  // Changes only the digits; the user id and the member record stay as they are, and without a
  // label nothing happens.
  if (numberLabel_) numberLabel_->setString(rows::Printed("%d", number));
}
