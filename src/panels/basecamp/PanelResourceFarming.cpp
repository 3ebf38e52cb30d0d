/*
 * Lists the missions where a chosen resource can be won, playable ones first, and leads from a
 * tapped mission to its briefing. Opening the panel describes the resource and copies its mission
 * list into list_; each button carries its index in that list as its tag. A tap goes through
 * OnMission to OpenBattleInfo, which checks the mission again and either explains why it is closed
 * or stores it and requests the art of its units. The briefing opens when the completion callback
 * arrives and reads the stored campaign and mission.
 */
#include "panels/basecamp/PanelResourceFarming.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"
#include "ui/UIGenerator.h"

namespace {

constexpr int kClosedTitle = 11657;     // UI text
constexpr int kMissionLabel = 11656;    // UI text, a format of chapter and mission
constexpr int kChallengeGroup = 2;
constexpr uint16_t kEasierOffset = 30;  // the same campaign at the base difficulty
const _tagRGBA kWhite{255, 255, 255, 255};

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
const CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// Byte 6 of the campaign record: 0 the base difficulty.
uint8_t Difficulty(const _sCampaign_Node& campaign) {
  // Reads the raw bytes of the record's head, so the result depends on its memory layout; moving
  // or resizing its fields would change what is read here.
  return reinterpret_cast<const uint8_t*>(&campaign.head)[6];
}

// The mask holds the index within 0 to 255 whatever campaign number comes in.
unsigned Cleared(uint16_t campaign) { return User().battleClear.States[campaign & 0xFF]; }

bool FullyCleared(uint16_t campaign) {
  const _sCampaign_Node* node = Data().GetCampaignData(campaign);
  // A campaign without a record counts as not cleared, so whatever depends on it stays closed.
  return node && Cleared(campaign) >= node->head.missionCount;
}

// The campaign before this one in its group's list at its difficulty, or 0.
uint16_t CampaignBefore(uint16_t campaign, uint8_t difficulty) {
  // The hundreds of the campaign number give its group: campaign 104 belongs to group 1.
  const _sCampaignListData* list = Data().GetDataDeposit().GetCampaignListData(
      0, static_cast<unsigned char>(campaign / 100), 0, difficulty);
  if (list == nullptr) return 0;
  // Starts at the second entry, as the first has nothing before it, and stops at the first 0,
  // which ends the list. In 101, 102, 103, 0, campaign 103 gives 102, while 101 is never matched
  // and gives 0.
  for (size_t i = 1; i < std::size(list->campaignIds) && list->campaignIds[i] != 0; ++i) {
    if (list->campaignIds[i] == campaign) return list->campaignIds[i - 1];
  }
  return 0;
}

// A group without artwork gives null, and CreateMissionItem then builds no button for it.
const char* ButtonStem(unsigned group) {
  switch (group) {
    case 0: return "image_basecamp_ui_battlelist_ui_btn_mission_ready_axis";
    case 1: return "image_basecamp_ui_battlelist_ui_btn_mission_ready";
    case 2: return "image_basecamp_ui_battlelist_ui_btn_mission_ready_challenge";
    default: return nullptr;
  }
}

// The position is given as fractions of the parent's size. A frame that yields no sprite is
// skipped, leaving the parent without it.
void AddSprite(engine::Node* parent, const std::string& frame, float x, float y) {
  if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame)) {
    sprite->setPosition(parent->getContentSize().width * x, parent->getContentSize().height * y);
    parent->addChild(sprite);
  }
}

// A white size-24 label at fractions of the parent.
void AddLabel(engine::Node* parent, const std::string& text, float x, float y) {
  engine::LabelTTF* label = engine::LabelTTF::create(text, "Droid sans", 24);
  label->setPosition(parent->getContentSize().width * x, parent->getContentSize().height * y);
  parent->addChild(label);
}

}  // namespace

CPanelResourceFarming* CPanelResourceFarming::create(CSceneBase* scene, uint8_t family, uint8_t index,
                                                     uint8_t category) {
  auto* panel = new CPanelResourceFarming;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, family, index, category));
}

// The layout has to be loaded first, because the next steps look up its nodes by tag to fill them.
bool CPanelResourceFarming::initWithSceneBase(CSceneBase* scene, uint8_t family, uint8_t index,
                                              uint8_t category) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(150);
  SetResourceInfo(family, index, category);
  InitBattleList(family, index, category);
  return true;
}

void CPanelResourceFarming::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelResourceFarming::OnMission));
  RegisterHandler(2, engine::menuSelector(&CPanelResourceFarming::OnClose));
}

void CPanelResourceFarming::SetResourceInfo(uint8_t family, uint8_t index, uint8_t category) {
  engine::Node* info = FindByTagPath(this, {1, 1000});
  // Names and descriptions come as C strings that may be null, from which a std::string must not
  // be built; they become empty text.
  auto text = [](const char* value) { return std::string(value ? value : ""); };
  // Family 1 is the unit resources, identified by category and index together. Any other family is
  // treated as building resources, where the category plays no part and the icon is fixed.
  if (family == 1) {
    char frame[64];
    std::snprintf(frame, sizeof frame, "image_common_icon_icon_unit_res_%u_%u.png", unsigned(category), unsigned(index));
    SetFrameAt(info, {1001}, frame);
    SetLabelAt(info, {1002}, text(Data().GetUnitResourceName(category, index)));
    SetLabelAt(info, {1003}, text(Data().GetUnitResourceDescription(category, index)));
  } else {
    SetFrameAt(info, {1001}, "image_common_icon_icon_engineer.png");
    SetLabelAt(info, {1002}, text(Data().GetBuildingResourceName(index)));
    SetLabelAt(info, {1003}, text(Data().GetBuildingResourceDescription(index)));
  }
}

// The first rule that fails decides the code, so the order of the tests decides which reason the
// player reads. The record and mission come first, since the later tests read the record.
uint8_t CPanelResourceFarming::BattleEnableCheck(uint16_t campaign, uint16_t mission) {
  const _sCampaign_Node* node = Data().GetCampaignData(campaign);
  if (node == nullptr || mission > node->head.missionCount || node->GetMission(mission) == nullptr) return eInvalid;
  if (User().basic.Profile.Level < node->head.requiredLevel) return eLevel;
  // Campaigns 200 to 299 skip the progress rules below; a valid mission and the required level are
  // enough for them.
  if (campaign / 100 == kChallengeGroup) return ePlayable;
  const uint8_t difficulty = Difficulty(*node);
  // Above the base difficulty the easier campaign has to be fully cleared: 132 asks for 102. The
  // test against 30 comes before the subtraction, which would otherwise go below zero and wrap
  // into another campaign number.
  if (difficulty != 0 && (campaign < kEasierOffset || !FullyCleared(campaign - kEasierOffset))) return eEasier;
  const uint16_t before = CampaignBefore(campaign, difficulty);
  if (before != 0 && !FullyCleared(before)) return eBefore;
  // The next mission after the cleared ones is open as well: with 3 cleared, mission 4 can be
  // played and mission 5 cannot.
  if (mission > Cleared(campaign) + 1) return eMission;
  return ePlayable;
}

// Returns null for a mission that cannot be shown, and InitBattleList leaves it out. A mission
// that exists but is closed still gets a button, only greyed.
engine::Node* CPanelResourceFarming::CreateMissionItem(engine::Node* parent, uint16_t campaign, uint16_t mission) {
  const _sCampaign_Node* node = Data().GetCampaignData(campaign);
  const char* stem = ButtonStem(campaign / 100u);
  if (parent == nullptr || node == nullptr || stem == nullptr || mission > node->head.missionCount) return nullptr;
  const _sMission_Data* data = node->GetMission(mission);
  if (data == nullptr) return nullptr;
  const engine::Size size = parent->getContentSize();
  engine::MenuItemSprite* button =
      CUIGenerator::CreateButton(parent, 0, size.width / 2, size.height / 2, 0, 0, 0.5f, 0.5f, stem, this,
                                 engine::menuSelector(&CPanelResourceFarming::OnMission), "", 24, kWhite);
  if (button == nullptr) return nullptr;
  // The disabled state tells InitBattleList which group the button belongs to. It is lifted again
  // there, so the grey frame replaces both the normal and the selected image to keep the look.
  if (BattleEnableCheck(campaign, mission) != ePlayable) {
    button->setEnabled(false);
    const std::string greyed = std::string(stem) + "_d.png";
    if (engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(greyed)) button->setNormalImage(normal);
    if (engine::Sprite* selected = engine::Sprite::createWithSpriteFrameName(greyed)) button->setSelectedImage(selected);
  }
  char frame[64];
  std::snprintf(frame, sizeof frame, "image_basecamp_ui_battlelist_ui_mission_difficulty_%u.png", unsigned(Difficulty(*node)));
  AddSprite(button, frame, 0.5f, 0.5f);
  const engine::Size item = button->getContentSize();
  // The last digit of the campaign number serves as the chapter: campaign 132, mission 4 is
  // labelled with 2 and 4.
  AddLabel(button, FormatUiText(kMissionLabel, {campaign % 10, unsigned(mission)}), 0.5f, 0.9f);
  AddLabel(button, std::to_string(data->tacticPointCost), 0.58f, 0.12f);
  if (engine::Sprite* tp = engine::Sprite::createWithSpriteFrameName("image_common_icon_icon_tp.png")) {
    tp->setPosition(item.width * 0.4f, item.height * 0.11f);
    // Scales the icon to a width of 40 whatever its frame measures; one 80 wide gets 0.5. The
    // lower bound of 1 prevents a division by zero.
    tp->setScale(40.0f / std::max(1.0f, tp->getContentSize().width));
    button->addChild(tp);
  }
  return button;
}

// Gives the starting position, from 0 to 100, that brings the last playable item into view. Up to
// four playable items barely move the list: three give 2. Beyond that it depends on the share: 6
// of 20 gives (5 + 3) * 100 / 20 = 40, and 10 of 10 gives 120, cut to 100. An empty list gives 0,
// and one with nothing playable 100.
float CPanelResourceFarming::ScrollOffset(size_t playable, size_t items) {
  if (items == 0) return 0;
  if (playable == 0) return 100;
  const size_t e = playable - 1;
  const float offset = e > 3 ? static_cast<float>((e + 3) * 100) / static_cast<float>(items) : static_cast<float>(e);
  return std::min(offset, 100.0f);
}

void CPanelResourceFarming::InitBattleList(uint8_t family, uint8_t index, uint8_t category) {
  const BattleIdList* source = family == 1 ? Data().GetDataDeposit().GetUnitResourceFarmingData(category, index)
                                           : Data().GetDataDeposit().GetBuildingResourceFarmingData();
  // Keeps a copy, empty when there is no data, so that the tags set below stay valid indexes for
  // later taps.
  list_ = source ? *source : std::vector<_sBattleID>{};
  auto* menu = FindAs<CCScrollMenu>(this, {1, 2000, 2100});
  if (menu == nullptr) return;
  std::vector<engine::Node*> playable, closed;
  for (size_t i = 0; i < list_.size(); ++i) {
    engine::Node* item = CreateMissionItem(menu, list_[i].campaignId, list_[i].missionIndex);
    if (item == nullptr) continue;
    // Taking the button out of the menu drops the menu's reference, which could free it. This
    // extra one keeps it alive until it is added again, where the release balances it.
    item->retain();
    item->removeFromParent();
    // The tag is the index in list_, not the place in the menu, so skipped missions and the
    // regrouping do not upset the lookup in OnMission.
    item->setTag(static_cast<int>(i));
    auto* button = dynamic_cast<engine::MenuItem*>(item);
    (button && button->isEnabled() ? playable : closed).push_back(item);
  }
  const size_t total = playable.size() + closed.size();
  // Adds the playable buttons before the closed ones; within each group the order of list_ is
  // kept.
  for (std::vector<engine::Node*>* group : {&playable, &closed}) {
    for (engine::Node* item : *group) {
      // Closed buttons have to accept taps too, because the tap is what brings up the reason.
      if (auto* button = dynamic_cast<engine::MenuItem*>(item)) button->setEnabled(true);  // closed keep grey
      menu->addChild(item);
      item->release();
    }
  }
  // Counts the buttons that were built, which can be fewer than the entries of list_.
  menu->setScrollOffset(ScrollOffset(playable.size(), total));
}

void CPanelResourceFarming::OnMission(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  // A sender that is no node, or whose tag is no index of list_, is ignored.
  if (node == nullptr || node->getTag() < 0 || static_cast<size_t>(node->getTag()) >= list_.size()) return;
  const _sBattleID& battle = list_[static_cast<size_t>(node->getTag())];
  OpenBattleInfo(battle.campaignId, battle.missionIndex);
}

// The check is made again at the tap, because closed buttons also lead here. The campaign and
// mission are stored before the request, as CallbackMethod receives only an id and takes them from
// these members.
void CPanelResourceFarming::OpenBattleInfo(uint16_t campaign, uint16_t mission) {
  campaign_ = campaign;
  mission_ = mission;
  const uint8_t code = BattleEnableCheck(campaign, mission);
  if (code == ePlayable) {
    // Collects the units of the first reward and of the random encounters. Without mission data
    // the list stays empty, and the request is still made.
    std::vector<uint16_t> units;
    if (const _sMission_Data* data = Data().GetMissionData(campaign, mission)) {
      units.assign(std::begin(data->firstRewardUnits), std::end(data->firstRewardUnits));
      for (const _sMissionRandomUnit& unit : data->randomUnits) units.push_back(unit.unitId);
    }
    art_.Request(units);
    return;
  }
  // A campaign whose predecessor is unfinished and a mission too far ahead share text 10013; the
  // level and the easier difficulty have their own.
  const std::string text = code == eLevel ? SystemText(10011) : code == eEasier ? SystemText(10012)
                           : code == eInvalid ? std::string("Invalid Data") : SystemText(10013);
  if (CPanelPopup* popup = OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kClosedTitle), text,
                                     nullptr, 0, nullptr)) {
    popup->setOpacity(100);
  }
}

// Reacts only to the completion id, and does nothing once the panel has no scene to open the
// briefing in.
void CPanelResourceFarming::CallbackMethod(unsigned long id, void*) {
  if (id != CB_UPDATE_COMPLETE) return;
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return;
  // The briefing is its own family's panel (a campaign mission, no series limit); this one stays
  // open underneath.
  OpenRegisteredPanel(scene, kBriefingTag, {campaign_, mission_, 0, 0});
  singleton<CSettingInfoMgr>::InstancePtr()->transient.nextBattlePanel = nextBattlePanel_;
}
