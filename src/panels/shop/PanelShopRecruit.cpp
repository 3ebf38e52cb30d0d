// The recruit page of the shop (category 0): twelve slots drawn from the server's seed, one or
// ten recruits for points, gold or tickets, the roulette that announces a single recruit, the
// bonus gauge and the list's refreshes.
#include <algorithm>
#include <cstdio>

#include "app/BaseCampPanels.h"
#include "data/CallBackHandler.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "engine/Actions.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "panels/shop/PanelPopupShop.h"
#include "panels/shop/PanelShop.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelModal.h"
#include "protocol/C2GS.h"
#include "state/ServerClock.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/GaugeBar.h"
#include "ui/ResourceFileManager.h"
#include "ui/SceneBase.h"

namespace {

constexpr const char* kLogTag = "CPanelShop";
constexpr const char* kSheet = "ui/image/basecamp/ui/shop/ui.plist";
constexpr const char* kRefreshTimer = "recruit-refresh";
// Tags of the nodes looked up from the panel down. A path names a parent before its child, such as
// kMainWindow, kPage, kRefresh, kCountdown for the countdown label. Slot n is the child 2101 + n
// of kSlots, so slots 0 to 11 carry the tags 2101 to 2112.
constexpr int kMainWindow = 1000, kPage = 2000, kGlass = 2001, kSlots = 2100, kGauge = 2200,
              kBonusLabel = 2201, kRefresh = 2300, kCountdown = 2301, kRefreshButtons = 2310,
              kSpecial = 2400, kSpecialOne = 2403, kSpecialTen = 2404;
// Tags of the pictures SetRecruitSlotInfo puts into a slot. They repeat in every slot, so a lookup
// must go through the slot's own node, as SlotHighlight does.
constexpr int kSlotCard = 2150, kSlotBack = 2151, kSlotHighlight = 2152;
constexpr int kModalTag = 400022;
// Bonus points that fill the gauge and open the bonus offer. SetBonusPoint and CheckBonusRecruit
// share it so that a full gauge and the offer agree.
constexpr uint32_t kBonusGoal = 300;
constexpr uint32_t kTutorialSeed = 1510627670;

using Style = CPanelPopup_Shop::eShop_PopupStyle;

// The recruit ways of RQ_RecruitUnit.
enum eWay : uint8_t { eWay_Points = 0, eWay_Gold = 1, eWay_Tickets = 2, eWay_Bonus = 3 };

// A confirmation of the recruit buttons (callback ids 1..6): what it shows and what OK sends.
struct RecruitOffer {
  Style style;
  int titleUi, textSystem;
  // Shown in the confirmation only. Recruit sends the way and the count, not the cost, so a change
  // here alters nothing but the popup.
  uint32_t cost;
  eWay way;
  uint8_t count;
  uint16_t room;  // free unit slots needed
};
// Indexed by callback id minus eCb_RecruitFirst, so the rows must stay in the order of the ids the
// OnRecruit handlers pass. Id 4, for instance, reads row 3: 500 gold for eleven units, which need
// eleven free slots.
constexpr RecruitOffer kOffers[] = {
    {Style::eStyle_NormalRecruit, 11701, 3303, 300, eWay_Points, 1, 1},
    {Style::eStyle_NormalRecruit, 11701, 3304, 3000, eWay_Points, 10, 10},
    {Style::eStyle_GoldRecruit, 11702, 3305, 50, eWay_Gold, 1, 1},
    {Style::eStyle_GoldRecruit, 11702, 3306, 500, eWay_Gold, 11, 11},
    {Style::eStyle_TicketRecruit, 11702, 3307, 1, eWay_Tickets, 1, 1},
    {Style::eStyle_TicketRecruit, 11702, 3308, 10, eWay_Tickets, 10, 10},
};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
void PlaySound(uint8_t n) { singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(n); }

// What the player owns of the currency an offer takes, for display beside the cost. The bonus way
// has no row in kOffers and falls to 0.
uint32_t AmountOf(eWay way) {
  const CUserInfoMgr& user = User();
  switch (way) {
    case eWay_Points:
      return user.resource.Amounts[_sUserResourceInfo::kRecruitPoints];
    case eWay_Gold:
      return user.resource.Amounts[_sUserResourceInfo::kGold];
    case eWay_Tickets:
      return user.inventory.SpecialRecruitTickets;
    default:
      return 0;
  }
}

// Read from the player's present VIP level. A level without a row gives 0, which makes
// UpdateRecruitBtn show the paid button.
uint8_t FreeRefreshesOfLevel() {
  const _sVIPBenefits* row = Data().GetVIPBenefitData(User().vip.VipLevel);
  return row ? row->recruitRenewals : 0;
}

// A picture of the sheet as a menu item's state; null when the frame is missing.
engine::Sprite* Picture(const std::string& frame) { return engine::Sprite::createWithSpriteFrameName(frame); }

// Swaps the three state pictures by file suffix: _n normal, _s selected, _d disabled. A state
// whose frame is missing keeps the picture it had, and a node that is no MenuItemSprite is left
// alone.
void SetButtonPictures(engine::Node* node, const std::string& stem) {
  auto* item = dynamic_cast<engine::MenuItemSprite*>(node);
  if (item == nullptr) return;
  if (engine::Sprite* normal = Picture(stem + "_n.png")) item->setNormalImage(normal);
  if (engine::Sprite* selected = Picture(stem + "_s.png")) item->setSelectedImage(selected);
  if (engine::Sprite* disabled = Picture(stem + "_d.png")) item->setDisabledImage(disabled);
}

// The count label of a ticket button at (x %, 24 %) of the button, anchored at its right middle.
void SetTicketLabel(engine::Node* button, int tag, const char* text, float x) {
  // The old label goes first, so repeated updates don't stack labels, and a null text means just
  // this removal.
  button->removeChildByTag(tag);
  if (text == nullptr) return;
  engine::LabelTTF* label = engine::LabelTTF::create(text, "Droid sans", 26);
  if (label == nullptr) return;
  label->setAnchorPoint({1.0f, 0.5f});
  const engine::Size size = button->getContentSize();
  label->setPosition({size.width * x, size.height * 0.24f});
  button->addChild(label, 1, tag);
}

}  // namespace

// Fills the page from the user state, then starts the timer. A refresh time already past is shown
// as 00:00 rather than as a negative time; the timer's first run then handles the refresh that is
// due.
void CPanelShop::InitRecruitList() {
  SetRecruitList();
  SetBonusPoint();
  UpdateRecruitButtonForTicket();
  const int64_t remaining = User().detail.Clocks[_sUserDetailInfo::kRecruitBoardFreeRefresh] - ServerNow();
  ShowRecruitRemainTime(std::max<int64_t>(0, remaining));
  schedule(kRefreshTimer, [this](float dt) { RefreshRecruitRemainTime(dt); }, 0.0f);
}

void CPanelShop::SetRecruitList() {
  refreshing_ = false;  // the renewed list (or the recruit's, once its popup closed) comes now
  // Must come before the slots are filled: Picture finds the frames by name, and a slot would lose
  // its old pictures and get no new ones if the sheet were not loaded.
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(kSheet, eSheetSource::External,
                                                                  eSheetKeep::Temporary);
  const CUserInfoMgr& user = User();
  // The same seed always gives the same board, so the slots are rebuilt here rather than received
  // one by one. The generator is kept afterwards: OnRecruitSuccess takes the roulette's draws from
  // where the slot draws left it, so an extra draw in between would change the roulette.
  generator_.SetRandSeed(tutorialSeed_ ? kTutorialSeed : user.detail.RecruitBoardSeed);
  // The grade stored for the board, which may differ from the present VIP level that
  // FreeRefreshesOfLevel uses. It picks the row the slots are drawn from, so the two must not be
  // exchanged.
  const uint8_t grade = user.detail.Counters[_sUserDetailInfo::kRecruitBoardVipLevel];
  const _sVIPBenefits* row = Data().GetVIPBenefitData(grade);
  if (row == nullptr) {  // a grade without its row keeps the slots
    engine::platformLogf(engine::LogPriority::Error, kLogTag, "no VIP row for recruit grade %u", grade);
    UpdateRecruitBtn();
    return;
  }
  const RecruitSlotDraw draw = RecruitSlots(generator_, *row);
  // Leaves before slots_ is assigned, so a failed draw keeps the previous board and its pictures.
  if (!draw.Drawn()) {
    engine::platformLogf(engine::LogPriority::Warn, kLogTag,
                         "[Warning!!] numofUnitTotal(%u) > MAX_NUMOF_RECRUIT_UNIT_SLOT(%u)", draw.weightedTotal,
                         kRecruitSlotCount);
    return;
  }
  slots_ = draw.slots;
  for (uint8_t slot = 0; slot < kRecruitSlotCount; ++slot) SetRecruitSlotInfo(slot, slots_[slot]);
  UpdateRecruitBtn();
}

// Rebuilds one slot's pictures from scratch. This also deletes the slot's highlight and any action
// running on it, so a slot must not be redrawn while the roulette passes over it.
void CPanelShop::SetRecruitSlotInfo(uint8_t slot, RecruitSlot info) {
  engine::Node* node = FindByTagPath(this, {kMainWindow, kPage, kSlots, 2101 + slot});
  if (node == nullptr) return;
  node->removeAllChildren();
  const RecruitSlotFrames frames = RecruitSlotFramesOf(info);
  const engine::Size size = node->getContentSize();
  // The frame names are references into the local frames, which has to outlive this array. The
  // highlight is the one picture added hidden; RunRecruitAnimation shows it when the roulette
  // reaches the slot.
  const struct {
    const std::string& frame;
    int tag, z;
    bool shown;
  } pictures[] = {{frames.back, kSlotBack, 2, true},
                  {frames.frame, kSlotBack, 2, true},
                  {frames.card, kSlotCard, 3, true},
                  {frames.highlight, kSlotHighlight, 4, false}};
  for (const auto& picture : pictures) {
    engine::Sprite* sprite = Picture(picture.frame);
    if (sprite == nullptr) continue;
    sprite->setPosition({size.width / 2, size.height / 2});
    sprite->setVisible(picture.shown);
    node->addChild(sprite, picture.z, picture.tag);
  }
}

// Shows one of two buttons in the same place: tag 1 for a paid refresh, tag 2 for a free one. With
// 3 free refreshes, a player who used 2 sees the free button and one who used 3 sees the paid one.
// OnUpdateRecruit tells them apart by these tags.
void CPanelShop::UpdateRecruitBtn() {
  const bool free = User().vip.RecruitBoardRefreshes < FreeRefreshesOfLevel();
  SetShown(this, {kMainWindow, kPage, kRefresh, kRefreshButtons, 1}, !free);
  SetShown(this, {kMainWindow, kPage, kRefresh, kRefreshButtons, 2}, free);
}

void CPanelShop::ShowRecruitRemainTime(int64_t seconds) {
  // Minutes are not split into hours: 3725 seconds read 62:05.
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  SetLabelAt(this, {kMainWindow, kPage, kRefresh, kCountdown}, text);
}

// Runs every frame with three duties in order: the countdown text, the check of outdated VIP
// counters, then the request for a due list. Outdated counters end the run early, so no list is
// asked for until they are renewed.
void CPanelShop::RefreshRecruitRemainTime(float) {
  const CUserInfoMgr& user = User();
  const int64_t now = ServerNow();
  const int64_t refreshAt = user.detail.Clocks[_sUserDetailInfo::kRecruitBoardFreeRefresh];
  const int64_t remaining = refreshAt - now;
  if (remaining > 0) ShowRecruitRemainTime(remaining);
  if (user.vip.CountersTime < now) {
    if (vipCheck_.ShouldAsk(user.vip.CountersTime, now)) {
      // A request that did not go out must not count as asked, or the retry pause would hold back
      // the next attempt.
      if (!SendGameRequest(&C2GS::Proxy::RQ_CheckVipSystemInfo)) vipCheck_.Reset();
    }
    return;
  }
  // refreshing_ blocks a second request while a list is on its way, and also while a recruit is
  // being presented, since SetRecruitUnitList sets it too.
  if (remaining > 0 || refreshing_) return;
  // The time is asked for once; a reply that keeps it past asks again only after a while.
  if (!listRefresh_.ShouldAsk(refreshAt - 1, now)) return;
  if (SendGameRequest(&C2GS::Proxy::RQ_UpdateRecruitList, true)) {
    refreshing_ = true;
  } else {
    listRefresh_.Reset();
  }
}

void CPanelShop::SetBonusPoint() {
  const uint32_t points = User().resource.Amounts[_sUserResourceInfo::kBonusPoints];
  if (auto* gauge = FindAs<CGaugeBar>(this, {kMainWindow, kPage, kGauge})) {
    // The cast keeps the fraction, which integer division would drop: 150 points give 50. The
    // gauge stops at 100, while the label goes on counting, as in "450 / 300".
    gauge->setCurrent(std::min(100.0f, static_cast<float>(points) / kBonusGoal * 100.0f));
  }
  SetLabelAt(this, {kMainWindow, kPage, kBonusLabel},
             std::to_string(points) + " / " + std::to_string(kBonusGoal));
}

// The limits of 1 and 10 tickets must match those in OnRecruitSpecial and OnRecruitSpecial10, so
// that the picture shows what a press will spend. With 7 tickets the single button takes a ticket
// and the other still takes gold.
void CPanelShop::UpdateRecruitButtonForTicket() {
  const uint32_t tickets = User().inventory.SpecialRecruitTickets;
  if (engine::Node* one = FindByTagPath(this, {kMainWindow, kPage, kSpecial, kSpecialOne})) {
    SetButtonPictures(one, tickets > 0 ? "image_basecamp_ui_shop_ui_btn_draft_ticket"
                                       : "image_basecamp_ui_shop_ui_btn_draft_special");
    SetTicketLabel(one, 2405, tickets > 0 ? "1" : nullptr, 0.89f);
  }
  if (engine::Node* ten = FindByTagPath(this, {kMainWindow, kPage, kSpecial, kSpecialTen})) {
    SetButtonPictures(ten, tickets >= 10 ? "image_basecamp_ui_shop_ui_btn_draft_ticket"
                                         : "image_basecamp_ui_shop_ui_btn_draft_special_10");
    SetTicketLabel(ten, 2406, tickets >= 10 ? "10" : nullptr, 0.91f);
  }
}

// Offers the bonus recruit once a result popup is closed, given enough points and at least one
// free unit slot. Otherwise it does nothing and the points stay for a later check.
void CPanelShop::CheckBonusRecruit() {
  const CUserInfoMgr& user = User();
  if (user.resource.Amounts[_sUserResourceInfo::kBonusPoints] < kBonusGoal) return;
  if (user.basic.Profile.UnitCount >= user.GetNumofUnitSlot()) return;
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Shop* popup = scene ? CPanelPopup_Shop::create(scene) : nullptr;
  if (popup == nullptr) return;
  // Remembered until the reply, when OnRecruitSuccess skips the roulette for it. RecruitCallback
  // clears it if the offer is declined or the request does not go out.
  bonusRecruit_ = true;
  const std::string second = UiText(11707);
  popup->OpenPopupPanel(Style::eStyle_BonusRecruit, UiText(11705), UiText(11706), second.c_str(), eCb_BonusRecruit,
                        this);
  scene->addChild(popup, 0, CPanelPopup_Shop::kDetailTag);
}

void CPanelShop::OnRecruitNormal(engine::Ref*) { OpenRecruitConfirm(1); }
void CPanelShop::OnRecruitNormal10(engine::Ref*) { OpenRecruitConfirm(2); }
void CPanelShop::OnRecruitSpecial(engine::Ref*) {
  OpenRecruitConfirm(User().inventory.SpecialRecruitTickets > 0 ? 5 : 3);
}
void CPanelShop::OnRecruitSpecial10(engine::Ref*) {
  OpenRecruitConfirm(User().inventory.SpecialRecruitTickets >= 10 ? 6 : 4);
}

// The id must be 1 to 6, as it indexes kOffers unchecked. It is also the popup's callback id, so
// the answer comes back to RecruitCallback with the same id and Recruit finds the same row.
void CPanelShop::OpenRecruitConfirm(unsigned long callbackId) {
  const RecruitOffer& offer = kOffers[callbackId - eCb_RecruitFirst];
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Shop* popup = scene ? CPanelPopup_Shop::create(scene) : nullptr;
  if (popup == nullptr) return;
  popup->SetCloseOnOk(false);  // the recruit reply removes it
  popup->OpenPopupPanel(offer.style, UiText(offer.titleUi), SystemText(offer.textSystem), callbackId, this,
                        AmountOf(offer.way), offer.cost);
  scene->addChild(popup, 0, CPanelPopup_Shop::kConfirmTag);
}

void CPanelShop::OnUpdateRecruit(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  // Tag 2 is the free button and sends its request at once, with true. The paid one asks first,
  // and RecruitCallback sends the same request with false after OK.
  if (button && button->getTag() == 2) {
    SendRequestBusy(SendGameRequest(&C2GS::Proxy::RQ_UpdateRecruitList, true));
    return;
  }
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Shop* popup = scene ? CPanelPopup_Shop::create(scene) : nullptr;
  if (popup == nullptr) return;
  popup->OpenPopupPanel(Style::eStyle_Question, UiText(110), FormatSystemText(50009, {3}), nullptr, eCb_PaidRefresh,
                        this);
  scene->addChild(popup, 0, CPanelPopup_Shop::kConfirmTag);
}

void CPanelShop::Recruit(unsigned long callbackId) {
  const RecruitOffer& offer = kOffers[callbackId - eCb_RecruitFirst];
  const CUserInfoMgr& user = User();
  CSceneBase* scene = GetSceneBase();
  // Exactly filling the slots is allowed: with 100 slots, 90 units leave room for ten more, but 91
  // do not.
  if (uint32_t{user.basic.Profile.UnitCount} + offer.room > user.GetNumofUnitSlot()) {
    if (scene) {
      // The confirmation stays open on OK, so it has to be removed here before the notice takes
      // its place.
      scene->removeChildByTag(CPanelPopup_Shop::kConfirmTag);
      OpenPopup(scene, CPanelPopup::ePopupStyle_Notice, UiText(2), SystemText(50012), nullptr, 0, nullptr);
    }
    return;
  }
  if (!SendGameRequest(&C2GS::Proxy::RQ_RecruitUnit, uint8_t{offer.way}, offer.count, uint16_t{0})) return;
  // Set only once the request went out; OnRecruitSuccess sets it back. Until then the back key
  // does not close the panel.
  idle_ = false;
  // The fixed seed serves until the first single recruit for points is sent; after that
  // SetRecruitList uses the server's seed.
  if (callbackId == 1) tutorialSeed_ = false;
}

// Answers the recruit page's callbacks and returns false for an id that is not one of them. An
// answer of 1 is the OK that lets a request go out.
bool CPanelShop::RecruitCallback(unsigned long id, int answer) {
  if (id >= eCb_RecruitFirst && id <= eCb_RecruitLast) {
    if (answer == 1) Recruit(id);
    return true;
  }
  switch (id) {
    case eCb_RouletteTouch:
      // Skips the fast part of the roulette. The counter is read when the next step starts, so the
      // step now fading ends normally, and a touch during the slow part changes nothing.
      if (rouletteStep_ < roulette_.slowDownStart) rouletteStep_ = roulette_.slowDownStart;
      return true;
    case eCb_RecruitResultClosed:
      if (answer == 1) {
        CheckBonusRecruit();
        // Ends the hold that SetRecruitUnitList placed on the automatic refresh.
        refreshing_ = false;
      }
      return true;
    case eCb_PaidRefresh:
      if (answer == 1) SendRequestBusy(SendGameRequest(&C2GS::Proxy::RQ_UpdateRecruitList, false));
      return true;
    case eCb_BonusRecruit:
      if (answer == 1 && SendGameRequest(&C2GS::Proxy::RQ_RecruitUnit, uint8_t{eWay_Bonus}, uint8_t{1}, uint16_t{0})) {
        idle_ = false;
      } else {
        bonusRecruit_ = false;
      }
      return true;
    default:
      return false;
  }
}

// Stores the units and flags of a recruit reply without showing anything yet; RecruitArtReady goes
// on once the art is there.
void CPanelShop::SetRecruitUnitList(const protocol::OrderedMap<unsigned long long, _sDBUnitInfo>& units) {
  recruitedUnits_.clear();
  CUserInfoMgr& user = User();
  for (const auto& [id, unit] : units) {
    user.AddUnitCard(&unit);
    recruitedUnits_.push_back(id);
  }
  std::sort(recruitedUnits_.begin(), recruitedUnits_.end());
  // Holds off the automatic refresh while the result is presented. A new list would redraw the
  // slots and delete the highlight whose action drives the roulette.
  refreshing_ = true;
  notifyPending_ = true;
  recruitArrived_ = true;
}

// Can run more than once for a reply: the exchange lets the presentation start a single time,
// while notifyPending_ stays set until its request really goes out.
void CPanelShop::RecruitArtReady() {
  if (std::exchange(recruitArrived_, false)) OnRecruitSuccess();
  if (notifyPending_ && SendGameRequest(&C2GS::Proxy::RQ_NotifyInfo)) notifyPending_ = false;
}

void CPanelShop::OnRecruitSuccess() {
  idle_ = true;
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return;
  // A single unit is announced by the roulette, or directly if it is the bonus recruit; several
  // units go straight to the result popup.
  if (recruitedUnits_.size() < 2) {
    if (CPanelModal* modal = CPanelModal::create(scene)) {
      // The cover takes the touches during the roulette and reports them as eCb_RouletteTouch.
      // RunPopUpAnimation removes it by its tag.
      modal->SetEvent(eCb_RouletteTouch, this, false);
      scene->addChild(modal, 0, kModalTag);
    }
    roulette_ = DrawRouletteStart(generator_);
    rouletteStep_ = 0;
    stepTime_ = 0.05f;
    if (std::exchange(bonusRecruit_, false)) {
      RunPopUpAnimation();
    } else {
      SetGlass(true);
      RunRecruitAnimation();
    }
  } else if (CPanelBase* popup = OpenRegisteredPanel(scene, kRecruitUnitPopupTag)) {
    if (auto* present = dynamic_cast<IPanelRecruitUnitPopup*>(popup)) present->Present(recruitedUnits_, this);
    setTouchEnabled(true);
  }
  UpdateResource();
  TutorialHook::NextStepIfRunning(1);
}

// Null when the layout lacks the slot or its highlight picture was not made, so callers must
// check.
engine::Node* CPanelShop::SlotHighlight(uint8_t slot) {
  return FindByTagPath(this, {kMainWindow, kPage, kSlots, 2101 + slot, kSlotHighlight});
}

// Plays one step and ends by calling itself for the next. The highlight makes a full turn and then
// stops on the result: for slot 3, steps 0 to 14 pass by and step 15 lands, as 15 % 12 is 3.
void CPanelShop::RunRecruitAnimation() {
  const uint8_t step = rouletteStep_;
  const unsigned result = resultSlot_;
  engine::Node* highlight = SlotHighlight(step % kRecruitSlotCount);
  PlaySound(36);
  engine::FiniteTimeAction* next = nullptr;
  // The landing step, about 3.6 seconds long. FadeOut leaves the highlight transparent, so FadeTo
  // brings it back to full opacity before it blinks; the popup follows at the end.
  if (step > result + 11) {
    next = engine::Sequence::create({engine::FadeIn::create(0.8f), engine::FadeOut::create(0.8f),
                                     engine::FadeTo::create(0, 255), engine::Blink::create(2.0f, 5),
                                     engine::CallFunc::create([this] { RunPopUpAnimation(); })});
  } else {
    // With a pause drawn, the last step before the result lingers on the slot just ahead of it,
    // 0.8 seconds for each fade.
    if (step > result + 10 && roulette_.pause) stepTime_ = 0.8f;
    next = engine::Sequence::create({engine::FadeIn::create(stepTime_), engine::FadeOut::create(stepTime_),
                                     engine::CallFunc::create([this] { RunRecruitAnimation(); })});
  }
  rouletteStep_ = static_cast<uint8_t>(step + 1);
  // The action above already took its time, so the longer one counts from the next step. With
  // slowDownStart at 5, step 4 fades in 0.05 seconds, step 5 in 0.065 and step 6 in 0.08.
  if (rouletteStep_ >= roulette_.slowDownStart) stepTime_ += 0.015f;
  // A slot without its highlight (a layout without slots) runs the steps on the panel.
  if (highlight) {
    highlight->setVisible(true);
    highlight->runAction(next);
  } else {
    runAction(next);
  }
}

// Ends the announcement, after the roulette or directly for a bonus recruit. The cover and the
// glass are taken away even if the popup can't be made, so the page does not stay blocked.
void CPanelShop::RunPopUpAnimation() {
  CSceneBase* scene = GetSceneBase();
  if (scene) scene->removeChildByTag(kModalTag);
  if (resultSlot_ < kRecruitSlotCount) {
    if (engine::Node* highlight = SlotHighlight(resultSlot_)) highlight->setVisible(false);
  }
  if (CPanelBase* popup = scene ? OpenRegisteredPanel(scene, kRecruitUnitPopupTag) : nullptr) {
    if (auto* present = dynamic_cast<IPanelRecruitUnitPopup*>(popup)) present->Present(recruitedUnits_, this);
  } else {
    engine::platformLog(engine::LogPriority::Error, kLogTag, "recruit result popup not made");
  }
  SetGlass(false);
  SetBonusPoint();
}

// Dims the page by opacity alone; the glass node itself stays in place.
void CPanelShop::SetGlass(bool shown) {
  if (auto* glass = FindAs<engine::LayerColor>(this, {kMainWindow, kPage, kGlass})) glass->setOpacity(shown ? 100 : 0);
}
