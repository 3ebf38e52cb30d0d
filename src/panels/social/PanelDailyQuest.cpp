/*
 * Lists the player's daily quests, shows how many are done and requests the single rewards and the
 * one for completing them all. Each row's tag is its slot in the player's quest array, which is
 * how a press finds its quest. A single reward passes the unit and cap checks and a question
 * before CallbackMethod sends slot_; the total reward is requested straight after its unit check.
 * The two completion methods then update the display. Rows are ordered while the panel is built
 * and are not sorted again afterwards.
 */
#include "panels/social/PanelDailyQuest.h"

#include <string>

#include "app/BaseCampPanels.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "engine/MenuItem.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "panels/social/PanelPopupDailyQuest.h"
#include "panels/social/ResourceCap.h"
#include "panels/social/RewardQuestion.h"
#include "protocol/C2GS.h"
#include "session/ServerSessionFace.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"
#include "ui/rows/DailyQuestMenuItem.h"

namespace {

constexpr int8_t kKindUnit = 16;
constexpr int kNoticeTitle = 2, kDescriptionTitle = 12600, kDoneFormat = 12601;  // UI
constexpr int kNoUnitSlots = 50012, kDescription = 11800;                         // system
constexpr CapQuestionTypes kCapQuestionTypes{0, 1, 0};
constexpr int kPopupZ = 100;
constexpr const char* kDoneBar = "image_basecamp_ui_main_panel_daily_progress_bar_1.png";
constexpr const char* kOpenBar = "image_basecamp_ui_main_panel_daily_progress_bar_2.png";

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

// The quest's record, null for an empty slot or a quest the table lacks.
const _sDailyQuestData* QuestData(uint8_t questId) {
  // Quest ids count from one and table keys from zero: id 1 reads key 0. Id 0 marks an empty slot
  // and must be caught before the subtraction wraps.
  if (questId == 0) return nullptr;
  return static_cast<const _sDailyQuestData*>(Data().GetDataDeposit().GetData(questId - 1u, eDataType_DailyQuest));
}
const _sItemData* RewardOf(uint8_t questId) {
  const _sDailyQuestData* quest = QuestData(questId);
  return quest ? Data().GetItemData(quest->rewardItem) : nullptr;
}

// Climbs from the pressed node to the row that contains it; null when no parent is a row.
CDailyQuestMenuItem* RowOf(engine::Ref* sender) {
  for (auto* node = dynamic_cast<engine::Node*>(sender); node; node = node->getParent()) {
    if (auto* row = dynamic_cast<CDailyQuestMenuItem*>(node)) return row;
  }
  return nullptr;
}

}  // namespace

CPanelDailyQuest* CPanelDailyQuest::create(CSceneBase* scene) {
  auto* panel = new CPanelDailyQuest;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelDailyQuest::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  InitPanel();
  return true;
}

void CPanelDailyQuest::HandlerRegisterStep() {
  RegisterHandler(eCloseControl, engine::menuSelector(&CPanelDailyQuest::OnClose));
  RegisterHandler(eDescriptionControl, engine::menuSelector(&CPanelDailyQuest::OnDailyQuestDescription));
  RegisterHandler(eTotalRewardControl, engine::menuSelector(&CPanelDailyQuest::OnDailyQuestTotalReward));
  RegisterHandler(eOneRewardControl, engine::menuSelector(&CPanelDailyQuest::OnDailyQuestOneReward));
}

void CPanelDailyQuest::OnClose(engine::Ref*) { Close(); }

void CPanelDailyQuest::OpenNotice(int title, int text) {
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(title), SystemText(text), nullptr, 0, nullptr);
}

void CPanelDailyQuest::OnDailyQuestDescription(engine::Ref*) { OpenNotice(kDescriptionTitle, kDescription); }

void CPanelDailyQuest::InitPanel() {
  auto* list = FindAs<CCScrollMenu>(this, {eContent, eList});
  const _sUserDailyQuestInfo& info = User().dailyQuest;
  // Ready to take, in progress, taken: each pass in slot order.
  for (int pass = 0; pass < 3; ++pass) {
    for (uint8_t slot = 0; slot < kSlots; ++slot) {
      const _sUserDailyQuestNode& quest = info.Quests[slot];
      if (quest.QuestID == 0) continue;
      const _sDailyQuestData* data = QuestData(quest.QuestID);
      // A quest without a record is never ready, so it is listed with those in progress unless its
      // reward was already taken.
      const bool ready = data && quest.Progress >= data->goal;
      // The taken flag is tested first, because a rewarded quest normally still has its progress
      // at the goal and would otherwise be listed as ready.
      const int group = quest.Rewarded ? 2 : ready ? 0 : 1;
      if (group != pass) continue;
      CDailyQuestMenuItem* row =
          CDailyQuestMenuItem::create(quest, this, GetControlHandler(eOneRewardControl));
      if (row == nullptr) continue;
      // The tag is the slot, not the place in the list: after grouping, slot 2 may well be shown
      // first.
      row->setTag(slot);
      row->SetIsReceiveReward(quest.Rewarded);
      rows_.push_back(row);
      if (list) list->addChild(row, 0, slot);
    }
  }
  if (list) list->setScrollOffset(0);
  SetDailyQuestProgress();
}

void CPanelDailyQuest::SetDailyQuestProgress() {
  const _sUserDailyQuestInfo& info = User().dailyQuest;
  int done = 0;
  // An empty slot counts as done, so the total can be reached with fewer quests than slots: two
  // empty slots and one taken reward give 3. A quest at its goal counts only once its reward is
  // taken.
  for (const _sUserDailyQuestNode& quest : info.Quests) done += quest.Rewarded || quest.QuestID == 0;
  for (int bar = 0; bar < kSlots; ++bar) {
    SetFrameAt(this, {eContent, eBars, eFirstBar + bar}, bar < done ? kDoneBar : kOpenBar);
  }
  SetLabelAt(this, {eContent, eBars, eDoneLabel}, FormatUiText(kDoneFormat, {done, int(kSlots)}));
  if (engine::Node* allDone = FindByTagPath(this, {eContent, eAllDone})) allDone->setVisible(done == kSlots);
  // The button needs every slot done and the total reward not yet taken.
  SetDailyQuestTotalRewardBtnState(done == kSlots && !info.AllCompleteRewardTaken);
}

void CPanelDailyQuest::SetDailyQuestTotalRewardBtnState(bool enabled) {
  engine::Node* menu = FindByTagPath(this, {eContent, eTotalReward});
  if (menu == nullptr) return;
  for (engine::Node* child : menu->getChildren()) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(child)) item->setEnabled(enabled);
  }
}

void CPanelDailyQuest::OnDailyQuestOneReward(engine::Ref* sender) {
  CDailyQuestMenuItem* row = RowOf(sender);
  // The tag is checked against the slot range before it is used as an index into the quest array.
  if (row == nullptr || row->getTag() < 0 || row->getTag() >= kSlots) return;
  const uint8_t slot = static_cast<uint8_t>(row->getTag());
  const uint8_t questId = User().dailyQuest.Quests[slot].QuestID;
  const _sDailyQuestData* quest = QuestData(questId);
  const _sItemData* item = RewardOf(questId);
  // Without its record or reward item the quest has nothing to take.
  if (quest == nullptr || item == nullptr) return;
  // Kept for later: CallbackMethod sends this slot, and DailyQuestRewardComplete marks the row
  // that carries it.
  slot_ = slot;
  const CUserInfoMgr& user = User();
  // A unit reward needs a free unit slot: 49 cards in 50 slots pass, 50 in 50 bring up the notice
  // and no request is made.
  if (item->kind == kKindUnit && user.GetUnitCardCount() >= user.GetNumofUnitSlot()) {
    return OpenNotice(kNoticeTitle, kNoUnitSlots);
  }
  const eResourceCap cap = CheckResourceAmount(item, user);
  // The cap question and the popup further down share one callback id, so whichever was opened, an
  // answer of 1 sends the same request.
  if (cap != eCap_None) {
    AskBeforeReward(GetSceneBase(), *item, cap, kCapQuestionTypes, kRewardQuestionId, this);
    return;
  }
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_DailyQuest* popup = scene ? CPanelPopup_DailyQuest::create(scene) : nullptr;
  if (popup == nullptr) return;
  popup->OpenReceiveReward(quest->rewardItem, kRewardQuestionId, this);
  scene->addChild(popup, kPopupZ);
}

void CPanelDailyQuest::OnDailyQuestTotalReward(engine::Ref*) {
  const CUserInfoMgr& user = User();
  unsigned units = 0;
  for (CDailyQuestMenuItem* row : rows_) {
    if (row->IsReceived()) continue;
    const _sItemData* item = RewardOf(user.dailyQuest.Quests[row->getTag()].QuestID);
    // A row adds one only when its reward is still to be received and is a unit; a missing item
    // adds nothing.
    units += item && item->kind == kKindUnit;
  }
  // The sum has to stay below the slot count: with 50 slots and 48 cards, one such unit gives 49
  // and passes, two give 50 and are refused.
  if (units != 0 && user.GetNumofUnitSlot() <= user.GetUnitCardCount() + units) {
    return OpenNotice(kNoticeTitle, kNoUnitSlots);
  }
  SendGameRequest(&C2GS::Proxy::RQ_DailyQuestCompleteReward);
}

void CPanelDailyQuest::CallbackMethod(unsigned long id, void* data) {
  if (id == kRewardQuestionId) {
    // An answer other than 1, or none at all, sends nothing.
    if (data && *static_cast<int*>(data) == 1) SendGameRequest(&C2GS::Proxy::RQ_DailyQuestReward, slot_);
  } else if (id == CB_UPDATE_COMPLETE) {
    DailyQuestCompleteRewardComplete();
  }
}

void CPanelDailyQuest::DailyQuestRewardComplete() {
  for (CDailyQuestMenuItem* row : rows_) {
    if (row->getTag() == slot_) row->SetIsReceiveReward(true);
  }
  // The progress is counted from the player state and not from the rows, so the quest must already
  // be marked rewarded there when this method is called.
  SetDailyQuestProgress();
}

void CPanelDailyQuest::DailyQuestCompleteRewardComplete() {
  // completeUnit_ has to be filled in before this runs, since its id is what the recruit popup is
  // given to present.
  const uint64_t id = completeUnit_.UnitDBID;
  auto* popup = dynamic_cast<IPanelRecruitUnitPopup*>(OpenRegisteredPanel(GetSceneBase(), kRecruitUnitPopupTag));
  if (popup) {
    popup->Present({&id, 1}, nullptr);
  } else {
    // The unit is in the player's cards all the same.
    engine::platformLog(engine::LogPriority::Warn, "CPanelDailyQuest", "no recruit result to show the total reward");
  }
  // Switched off directly, without a recount and whether or not the popup opened, so the total
  // reward cannot be requested again from this button.
  SetDailyQuestTotalRewardBtnState(false);
}
