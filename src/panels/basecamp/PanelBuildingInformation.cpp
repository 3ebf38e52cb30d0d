/*
 * Shows one base-camp building: its title, level, experience, countdowns, resource amounts, one
 * action button and the group of function buttons that belongs to it. SetBuilding has to run
 * first, because the refresh methods return early while state_ or data_ is null. From then on a
 * one-second tick works out the status from the user's data and the server time, and that status
 * picks the labels, the countdown and the button. Presses send a server request, ask through a
 * popup whose answer comes back in CallbackMethod, or go through OpenFunction, which swaps this
 * panel for another. When the panel finishes entering, it either advances a running tutorial or
 * offers the building's own.
 */
#include "panels/basecamp/PanelBuildingInformation.h"

#include <cstdio>
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/ActionInstant.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelProtocol.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "panels/basecamp/BuildingRules.h"
#include "panels/basecamp/PanelPopupBuilding.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/PanelRegistry.h"
#include "platform/popups/PanelModal.h"
#include "state/Saturate.h"
#include "state/ServerClock.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "tutorial/TutorialMgr.h"
#include "ui/Gauge.h"
#include "ui/NumberdGauge.h"
#include "ui/ResourceFileManager.h"
#include "ui/SceneBase.h"
#include "ui/UIGenerator.h"

namespace {

using building_rules::eStatus;

// Node tags of the layout. A container's own children are addressed as its tag plus a small
// offset: inside kExperience (4300), 4301 is the number label and 4302 the gauge.
constexpr int kRoot = 1000, kBackdrop = 1001;
constexpr int kProfile = 2000, kTitleSprite = 2001, kLevelLabel = 2002, kStatusLabel = 2003;
constexpr int kDescription = 3000, kDescriptionLabel = 3001;
constexpr int kUpgrade = 4000, kDevelopTime = 4100, kEffectTime = 4200, kExperience = 4300;
constexpr int kActions = 5000, kGroups = 6000, kResources = 7000, kBadge = 8000;
// Building numbers run from 0 to 8; SetBuilding refuses anything from 9 up.
constexpr uint8_t kBuildings = 9;
constexpr uint8_t kHeadquarters = 0, kIntelligenceAgency = 7;
constexpr uint8_t kFinished = 255;  // a tutorial's status byte once done
// Tutorials 1 and 7 carry the number of the building that offers them, which is why building_ can
// be passed directly as a tutorial number. Tutorial 11 matches no building and only feeds a badge.
constexpr uint8_t kBarracksTutorial = 1, kAgencyTutorial = 7, kBarracksReminderTutorial = 11;

// UI, system and tutorial texts.
constexpr int kNoticeTitle = 2, kLevelUpLabel = 11011, kTopLevelLabel = 11012,
              kInstantTitle = 11010;
constexpr int kBusyTitle = 11016, kEffectTitle = 11014, kFullTitle = 11922, kEffectWord = 201;
constexpr int kBusyText = 11000, kEffectText = 11001, kHeadquartersText = 11002,
              kInstantText = 6001;
constexpr int kNoGoldText = 6;
// These ids go to TutorialText, while the titles above go to UiText and the other texts to the
// system text calls, so an id must stay with its own lookup.
constexpr uint16_t kBarracksFirstText = 124, kCombatSupportFirstText = 125, kFullText = 126;
constexpr uint8_t kFullPopupOpacity = 100;

// A function button: the control, the panel it opens and what the headquarters must reach.
struct Function {
  int control;
  int tag;
  uint8_t headquartersLevel;  // 0 = none
  // Set when tutorial 1 must have reached kFinished before the panel may open; merely having
  // started it is not enough.
  bool needsBarracksTutorial;
};
// One row per control that leads to another panel, read by OpenFunction. For example {13, 400007,
// 2, true} lets control 13 open panel 400007 only after tutorial 1 is finished and the
// headquarters is at level 2 or more. A control needs both a row here and a handler in
// HandlerRegisterStep.
constexpr Function kFunctions[] = {
    {9, 400057, 0, false},  {11, 400005, 2, false}, {12, 400006, 2, false}, {13, 400007, 2, true},
    {21, 400010, 2, true},  {14, 400025, 5, false}, {15, 400028, 0, false}, {16, 400044, 6, false},
    {17, 400037, 4, false}, {18, 400041, 3, false}, {19, 400032, 0, false}, {20, 400033, 0, false},
    {22, 400073, 2, false}, {23, 400115, 0, false},
};

// The tutorial a building offers and its offer text (building 7 decides in code).
struct TutorialOffer {
  uint8_t building;
  uint16_t offerText;
};
// Building 0 has no row, so OfferTutorial does nothing for it.
constexpr TutorialOffer kOffers[] = {{1, 116}, {2, 117}, {3, 118}, {4, 119},
                                     {5, 120}, {6, 121}, {7, 122}, {8, 123}};

// Tutorial targets: (target, operation group, child position 1-based or child tag).
struct Target {
  int target;
  int group;
  int child;
};
// The last number is a position among the group's children, counted from 1: target 74 is the
// second child of group 8. Reordering those children in the layout moves the tutorial's target.
constexpr Target kTargets[] = {{16, 0, 1}, {55, 4, 1}, {39, 1, 1}, {44, 2, 1}, {52, 3, 1},
                               {61, 5, 1}, {62, 6, 1}, {68, 7, 1}, {74, 8, 2}};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const CDataFileLoader& Data() {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
}
const char* Safe(const char* text) { return text ? text : ""; }

// Not the opposite of TutorialFinished: this asks the tutorial hook, while the other compares the
// user's stored status byte with 255. Pick the one that matches the question.
bool TutorialPending(uint8_t tutorial) { return TutorialHook::GetEnableTutorial(tutorial); }
bool TutorialFinished(uint8_t tutorial) { return User().tutorial.States[tutorial] == kFinished; }
// The tutorial engine's texts; read only from the one the program made (making one here would
// install it as the tutorial engine).
std::string TutorialText(uint16_t id) {
  const CTutorialMgr* tutorials = singleton<CTutorialMgr>::s_Instance;
  return tutorials ? tutorials->GetString(id) : std::string();
}
// Holding more units than slots also counts as full.
bool SlotsFull() { return User().GetUnitCardCount() >= User().GetNumofUnitSlot(); }
uint8_t HeadquartersLevel() {
  return building_rules::ClampLevel(User().baseCamp.Buildings[kHeadquarters].Level);
}

// Formats a duration as hours, minutes and optionally seconds; a negative one becomes zero, so an
// end time already past reads 00:00:00. Hours are not wrapped into days: 3725 gives "01:02:05", or
// "01:02" without seconds, and 360000 gives "100:00:00".
std::string Clock(int64_t seconds, bool withSeconds) {
  if (seconds < 0) seconds = 0;
  char text[48];
  if (withSeconds) {
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds % 3600 / 60),
                  static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds % 3600 / 60));
  }
  return text;
}

std::string Number(long long value) { return std::to_string(value); }

// Accepts null, so callers can pass the result of a lookup straight in when the layout may lack
// the node.
void SetVisible(engine::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

// Some unit among the slots is of unit type 0.
bool HasUnitOfTypeZero() {
  const CUserInfoMgr& user = User();
  const unsigned short slots = user.GetNumofUnitSlot();
  // Slots are numbered from 1, and the first one without a unit ends the search, so this relies on
  // units filling the slots without gaps.
  for (unsigned short n = 1; n <= slots; ++n) {
    const _sDBUnitInfo* unit = user.GetUnitDBInfoByIndex(n);
    if (unit == nullptr) break;
    const _sUnit_Spec_Data* spec = Data().GetUnitSpecData(unit->SpecID);
    if (spec && spec->unitType == 0) return true;
  }
  return false;
}

// A notice popup (style 1) answering nobody.
CPanelPopup* Notice(CSceneBase* scene, const std::string& title, const std::string& text) {
  return OpenPopup(scene, CPanelPopup::ePopupStyle_Notice, title, text, nullptr, 0, nullptr);
}

// Shared by the two places that need a free unit slot for the agency tutorial: OpenFunction and
// OfferTutorial.
void FullSlotsNotice(CSceneBase* scene) {
  if (CPanelPopup* popup = Notice(scene, UiText(kFullTitle), TutorialText(kFullText))) {
    popup->setOpacity(kFullPopupOpacity);
  }
}

engine::FiniteTimeAction* Fade(float seconds, uint8_t opacity) {
  return engine::FadeTo::create(seconds, opacity);
}

}  // namespace

CPanelBuildingInformation* CPanelBuildingInformation::create(CSceneBase* scene) {
  auto* panel = new CPanelBuildingInformation;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelBuildingInformation::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  const engine::Size win = engine::Director::instance().getWinSize();
  if (engine::Node* backdrop = FindByTagPath(this, {kRoot, kBackdrop})) {
    // The scale follows the window size on each axis separately: a 1600 by 720 window gives 2.5
    // across and 2 down.
    backdrop->setScaleX(2 * win.width / 1280);
    backdrop->setScaleY(2 * win.height / 720);
  }
  // The gauge and its number label are separate nodes of the layout, so the gauge has to be told
  // which label to write to.
  auto* gauge = FindAs<CNumberdGauge>(this, {kRoot, kUpgrade, kExperience, kExperience + 2});
  auto* label =
      FindAs<engine::LabelProtocol>(this, {kRoot, kUpgrade, kExperience, kExperience + 1});
  if (gauge && label) gauge->setNumberLabel(label);
  // The tick starts before a building is bound; update returns at once until SetBuilding has run.
  schedule(&CPanelBuildingInformation::update, 1.0f);
  return true;
}

// Ties the control ids of the layout to methods. Ids 2 to 5 are the building actions and share
// their numbers with SendBuildingRequest; 9 and 11 to 23 are the controls listed in kFunctions.
void CPanelBuildingInformation::HandlerRegisterStep() {
  using P = CPanelBuildingInformation;
  RegisterHandler(1, engine::menuSelector(&P::OnOpenDevelopmentPanel));
  RegisterHandler(2, engine::menuSelector(&P::OnClickLevelUp));
  RegisterHandler(3, engine::menuSelector(&P::OnActiveSpecialEffect));
  RegisterHandler(4, engine::menuSelector(&P::OnClickDevelopInstant));
  RegisterHandler(5, engine::menuSelector(&P::OnClickDevelopComplete));
  RegisterHandler(6, engine::menuSelector(&P::OnOpenDescriptionPopup));
  RegisterHandler(8, engine::menuSelector(&P::OnOpenAchievement));
  RegisterHandler(9, engine::menuSelector(&P::OnOpenBCSetting));
  RegisterHandler(11, engine::menuSelector(&P::OnOpenUnitList));
  RegisterHandler(12, engine::menuSelector(&P::OnOpenSellUnit));
  RegisterHandler(13, engine::menuSelector(&P::OnOpenEnhance));
  RegisterHandler(14, engine::menuSelector(&P::OnOpenCombatSupport));
  RegisterHandler(15, engine::menuSelector(&P::OnOpenFriendList));
  RegisterHandler(16, engine::menuSelector(&P::OnOpenResearchUnit));
  RegisterHandler(17, engine::menuSelector(&P::OnOpenTrainingMission));
  RegisterHandler(18, engine::menuSelector(&P::OnOpenIntelligenceAgency));
  RegisterHandler(19, engine::menuSelector(&P::OnOpenReceiveSupply));
  RegisterHandler(20, engine::menuSelector(&P::OnOpenConvertResource));
  RegisterHandler(21, engine::menuSelector(&P::OnOpenLimitRaise));
  RegisterHandler(22, engine::menuSelector(&P::OnOpenMeseum));
  RegisterHandler(23, engine::menuSelector(&P::OnOpenUnitTypeList));
}

engine::Node* CPanelBuildingInformation::Root() const { return getChildByTag(kRoot); }

// Null until SetBuilding succeeds; afterwards it points at the user's own record, not at a copy.
const _sBuildingBasicInfo* CPanelBuildingInformation::State() const { return state_; }

// Binds the panel to a building and draws it. The state argument is ignored: state_ points into
// the user's data, so later changes there show on the next tick. The address of row is kept, so
// the row must outlive the panel. A building number of 9 or more returns false and leaves the
// panel as it was.
bool CPanelBuildingInformation::SetBuilding(uint8_t building, const _sBuildingBasicInfo&,
                                            const _sBuildingBasicData& row) {
  if (building >= kBuildings) return false;
  building_ = building;
  state_ = &User().baseCamp.Buildings[building];
  data_ = &row;
  ChangeBuildingOperation(building);
  // The gauge goes first because it writes its own number into the label; UpdateBuildingInfo then
  // overwrites that with the exact "shown/needed" text.
  UpdateExp(0);
  UpdateBuildingInfo();
  return true;
}

// Redraws after a change of the building's state. The argument is not read: the record is taken
// again from the user's data for the building already bound, and the row given to SetBuilding
// stays in use. Without an earlier SetBuilding it does nothing.
void CPanelBuildingInformation::SetBilding(const _sBuildingBasicInfo&) {
  if (data_ == nullptr) return;
  state_ = &User().baseCamp.Buildings[building_];
  ChangeBuildingOperation(building_);
  UpdateExp(0);
  UpdateBuildingInfo();
}

// Computed afresh at each call from the server time, so the result can change with no new data.
// The first development entry is passed along as well, since a development in another building
// also affects what this one may do. An unbound panel counts as idle.
uint8_t CPanelBuildingInformation::GetStatus() const {
  if (state_ == nullptr || data_ == nullptr) return building_rules::eIdle;
  return building_rules::Status(building_, *state_, *data_, User().baseCamp.Developments[0],
                                ServerNow());
}

// Does one tick's work immediately and adds the resource amounts, which the tick itself leaves
// alone.
void CPanelBuildingInformation::UpdateBuildingInfo() {
  if (state_ == nullptr || data_ == nullptr) return;
  update(0);
  UpdateResources();
}

// One status value is passed to all three steps, so the labels, the countdown and the button agree
// within a tick even if the time runs out between them.
void CPanelBuildingInformation::update(float) {
  if (state_ == nullptr || data_ == nullptr) return;
  const uint8_t status = GetStatus();
  UpdateProfile(building_, building_rules::ClampLevel(state_->Level), status);
  UpdateUpgradeInfo(status);
  ChangeButtonStatus(status, true);
}

// Shows the group whose tag equals the building number, hides the others and sets that group's
// badges. It runs when the panel is bound or rebound, not on the tick, so a flag that changes
// meanwhile shows at the next SetBilding.
void CPanelBuildingInformation::ChangeBuildingOperation(uint8_t building) {
  engine::Node* groups = FindByTagPath(this, {kRoot, kGroups});
  if (groups == nullptr) return;
  for (engine::Node* group : groups->getChildren()) group->setVisible(group->getTag() == building);
  engine::Node* shown = groups->getChildByTag(building);
  // Takes the tag of a button in the shown group and switches that button's kBadge child.
  auto badge = [shown](int child, bool on) {
    SetVisible(FindByTagPath(shown, {child, kBadge}), on);
  };
  CUserInfoMgr& user = User();
  const bool* flags = user.notify.Flags;
  switch (building) {
    case 0:
      badge(3, flags[_sNotifyInfo::kBuildingNotice]);
      // Needs both at least 3 free points and the notice setting; either one alone leaves the
      // badge off.
      badge(1, user.battleCommand.FreePoints >= 3 &&
                   singleton<CSettingInfoMgr>::InstancePtr()->transient.battleCommanderNotice);
      break;
    case 1:
      badge(1, TutorialPending(kBarracksTutorial) ||
                   user.HasStatusChangeUnit(eChangeUnitStatus_Upgradable));
      badge(3, flags[_sNotifyInfo::kBarracks] || TutorialPending(kBarracksReminderTutorial));
      break;
    case 4: {
      // A pending tutorial 4 holds the badge back even when there is a friend offer, and then the
      // load time below is not reset either.
      const bool on = !TutorialPending(4) && flags[_sNotifyInfo::kFriendOffer];
      badge(1, on);
      if (on) user.loadTimes.offers = 0;  // the friend panels reload the offers
      break;
    }
    case 6:
    case 7:
    case 8:
      badge(1, user.IsEnableBuildingNotice(building));
      break;
    default:
      break;
  }
}

void CPanelBuildingInformation::UpdateProfile(uint8_t building, uint8_t level, uint8_t status) {
  engine::Node* profile = FindByTagPath(this, {kRoot, kProfile});
  if (engine::Node* title = profile ? profile->getChildByTag(kTitleSprite) : nullptr) {
    title->removeAllChildren();
    SetFrameAt(profile, {kTitleSprite},
               "image_basecamp_basecamp_ui_building_title_" + Number(building) + ".png");
  }
  SetLabelAt(profile, {kLevelLabel}, Number(level));
  if (status == building_rules::eLevelUp)
    SetLabelAt(profile, {kStatusLabel}, UiText(kLevelUpLabel));
  if (status == building_rules::eTopLevel)
    SetLabelAt(profile, {kStatusLabel}, UiText(kTopLevelLabel));
  SetLabelAt(this, {kRoot, kDescription, kDescriptionLabel},
             Safe(Data().GetBuildingDescription(building)));
}

// Fills in the experience and at most one countdown: developing and effect come from the same
// status, so both can't be true.
void CPanelBuildingInformation::UpdateUpgradeInfo(uint8_t status) {
  if (state_ == nullptr || data_ == nullptr) return;
  engine::Node* upgrade = FindByTagPath(this, {kRoot, kUpgrade});
  if (upgrade == nullptr) return;
  const uint16_t needed = building_rules::NeededExperience(*data_, state_->Level);
  const uint16_t shown = building_rules::ShownExperience(*state_);
  // The gauge writes its own label: the exact experience goes in after it.
  if (auto* gauge = FindAs<CGauge>(upgrade, {kExperience, kExperience + 2})) {
    gauge->setPercentage(float(building_rules::ExperiencePercent(shown, needed)));
  }
  SetLabelAt(upgrade, {kExperience, kExperience + 1}, Number(shown) + "/" + Number(needed));
  const int64_t now = ServerNow();
  const bool developing = status == building_rules::eDeveloping;
  const bool effect = status == building_rules::eEffectRunning;
  SetVisible(upgrade->getChildByTag(kDevelopTime), developing);
  SetVisible(upgrade->getChildByTag(kEffectTime), effect);
  if (developing) {
    // The development's end time lives in the shared first entry, whereas the effect's end time
    // further down belongs to this building's record.
    const int64_t end = User().baseCamp.Developments[0].CompletionTime;
    SetLabelAt(upgrade, {kDevelopTime, kDevelopTime + 1},
               Clock(SaturatedDifference(end, now), true));
  }
  if (effect) {
    // Without seconds, the last minute of the effect reads 00:00 while it is still running.
    SetLabelAt(upgrade, {kEffectTime, kEffectTime + 1},
               Clock(SaturatedDifference(state_->SpecialEffectEndTime, now), false));
  }
}

// Leaves visible only the action button whose tag ActionButton gives for the status; if no child
// has that tag, all are hidden. While the special effect runs, the button stays visible but can't
// be pressed.
void CPanelBuildingInformation::ChangeButtonStatus(uint8_t status, bool enable) {
  engine::Node* actions = FindByTagPath(this, {kRoot, kActions});
  if (actions == nullptr) return;
  const int shown = building_rules::ActionButton(status);
  for (engine::Node* item : actions->getChildren()) {
    item->setVisible(item->getTag() == shown);
    if (item->getTag() != shown) continue;
    if (auto* button = dynamic_cast<engine::MenuItem*>(item)) {
      button->setEnabled(enable && status != building_rules::eEffectRunning);
    }
  }
}

// Sets the gauge itself, with animation when animate is not 0. The label text is left to
// UpdateUpgradeInfo, which should run afterwards.
void CPanelBuildingInformation::UpdateExp(int animate) {
  if (state_ == nullptr || data_ == nullptr) return;
  auto* gauge = FindAs<CNumberdGauge>(this, {kRoot, kUpgrade, kExperience, kExperience + 2});
  if (gauge == nullptr) return;
  const uint16_t needed = building_rules::NeededExperience(*data_, state_->Level);
  const bool top = building_rules::ClampLevel(state_->Level) == building_rules::kMaxLevel;
  // The top level shows an empty gauge, and testing needed for 0 first avoids a division by zero.
  const int value =
      top || needed == 0 ? 0 : building_rules::ShownExperience(*state_) * 100 / needed;
  gauge->setMaximum(needed);
  gauge->setCurrent(float(value), animate != 0);
}

// Empties the gauge at once, without animation; the building's data is untouched.
void CPanelBuildingInformation::ResetExpGauge() {
  if (auto* gauge = FindAs<CNumberdGauge>(this, {kRoot, kUpgrade, kExperience, kExperience + 2})) {
    gauge->setCurrent(0, false);
  }
}

void CPanelBuildingInformation::UpdateResources() {
  const uint32_t* amounts = User().resource.Amounts;
  SetLabelAt(this, {kRoot, kResources, kResources + 1},
             Number(amounts[_sUserResourceInfo::kConstructionMaterial]));
  SetLabelAt(this, {kRoot, kResources, kResources + 2},
             Number(amounts[_sUserResourceInfo::kEngineers]));
}

// Request numbers follow the control ids: 2 level up, 3 special effect, 4 immediate completion.
// Any other number, including the 5 sent by OnClickDevelopComplete, keeps the initial choice and
// reports the development as complete. A new request needs its own case, or it will go out as a
// completion.
void CPanelBuildingInformation::SendBuildingRequest(int request) const {
  GameRequestMethod<const unsigned short&> send = &C2GS::Proxy::RQ_BuildingDevelopmentComplete;
  switch (request) {
    case 2:
      send = &C2GS::Proxy::RQ_BuildingLevelUp;
      break;
    case 3:
      send = &C2GS::Proxy::RQ_BuildingSpecialEffectsRecovery;
      break;
    case 4:
      send = &C2GS::Proxy::RQ_BuildingDevelopmentImmediatelyComplete;
      break;
    default:
      break;
  }
  SendGameRequest(send, building_);
}

// Opens the development panel for this building, or names the building that is already being
// developed. SetBuilding sets data_ and state_ together, so checking data_ covers both.
void CPanelBuildingInformation::OnOpenDevelopmentPanel(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr || data_ == nullptr) return;
  if (GetStatus() == building_rules::eOtherDeveloping) {
    const uint8_t busy = User().baseCamp.Developments[0].BuildingIndex;
    Notice(scene, UiText(kBusyTitle),
           FormatSystemText(kBusyText, {Safe(Data().GetBuildingName(busy))}));
    return;
  }
  // One at a time: the development reply closes the one it finds by its tag.
  if (scene->getChildByTag(kDevelopmentTag)) return;
  // The development panel is bound to the building as this panel is.
  auto* development =
      CPanelRegistry::Instance().CreateAs<IPanelBuildingInformation>(kDevelopmentTag, scene);
  // The cast also yields null when no panel was created, so the next check covers both failures
  // before development is used.
  auto* panel = dynamic_cast<CPanelBase*>(development);
  if (panel == nullptr || !development->SetBuilding(building_, *state_, *data_)) return;
  // The tag is what the duplicate check above looks for on the next press, so it has to be set on
  // every panel added here.
  panel->setTag(kDevelopmentTag);
  scene->addChild(panel);
}

void CPanelBuildingInformation::OnClickLevelUp(engine::Ref*) { SendBuildingRequest(2); }
void CPanelBuildingInformation::OnClickDevelopComplete(engine::Ref*) { SendBuildingRequest(5); }

// The price in the question is only for display. CallbackMethod works it out again when the player
// answers, because the remaining time has changed by then.
void CPanelBuildingInformation::OnClickDevelopInstant(engine::Ref*) {
  const int64_t cost =
      building_rules::InstantCost(User().baseCamp.Developments[0].CompletionTime, ServerNow());
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Question, UiText(kInstantTitle),
            FormatSystemText(kInstantText, {static_cast<long long>(cost)}), nullptr,
            eInstantComplete, this);
}

void CPanelBuildingInformation::OnActiveSpecialEffect(engine::Ref*) {
  const _sVIPBenefits* vip = Data().GetVIPBenefitData(User().vip.VipLevel);
  const uint32_t seconds = vip ? vip->specialEffectSeconds : 0;
  // Rounds up to whole hours by looking at the leftover minutes: 5400 seconds is 1 hour 30 minutes
  // and gives 2. Leftover seconds below a minute are dropped, so 3630 gives 1. Without a benefit
  // row the result is 0.
  const uint32_t hours = seconds / 3600 + (seconds / 60 % 60 != 0 ? 1 : 0);
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Building* popup = scene && data_ ? CPanelPopup_Building::create(scene) : nullptr;
  if (popup == nullptr) return;
  // The price shown comes from the building's row; the request is sent only once the popup answers
  // with eSpecialEffect.
  const _sBuildingDevelopment& effect = data_->specialEffect;
  popup->OpenPopupSEffect(UiText(kEffectTitle),
                          FormatSystemText(kEffectText, {static_cast<long long>(hours)}),
                          effect.resource1, effect.resource2, effect.credits, eSpecialEffect, this);
  scene->addChild(popup);
}

void CPanelBuildingInformation::OnOpenDescriptionPopup(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (node == nullptr) return;
  const std::string title =
      std::string(Safe(Data().GetBuildingName(building_))) + " " + UiText(kEffectWord);
  // The description opens 87 units beyond the height of the pressed control, at its left edge: a
  // control 60 high gives the local point (0, 147), which is then converted to world space.
  const engine::Vec2 point =
      node->convertToWorldSpace(engine::Vec2(0, node->getContentSize().height + 87));
  OpenDescriptionAt(GetSceneBase(), title, Safe(Data().GetBuildingSepcialEffect(building_)), point);
}

// Only sends the request; no panel is opened here.
void CPanelBuildingInformation::OnOpenAchievement(engine::Ref*) {
  SendGameRequest(&C2GS::Proxy::RQ_UserAchievementInfo);
}

// Opens the panel of a function button and closes this one. The conditions are tested in order:
// tutorial 1, the headquarters level, then free unit slots for the agency. The first that fails
// shows its notice and leaves this panel open. An unknown control does nothing.
void CPanelBuildingInformation::OpenFunction(int control) {
  CSceneBase* scene = GetSceneBase();
  const Function* function = nullptr;
  for (const Function& f : kFunctions) {
    if (f.control == control) function = &f;
  }
  if (scene == nullptr || function == nullptr) return;
  if (function->needsBarracksTutorial && !TutorialFinished(kBarracksTutorial)) {
    Notice(scene, UiText(kNoticeTitle), TutorialText(kBarracksFirstText));
    return;
  }
  if (function->headquartersLevel != 0 && HeadquartersLevel() < function->headquartersLevel) {
    Notice(scene, UiText(kNoticeTitle),
           FormatSystemText(kHeadquartersText, {int(function->headquartersLevel)}));
    return;
  }
  // Free slots matter here only while the agency's tutorial is pending; otherwise the agency opens
  // with full slots too.
  if (function->tag == 400041 && TutorialPending(kAgencyTutorial) && SlotsFull()) {
    FullSlotsNotice(scene);
    return;
  }
  // If the panel could not be opened, this one stays, so the player is not left without either.
  if (OpenRegisteredPanel(scene, function->tag) == nullptr) return;
  // Removing the panel from its parent may release the last reference while this method is still
  // running, so one is held to the end of the scope. Callers must not touch members after
  // OpenFunction returns.
  const engine::RefPtr<CPanelBuildingInformation> keep(this);
  removeFromParent();
}

// Receives popup answers: id says which question it was, and data points to an int result. Null
// counts as 0, which triggers nothing. The tutorial offer handles both 1 (start) and 2 (finish
// without playing); the other questions react to 1 only.
void CPanelBuildingInformation::CallbackMethod(unsigned long id, void* data) {
  const int result = data ? *static_cast<int*>(data) : 0;
  if (id == eTutorialOffer) {
    if (result == 1) {
      User().loadTimes.recommandUsers = 0;
      TutorialHook::Start(building_);
    } else if (result == 2) {
      TutorialHook::Finish(building_);
    }
    return;
  }
  if (result != 1) return;
  if (id == eSpecialEffect) {
    SendBuildingRequest(3);
  } else if (id == eInstantComplete) {
    const int64_t cost =
        building_rules::InstantCost(User().baseCamp.Developments[0].CompletionTime, ServerNow());
    if (cost <= 0) {
      UpdateBuildingInfo();  // ended meanwhile: it shows as complete, nothing to pay
    } else if (User().resource.Amounts[_sUserResourceInfo::kGold] < static_cast<uint64_t>(cost)) {
      OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kNoticeTitle),
                SystemText(kNoGoldText), nullptr, 0, nullptr);
    } else {
      SendBuildingRequest(4);
    }
  }
}

// Finds the node a tutorial step points at. Target 11 is the action button with tag 1; the others
// come from kTargets. An unknown target, a missing group or a group with too few children gives
// null.
engine::Node* CPanelBuildingInformation::FindChild(int target) {
  if (target == 11) return FindByTagPath(this, {kRoot, kActions, 1});
  for (const Target& t : kTargets) {
    if (t.target != target) continue;
    engine::Node* group = FindByTagPath(this, {kRoot, kGroups, t.group});
    if (group == nullptr || group->getChildren().size() < size_t(t.child)) return nullptr;
    return group->getChildren()[t.child - 1];
  }
  return nullptr;
}

void CPanelBuildingInformation::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  // A running tutorial takes precedence: it moves on a step and no second tutorial is offered over
  // it.
  if (TutorialHook::IsRunning()) {
    TutorialHook::NextStepIfRunning(1);
    return;
  }
  OfferTutorial();
}

// Asks whether to play the building's tutorial if it is pending. Building 2 first needs tutorial 1
// finished, building 3 a unit of type 0, and building 7 a free unit slot; when that is missing, a
// notice replaces the question. The other buildings in kOffers ask directly.
void CPanelBuildingInformation::OfferTutorial() {
  CSceneBase* scene = GetSceneBase();
  const TutorialOffer* offer = nullptr;
  for (const TutorialOffer& o : kOffers) {
    if (o.building == building_) offer = &o;
  }
  if (scene == nullptr || offer == nullptr || !TutorialPending(building_)) return;
  bool offered = true;
  if (building_ == 2) {
    offered = TutorialFinished(kBarracksTutorial);
    if (!offered) Notice(scene, UiText(kNoticeTitle), TutorialText(kBarracksFirstText));
  } else if (building_ == 3) {
    offered = HasUnitOfTypeZero();
    if (!offered) Notice(scene, UiText(kNoticeTitle), TutorialText(kCombatSupportFirstText));
  } else if (building_ == kIntelligenceAgency) {
    // With a blueprint already in the first analysis entry, the tutorial starts without a question
    // and the free-slot test below is skipped.
    if (User().baseCamp.Analyses[0].BlueprintUnitID != 0) {
      // Start before the agency opens: opening closes this panel.
      TutorialHook::Start(kAgencyTutorial);
      OpenFunction(18);
      // OpenFunction may have removed this panel, so nothing may follow it but the return.
      return;
    }
    offered = !SlotsFull();
    if (!offered) FullSlotsNotice(scene);
  }
  if (offered) {
    OpenPopup(scene, CPanelPopup::ePopupStyle_Question, "", TutorialText(offer->offerText), nullptr,
              eTutorialOffer, this);
  }
}

// Plays the level-up effect on a modal layer that removes itself. The modal's sequence lasts 0.1 +
// 0.6 + 0.4 = 1.1 seconds and the burst's 1.0, so the burst finishes before the layer goes.
// Lengthening the burst means lengthening the modal's delay too.
void CPanelBuildingInformation::RunBuildingLevelUpEffect() {
  CPanelModal* modal = CPanelModal::create(GetSceneBase());
  if (modal == nullptr) return;
  // Drops an effect that is still playing, so a second call restarts it and the tag stays unique
  // for EndBuildingLevelUpEffect.
  removeChildByTag(kLevelUpEffectTag);
  addChild(modal, 10, kLevelUpEffectTag);
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
      "ui/image/basecamp/building/common.plist", eSheetSource::External, eSheetKeep::Temporary);
  modal->setScale(1.0f);
  modal->setColor(engine::Color3B{0, 0, 0});
  modal->setOpacity(0);
  modal->runAction(
      engine::Sequence::create({Fade(0.1f, 128), Fade(0.6f, 0), engine::DelayTime::create(0.4f),
                                engine::CallFunc::create([this] { EndBuildingLevelUpEffect(); })}));
  // Placed in percent of the parent, anchored at the centre.
  engine::Sprite* burst = CUIGenerator::CreateSprite(
      modal, 0, 50, 87, 0, 0, 50, 50, "image_basecamp_building_common_effect_levelup.png");
  // Without the burst sprite the modal still runs its sequence and removes itself.
  if (burst == nullptr) return;
  modal->addChild(burst);
  burst->setScale(2.0f);
  burst->setOpacity(0);
  // The burst shrinks from double size to 0.9, settles at 1.0, brightens to full opacity, then
  // shrinks away while fading out.
  burst->runAction(engine::Sequence::create(
      {engine::Spawn::create({engine::ScaleTo::create(0.1f, 0.9f), Fade(0.1f, 204)}),
       engine::Spawn::create({engine::ScaleTo::create(0.2f, 1.0f), Fade(0.2f, 220)}),
       Fade(0.2f, 242), Fade(0.2f, 255),
       engine::Spawn::create(
           {engine::ScaleTo::create(0.3f, 0.0f), engine::FadeOut::create(0.3f)})}));
  struct Part {
    const char* frame;
    float x;  // percent of the burst's width
    // Serves as draw order and also selects the animation below, so changing a part's z changes
    // how it moves.
    int z;
  };
  const Part parts[] = {{"image_basecamp_building_common_effect_levelup_blur.png", 50, 1},
                        {"image_basecamp_building_common_effect_levelup_highlite.png", 50, -1},
                        {"image_basecamp_building_common_effect_levelup_glass.png", 0, 2}};
  for (const Part& part : parts) {
    engine::Sprite* sprite =
        CUIGenerator::CreateSprite(burst, 0, part.x, 50, 0, 0, 50, 50, part.frame);
    if (sprite == nullptr) continue;
    sprite->setOpacity(0);
    burst->addChild(sprite, part.z);
    engine::FiniteTimeAction* steps = nullptr;
    if (part.z == 1) {
      steps =
          engine::Sequence::create({engine::DelayTime::create(0.1f), engine::FadeIn::create(0.2f),
                                    engine::FadeOut::create(0.2f)});
    } else if (part.z == -1) {
      steps =
          engine::Sequence::create({engine::FadeIn::create(0.3f), engine::FadeOut::create(0.4f)});
    } else {
      // The remaining part waits 0.1 seconds, then slides 160 and another 200 units to the right,
      // 360 in all, fading in on the first stretch and out on the second.
      steps = engine::Sequence::create(
          {engine::DelayTime::create(0.1f),
           engine::Spawn::create(
               {engine::FadeIn::create(0.2f), engine::MoveBy::create(0.2f, engine::Vec2(160, 0))}),
           engine::Spawn::create({engine::FadeOut::create(0.2f),
                                  engine::MoveBy::create(0.2f, engine::Vec2(200, 0))})});
    }
    sprite->runAction(steps);
  }
}

// Removing the modal takes the burst and its parts with it, since they are its descendants. It
// does nothing if the effect is already gone.
void CPanelBuildingInformation::EndBuildingLevelUpEffect() { removeChildByTag(kLevelUpEffectTag); }
