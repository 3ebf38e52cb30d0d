/*
 * Presents a mission's briefing, objective, cost and rewards, and leads from the start or auto
 * button to the battle request. Both buttons pass CheckBattleStartCondition; when the mission
 * limits nations, that method opens a question and returns false, and the flow resumes in
 * CallbackMethod once the popup answers. A restart flag in the transient settings makes the panel
 * start by itself after its entrance; it is cleared when the request is sent, when the start is
 * refused or when the panel is closed.
 */
#include "panels/battlesel/select/PanelBattleInformation.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "data/DataFileMgr.h"
#include "data/DataType.h"
#include "data/Singleton.h"
#include "data/tables/CampaignRecords.h"
#include "data/tables/UnitRecords.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/battlesel/select/BriefingPages.h"
#include "panels/battlesel/select/PanelPopupAutoBattle.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NationPanels.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/PanelRegistry.h"
#include "platform/popups/PanelPopup.h"
#include "state/EventInfoMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"
#include "ui/UnitCardView.h"

namespace {

constexpr int kUnitLimitTitle = 11609, kUnitLimitText = 11100;   // UI, system texts
constexpr int kFullSlotsTitle = 2, kFullSlotsText = 50012;       // UI, system texts
constexpr uint8_t kNextCampaignList = 1, kNextEventList = 4;      // the base camp's reopening
const _tagRGBA kWhite{255, 255, 255, 255};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
CSettingInfoMgr& Settings() { return *singleton<CSettingInfoMgr>::InstancePtr(); }
const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
std::string Text(const char* text) { return text ? text : ""; }
void Show(engine::Node* root, std::initializer_list<int> path, bool on) {
  if (engine::Node* node = FindByTagPath(root, path)) node->setVisible(on);
}

// The objective text id by type (0..4), first count (byte 10) and third count (byte 260); 0
// for a type without one.
int ObjectiveText(const _sMission_Data& data) {
  // Counts of 0 and 1 share one text, larger ones take another. Type 3 with a first count of 2 and
  // a third count of 1 gives 11628.
  const bool oneFirst = data.phaseLimit <= 1, oneThird = data.enemyUnitCount <= 1;
  switch (data.objectiveKind) {
    case 0: return oneThird ? 11621 : 11622;
    case 1: return oneFirst ? 11623 : 11624;
    case 2: return 11625;
    case 3: return oneFirst ? (oneThird ? 11626 : 11627) : (oneThird ? 11628 : 11629);
    case 4: return oneFirst ? (oneThird ? 11630 : 11631) : (oneThird ? 11632 : 11633);
    default: return 0;
  }
}

// The values passed along depend on the type and have to fit the text that ObjectiveText picks for
// it. An unknown type returns an empty string before its id 0 is used.
std::string Objective(const _sMission_Data& data) {
  const int id = ObjectiveText(data);
  const unsigned first = data.phaseLimit, second = data.objectiveValue, third = data.enemyUnitCount;
  switch (data.objectiveKind) {
    case 0: return FormatUiText(id, {third});
    case 1: case 2: return FormatUiText(id, {first});
    case 3: return FormatUiText(id, {first, third});
    case 4: return FormatUiText(id, {first, second});
    default: return "";
  }
}

// One reward kind: icon frame and tag kind × 100 + index.
struct RewardKind {
  std::string icon;
  int tag;
};

// The tags made here are taken apart again by OnRewardHelp, so the two must change together.
// Points with an amount of 0 and items with a quantity of 0 produce no entry, and the amounts
// themselves are not carried on.
std::vector<RewardKind> RewardKinds(uint32_t experience, uint32_t credit, uint32_t vp, uint16_t rp, uint8_t tickets,
                                    uint16_t gold, const _sMissionItemReward (&items)[7]) {
  std::vector<RewardKind> kinds;
  // VP gets a tag of its own, 500, because it has a description to open; the others share 800, for
  // which OnRewardHelp has no branch.
  const struct { uint32_t amount; const char* icon; int kind; } points[] = {
      {experience, "xp", 8}, {credit, "credit", 8}, {vp, "vp", 5}, {rp, "rp", 8}, {tickets, "ticket", 8}, {gold, "gold", 8}};
  for (const auto& point : points) {
    if (point.amount != 0) kinds.push_back({std::string("image_common_icon_icon_") + point.icon + ".png", point.kind * 100});
  }
  for (const _sMissionItemReward& item : items) {
    if (item.quantity == 0) continue;
    // The tag is the bare detail, 0 or 1, so dividing it by 100 gives kind 0 and the remainder is
    // the building resource's index.
    if (item.kind == 0 && item.detail <= 1) {
      kinds.push_back({item.detail == 0 ? "image_common_icon_icon_construct.png" : "image_common_icon_icon_engineer.png",
                       item.detail});
    } else if (item.kind == 1 && item.id <= 3 && item.detail <= 99) {  // larger would alias another tag
      char icon[64];
      std::snprintf(icon, sizeof icon, "image_common_icon_icon_unit_res_%u_%u.png", unsigned(item.id),
                    unsigned(item.detail));
      // Ids 0 to 3 fill the hundreds 1 to 4, between the building resources below 100 and VP at
      // 500.
      kinds.push_back({icon, (item.id + 1) * 100 + item.detail});
    }
  }
  return kinds;
}

}  // namespace

CPanelBattleInformation* CPanelBattleInformation::create(CSceneBase* scene, uint16_t campaign, uint16_t mission,
                                                         uint8_t mode, uint8_t limit) {
  auto* panel = new CPanelBattleInformation;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, campaign, mission, mode, limit));
}

bool CPanelBattleInformation::initWithSceneBase(CSceneBase* scene, uint16_t campaign, uint16_t mission, uint8_t mode,
                                                uint8_t limit) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(255);
  campaign_ = campaign;
  mission_ = mission;
  mode_ = mode;
  // Since 0 stands for no limit, a 0 passed in with another mode is raised to 1; otherwise it
  // would lift the limit.
  limit_ = mode == eCampaignMode ? 0 : std::max<uint8_t>(limit, 1);  // campaigns: no limit
  // Needs the ids and the mode set above, and must run before InitMissionInfo, which chooses the
  // titles and both reward lists by it.
  firstClear_ = ComputeFirstClear();
  InitMissionBrief();
  InitMissionInfo();
  return true;
}

void CPanelBattleInformation::HandlerRegisterStep() {
  RegisterHandler(eClose, engine::menuSelector(&CPanelBattleInformation::OnClose));
  RegisterHandler(eNextPage, engine::menuSelector(&CPanelBattleInformation::OnNextPage));
  RegisterHandler(eUnitLimitHelp, engine::menuSelector(&CPanelBattleInformation::OnUnitLimitHelp));
  RegisterHandler(eStart, engine::menuSelector(&CPanelBattleInformation::OnStart));
  RegisterHandler(eAuto, engine::menuSelector(&CPanelBattleInformation::OnAuto));
}

const _sMission_Data* CPanelBattleInformation::Mission() const { return Data().GetMissionData(campaign_, mission_); }

bool CPanelBattleInformation::ComputeFirstClear() const {
  // The mission right after the clear count is the one not yet cleared: with 3 clears, mission 4
  // is a first clear, while 3 and 5 are not. Adding 1u widens the sum, so a count of 255 gives 256
  // and does not wrap to 0.
  if (mode_ == eCampaignMode) return User().battleClear.States[campaign_ & 0xFF] + 1u == mission_;
  if (mode_ != eEventMode) return false;
  const CEventInfoMgr& events = *singleton<CEventInfoMgr>::InstancePtr();
  for (size_t n = 1; n <= events.GetToolEventCount(); ++n) {
    const _sToolEventInfo* event = events.GetToolEventInfoByLoc(static_cast<unsigned short>(n));
    // Only events whose missions are played in order have a progress to compare with. The loop
    // tries every event of this campaign until one has the mission as its next step; a player
    // without a record counts as progress 0, which makes mission 1 the first clear.
    if (event == nullptr || event->Values[0] != 1 || event->EventBattle != campaign_) continue;
    const _sUserEventInfo* mine = User().GetMyUserEventInfoByIndex(event->EventIndex);
    if ((mine ? mine->Progress : 0) + 1u == mission_) return true;
  }
  return false;
}

void CPanelBattleInformation::InitMissionBrief() {
  SetLabelAt(this, {2, 1000, 1100}, Text(Data().GetMissionName(campaign_, mission_)));
  SetLabelAt(this, {2, 1000, 1200}, Text(Data().GetMissionSubName(campaign_, mission_)));
  // The pages are copies, so the temporary string may go once the call returns. A missing
  // description becomes an empty text and thus no pages, for which ShowPage sets an empty label.
  pages_ = SplitBriefingPages(Text(Data().GetMissionDescription(campaign_, mission_)));
  page_ = 0;
  ShowPage();
  Show(this, {2, 1000, 1500, 1501, 1502}, pages_.size() > 1);
  Show(this, {2, 1000, 1500, 1501, 1503}, pages_.size() > 1);
  if (const _sMission_Data* data = Mission()) {
    char frame[48];
    // The number is padded to four digits: adjutant 7 gives adjutant_adjutant_0007.png.
    std::snprintf(frame, sizeof frame, "adjutant_adjutant_%04u.png", unsigned(data->adjutant));
    SetFrameAt(this, {2, 1000, 1300}, frame);
  }
}

void CPanelBattleInformation::ShowPage() {
  SetLabelAt(this, {2, 1000, 1400}, page_ < pages_.size() ? pages_[page_] : std::string());
}

void CPanelBattleInformation::InitMissionInfo() {
  // Hidden before the mission is looked up, so that the first-clear titles do not stay visible
  // when the mission has no row and the method returns early.
  Show(this, {2, 2000, 2300}, false);
  Show(this, {2, 2000, 2301}, false);
  Show(this, {2, 2000, 2700}, mode_ == eChallengeMode);
  Show(this, {2, 2000, 2701}, mode_ == eEventMode);
  const _sMission_Data* data = Mission();
  if (data == nullptr) return;
  SetLabelAt(this, {2, 2000, 2100}, Objective(*data));
  for (int k = 0; k < 4; ++k) SetLabelAt(this, {2, 2000, 2200 + k}, std::to_string(data->deckLimits[k]));
  SetLabelAt(this, {2, 2000, 2600}, std::to_string(data->tacticPointCost));
  const bool firstTitles = firstClear_ && mode_ != eChallengeMode;
  Show(this, {2, 2000, 2300}, firstTitles);
  Show(this, {2, 2000, 2301}, firstTitles);
  AddRewardUnits(*data);
  AddRewardKinds(*data);
}

void CPanelBattleInformation::AddRewardUnits(const _sMission_Data& data) {
  auto* list = FindAs<CCScrollMenu>(this, {2, 2000, 2400});
  if (list == nullptr) return;
  std::vector<uint16_t> units;
  // A first clear lists the fixed units, any later one the random candidates. A unit that occurs
  // twice gets two cards.
  if (firstClear_) {
    units.assign(std::begin(data.firstRewardUnits), std::end(data.firstRewardUnits));
  } else {
    for (const _sMissionRandomUnit& unit : data.randomUnits) units.push_back(unit.unitId);
  }
  int tag = 0;
  for (uint16_t unit : units) {
    // A unit without a spec row has no card to show.
    const auto* spec = unit == 0 ? nullptr
                                 : static_cast<const _sUnit_Spec_Data*>(
                                       Data().GetDataDeposit().GetData(unit, eDataType_UnitSpec));
    if (spec == nullptr) continue;
    // The button only carries the card: its handler does nothing, and its own size of 50 × 50 is
    // replaced by the card's before it joins the list.
    engine::MenuItemSprite* button =
        CUIGenerator::CreateButton(list, ++tag, 50, 50, 0, 0, 50, 50, "image_common_unit_largeslot_empty", this,
                                   engine::menuSelector(&CPanelBattleInformation::OnNothing), "", 24, kWhite);
    if (button == nullptr) continue;
    if (CUnitCardLargeView* card = CUnitCardLargeView::create()) {
      card->Update(unit, spec->unitType, spec->nation, 1, spec->grade, 0, spec->supplyCost);
      card->setAnchorPoint({0, 0});
      card->setPosition(0, 0);
      button->setContentSize(card->getContentSize());
      button->addChild(card, 0, kRewardCardTag);
    }
    list->addChild(button);
  }
  list->setScrollOffset(0);
}

void CPanelBattleInformation::AddRewardKinds(const _sMission_Data& data) {
  auto* list = FindAs<CCScrollMenu>(this, {2, 2000, 2500});
  if (list == nullptr) return;
  // The same mission has separate first-clear and repeat amounts; both sets go through
  // RewardKinds, so icons and tags follow one scheme.
  const std::vector<RewardKind> kinds =
      firstClear_ ? RewardKinds(data.firstExperience, data.firstCredits, data.firstVP, data.firstRP, data.firstTickets,
                                data.firstGold, data.firstItems)
                  : RewardKinds(data.repeatExperience, data.repeatCredits, data.repeatVP, data.repeatRP,
                                data.repeatTickets, data.repeatGold, data.repeatItems);
  for (const RewardKind& kind : kinds) {
    engine::MenuItemSprite* button =
        CUIGenerator::CreateButton(list, kind.tag, 50, 50, 0, 0, 50, 50, "image_common_icon_icon_res", this,
                                   engine::menuSelector(&CPanelBattleInformation::OnRewardHelp), "", 24, kWhite);
    if (button == nullptr) continue;
    list->addChild(button);
    // Without the icon's frame the button stays in the list and keeps its help.
    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(kind.icon)) {
      icon->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
      button->addChild(icon);
    }
  }
  list->setScrollOffset(0);
}

void CPanelBattleInformation::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
  CSettingInfoMgr::TransientSettings& transient = Settings().transient;
  // A restart asks for the battle at once and leaves nextBattlePanel alone. Otherwise campaign and
  // event missions record which list the base camp reopens; a challenge leaves the earlier value.
  if (transient.battleRestart) {
    Start();
  } else if (mode_ == eCampaignMode) {
    transient.nextBattlePanel = kNextCampaignList;
  } else if (mode_ == eEventMode) {
    transient.nextBattlePanel = kNextEventList;
  }
}

// Nothing here sets startSent_ back to false, so the session lock has to show whether a request is
// still out. After a sent start, a lock held by any other request counts as well.
bool CPanelBattleInformation::IsStartOutstanding() const { return startSent_ && ServerSession().IsLock(); }

void CPanelBattleInformation::OnClose(engine::Ref*) {
  // The start's reply looks for this panel to learn the mission.
  if (IsStartOutstanding() || IsClosing()) return;
  // Leaving by hand gives up a pending restart; otherwise the flag would make the next panel of
  // this kind start its battle by itself.
  Settings().transient.battleRestart = false;
  Close();
}

void CPanelBattleInformation::keyBackClicked() { OnClose(nullptr); }

void CPanelBattleInformation::OnNextPage(engine::Ref*) {
  // With three pages the presses lead through 0, 1, 2 and back to 0. The increment sits in the
  // second condition and runs only if a next page exists, so page_ stays a valid index; reaching
  // the last page hides the two nodes that InitMissionBrief showed.
  if (pages_.size() <= 1) return;
  if (page_ + 1 >= pages_.size()) {
    page_ = 0;
  } else if (++page_ + 1 == pages_.size()) {
    Show(this, {2, 1000, 1500, 1501, 1502}, false);
    Show(this, {2, 1000, 1500, 1501, 1503}, false);
  }
  ShowPage();
}

void CPanelBattleInformation::OnUnitLimitHelp(engine::Ref*) {
  if (CPanelPopup* popup = OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kUnitLimitTitle),
                                     SystemText(kUnitLimitText), nullptr, 0, nullptr)) {
    popup->setOpacity(100);
  }
}

void CPanelBattleInformation::OnRewardHelp(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (button == nullptr) return;
  // Tag 315 is kind 3, index 15, and so asks for unit resource group 2, detail 15; 500 is kind 5,
  // the veteran points; 800 is kind 8 and opens nothing.
  const int kind = button->getTag() / 100;
  const auto index = static_cast<unsigned char>(button->getTag() % 100);
  std::string name, text;
  if (kind == 0) {
    name = Text(Data().GetBuildingResourceName(index));
    text = Text(Data().GetBuildingResourceDescription(index));
  } else if (kind >= 1 && kind <= 4) {
    name = Text(Data().GetUnitResourceName(static_cast<unsigned char>(kind - 1), index));
    text = Text(Data().GetUnitResourceDescription(static_cast<unsigned char>(kind - 1), index));
  } else if (kind == 5) {
    name = Text(Data().GetVeteranPointName());
    text = Text(Data().GetVeteranPointDescription());
  } else {
    return;
  }
  const engine::Vec2 at = button->getPosition();
  OpenDescriptionAt(GetSceneBase(), name, text, engine::Vec2{at.x + 640, at.y});
}

// Checks the card slots, then the tactic points, then the nation limit, and stops at the first
// obstacle. False can mean refused or merely postponed: with the nation question open, the answer
// arrives later in CallbackMethod, so callers must simply stop and not report a failure.
bool CPanelBattleInformation::CheckBattleStartCondition(bool autoBattle) {
  const _sMission_Data* data = Mission();
  if (data == nullptr) return false;
  // Having as many cards as slots already blocks the start: 100 cards in 100 slots count as full.
  if (User().GetUnitCardCount() >= User().GetNumofUnitSlot()) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kFullSlotsTitle), SystemText(kFullSlotsText),
              nullptr, 0, nullptr);
    return false;
  }
  if (User().detail.TacticPoint < data->tacticPointCost) {
    if (CSceneBase* scene = GetSceneBase()) {
      if (auto* top = dynamic_cast<IPanelTopMenu*>(scene->getChildByTag(IPanelTopMenu::kTag))) {
        top->CheckPurchasableTP(true);
      }
    }
    return false;
  }
  // A restart goes on without the nation question, but the slot and point checks above still apply
  // to it.
  if (data->nationLimit == 0 || Settings().transient.battleRestart) return true;
  CSceneBase* scene = GetSceneBase();
  auto* popup = CPanelRegistry::Instance().CreateAs<IEnableNationPopup>(kEnableNationPopupKey, scene);
  auto* node = dynamic_cast<CPanelBase*>(popup);
  // A question that cannot be asked is not answered yes: the start is not made.
  if (node == nullptr || scene == nullptr) return false;
  // The id passed here decides what a yes leads to: the start itself or the auto-battle popup.
  popup->OpenPopup(campaign_, mission_, autoBattle ? kNationAuto : kNationStart, this);
  node->setTag(kEnableNationPopupTag);
  scene->addChild(node);
  return false;
}

void CPanelBattleInformation::Start() {
  if (CheckBattleStartCondition(false)) {
    SendStart();
  } else {
    // This cannot cancel a start that waits for the nation question, because with the flag set the
    // question is not asked; the flag is already false in that case.
    Settings().transient.battleRestart = false;
  }
}

void CPanelBattleInformation::SendStart() {
  // Only a request that went out may set startSent_; if it were set on a held lock, someone else's
  // request would keep this panel from closing. The restart flag also survives a failed attempt.
  if (!SendGameRequest(&C2GS::Proxy::RQ_StartPVEBattle, mode_, campaign_, mission_)) return;  // held lock: kept
  startSent_ = true;
  Settings().transient.battleRestart = false;
}

void CPanelBattleInformation::OnAuto(engine::Ref*) {
  if (!CheckBattleStartCondition(true)) return;
  OpenAutoBattle();
}

// Reached straight from OnAuto or, after the nation question, from CallbackMethod. The popup gets
// the cost of one battle and the series limit, and reports back under kAutoStart.
void CPanelBattleInformation::OpenAutoBattle() {
  const _sMission_Data* data = Mission();
  CSceneBase* scene = GetSceneBase();
  if (data == nullptr || scene == nullptr) return;
  if (CPanelPopup_AutoBattle* popup = CPanelPopup_AutoBattle::create(scene, data->tacticPointCost, limit_, kAutoStart, this)) {
    scene->addChild(popup);
  }
}

engine::Node* CPanelBattleInformation::FindChild(int target) {
  // This target lies deeper in the panel's own tree, so it is found by its path; the base class
  // resolves all others.
  if (target == 27) return FindByTagPath(this, {2, 2000, 2800, 2});
  return CKitPanel::FindChild(target);
}

void CPanelBattleInformation::CallbackMethod(unsigned long id, void* data) {
  // `data` must point to an int if it is set. Null reads as 0, and any answer but 1 ends the flow
  // without a request.
  const int result = data ? *static_cast<const int*>(data) : 0;
  if (result != 1) return;
  // The start conditions were checked before the popup opened. Going through Start again would put
  // the nation question a second time, so the request is sent directly.
  if (id == kNationStart || id == kAutoStart) {
    SendStart();
  } else if (id == kNationAuto) {
    OpenAutoBattle();
  }
}
