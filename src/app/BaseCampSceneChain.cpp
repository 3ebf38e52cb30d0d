/*
 * The base camp's entry runs here from the end of the scene transition to the first panels the
 * player sees. LoadUserDataFromServer sends one outstanding request per call and, when none is
 * left, UpdateMyUnit queues the art. UpdateComplete then finishes the scene and, once the tutorial
 * is done, starts BaseCampEnterFSM, which shows the attendance, stamp and event panels one at a
 * time. The campaign badge and the announcement of newly opened campaigns work separately from
 * that sequence, from the same campaign lists and clear progress.
 */
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>

#include "app/BaseCampLoadChain.h"
#include "app/BaseCampPanels.h"
#include "app/BaseCampScene.h"
#include "app/BasecampBuildingNode.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "data/tables/CampaignRecords.h"
#include "engine/Actions.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "platform/ChatHelper.h"
#include "platform/PanelRegistry.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelModal.h"
#include "state/AlramRegisterMgr.h"
#include "state/EventInfoMgr.h"
#include "state/Saturate.h"
#include "state/SettingInfoMgr.h"
#include "state/SupplyClock.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/PanelBase.h"
#include "ui/ResourceFileManager.h"
#include "update/KelmUpdater.h"

namespace {

constexpr uint8_t kTutorialFinished = 255;
// The stamp event header's bytes: its kind first (4 = a stamp card of the attendance flow),
// then a flag, then where it opens by itself (1 at entry, 2 after a versus battle).
constexpr int kStampKindByte = 0, kStampLocationByte = 2;
constexpr uint8_t kStampCardKind = 4;
constexpr uint16_t kFixedUnitArt[] = {318, 443, 97, 106};
constexpr int kPostBoxTag = 400070;

// Type 0 stands for no unit and queues nothing. Type 443 becomes unit/unit_00443, and as 16 bits
// never need more than five digits, the buffer is always large enough.
void AddUnitArt(CKelmUpdater& updater, uint16_t unitType) {
  if (unitType == 0) return;
  char folder[32];
  std::snprintf(folder, sizeof folder, "unit/unit_%05d", unitType);
  updater.CreateUFL(folder, true);
}

void AddUserArt(CKelmUpdater& updater, const CUserInfoMgr::FriendMap& users) {
  for (const auto& [guid, user] : users) AddUnitArt(updater, user.User.MainUnit.SpecID);
}

}  // namespace

void CBaseCampScene::onEnterTransitionDidFinish() {
  CSceneBase::onEnterTransitionDidFinish();
  RefreshUserInfoView();
  singleton<CSoundManager>::InstancePtr()->PlayBGSound(1);
  TutorialHook::NextStepIfRunning(1);
  // Both flags are set before the load starts because LoadUserDataFromServer branches on them:
  // entering_ allows the clan information request and eventSettings_ asks for the event settings.
  entering_ = true;
  eventSettings_ = true;
  const CUserInfoMgr& user = User();
  // A player who has finished the tutorial but has no nation chooses one first, and the load is
  // not started while that panel is being shown.
  if (user.tutorial.States[0] == kTutorialFinished && user.basic.Profile.Nation == 0) {
    if (CPanelBase* panel = CPanelRegistry::Instance().Create(IPanelNationSelect::kTag, this)) {
      AddPanel(panel, IPanelNationSelect::kTag);
      return;
    }
    // Without the choice the entry must not wait for a reply that never comes: it loads on.
  }
  LoadUserDataFromServer();
}

// Each call sends at most one request and returns, and the next call checks everything again from
// the top. A reply therefore has to clear the condition that sent its request, or the same request
// goes out again.
void CBaseCampScene::LoadUserDataFromServer() {
  // A false result ends this pass before any data is asked for, so the load goes on only with
  // another call.
  if (!singleton<CRuntimeBridge>::InstancePtr()->LoadInAppPrice()) return;
  CUserInfoMgr& user = User();
  const eNeedsLoad block = user.FirstNeedsLoad();
  // eNeedsLoad_Count means that no data block is left to load.
  if (block != eNeedsLoad_Count) {
    const std::tm local = session_->LocalTime();
    const uint8_t window = BaseCampLoadChain::RewardWindow(local.tm_hour, local.tm_min);
    BaseCampLoadChain::RequestBlock(*session_, block, session_->LocalSeconds(), window);
    return;
  }
  // While the session is locked the two clan requests are passed over, not waited for, so the rest
  // of the load can still finish.
  const bool locked = session_->IsLock();
  if (user.basic.Profile.ClanID != 0 && !user.joinStatusKnown && !locked) {
    session_->SendRequest(&C2GS::Proxy::RQ_UserClanJoinStatus);
    return;
  }
  // The clan information is asked for only during entry, and only when the stored copy counts as
  // outdated at the current server time.
  if (entering_ && user.clanJoinStatus == 1 && user.IsMyClanInfoDirty(session_->ServerNow()) &&
      !locked) {
    session_->SendRequest(&C2GS::Proxy::RQ_MyClanInfo);
    return;
  }
  if (eventSettings_) {
    RQ_EventSettingInfo();
    return;
  }
  // The flag is cleared before sending, so one return from a battle asks for the notifications
  // once. While the tutorial runs the flag stays set.
  if (prev_.returned && !TutorialHook::IsRunning()) {
    prev_.returned = false;
    RQ_NotifyInfo();
    return;
  }
  UpdateSupplyDepotImg();
  // With nothing to download, this runs UpdateComplete before it returns, so the lines below may
  // execute after the entry panels have opened. It can also set eventBanner, which the reopening
  // check below reads.
  UpdateMyUnit();
  if (auto* right = PanelAs<IPanelRightMenu>(IPanelRightMenu::kTag)) {
    right->UpdateNewUserEvent();
    right->UpdateGrowthFund();
  }
  singleton<CAlramRegisterMgr>::InstancePtr()->SetEnabled(true);
  // A pending attendance board or event banner takes precedence over going back to the last
  // battle's panel.
  if (prev_.reopen && !user.attendanceA && !user.eventBanner) ReopenByLastBattle();
  CChatHelper& chat = *singleton<CChatHelper>::InstancePtr();
  // The load can pass here more than once, so a connection is opened only when there is none.
  if (chat.GetState() == CChatHelper::eDisconnected) {
    engine::platformLog(engine::LogPriority::Info, "CBaseCampScene", "CPanelChat::Connect");
    // The name is a fixed-size array that may be filled without a terminator, so its length is
    // measured within the array's size.
    chat.Connect(session_->UserGuidText(), std::string(user.basic.Profile.Name,
                                                       strnlen(user.basic.Profile.Name,
                                                               sizeof user.basic.Profile.Name)));
  }
}

void CBaseCampScene::RQ_NotifyInfo() { session_->SendRequest(&C2GS::Proxy::RQ_NotifyInfo); }

void CBaseCampScene::RQ_EventSettingInfo() {
  session_->SendRequest(&C2GS::Proxy::RQ_EventSettingInfo);
}

// The crates are children 100 to 105 of building 8. Four ready crates show 100 to 103 and hide the
// other two, and a count above six shows all of them.
void CBaseCampScene::UpdateSupplyDepotImg() {
  const int crates = supply_clock::ReadyCount(
      session_->ServerNow(), User().detail.Clocks[_sUserDetailInfo::kSupplyCollection]);
  if (buildings_[8] == nullptr) return;
  for (int i = 0; i < 6; ++i) {
    if (engine::Node* crate = buildings_[8]->getChildByTag(100 + i)) crate->setVisible(i < crates);
  }
}

// The art of every unit the base camp may show is queued first: the fixed ones, the player's
// cards, friends, recommended users, offers and analysis blueprints. A single update then covers
// them all.
void CBaseCampScene::UpdateMyUnit() {
  CKelmUpdater& updater = *singleton<CKelmUpdater>::InstancePtr();
  for (uint16_t unitType : kFixedUnitArt) AddUnitArt(updater, unitType);
  const CUserInfoMgr& user = User();
  for (unsigned short n = 1; n <= user.GetUnitCardCount(); ++n) {
    if (const _sDBUnitInfo* unit = user.GetUnitDBInfoByIndex(n)) AddUnitArt(updater, unit->SpecID);
  }
  AddUserArt(updater, user.GetFriendInfo());
  AddUserArt(updater, user.GetRecommandUserInfo());
  for (const auto& [guid, offer] : user.GetOfferUserInfo()) AddUnitArt(updater, offer.MainUnit.SpecID);
  for (const _sUserBaseCampInfo::AnalysisSlot& slot : user.baseCamp.Analyses) {
    AddUnitArt(updater, slot.BlueprintUnitID);
  }
  // A positive result for the event folder marks the banner to be shown, and the popup position
  // starts again from the first.
  if (updater.CreateUFL("event", true) > 0) {
    User().eventBanner = true;
    Settings().settings.lastPopupIndex = 0;
    Settings().Save();
  }
  // A result of 0 is taken as nothing to download, so completion is run directly instead of
  // through an update.
  if (updater.CreateUFL(" ", true) == 0) {
    UpdateComplete();
    return;
  }
  if (getChildByTag(kPostBoxTag)) {
    updater.StartUpdate(eUpdateMode_InPlace, this);
  } else {
    updater.StartUpdate(eUpdateMode_Startup, nullptr);
  }
}

void CBaseCampScene::UpdateComplete() {
  // updateScheduled_ keeps the per-frame update from being scheduled again when a later entry
  // completes.
  if (entering_ && !updateScheduled_) {
    scheduleUpdate();
    updateScheduled_ = true;
  }
  // The sheets of the panels and scenes left behind go; the buildings' animations stay.
  singleton<CResourceFileManager>::InstancePtr()->UnLoadUnusedSpriteCache();
  LoadBuildingAnimationSpriteCache();
  CUserInfoMgr& user = User();
  user.CalcPastRecoveryTP();
  user.CalcPastRecoveryCP();
  user.CalcUpgradableStatusUnit();
  user.RefreshUnitCards();
  // The beginner event is marked as seen before the call. When no banner review is due,
  // OpenBeginnerEvent then goes on to the tutorial and not to the event banner.
  if (user.tutorial.States[0] == 0) {
    user.beginnerEventSeen = true;
    OpenBeginnerEvent();
  } else {
    StartTutorialZeroIfEnabled();
  }
  // The kind is reset before the panel opens, so a later completed update does not bring up the
  // operation area again.
  if (prev_.kind == 1) {
    prev_.kind = kNoBattleKind;
    OnNextPVP();
  }
  // UpdateComplete also runs for updates outside the entry, so an entry is counted only while the
  // flag is still set.
  if (entering_) ++entriesLoaded_;
  entering_ = false;
  if (user.tutorial.States[0] == kTutorialFinished) BaseCampEnterFSM();
}

// Each step that opens a panel ends the call, and enterStep_ keeps the place for the next one. A
// step moves on only when its condition is gone, so an attendance flag must be cleared before the
// sequence can pass it. The beginner board comes first, then the regular one, then the stamp
// cards.
void CBaseCampScene::BaseCampEnterFSM() {
  const CUserInfoMgr& user = User();
  if (enterStep_ == 1) {
    if (user.attendanceB) {
      OpenAttendancePanel();
      return;
    }
    enterStep_ = 2;
  }
  if (enterStep_ == 2) {
    if (user.attendanceA) {
      OpenAttendancePanel();
      return;
    }
    enterStep_ = 3;
  }
  // This step repeats until no stamp card is due, so several cards are shown one after another.
  if (enterStep_ == 3) {
    if (const uint16_t stamp = CheckStampEventOpen(1)) {
      OpenStampEvent(stamp);
      return;
    }
    enterStep_ = 4;
  }
  if (!user.beginnerEventSeen && user.detail.NewUserState <= 4) {
    OpenBeginnerEvent();
  } else {
    OpenEventBanner();
  }
}

void CBaseCampScene::OpenAttendancePanel() {
  // A copy is walked from the end because a back click can change stack_. Closing one panel may
  // take others with it, hence the InStack check before each click.
  const auto snapshot = stack_;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    if (InStack(it->get()) && (*it)->getTag() != IPanelAttendance::kTag) (*it)->keyBackClicked();
  }
  auto* panel =
      CPanelRegistry::Instance().CreateAs<IPanelAttendance>(IPanelAttendance::kTag, this);
  if (panel == nullptr) {
    // As if the board had closed: its attendance counts as shown and the entry goes on.
    CUserInfoMgr& user = User();
    // The beginner attendance is served first, as in BaseCampEnterFSM. After it the entry resumes
    // at step 2, where the regular attendance may still be due; after the regular one it resumes
    // at step 3.
    const bool beginner = user.attendanceB;
    (beginner ? user.attendanceB : user.attendanceA) = false;
    ContinueEnterFSM(beginner ? 2 : 3);
    return;
  }
  panel->SetBeginnerAttendance(User().attendanceB);
  // The board takes the place of a return to the last battle, so auto battle ends and the previous
  // battle is dropped before the board is added.
  User().EndAutoBattle();
  ForgetPrevBattle();
  panel->RunAttendanceAni();
  AddPanel(dynamic_cast<CControlLayer*>(panel), IPanelAttendance::kTag);
}

void CBaseCampScene::OpenStampEvent(uint16_t event) {
  auto* panel =
      CPanelRegistry::Instance().CreateAs<IPanelStampEvent>(IPanelStampEvent::kTag, this);
  if (panel == nullptr || !panel->SetStampEvent(event)) {
    // The event's stamp is spent either way, so the sequence looks for the next one.
    User().DeleteViewEventInfo(event);
    // Step 3 searches for stamp events again, so the deletion has to come first. Otherwise the
    // same event would be found and refused over and over.
    ContinueEnterFSM(3);
    return;
  }
  panel->RunItemGetAni();
  AddPanel(dynamic_cast<CControlLayer*>(panel), IPanelStampEvent::kTag);
}

// A card counts when it belongs to this location, the server time lies within its period, both
// ends included, and the user still has a view entry for it. The last match wins, and 0 means
// none.
uint16_t CBaseCampScene::CheckStampEventOpen(uint8_t location) const {
  const CEventInfoMgr& events = *singleton<CEventInfoMgr>::InstancePtr();
  const int64_t now = session_->ServerNow();
  uint16_t found = 0;
  for (unsigned short n = 1; n <= events.GetStampEventCount(); ++n) {
    const _sStampEventInfo* event = events.GetStampEventInfoByLoc(n);
    if (event == nullptr) continue;
    const _sStampEventHeader& header = event->Header;
    if (header.Values[kStampLocationByte] == location &&
        header.Values[kStampKindByte] == kStampCardKind && header.StartTime <= now &&
        now <= header.EndTime && User().GetViewEventInfo(header.EventIndex) != 0) {
      found = header.EventIndex;
    }
  }
  return found;
}

// This is more than a query: when a review is due, the day is stored and saved before true is
// returned. The caller has to act on that result, since the day is then already used.
bool CBaseCampScene::CheckEventBannerReview() {
  const std::tm local = session_->LocalTime();
  CSettingInfoMgr& settings = Settings();
  const std::optional<uint8_t> day = BaseCampLoadChain::EventBannerReviewDay(
      local.tm_mday, local.tm_hour, settings.settings.lastPopupDay);
  if (!day) return false;
  settings.settings.lastPopupDay = *day;
  settings.settings.lastPopupIndex = 0;
  settings.Save();
  return true;
}

void CBaseCampScene::OpenEventBanner() {
  CUserInfoMgr& user = User();
  // The banner may be due because of the review or because UpdateMyUnit set the flag earlier. The
  // flag is cleared before the notice opens, so one request shows it once.
  if (CheckEventBannerReview()) user.eventBanner = true;
  if (!user.eventBanner) return;
  user.EndAutoBattle();
  ForgetPrevBattle();
  user.eventBanner = false;
  singleton<CRuntimeBridge>::InstancePtr()->OpenNaverCafe(
      eNaverCafeTap_Notice, Settings().settings.languageIndex);
}

void CBaseCampScene::OpenBeginnerEvent() {
  CUserInfoMgr& user = User();
  if (CheckEventBannerReview()) {
    // The check has just used up the review day, so the flag records that the banner is still
    // owed. OpenEventBanner can then show it later.
    user.eventBanner = true;
    CPanelBase* panel = CPanelRegistry::Instance().Create(IPanelBeginnerEvent::kKey, this);
    if (panel == nullptr) {
      // As if the pages had closed.
      CallbackMethod(kBeginnerEventClosed, nullptr);
      return;
    }
    // The panel does not belong to the scene until AddPanel, so this reference keeps it alive
    // while the other panels are closed.
    const engine::RefPtr<CPanelBase> keep(panel);
    CloseAllOpenedPanel();
    user.EndAutoBattle();
    ForgetPrevBattle();
    AddPanel(panel, engine::kInvalidTag);
    return;
  }
  if (!user.beginnerEventSeen) {
    OpenEventBanner();
  } else {
    StartTutorialZeroIfEnabled();
  }
}

// ---- Battle-button badges.

namespace {

// The campaign lists of a camp and difficulty, or null.
const _sCampaignListData* CampaignList(int camp, int difficulty) {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit()
      .GetCampaignListData(0, static_cast<uint8_t>(camp), 0, static_cast<uint8_t>(difficulty));
}

const _sCampaign_Data* CampaignRow(uint16_t campaign) {
  const _sCampaign_Node* node =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetCampaignData(campaign);
  return node ? &node->head : nullptr;
}

// The player's clear progress of a campaign; campaigns beyond the record have none.
uint8_t Progress(const CUserInfoMgr& user, uint16_t campaign) {
  return campaign < std::size(user.battleClear.States) ? user.battleClear.States[campaign] : 0;
}

// Progress is compared with the number of missions, so a campaign of 8 missions is cleared at 8. A
// campaign without a data row never counts as cleared.
bool FullyCleared(const CUserInfoMgr& user, uint16_t campaign) {
  const _sCampaign_Data* row = CampaignRow(campaign);
  return row && Progress(user, campaign) >= row->missionCount;
}

}  // namespace

bool CBaseCampScene::IsJointOperationNotify() const {
  const CUserInfoMgr& user = User();
  // The notice needs more than 3600 seconds left in the season. The saturating sum keeps the
  // comparison valid even for times near the type's limit.
  return user.jointOperationRanking.Seasons[1].EntryCount <= 2 &&
         user.jointOperationSeasonEnd > SaturatedSum(session_->ServerNow(), 3600);
}

// Both ends of the period are included. A user without a record has used no tries; with a MaxCount
// of 3, a Count of 2 still passes and 3 does not.
bool CBaseCampScene::IsRunningEventBattle(const _sToolEventInfo& event) const {
  const int64_t now = session_->ServerNow();
  if (event.Location != 4 || event.Kind != 8 || now < event.StartTime || event.EndTime < now) {
    return false;
  }
  const _sUserEventInfo* mine = User().GetMyUserEventInfoByIndex(event.EventIndex);
  return mine == nullptr || mine->Count < event.MaxCount;
}

bool CBaseCampScene::IsEventMissionNotify() const {
  const CEventInfoMgr& events = *singleton<CEventInfoMgr>::InstancePtr();
  for (unsigned short n = 1; n <= events.GetToolEventCount(); ++n) {
    const _sToolEventInfo* event = events.GetToolEventInfoByLoc(n);
    if (event && IsRunningEventBattle(*event)) return true;
  }
  return false;
}

bool CBaseCampScene::IsNewCampaignNotify() const {
  const CUserInfoMgr& user = User();
  const unsigned level = user.basic.Profile.Level;
  for (int camp = 0; camp < 2; ++camp) {
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
      const _sCampaignListData* list = CampaignList(camp, difficulty);
      if (list == nullptr) continue;
      // A list ends at its first 0 or after 32 entries.
      for (int k = 0; k < 32 && list->campaignIds[k] != 0; ++k) {
        const uint16_t campaign = list->campaignIds[k];
        const _sCampaign_Data* row = CampaignRow(campaign);
        if (row == nullptr) continue;
        const uint8_t progress = Progress(user, campaign);
        // The first campaign of the easiest difficulty has no predecessor, so it follows a rule of
        // its own without a level check. It raises the badge while it is unfinished and neither
        // camp's first campaign is past progress 2: 1 here and 0 there does, 3 in either does not.
        if (difficulty == 0 && k == 0) {
          const _sCampaignListData* other = CampaignList(1 - camp, 0);
          const uint8_t otherProgress = other ? Progress(user, other->campaignIds[0]) : 0;
          if (progress < row->missionCount && otherProgress <= 2 && progress <= 2) return true;
          continue;
        }
        // A level that is too low ends the whole list, which relies on the required levels not
        // falling along it.
        if (level < row->requiredLevel) break;
        const _sCampaignListData* easier = difficulty > 0 ? CampaignList(camp, difficulty - 1)
                                                          : nullptr;
        // Campaign k needs the one before it in its own list and the same position in the easier
        // list. At difficulty 1, k = 2 needs k = 1 of difficulty 1 and k = 2 of difficulty 0. A
        // missing easier list counts as not done.
        const bool previousDone = k == 0 || FullyCleared(user, list->campaignIds[k - 1]);
        const bool easierDone =
            difficulty == 0 || (easier && FullyCleared(user, easier->campaignIds[k]));
        if (progress == 0 && previousDone && easierDone) return true;
      }
    }
  }
  return false;
}

// ---- Unit art: the in-place update of the units' art (friend lists, quests, battle starts).

CKelmUpdater& CBaseCampScene::QueueUnitArt(const std::vector<uint16_t>& unitTypes) {
  CKelmUpdater& updater = *singleton<CKelmUpdater>::InstancePtr();
  for (uint16_t type : unitTypes) AddUnitArt(updater, type);
  return updater;
}

// The handler may be null, as when RS_RecruitUnit finds no open shop.
void CBaseCampScene::LoadUnitArt(const std::vector<uint16_t>& unitTypes,
                                 ICallBackHandler* handler) {
  QueueUnitArt(unitTypes).StartUpdate(eUpdateMode_InPlace, handler);
}

// ---- Newly opened campaigns.

int CBaseCampScene::CheckNewCampaignOpen() {
  const CUserInfoMgr& user = User();
  const unsigned level = user.basic.Profile.Level;
  // The list and its index are reset together, because EndOpenNewCampaignAction uses the index to
  // step through the list.
  newCampaigns_.clear();
  newCampaignShown_ = 0;
  for (int camp = 0; camp < 2; ++camp) {
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
      const _sCampaignListData* list = CampaignList(camp, difficulty);
      if (list == nullptr) continue;
      const _sCampaignListData* easier = difficulty > 0 ? CampaignList(camp, difficulty - 1)
                                                        : nullptr;
      for (int k = 0; k < 32 && list->campaignIds[k] != 0; ++k) {
        const uint16_t campaign = list->campaignIds[k];
        const _sCampaign_Data* row = CampaignRow(campaign);
        if (row == nullptr || level < row->requiredLevel) break;
        // The first campaign of a harder difficulty follows the first one of the easier
        // difficulty, not the last. The first of the easiest has no predecessor, so it gets 0 and
        // is never announced.
        const uint16_t before = k > 0 ? list->campaignIds[k - 1]
                                      : (easier ? easier->campaignIds[0] : 0);
        if (Progress(user, campaign) == 0 && before != 0 && FullyCleared(user, before)) {
          newCampaigns_.push_back(campaign);
        }
      }
    }
  }
  // Only the first announcement is started here; each one starts the next when it ends.
  if (!newCampaigns_.empty()) RunOpenNewCampaignAction(newCampaigns_.front());
  return static_cast<int>(newCampaigns_.size());
}

void CBaseCampScene::RunOpenNewCampaignAction(uint16_t campaign) {
  if (campaign == 0) return;
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
      "ui/image/basecamp/ui/main/panel.plist", eSheetSource::Packaged, eSheetKeep::Temporary);
  // The modal covers the scene under kBlockerTag until EndOpenNewCampaignAction removes it.
  CPanelModal* modal = CPanelModal::create(this);
  if (modal == nullptr) return;
  addChild(modal, 1000, kBlockerTag);
  engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, 1280, 720);
  modal->addChild(layer);
  const CDataFileLoader& texts = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
  const _sCampaign_Data* row = CampaignRow(campaign);
  const uint8_t difficulty = row ? row->reserved5[1] : 0;
  const char* format = texts.GetSystemString(11101);
  // Difficulties 0, 1 and 2 use texts 11610 to 11612, and anything higher uses the last. A
  // campaign without a row is treated as difficulty 0.
  const auto difficultyText = static_cast<unsigned short>(11610 + std::min<int>(difficulty, 2));
  const char* difficultyName = texts.GetUIString(difficultyText);
  // The format is downloaded: only its own conversions with these two texts are honoured.
  const std::string text = FormatText(format ? format : "", {texts.GetCampaignName(campaign),
                                                             difficultyName});
  engine::LabelTTF* label = engine::LabelTTF::create(text, "", 32);
  label->setOpacity(0);
  layer->addChild(label, 1, 4);
  // The backdrop starts fading out after 2.2 seconds and the closing call comes at 2.5 seconds,
  // when the whole sequence has run.
  layer->runAction(engine::Sequence::create(
      {engine::FadeTo::create(0.2f, 127), engine::DelayTime::create(2.0f),
       engine::FadeTo::create(0.3f, 0),
       engine::CallFunc::create([this] { EndOpenNewCampaignAction(); })}));
  // The label is gone after 2.1 seconds, just before the backdrop starts to fade, so changes to
  // either sequence have to keep the two in step.
  label->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.4f), engine::FadeTo::create(0.1f, 255),
       engine::DelayTime::create(1.5f), engine::FadeTo::create(0.1f, 0)}));
}

void CBaseCampScene::EndOpenNewCampaignAction() {
  // The old blocker goes first because the next announcement adds its own under the same tag.
  removeChildByTag(kBlockerTag);
  // With three campaigns the index runs through 0, 1 and 2. The third ending raises it to 3, which
  // is past the list, so the list is emptied and the pending check and notice are cleared.
  if (++newCampaignShown_ < newCampaigns_.size()) {
    RunOpenNewCampaignAction(newCampaigns_[newCampaignShown_]);
    return;
  }
  newCampaigns_.clear();
  newCampaignShown_ = 0;
  User().newCampaignCheck = false;
  Settings().transient.campaignCompleteNotice = false;
}
