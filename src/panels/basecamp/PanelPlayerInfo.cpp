/*
 * Shows the player's profile, main unit, items and boosters by writing values from the user state
 * and the data tables into the layout's tagged nodes. Creation loads the layout and fills each
 * section once; the update methods can later rewrite a section by itself. Booster drawing also
 * stores an on or off state, which the booster handler reads to choose its description. The clan
 * name is written at once or, when the cached clan data is stale, requested from the server.
 */
#include "panels/basecamp/PanelPlayerInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "data/tables/UnitRecords.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/basecamp/PlayerInfoRules.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "state/ServerClock.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"
#include "ui/GaugeBar.h"
#include "ui/SceneBase.h"
#include "ui/UIGenerator.h"
#include "ui/rows/RowParts.h"

namespace {

const engine::Color3B kOn{235, 235, 235};
const engine::Color3B kOff{239, 19, 19};
constexpr int kEndedText = 11201;   // UI text of an ended booster
constexpr int kNoClanText = 11202;  // UI text without a clan
constexpr int kTutorialTarget = 78;
constexpr const char* kLimitRaiseGauge = "image_common_gauge_gauge_limitraise";

// Indexed by booster. The stem goes between a common prefix and "_n.png" for on or "_d.png" for
// off, so the order must match the button tags from eFirstBooster up.
const char* const kBoosterStems[CPanelPlayerInfo::kBoosters] = {
    "booster_exp", "booster_crdt", "booster_sp", "booster_gold_0", "booster_gold_1"};

// Description texts by booster: the title (UI), the text while enabled and while disabled
// (system); the first two enabled texts are formats of the bonus.
struct BoosterTexts {
  int title, enabled, disabled;
};
constexpr BoosterTexts kBoosterTexts[CPanelPlayerInfo::kBoosters] = {
    {11222, 12108, 12103}, {11223, 12109, 12104}, {11224, 12110, 12105},
    {11225, 12111, 12106}, {11226, 12112, 12107}};

// Item holders 1201 to 1203 and their descriptions.
struct ItemTexts {
  int holder, title, text;
};
// The holder is matched against the tag of the tapped control.
constexpr ItemTexts kItemTexts[] = {{1201, 11227, 12101}, {1202, 11228, 12102}, {1203, 11229, 12113}};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

std::string Number(long long value) { return std::to_string(value); }

std::string Pair(long long a, long long b) { return Number(a) + " / " + Number(b); }

// A null sender or one that is not a node gives 0, which matches no item holder and falls below
// the booster range.
int SenderTag(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  return node ? node->getTag() : 0;
}

// The three timed boosters' end times (server seconds).
int64_t TimedBoosterEnd(int booster) {
  const CUserInfoMgr& user = User();
  // Called for boosters 2 to 4 only, so the default case stands for booster 4.
  switch (booster) {
    case 2: return user.inventory.BoosterEndTime;
    case 3: return user.detail.BoosterEndTimes[0];
    default: return user.detail.BoosterEndTimes[1];
  }
}

}  // namespace

CPanelPlayerInfo* CPanelPlayerInfo::create(CSceneBase* scene) {
  auto* panel = new CPanelPlayerInfo;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelPlayerInfo::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetFullScreen(true);
  SetMainUnitInfo();
  UpdateItemInfo();
  SetUserInfo();
  UpdateBoosterInfo();
  return true;
}

void CPanelPlayerInfo::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPlayerInfo::OnNickNameChange));
  RegisterHandler(2, engine::menuSelector(&CPanelPlayerInfo::OnMainUnitChange));
  RegisterHandler(3, engine::menuSelector(&CPanelPlayerInfo::OnItem));
  RegisterHandler(4, engine::menuSelector(&CPanelPlayerInfo::OnBooster));
}

engine::Node* CPanelPlayerInfo::Root() const { return getChildByTag(eRoot); }

void CPanelPlayerInfo::SetUserInfo() {
  engine::Node* root = Root();
  const CUserInfoMgr& user = User();
  const records::UserProfile& profile = user.basic.Profile;
  const unsigned level = profile.Level;
  SetFrameAt(root, {eRank}, rows::RankIconFrame(level));
  // The length is bounded by the array, since a name that fills it has no terminator.
  SetLabelAt(root, {eNickName}, std::string(profile.Name, strnlen(profile.Name, sizeof profile.Name)));
  SetLabelAt(root, {eLevel}, Number(level));
  const uint32_t needed = player_info::ExperienceNeeded(level);
  engine::Node* experience = FindByTagPath(root, {eExperience});
  // Below the level cap the label reads "gained / needed" and the maximum sign is hidden. At the
  // cap the label is hidden instead and the sign is left as it is; the gauge is set in both cases.
  if (level < user.gsSetting.PlayerLevelCap) {
    SetLabelAt(root, {eExperience}, Pair(user.detail.Experience, needed));
    if (engine::Node* sign = FindByTagPath(root, {eMaxLevel})) sign->setVisible(false);
  } else if (experience) {
    experience->setVisible(false);
  }
  if (auto* gauge = FindAs<CGaugeBar>(root, {eExpGauge})) {
    gauge->setPercentage(player_info::ExperiencePercent(user.detail.Experience, needed));
  }
  SetLabelAt(root, {eUnits}, Pair(profile.UnitCount, user.GetNumofUnitSlot()));
  SetLabelAt(root, {eRanking}, Number(user.ranking.Entries[1].Rank));
  if (profile.ClanID != 0 && user.clanJoinStatus == 1) {
    // With stale clan data only the request is sent, and the label keeps its content until
    // UpdateClanName is called.
    if (user.IsMyClanInfoDirty(ServerNow())) {
      SendGameRequest(&C2GS::Proxy::RQ_MyClanInfo);
    } else {
      UpdateClanName();
    }
  } else {
    SetLabelAt(root, {eClan}, UiText(kNoClanText));
  }
}

// Rewrites the nickname label alone, without the clan request that SetUserInfo may send.
void CPanelPlayerInfo::UpdateNickName() {
  const records::UserProfile& profile = User().basic.Profile;
  SetLabelAt(Root(), {eNickName}, std::string(profile.Name, strnlen(profile.Name, sizeof profile.Name)));
}

void CPanelPlayerInfo::UpdateClanName() {
  const auto& name = User().clanMain.Basic.Name;
  SetLabelAt(Root(), {eClan}, std::string(name, strnlen(name, sizeof name)));
}

void CPanelPlayerInfo::SetMainUnitInfo() {
  const CUnitCard* card = User().GetUnitCardByDBID(User().basic.Profile.MainUnitDBID);
  // Without a card for the main unit the whole section stays as it was.
  if (card == nullptr) return;
  engine::Node* root = Root();
  const unsigned id = card->GetSpecID();
  const _sUnit_Spec_Data* spec = Data().GetUnitSpecData(static_cast<unsigned short>(id));
  // Reused for four file and frame names. The longest is the grade icon, which needs 44 bytes with
  // a ten-digit number.
  char name[48];
  std::snprintf(name, sizeof name, "unit/unit_%05u/unit_card_l.plist", id);
  // The sheet has to be loaded before the sprite is created, because the sprite is looked up by
  // frame name. Unit 123 loads "unit/unit_00123/unit_card_l.plist" and shows "unit_00123_l.png".
  rows::LoadSheets({name});  // downloaded art: from the writable folder
  if (root) {
    // The previous art is removed first, so repeated calls do not stack sprites under the same
    // tag.
    root->removeChildByTag(eUnitArt);
    std::snprintf(name, sizeof name, "unit_%05u_l.png", id);
    if (engine::Sprite* art = engine::Sprite::createWithSpriteFrameName(name)) {
      const engine::Size size = root->getContentSize();
      // Placed by fractions of the root's size: a root of 1280 by 720 puts the art at (928,
      // 482.4).
      art->setPosition(size.width * 0.725f, size.height * 0.67f);
      if (singleton<CSettingInfoMgr>::InstancePtr()->settings.graphicQualityIndex == 1) art->setScale(2.0f);
      root->addChild(art, 5, eUnitArt);
    }
  }
  // A missing specification leaves only the flag unchanged; the other fields come from the card
  // and the name table.
  if (spec) {
    std::snprintf(name, sizeof name, "image_common_flag_slot_%02u.png", unsigned(spec->nation));
    SetFrameAt(root, {eFlag}, name);
  }
  const char* unitName = Data().GetUnitName(static_cast<unsigned short>(id));
  SetLabelAt(root, {eUnitName}, unitName ? unitName : "");
  std::snprintf(name, sizeof name, "image_common_icon_icon_grade_%u.png", unsigned(card->GetGrade()));
  SetFrameAt(root, {eGrade}, name);
  SetLimitRaiseGauges(FindByTagPath(root, {eLimitRaise}), *card);
  // Type names are consecutive UI texts from 400, so type 2 reads text 402.
  SetLabelAt(root, {eUnitType}, UiText(400 + card->GetType()));
  SetLabelAt(root, {eUnitLevel}, Number(card->GetDBInfo().Level));
}

void CPanelPlayerInfo::SetLimitRaiseGauges(engine::Node* holder, const CUnitCard& card) {
  if (holder == nullptr) return;
  // Rebuilt from nothing on each call, so a lower count leaves no old gauges behind.
  holder->removeAllChildren();
  // The server's count, bounded by what the unit's specification allows.
  const unsigned count = std::min<unsigned>(card.GetDBInfo().LimitRaise, card.GetMaxLimitRaise());
  float width = 0;
  for (unsigned i = 0; i < count; ++i) {
    CGaugeBar* gauge = CUIGenerator::CreateGaugeBar(holder, 0, 0, 0, 0, 0, 0, 0, kLimitRaiseGauge, false);
    // Stops with the gauges added so far and leaves the holder's size unchanged.
    if (gauge == nullptr) return;
    gauge->setRotationY(180);
    width = gauge->getContentSize().width;
    // Runs from right to left: three gauges 20 wide stand at x 60, 40 and 20.
    gauge->setPosition(static_cast<float>(count - i) * width, 0);
    holder->addChild(gauge);
  }
  // The holder's width follows the gauges, 60 in that case and 0 for a count of zero, while its
  // height is kept.
  holder->setContentSize({static_cast<float>(count) * width, holder->getContentSize().height});
}

void CPanelPlayerInfo::UpdateItemInfo() {
  engine::Node* items = FindByTagPath(Root(), {eItems});
  const CUserInfoMgr& user = User();
  SetLabelAt(items, {1201, 1210}, Number(user.inventory.SpecialRecruitTickets));
  SetLabelAt(items, {1202, 1211}, Number(user.inventory.TreeResetItems));
  SetLabelAt(items, {1203, 1212}, Number(user.resource.Amounts[_sUserResourceInfo::kHonorPoints]));
}

// The -1 lets UpdateBoosterInfo tell a missing record, shown with the ended text, from a real
// bonus of zero, shown as "+0%".
int CPanelPlayerInfo::VipBonus(int booster) const {
  const _sVIPBenefits* vip = Data().GetVIPBenefitData(User().vip.VipLevel);
  if (vip == nullptr) return -1;
  return static_cast<int>(player_info::BonusPercent(booster == 0 ? vip->experienceBooster : vip->creditBooster));
}

void CPanelPlayerInfo::UpdateBoosterInfo() {
  engine::Node* menu = FindByTagPath(Root(), {eBoosterMenu});
  // Read once, so the timed boosters are all measured against the same moment.
  const int64_t now = ServerNow();
  for (int i = 0; i < kBoosters; ++i) {
    bool enabled = false;
    std::string text = UiText(kEndedText);
    // Boosters 0 and 1 depend on the VIP grade and have no end time: a bonus of 15 shows "+15%"
    // and turns the button on, while 0 shows "+0%" with the button off. The others run until a
    // stored end time.
    if (i < 2) {
      const int bonus = VipBonus(i);
      if (bonus >= 0) {
        enabled = bonus != 0;
        char percent[16];
        std::snprintf(percent, sizeof percent, "+%d%%", bonus);
        text = percent;
      }
    } else {
      const int64_t remaining = TimedBoosterEnd(i) - now;
      // A booster whose end time equals the current time already counts as ended.
      if (remaining > 0) {
        enabled = true;
        text = player_info::BoosterCountdown(remaining);
      }
    }
    SetBoosterBtnState(i, enabled);
    // Each label sits inside its button and both tags advance with the index: booster 2 uses
    // button 1403 and label 1412.
    SetLabelAt(menu, {eFirstBooster + i, eFirstBoosterLabel + i}, text, enabled ? kOn : kOff);
  }
}

void CPanelPlayerInfo::SetBoosterBtnState(int booster, bool enabled) {
  if (booster < 0 || booster >= kBoosters) return;
  // Stored before the button is looked up, so the state is right for OnBooster even when the
  // layout has no such button.
  boosterOn_[booster] = enabled;
  auto* button = FindAs<engine::MenuItemSprite>(Root(), {eBoosterMenu, eFirstBooster + booster});
  if (button == nullptr) return;
  const std::string frame = std::string("image_basecamp_ui_main_panel_btn_") + kBoosterStems[booster] +
                            (enabled ? "_n.png" : "_d.png");
  // If the frame is missing, the button keeps its current image.
  if (engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(frame)) button->setNormalImage(image);
}

bool CPanelPlayerInfo::GetBoosterBtnState(int booster) const {
  return booster >= 0 && booster < kBoosters && boosterOn_[booster] != 0;
}

void CPanelPlayerInfo::PopupDescription(engine::Vec2 relativePoint, const std::string& title,
                                        const std::string& text) {
  // The fractions are scaled to screen units: (0.29, 0.46) becomes (371.2, 331.2).
  OpenDescriptionAt(GetSceneBase(), title, text, {relativePoint.x * 1280.0f, relativePoint.y * 720.0f});
}

void CPanelPlayerInfo::OnNickNameChange(engine::Ref*) { OpenRegisteredPanel(GetSceneBase(), kNickNameChangeTag); }

void CPanelPlayerInfo::OnMainUnitChange(engine::Ref*) {
  // The sheet closes only once the other panel has opened, so a failed opening leaves the player
  // here.
  if (OpenRegisteredPanel(GetSceneBase(), kMainUnitChangeTag)) Close();
}

void CPanelPlayerInfo::OnItem(engine::Ref* sender) {
  const int tag = SenderTag(sender);
  std::string title, text;
  for (const ItemTexts& item : kItemTexts) {
    // A tag that matches no row leaves the title and the text empty.
    if (item.holder != tag) continue;
    title = UiText(item.title);
    text = SystemText(item.text);
  }
  PopupDescription({0.29f, 0.46f}, title, text);
}

void CPanelPlayerInfo::OnBooster(engine::Ref* sender) {
  // The button's tag gives the index: 1402 is booster 1. Other tags are rejected before the table
  // is read.
  const int booster = SenderTag(sender) - eFirstBooster;
  if (booster < 0 || booster >= kBoosters) return;
  const BoosterTexts& texts = kBoosterTexts[booster];
  std::string text;
  // Uses the state stored when the buttons were last drawn, so the text agrees with the image on
  // screen.
  if (!GetBoosterBtnState(booster)) {
    text = SystemText(texts.disabled);
  } else if (booster < 2) {
    // Only the first two enabled texts take a number. The bonus is read again here because only
    // the on or off state is stored.
    text = FormatSystemText(texts.enabled, {VipBonus(booster)});
  } else {
    text = SystemText(texts.enabled);
  }
  PopupDescription({0.68f, 0.46f}, UiText(texts.title), text);
}

engine::Node* CPanelPlayerInfo::FindChild(int target) {
  if (target != kTutorialTarget) return nullptr;
  engine::Node* holder = FindByTagPath(Root(), {eTutorialNode});
  // A missing or empty holder gives null, so the caller must allow for no target.
  return holder && !holder->getChildren().empty() ? holder->getChildren().front() : nullptr;
}

void CPanelPlayerInfo::onEnter() {
  // The base class enters first, so the tutorial advances only after that work is done.
  CKitPanel::onEnter();
  TutorialHook::NextStepIfRunning(1);
}
