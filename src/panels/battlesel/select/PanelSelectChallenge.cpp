/*
 * Runs the daily challenge panel as two tabs on one layout: a strip of five days, then the
 * missions of today's campaign. SetChallenge stores the day and the entries played and builds the
 * days tab; it has to come before the enter transition ends, because a panel whose day is still 0
 * then closes itself. Tapping today slides the mission layer and switches tabs, and tapping a
 * mission requests unit art whose completion callback opens the briefing. The day selects the
 * campaign, while the played count set against the VIP allowance decides whether today is used up.
 */
#include "panels/battlesel/select/PanelSelectChallenge.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/CampaignRecords.h"
#include "data/tables/ShopRecords.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/battlesel/select/ButtonDecor.h"
#include "panels/battlesel/select/NodeSwitches.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"

namespace {

using battle_selection::AddLabel;
using battle_selection::AddSprite;
using battle_selection::EnableMenu;
using battle_selection::Show;
using battle_selection::ShowList;

// These numbers are the control ids that HandlerRegisterStep binds to handlers, so they have to
// match the layout.
enum eControl { eDaysTab = 1, eMissionsTab = 2, eDay = 3, eMission = 4 };
constexpr int kModeTag = 400013;
constexpr uint8_t kChallengeMode = 2;
// Serves both as the fallback when a VIP level has no row and as the fixed base of the "played/5"
// label.
constexpr int kBasicAllowance = 5;
constexpr uint8_t kTopVip = 15;
constexpr int kDayCaption = 11650, kDaysNote = 11652, kMissionsNote = 11653, kCompleteTitle = 11658;  // UI texts
constexpr int kCompleteText = 12500, kVipText = 12501;                                             // system texts
constexpr _tagRGBA kGold{255, 237, 137, 255};
const char* const kSheets[] = {"ui/image/basecamp/ui/battlelist/ui.plist",
                               "ui/image/basecamp/ui/battlelist/challenge.plist", "ui/image/common/icon/icon.plist"};

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
// Building a std::string from a null pointer is undefined, so a null name becomes an empty text
// here.
std::string Text(const char* text) { return text ? text : ""; }
// The format may use one or two ints; an unused second one is ignored. Output beyond 95 characters
// is cut off.
std::string Printed(const char* format, int a, int b = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}
// Takes its argument by value because the symbol correction edits the string in place.
std::string Corrected(std::string text) {
  CMacro::XmlStringSymbolCorrect(text);
  return text;
}

}  // namespace

CPanelSelectChallenge* CPanelSelectChallenge::create(CSceneBase* scene) {
  auto* panel = new CPanelSelectChallenge;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelSelectChallenge::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  // Remembers the layer's resting place before OnDay can slide it, so that SetSelectedTab can put
  // it back.
  if (engine::Node* layer = FindByTagPath(this, {2, 2000})) missionLayerHome_ = layer->getPosition();
  return true;
}

void CPanelSelectChallenge::HandlerRegisterStep() {
  RegisterHandler(eDaysTab, engine::menuSelector(&CPanelSelectChallenge::OnDaysTab));
  // The missions tab does nothing when tapped; the mission list is reached through OnDay.
  RegisterHandler(eMissionsTab, engine::menuSelector(&CPanelSelectChallenge::OnNothing));
  RegisterHandler(eDay, engine::menuSelector(&CPanelSelectChallenge::OnDay));
  RegisterHandler(eMission, engine::menuSelector(&CPanelSelectChallenge::OnMission));
}

int CPanelSelectChallenge::DailyAllowance(uint8_t vipLevel) {
  const _sVIPBenefits* row = Data().GetVIPBenefitData(vipLevel);
  return row ? std::max<int>(row->dailyChallengeEntries, 0) : kBasicAllowance;
}

// Can be negative when more was played than the level allows, so callers clamp it to 0..255 before
// passing it to the briefing.
int CPanelSelectChallenge::Left() const { return DailyAllowance(User().vip.VipLevel) - played_; }

void CPanelSelectChallenge::SetChallenge(int day, unsigned short played, uint16_t campaign, uint16_t mission) {
  if (day < 1 || day > 7) {
    engine::platformLog(engine::LogPriority::Warn, "battlesel",
                        "challenge day " + std::to_string(day) + " is none of the week's: no challenge list");
    // Day 0 marks the refusal; onEnterTransitionDidFinish closes the panel on it, and the tap
    // handlers and CallbackMethod ignore their calls.
    day_ = 0;
    return;
  }
  day_ = day;
  played_ = played;
  storedCampaign_ = campaign;
  storedMission_ = mission;
  SetSelectedTab(1);
  MakeCampaignList();
}

void CPanelSelectChallenge::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  if (day_ == 0) {
    Close();
    return;
  }
  if (singleton<CSettingInfoMgr>::InstancePtr()->transient.battleRestart) {
    // A battle restart goes straight to the briefing of the stored campaign and mission, not the
    // day's campaign from the table.
    OpenRegisteredPanel(GetSceneBase(), kBriefingTag,
                        {storedCampaign_, storedMission_, kChallengeMode, std::clamp(Left(), 0, 255)});
  }
  if (User().newCampaignCheck) {
    if (auto* camp = dynamic_cast<CBaseCampScene*>(GetSceneBase())) camp->CheckNewCampaignOpen();
  }
}

void CPanelSelectChallenge::keyBackClicked() {
  if (IsClosing() || IsReporting()) return;
  // From the missions, back returns to the days tab; only from the days tab does it open the mode
  // panel and close this one.
  if (tab_ == 2) {
    SetSelectedTab(1);
    return;
  }
  OpenRegisteredPanel(GetSceneBase(), kModeTag);
  Close();
}

void CPanelSelectChallenge::MakeCampaignList() {
  CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
  // The button and label sprites below are looked up by frame name, so their sheets are loaded
  // first.
  for (const char* sheet : kSheets) sheets.LoadSpriteCache(sheet, eSheetSource::External, eSheetKeep::Temporary);
  auto* list = FindAs<CCScrollMenu>(this, {2, 1100});
  if (list == nullptr) return;
  list->removeAllChildren();
  complete_ = false;
  for (int i = 1; i <= 5; ++i) {
    // With today 1 the five values are 6, 7, 1, 2, 3; with today 7 they are 5, 6, 7, 1, 2. Today
    // is the middle one, i = 3.
    const int day = (day_ + i + 3) % 7 + 1;  // today − 2 first, wrapping over the week
    const bool today = day == day_;
    const bool used = today && played_ >= DailyAllowance(User().vip.VipLevel);
    engine::MenuItemSprite* button = CUIGenerator::CreateButton(
        list, i, 50, 50, 50, 80, 50, 50,
        Printed("image_basecamp_ui_battlelist_challenge_btn_select_%02d", day).c_str(), this,
        engine::menuSelector(&CPanelSelectChallenge::OnDay), "", 24, battle_selection::kWhite);
    if (button == nullptr) continue;
    list->addChild(button);
    AddSprite(button,
              "image_basecamp_ui_battlelist_challenge_btn_day_" + std::to_string(day) + (today ? "_s.png" : "_n.png"),
              0.5f, 1.04f);
    AddLabel(button, UiText(kDayCaption), 0.5f, 0.21f, kGold, 18);
    AddLabel(button, Text(Data().GetCampaignName(kDayCampaigns[day])), 0.5f, 0.1f);
    // Today stays enabled even when its entries are used up, so that a tap can still open the
    // complete notice.
    button->setEnabled(today);
    if (used) {
      if (engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(
              Printed("image_basecamp_ui_battlelist_challenge_btn_select_%02d_d.png", day))) {
        button->setNormalImage(normal);
      }
      AddSprite(button, "image_basecamp_ui_battlelist_challenge_complete.png", 0.5f, 0.38f);
      complete_ = true;
    }
  }
}

void CPanelSelectChallenge::MakeMissionList() {
  auto* list = FindAs<CCScrollMenu>(this, {2, 2000, 2400});
  if (list == nullptr) return;
  list->removeAllChildren();
  const _sCampaign_Node* node = Data().GetCampaignData(Campaign());
  if (node == nullptr) return;
  for (unsigned m = 1; m <= node->head.missionCount; ++m) {
    const _sMission_Data* mission = node->GetMission(static_cast<uint16_t>(m));
    if (mission == nullptr) continue;
    // The mission number given here is what OnMission reads back as the button's tag, so numbering
    // starts at 1 and a missing mission leaves a gap.
    engine::MenuItemSprite* button = CUIGenerator::CreateButton(
        list, static_cast<int>(m), 50, 50, 0, 0, 50, 50, "image_basecamp_ui_battlelist_ui_btn_mission_ready_challenge",
        this, engine::menuSelector(&CPanelSelectChallenge::OnMission), "", 24, battle_selection::kWhite);
    if (button == nullptr) continue;
    list->addChild(button);
    AddLabel(button, Text(Data().GetMissionSubName(Campaign(), static_cast<uint16_t>(m))), 0.5f, 0.9f);
    AddLabel(button, std::to_string(mission->tacticPointCost), 0.6f, 0.12f);
    if (engine::Sprite* tp = AddSprite(button, "image_common_icon_icon_tp.png", 0.4f, 0.11f)) {
      // Scales the icon to 40 units wide: a width of 80 gives 0.5. The lower bound of 1 prevents a
      // division by zero.
      tp->setScale(40.0f / std::max(1.0f, tp->getContentSize().width));
    }
  }
  list->setScrollOffset(0);
}

void CPanelSelectChallenge::SetSelectedTab(int tab) {
  tab_ = tab;
  const bool days = tab == 1;
  ShowList(this, {2, 1100}, days);
  Show(this, {2, 1000}, days);
  Show(this, {2, 2000, 2500}, days);
  for (int node : {1001, 1002, 1006, 1007}) Show(this, {2, node}, !days);
  for (int node : {2100, 2200, 2300}) Show(this, {2, 2000, node}, !days);
  Show(this, {3000}, !days);
  ShowList(this, {2, 2000, 2400}, !days);
  if (days) {
    SetLabelAt(this, {2, 2000, 2500}, Corrected(UiText(kDaysNote)));
    if (engine::Node* layer = FindByTagPath(this, {2, 2000})) {
      // A slide still running would move the layer again after the reset, so it is stopped before
      // the position is restored.
      layer->stopAllActions();
      layer->setPosition(missionLayerHome_);
    }
  } else {
    SetLabelAt(this, {2, 1002}, Text(Data().GetCampaignName(Campaign())));
    SetLabelAt(this, {2, 1007}, std::to_string(User().vip.VipLevel));
    SetLabelAt(this, {3000}, UiText(kMissionsNote));
    EnableMenu(this, {1200}, true);
    EnableMenu(this, {2, 2000, 2001}, true);
  }
  for (int node : {1003, 1004, 1005}) Show(this, {2, node}, true);
  SetLabelAt(this, {2, 1004}, Printed("%d/%d", played_, kBasicAllowance));
  // The VIP bonus is shown apart from the base: an allowance of 8 gives "+3" beside "played/5".
  SetLabelAt(this, {2, 1005}, Printed("+%d", DailyAllowance(User().vip.VipLevel) - kBasicAllowance));
}

void CPanelSelectChallenge::OpenCompleteNotice() {
  const uint8_t vip = User().vip.VipLevel;
  const int allowance = DailyAllowance(vip);
  std::string text = SystemText(kCompleteText);
  // The hint about a higher level is added only if the top level grants more than the current one,
  // which also guarantees that the search below ends on a level that does.
  if (vip < kTopVip && allowance < DailyAllowance(kTopVip)) {
    // Finds the lowest level with a larger allowance. If levels 3 to 5 grant 5 and level 6 grants
    // 7, a level 3 player is told 6.
    uint8_t higher = vip + 1;
    while (higher < kTopVip && DailyAllowance(higher) <= allowance) ++higher;
    text += Corrected(FormatSystemText(kVipText, {unsigned(higher)}));
  }
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kCompleteTitle), text, nullptr, 0, nullptr);
}

void CPanelSelectChallenge::OnDaysTab(engine::Ref*) { SetSelectedTab(1); }

void CPanelSelectChallenge::OnDay(engine::Ref*) {
  if (day_ == 0 || tab_ != 1) return;
  if (complete_) {
    OpenCompleteNotice();
    return;
  }
  ShowList(this, {2, 1100}, false);
  // The tab stays 1 until the slide's last callback, so the check above would let a second tap
  // through; disabling the menu stops it.
  EnableMenu(this, {2, 1100}, false);
  engine::Node* layer = FindByTagPath(this, {2, 2000});
  engine::Node* days = FindByTagPath(this, {2, 1100});
  if (layer == nullptr || days == nullptr) return;
  battle_selection::SlideAndBounce(
      layer, days->getPosition().y + days->getContentSize().height + 5,
      [this] { Show(this, {2, 2000, 2300}, true); },
      [this] {
        // The tab is switched before the list is filled; from here on, back leads to the days.
        SetSelectedTab(2);
        MakeMissionList();
      });
}

void CPanelSelectChallenge::OnMission(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (button == nullptr || day_ == 0 || IsClosing()) return;
  // Stored before the art request, because CallbackMethod reads it when the art is complete.
  mission_ = static_cast<uint16_t>(button->getTag());
  art_.Request(battle_selection::RewardUnitTypes(Data().GetMissionData(Campaign(), mission_)));
}

void CPanelSelectChallenge::CallbackMethod(unsigned long id, void*) {
  // Other callback ids are ignored. The remaining entries are worked out now, not when the mission
  // was tapped.
  if (id != CB_UPDATE_COMPLETE || day_ == 0) return;
  OpenRegisteredPanel(GetSceneBase(), kBriefingTag, {Campaign(), mission_, kChallengeMode, std::clamp(Left(), 0, 255)});
}
