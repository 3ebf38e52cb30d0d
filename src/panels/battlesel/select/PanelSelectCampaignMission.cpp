/*
 * Shows one camp's campaigns at one difficulty and, after a choice, the missions of that campaign,
 * on two layers that share the panel. The fields camp_, difficulty_, campaign_ and mission_ hold
 * the selection, and the list builders read them, so they must be set before a list is made. A
 * tapped campaign slides the mission layer up and then fills it. A tapped mission first requests
 * the art of its reward units, and the briefing opens when the update callback arrives. SetMission
 * restores a position directly, without the slide.
 */
#include "panels/battlesel/select/PanelSelectCampaignMission.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/CampaignRecords.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/battlesel/select/ButtonDecor.h"
#include "panels/battlesel/select/CampaignWalk.h"
#include "panels/battlesel/select/NodeSwitches.h"
#include "panels/battlesel/select/SelectionOpeners.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"

namespace {

using battle_selection::AddLabel;
using battle_selection::AddSprite;
using battle_selection::EnableMenu;
using battle_selection::Show;
using battle_selection::ShowList;
using battle_selection::kWhite;

constexpr int kBadge = 2001;
constexpr int kCampaignsTitle = 11602, kMissionsTitle = 11603;  // UI texts
// kDifficultyName is the first of three consecutive texts; the difficulty 0..2 is added to it.
constexpr int kLevelFormat = 11604, kClearedFormat = 11605, kDifficultyName = 11610;
constexpr int kLockedTitle = 11614, kCompleteTitle = 11613, kMissionFormat = 11656;
constexpr int kLockedText = 11103, kCompleteText = 11102;  // system texts
const _tagRGBA kLockGrey{190, 197, 180, 255};
const char* const kSheets[] = {"ui/image/basecamp/ui/battlelist/ui.plist", "ui/image/common/icon/icon.plist",
                               "ui/image/basecamp/ui/battlelist/campaign.plist"};

CSettingInfoMgr& Settings() { return *singleton<CSettingInfoMgr>::InstancePtr(); }
CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
// A std::string must not be built from a null pointer, so a missing name becomes an empty text.
std::string Text(const char* text) { return text ? text : ""; }
uint8_t OtherCamp(uint8_t camp) { return camp == 0 ? 1 : 0; }

std::string Fraction(unsigned done, unsigned total) {
  char text[32];
  std::snprintf(text, sizeof text, "%u / %u", done, total);
  return text;
}

// The campaign's number-in-camp picture stem.
std::string CampaignStem(const _sCampaign_Data& row, int position) {
  // The position counts from 1 within the camp's list: the third allied campaign ends in
  // "allies_3". The longest possible stem stays well under 80 bytes.
  char stem[80];
  std::snprintf(stem, sizeof stem, "image_basecamp_ui_battlelist_campaign_btn_%s_%d",
                row.achievementNumbering == 1 ? "allies" : "axis", position);
  return stem;
}

// The y where the mission layer rests below the campaign header (the layer 2000's top part
// with its header 2001).
float HeaderLowerEdge(engine::Node* panel) {
  // The layer's position is taken as its centre. With y 400, height 600 and a header of 80 the
  // result is 400 + 300 - 80 = 620. A missing header counts as height 0.
  engine::Node* layer = FindByTagPath(panel, {1000, 2000});
  engine::Node* header = FindByTagPath(panel, {1000, 2000, 2001});
  if (layer == nullptr) return 0;
  const float headerHeight = header ? header->getContentSize().height : 0;
  return layer->getPosition().y + layer->getContentSize().height / 2 - headerHeight;
}
// Gives the lower edge of the whole layer 2000, not of its header: 100 for a layer at y 400 with
// height 600. The mission layer is parked there while the campaigns show.
float HeaderBottom(engine::Node* panel) {
  engine::Node* layer = FindByTagPath(panel, {1000, 2000});
  return layer ? layer->getPosition().y - layer->getContentSize().height / 2 : 0;
}

// Reads the byte at offset 6 of the record, so this depends on the record's memory layout: a field
// inserted before that byte would silently change the result.
uint8_t DifficultyOf(const _sCampaign_Data& row) { return reinterpret_cast<const uint8_t*>(&row)[6]; }

}  // namespace

CPanelSelectCampaignMission* CPanelSelectCampaignMission::create(CSceneBase* scene, uint8_t camp,
                                                                 uint8_t difficulty) {
  auto* panel = new CPanelSelectCampaignMission;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, camp, difficulty));
}

bool CPanelSelectCampaignMission::initWithSceneBase(CSceneBase* scene, uint8_t camp, uint8_t difficulty) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetFullScreen(true);
  // Any camp other than 0 is treated as 1, so later code can rely on these two values.
  camp_ = camp == 0 ? 0 : 1;
  // The difficulty has to be settled before the list and the badges, since both walk the campaigns
  // by it. Prepare clears the mission side, and the tab is set last, over the finished content.
  SelectDifficulty(difficulty);
  Prepare();
  MakeCampaignList();
  SetBadges();
  SetSelectedTab(1);
  return true;
}

void CPanelSelectCampaignMission::HandlerRegisterStep() {
  RegisterHandler(eCampTab, engine::menuSelector(&CPanelSelectCampaignMission::OnCampTab));
  RegisterHandler(eCampaignTab, engine::menuSelector(&CPanelSelectCampaignMission::OnCampaignTab));
  RegisterHandler(eMissionTab, engine::menuSelector(&CPanelSelectCampaignMission::OnNothing));
  // The three controls share one handler, which tells them apart by the tag of the sending item.
  for (int control : {eEasy, eNormal, eHard}) {
    RegisterHandler(static_cast<uint16_t>(control), engine::menuSelector(&CPanelSelectCampaignMission::OnDifficulty));
  }
  RegisterHandler(eStory, engine::menuSelector(&CPanelSelectCampaignMission::OnStory));
}

// Limits the value to 0..2 and marks the matching item 1201..1203. Nothing is rebuilt here;
// callers that change the difficulty must remake the list and badges themselves.
void CPanelSelectCampaignMission::SelectDifficulty(uint8_t difficulty) {
  difficulty_ = std::min<uint8_t>(difficulty, 2);
  if (auto* menu = FindAs<CCScrollMenu>(this, {1000, 1200})) {
    menu->selectItem(FindAs<engine::MenuItem>(this, {1000, 1200, 1201 + difficulty_}));
  }
}

// Puts the panel into its state before a campaign is chosen: of the nodes 1100 and 1101 only the
// one for the current camp shows, the header has the general title, and the mission side is hidden
// or disabled.
void CPanelSelectCampaignMission::Prepare() {
  Show(this, {1000, camp_ == 0 ? 1101 : 1100}, false);
  Show(this, {1000, camp_ == 0 ? 1100 : 1101}, true);
  SetLabelAt(this, {1000, 2000, 2201}, UiText(kCampaignsTitle));
  Show(this, {1000, 2000, 2200}, false);
  EnableMenu(this, {1000, 3000, 3100}, false);
  Show(this, {1000, 3000, 3200}, false);
  Show(this, {1000, 3000, 3400}, false);
}

// Comes back to a campaign and mission. Camp and difficulty are taken from the campaign's record,
// so the caller needn't know them. An unknown campaign is logged and leaves the panel unchanged.
void CPanelSelectCampaignMission::SetMission(uint16_t campaign, uint16_t mission) {
  const _sCampaign_Data* row = campaign_walk::Row(campaign);
  if (row == nullptr) {
    engine::platformLogf(engine::LogPriority::Warn, "battlesel", "no campaign %u to come back to", unsigned(campaign));
    return;
  }
  camp_ = row->achievementNumbering == 1 ? 1 : 0;
  SelectDifficulty(DifficultyOf(*row));
  Prepare();
  MakeCampaignList();
  SetBadges();
  // Set before ShowMissions, which reads campaign_ for the header, the list and the scroll
  // position.
  campaign_ = campaign;
  mission_ = mission;
  // A number past the last mission, such as 9 in a campaign of 8, has no button to return to, so
  // the campaign list is shown instead.
  if (mission > row->missionCount) {
    SetSelectedTab(1);
    return;
  }
  ShowMissions();
  // ShowMissions has just scrolled by the clear count; this moves the list to the requested
  // mission and so has to come after it.
  if (auto* list = FindAs<CCScrollMenu>(this, {1000, 3000, 3500})) list->setScrollOffsetWithItem(mission, 0.5f);
}

// Builds one button per campaign in one of three forms: a disabled lock for one that isn't open, a
// level notice for one above the player's level, and the playable button. The progress total
// counts the missions of all three forms, but clears come only from the playable ones.
void CPanelSelectCampaignMission::MakeCampaignList() {
  auto* list = FindAs<CCScrollMenu>(this, {1000, 2000, 2300});
  if (list == nullptr) return;
  list->removeAllChildren();
  CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
  // The buttons and sprites below name their frames, so the sheets must be loaded before the first
  // one is made.
  for (const char* sheet : kSheets) sheets.LoadSpriteCache(sheet, eSheetSource::External, eSheetKeep::Temporary);
  const std::vector<campaign_walk::Entry> entries = campaign_walk::Walk(camp_, difficulty_);
  unsigned cleared = 0, missions = 0;
  int firstUnfinished = 0;
  for (size_t k = 0; k < entries.size(); ++k) {
    const campaign_walk::Entry& entry = entries[k];
    const int position = static_cast<int>(k + 1);
    missions += entry.row->missionCount;
    // Positions start at 1, which leaves 0 to mean that every campaign is complete.
    if (firstUnfinished == 0 && !entry.complete) firstUnfinished = position;
    const std::string stem = CampaignStem(*entry.row, position);
    if (!entry.open) {
      engine::MenuItemSprite* button =
          CUIGenerator::CreateButton(list, position, 50, 50, 0, 0, 50, 50,
                                     "image_basecamp_ui_battlelist_campaign_btn_lock", nullptr, nullptr, "", 24, kWhite);
      if (button == nullptr) continue;
      list->addChild(button);
      button->setEnabled(false);
      AddLabel(button, FormatUiText(kLevelFormat, {unsigned(entry.row->requiredLevel)}), 0.5f, 0.095f, kLockGrey);
      continue;
    }
    const bool reached = entry.levelReached;
    // The tag carries different things: the position for a playable campaign, which
    // OnCampaignButton turns into a campaign id, but the required level for one out of reach,
    // which OnLockedCampaign puts in its message. Handler and tag must change together.
    engine::MenuItemSprite* button = CUIGenerator::CreateButton(
        list, reached ? position : entry.row->requiredLevel, 50, 50, 0, 0, 50, 50, stem.c_str(), this,
        reached ? engine::menuSelector(&CPanelSelectCampaignMission::OnCampaignButton)
                : engine::menuSelector(&CPanelSelectCampaignMission::OnLockedCampaign),
        "", 24, kWhite);
    if (button == nullptr) continue;
    list->addChild(button);
    if (!reached) {
      AddSprite(button, "image_basecamp_ui_battlelist_campaign_not_enough_lv.png", 0.5f, 0.5f);
      if (engine::Sprite* strip = AddSprite(button, "image_basecamp_ui_battlelist_ui_level_bg.png", 0.5f, 0.1f)) {
        AddLabel(strip, FormatUiText(kLevelFormat, {unsigned(entry.row->requiredLevel)}), 0.5f, 0.5f);
      }
      continue;
    }
    // The clamp keeps a stored count above the number of missions from pushing the sum over the
    // total.
    cleared += std::min(entry.clears, entry.row->missionCount);
    if (entry.clears == 0) AddSprite(button, "image_basecamp_ui_battlelist_campaign_new.png", 0.5f, 0.5f);
    if (engine::Sprite* strip = AddSprite(button, "image_basecamp_ui_battlelist_ui_info_bg.png", 0.5f, 0.1f)) {
      // Stretches the strip to 230 by 32 whatever the picture's size: one 115 wide gets scale 2.
      // The lower bound of 1 prevents a division by zero.
      strip->setScaleX(230.0f / std::max(1.0f, strip->getContentSize().width));
      strip->setScaleY(32.0f / std::max(1.0f, strip->getContentSize().height));
      // This string hides the outer counter of the same name inside the block. The text is
      // formatted with 0 and then loses its last two bytes, so a result like "Done 0" leaves
      // "Done"; the fraction beside it gives the real numbers. A text shorter than two bytes
      // becomes empty.
      const std::string cleared = FormatUiText(kClearedFormat, {0u});
      AddLabel(strip, Utf8Prefix(cleared, cleared.size() >= 2 ? cleared.size() - 2 : 0), 0.25f, 0.5f);
      AddLabel(strip, Fraction(entry.clears, entry.row->missionCount), 0.75f, 0.5f);
    }
  }
  SetLabelAt(this, {1000, 2000, 2204, 2210, 2211}, UiText(kDifficultyName + difficulty_));
  SetLabelAt(this, {1000, 2000, 2204, 2210, 2212}, Fraction(cleared, missions));
  // Brings the first unfinished campaign into view; when all are complete, or the list is empty,
  // it starts at the top offset 0.
  if (firstUnfinished != 0) {
    list->setScrollOffsetWithItem(firstUnfinished, 0.5f);
  } else {
    list->setScrollOffset(0);
  }
}

// Replaces the general title with the chosen campaign's name and level and enables menu 2002. A
// missing record shows level 0 instead of failing.
void CPanelSelectCampaignMission::SetSelectedCampaignTabInfo() {
  EnableMenu(this, {1000, 2000, 2002}, true);
  SetLabelAt(this, {1000, 2000, 2201}, Text(Data().GetCampaignName(campaign_)));
  const _sCampaign_Data* row = campaign_walk::Row(campaign_);
  SetLabelAt(this, {1000, 2000, 2202}, FormatUiText(kLevelFormat, {unsigned(row ? row->requiredLevel : 0)}));
  Show(this, {1000, 2000, 2200}, true);
}

void CPanelSelectCampaignMission::MakeMissionList() {
  auto* list = FindAs<CCScrollMenu>(this, {1000, 3000, 3500});
  const _sCampaign_Node* node = Data().GetCampaignData(campaign_);
  if (list == nullptr) return;
  // The old buttons go even when the campaign has no data, so missions of an earlier choice can't
  // remain on show.
  list->removeAllChildren();
  if (node == nullptr) return;
  const bool allies = node->head.achievementNumbering == 1;
  const unsigned clears = campaign_walk::Clears(campaign_);
  char frame[80];
  for (unsigned m = 1; m <= node->head.missionCount; ++m) {
    const _sMission_Data* mission = node->GetMission(static_cast<uint16_t>(m));
    // A gap in the data is skipped without renumbering, so a button's tag is still the true
    // mission number.
    if (mission == nullptr) continue;
    // With 3 clears, missions 1 to 3 get the "complete" frame and those from 4 on the "new" one.
    // The camp only adds the "_axis" ending.
    std::snprintf(frame, sizeof frame, "image_basecamp_ui_battlelist_ui_btn_mission_%s%s",
                  clears < m ? "new" : "complete", allies ? "" : "_axis");
    engine::MenuItemSprite* button = CUIGenerator::CreateButton(
        list, static_cast<int>(m), 50, 50, 0, 0, 50, 50, frame, this,
        engine::menuSelector(&CPanelSelectCampaignMission::OnMissionButton), "", 24, kWhite);
    if (button == nullptr) continue;
    list->addChild(button);
    std::snprintf(frame, sizeof frame, "image_basecamp_ui_battlelist_ui_mission_difficulty_%u.png",
                  unsigned(DifficultyOf(node->head)));
    AddSprite(button, frame, 0.5f, 0.5f);
    // Only the last digit of the campaign id is shown, so mission 3 of campaign 101 is labelled
    // with 1 and 3.
    AddLabel(button, FormatUiText(kMissionFormat, {campaign_ % 10u, m}), 0.5f, 0.9f);
    AddLabel(button, std::to_string(mission->tacticPointCost), 0.58f, 0.12f);
    if (engine::Sprite* tp = AddSprite(button, "image_common_icon_icon_tp.png", 0.4f, 0.11f)) {
      tp->setScale(40.0f / std::max(1.0f, tp->getContentSize().width));
    }
    // Missions open one after another: after 3 clears number 4 can be tapped and number 5 cannot.
    button->setEnabled(m <= clears + 1);
  }
}

// Switches between the campaigns (1) and the missions (any other value). It changes visibility,
// enabling and positions but builds no list, so the content has to be made by the caller.
void CPanelSelectCampaignMission::SetSelectedTab(int tab) {
  tab_ = tab;
  engine::Node* missions = FindByTagPath(this, {1000, 3000});
  auto* tabs = FindAs<CCScrollMenu>(this, {1000, 2000, 2100});
  if (tab == 1) {
    if (tabs) tabs->selectItem(FindAs<engine::MenuItem>(this, {1000, 2000, 2100, 2101}));
    Show(this, {1000, 2000, 2201}, true);
    SetLabelAt(this, {1000, 2000, 2201}, UiText(kCampaignsTitle));
    Show(this, {1000, 2000, 2200}, false);
    Show(this, {1000, 2000, 2203}, true);
    Show(this, {1000, 2000, 2204}, true);
    ShowList(this, {1000, 2000, 2300}, true);
    // Moves the mission layer down to the lower edge, from where ChooseCampaign can slide it up
    // again.
    if (missions) missions->setPositionY(HeaderBottom(this));
    EnableMenu(this, {1000, 3000, 3100}, false);
    for (int node : {3200, 3300, 3400}) Show(this, {1000, 3000, node}, false);
    ShowList(this, {1000, 3000, 3500}, false);
    return;
  }
  if (tabs) tabs->unselectItem();
  Show(this, {1000, 2000, 2203}, false);
  Show(this, {1000, 2000, 2204}, false);
  ShowList(this, {1000, 2000, 2300}, false);
  // Sets the resting place directly, at the same height where the slide ends, so both ways into
  // the mission view look alike.
  if (missions) missions->setPositionY(HeaderLowerEdge(this));
  EnableMenu(this, {1000, 3000, 3100}, true);
  Show(this, {1000, 3000, 3200}, true);
  Show(this, {1000, 3000, 3300}, true);
  SetLabelAt(this, {1000, 3000, 3300}, UiText(kMissionsTitle));
  Show(this, {1000, 3000, 3400}, true);
  ShowList(this, {1000, 3000, 3500}, true);
}

// Needs campaign_ to be set. The list is filled before it is scrolled, as the scroll aims at one
// of its items, and only then does the tab switch show the result.
void CPanelSelectCampaignMission::ShowMissions() {
  SetSelectedCampaignTabInfo();
  MakeMissionList();
  if (auto* list = FindAs<CCScrollMenu>(this, {1000, 3000, 3500})) {
    list->setScrollOffsetWithItem(campaign_walk::Clears(campaign_), 0.5f);
  }
  SetSelectedTab(2);
}

void CPanelSelectCampaignMission::ChooseCampaign(int position) {
  CSettingInfoMgr& settings = Settings();
  // The story presentation opens on the first choice and on each choice made while a tutorial
  // runs. The flag is saved before opening, so later choices go without it. The campaign selection
  // carries on below either way.
  if (!settings.settings.storyPresentation || TutorialHook::IsRunning()) {
    settings.settings.storyPresentation = true;
    settings.Save();
    OpenRegisteredPanel(GetSceneBase(), kPresentationTag);
  }
  const _sCampaignListData* list = campaign_walk::List(camp_, difficulty_);
  // The position comes from a button tag and is checked before it is used as an index: position 1
  // reads element 0, and anything above kPositions is dropped.
  if (list == nullptr || position < 1 || position > campaign_walk::kPositions) return;
  campaign_ = list->campaignIds[position - 1];
  // The campaign side is switched off before the slide, so no second campaign can be tapped in its
  // list meanwhile. ShowMissions turns the header menu on again at the end.
  EnableMenu(this, {1000, 2000, 2002}, false);
  Show(this, {1000, 2000, 2203}, false);
  ShowList(this, {1000, 2000, 2300}, false);
  engine::Node* missions = FindByTagPath(this, {1000, 3000});
  if (missions == nullptr) return;
  // Copied so that the tutorial check at the end of the slide uses the campaign tapped now, even
  // if the member has changed by then.
  const uint16_t campaign = campaign_;
  // Both callbacks hold a plain pointer to this panel, so they must not run after it is destroyed.
  // The sliding node is one of its own descendants.
  battle_selection::SlideAndBounce(
      missions, HeaderLowerEdge(this), [this] { Show(this, {1000, 3000, 3400}, true); },
      [this, campaign] {
        ShowMissions();
        // The tutorial starts after ShowMissions, because FindChild can find mission buttons only
        // once the list exists. It is meant for campaigns 1 and 101 while nothing in them is
        // cleared.
        if ((campaign == 1 || campaign == 101) && TutorialHook::GetEnableTutorial(13) &&
            campaign_walk::Clears(campaign) == 0) {
          TutorialHook::Start(13);
        }
      });
}

// Doesn't open the briefing itself: CallbackMethod does so on CB_UPDATE_COMPLETE. That callback
// reads mission_, which is therefore stored before the request.
void CPanelSelectCampaignMission::PrepareBriefing(uint16_t mission) {
  mission_ = mission;
  art_.Request(battle_selection::RewardUnitTypes(Data().GetMissionData(campaign_, mission)));
}

void CPanelSelectCampaignMission::SetBadges() {
  // Every badge is hidden first, because the loop below only switches badges on and would
  // otherwise leave old ones behind.
  Show(this, {1000, 1001, 1002, kBadge}, false);
  Show(this, {1000, 2000, 2100, 2101, kBadge}, false);
  for (int tab : {1201, 1202, 1203}) Show(this, {1000, 1200, tab, kBadge}, false);
  for (uint8_t difficulty = 0; difficulty < 3; ++difficulty) {
    const std::vector<campaign_walk::Entry> list = campaign_walk::Walk(camp_, difficulty);
    // The first campaign of difficulty 0 is passed over and never raises a badge. The walk ends at
    // the first campaign whose level isn't reached, so later ones don't count.
    for (size_t k = difficulty == 0 ? 1 : 0; k < list.size() && list[k].levelReached; ++k) {
      if (!list[k].isNew) continue;
      // News at the current difficulty marks the campaign tab; news elsewhere marks that
      // difficulty's own item. While 0 is selected, a new campaign at difficulty 2 lights the
      // badge of item 1203.
      if (difficulty == difficulty_) {
        Show(this, {1000, 2000, 2100, 2101, kBadge}, true);
      } else {
        Show(this, {1000, 1200, 1201 + difficulty, kBadge}, true);
      }
    }
  }
  // The camp tab tells of news in the other camp, since this camp's news already shows on the tabs
  // above.
  Show(this, {1000, 1001, 1002, kBadge}, campaign_walk::CampHasNews(OtherCamp(camp_)));
}

// Announces the next campaign to aim for: the one with the lowest required level above the
// player's, over all three difficulties of this camp. At level 20, with requirements of 25, 22 and
// 22, the first 22 wins, because an equal level doesn't replace it. Returns false when nothing
// lies ahead or the popup couldn't be opened.
bool CPanelSelectCampaignMission::OpenCampaignCompletePopup() {
  const _sCampaign_Data* first = nullptr;
  const unsigned level = User().basic.Profile.Level;
  for (uint8_t difficulty = 0; difficulty < 3; ++difficulty) {
    for (const campaign_walk::Entry& entry : campaign_walk::Walk(camp_, difficulty)) {
      if (entry.row->requiredLevel > level && (first == nullptr || entry.row->requiredLevel < first->requiredLevel)) {
        first = entry.row;
      }
    }
  }
  if (first == nullptr) return false;
  const std::string name = Text(Data().GetCampaignName(first->id));
  // The difficulty byte comes straight from the record, so it is limited to 2 to stay within the
  // three name texts.
  const std::string difficulty = UiText(kDifficultyName + std::min<int>(DifficultyOf(*first), 2));
  return OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kCompleteTitle),
                   FormatSystemText(kCompleteText, {unsigned(first->requiredLevel), name, difficulty}), nullptr,
                   kCompleteNoticeClosed, this) != nullptr;
}

void CPanelSelectCampaignMission::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
  battle_selection::SetBattleButtonState(GetSceneBase(), true);
  battle_selection::SetEtcMenu(GetSceneBase(), false);
  CSettingInfoMgr& settings = Settings();
  auto* camp = dynamic_cast<CBaseCampScene*>(GetSceneBase());
  // One case at most applies. A battle restart goes back to the briefing of the stored mission and
  // takes precedence over the notices. The other two cases need CheckNewCampaignOpen to report 0;
  // outside the base camp scene that check is skipped and counts as passed.
  if (settings.transient.battleRestart) {
    PrepareBriefing(mission_);
  } else if (settings.transient.campaignCompleteNotice && !(camp && camp->CheckNewCampaignOpen() != 0)) {
    OpenCampaignCompletePopup();
  } else if (User().newCampaignCheck && !(camp && camp->CheckNewCampaignOpen() != 0)) {
    User().newCampaignCheck = false;
  }
  if (campaign_ != 1 && campaign_ != 101) return;
  const uint8_t clears = campaign_walk::Clears(campaign_);
  // The order matters, as the ranges overlap. With 0 clears tutorial 13 is preferred, then 14,
  // then 15; with 1 clear 13 is out; with 2 clears only 15 is left. From 3 on none starts.
  if (TutorialHook::GetEnableTutorial(13) && clears == 0) {
    TutorialHook::Start(13);
  } else if (TutorialHook::GetEnableTutorial(14) && clears < 2) {
    TutorialHook::Start(14);
  } else if (TutorialHook::GetEnableTutorial(15) && clears <= 2) {
    TutorialHook::Start(15);
  }
}

void CPanelSelectCampaignMission::keyBackClicked() {
  if (IsClosing() || IsReporting()) return;
  // The mode choice is the normal way back. When the last campaign can't be played, the camp
  // choice opens instead, so the player can pick another one.
  if (!battle_selection::LastCampaignPlayable()) {
    battle_selection::OpenCampSelection(GetSceneBase(), difficulty_);
  } else {
    OpenRegisteredPanel(GetSceneBase(), kSelectBattleModeTag);
  }
  Close();
}

// Targets 25 and 26 are the first campaign and the first mission; 114 to 116 are missions 2 to 4,
// as 114 - 112 = 2. The buttons are found by tag and exist only after their list was made, so the
// result may be null.
engine::Node* CPanelSelectCampaignMission::FindChild(int target) {
  switch (target) {
    case 25: return FindByTagPath(this, {1000, 2000, 2300, 1});
    case 26: return FindByTagPath(this, {1000, 3000, 3500, 1});
    case 114: case 115: case 116: return FindByTagPath(this, {1000, 3000, 3500, target - 112});
    default: return CKitPanel::FindChild(target);
  }
}

void CPanelSelectCampaignMission::CallbackMethod(unsigned long id, void*) {
  if (id == kCompleteNoticeClosed) {
    // Both flags are cleared when the notice closes, not when it opens, so that entering the panel
    // again doesn't repeat it.
    User().newCampaignCheck = false;
    Settings().transient.campaignCompleteNotice = false;
  } else if (id == CB_UPDATE_COMPLETE) {
    OpenRegisteredPanel(GetSceneBase(), kBriefingTag, {campaign_, mission_, 0, 0});
  }
}

void CPanelSelectCampaignMission::OnCampTab(engine::Ref*) {
  battle_selection::OpenCampSelection(GetSceneBase(), difficulty_);
  Close();
}

void CPanelSelectCampaignMission::OnCampaignTab(engine::Ref*) {
  SetSelectedTab(1);
  // Made anew so that the clear counts and the scroll position are current; the tab switch itself
  // leaves the list as it was.
  MakeCampaignList();
}

void CPanelSelectCampaignMission::OnDifficulty(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  // The tag becomes the difficulty, 1202 giving 1, so senders outside 1201..1203 are refused
  // before the subtraction.
  if (item == nullptr || item->getTag() < 1201 || item->getTag() > 1203) return;
  const auto difficulty = static_cast<uint8_t>(item->getTag() - 1201);
  // Tapping the current difficulty only marks its item again; an open mission list stays as it is.
  if (difficulty == difficulty_) {
    SelectDifficulty(difficulty);
    return;
  }
  // The missions on show belong to a campaign of the old difficulty, so the view returns to the
  // campaigns before the new list is built.
  SetSelectedTab(1);
  SelectDifficulty(difficulty);
  MakeCampaignList();
  SetBadges();
}

void CPanelSelectCampaignMission::OnCampaignButton(engine::Ref* sender) {
  if (auto* button = dynamic_cast<engine::Node*>(sender)) ChooseCampaign(button->getTag());
}

void CPanelSelectCampaignMission::OnLockedCampaign(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (button == nullptr) return;
  // The tag holds the required level here, not a position, and goes straight into the message. No
  // handler is passed, as nothing has to follow the notice.
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kLockedTitle),
            FormatSystemText(kLockedText, {button->getTag()}), nullptr, 0, nullptr);
}

void CPanelSelectCampaignMission::OnMissionButton(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  // Mission numbers start at 1, so a button without a valid tag is ignored before the conversion
  // to an unsigned type.
  if (button == nullptr || button->getTag() < 1) return;
  PrepareBriefing(static_cast<uint16_t>(button->getTag()));
}

void CPanelSelectCampaignMission::OnStory(engine::Ref*) { OpenRegisteredPanel(GetSceneBase(), kPresentationTag); }
