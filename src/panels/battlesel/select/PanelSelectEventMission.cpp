/*
 * Lists the missions of one event's campaign and takes the chosen one to its briefing in two
 * halves. PrepareBriefing stores the mission and requests the art of its reward units;
 * CallbackMethod opens the briefing once the update is reported complete. Between the two only
 * mission_ and eventIndex_ carry the choice, so both halves look the event up through EventOrBack
 * and give up when it returns null. InitPanel rebuilds the labels and buttons from the same two
 * sources, the event table and the campaign data.
 */
#include "panels/battlesel/select/PanelSelectEventMission.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/CampaignRecords.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/battlesel/select/ButtonDecor.h"
#include "panels/battlesel/select/EventBattles.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "state/EventInfoMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"

namespace {

using battle_selection::AddLabel;
using battle_selection::AddSprite;

constexpr int kNote = 12600;  // system text
constexpr uint8_t kEventMode = 1;
const char* const kSheets[] = {"ui/image/basecamp/ui/battlelist/ui.plist", "ui/image/common/icon/icon.plist"};

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

// Two unsigned values of ten digits and a slash take 21 characters, well inside the buffer.
std::string Printed(const char* format, unsigned a, unsigned b) {
  char text[48];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

CPanelSelectEventMission* CPanelSelectEventMission::create(CSceneBase* scene, uint16_t eventIndex, uint16_t mission) {
  auto* panel = new CPanelSelectEventMission;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, eventIndex, mission));
}

bool CPanelSelectEventMission::initWithSceneBase(CSceneBase* scene, uint16_t eventIndex, uint16_t mission) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  // Must be set before InitPanel, which finds the event by this index.
  eventIndex_ = eventIndex;
  mission_ = mission;
  InitPanel();
  return true;
}

void CPanelSelectEventMission::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelSelectEventMission::OnMission));
}

// Replaces the event and the mission of a panel that already exists and redraws it. When no
// running event uses the campaign the index becomes 0, the value for no event.
void CPanelSelectEventMission::SetMission(uint16_t campaign, uint16_t mission) {
  const _sToolEventInfo* event = event_battles::RunningByCampaign(campaign);
  eventIndex_ = event ? event->EventIndex : 0;
  mission_ = mission;
  InitPanel();
}

void CPanelSelectEventMission::InitPanel() {
  auto* list = FindAs<CCScrollMenu>(this, {1000, 1102});
  // Cleared before the event is looked up, so that an event that has ended leaves an empty list
  // and not buttons of the previous one.
  if (list) list->removeAllChildren();
  const _sToolEventInfo* event = event_battles::RunningByIndex(eventIndex_);
  if (event == nullptr) return;
  const auto campaign = static_cast<uint16_t>(event->EventBattle);
  const char* name = Data().GetCampaignName(campaign);
  SetLabelAt(this, {1000, 1100}, name ? name : "");
  SetLabelAt(this, {1000, 1101}, Printed("%u/%u", event_battles::Clears(*event), event->MaxCount));
  SetLabelAt(this, {2000}, SystemText(kNote));
  // Tested on the full value, because the cast above has already dropped the upper bits. An id
  // beyond 16 bits gives no node and so no mission buttons.
  const _sCampaign_Node* node = event->EventBattle <= 0xFFFF ? Data().GetCampaignData(campaign) : nullptr;
  if (list == nullptr || node == nullptr) return;
  CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
  for (const char* sheet : kSheets) sheets.LoadSpriteCache(sheet, eSheetSource::External, eSheetKeep::Temporary);
  const bool inOrder = event_battles::IsProgressStyle(*event);
  const uint32_t progress = event_battles::Progress(*event);
  for (unsigned m = 1; m <= node->head.missionCount; ++m) {
    const _sMission_Data* mission = node->GetMission(static_cast<uint16_t>(m));
    // A gap in the mission data costs only its own button; the others keep their numbers, since
    // the tag is m and not the place in the list.
    if (mission == nullptr) continue;
    // With missions in order and a progress of 2, missions 1 and 2 get the ready picture and 3 and
    // 4 the new one. Of those two only 3 can be pressed, as the enabling below allows up to
    // progress + 1. Without an order all are ready and enabled.
    const bool ahead = inOrder && m >= progress + 1;
    engine::MenuItemSprite* button = CUIGenerator::CreateButton(
        list, static_cast<int>(m), 50, 50, 0, 0, 50, 50,
        ahead ? "image_basecamp_ui_battlelist_ui_btn_mission_new_event"
              : "image_basecamp_ui_battlelist_ui_btn_mission_ready_event",
        this, engine::menuSelector(&CPanelSelectEventMission::OnMission), "", 24, battle_selection::kWhite);
    if (button == nullptr) continue;
    list->addChild(button);
    AddLabel(button, "# " + std::to_string(m), 0.5f, 0.9f);
    AddLabel(button, std::to_string(mission->tacticPointCost), 0.6f, 0.12f);
    if (engine::Sprite* tp = AddSprite(button, "image_common_icon_icon_tp.png", 0.4f, 0.11f)) {
      // Scales the icon to a width of 40: one 80 wide gets 0.5. The floor of 1 keeps a width of 0
      // from dividing by zero.
      tp->setScale(40.0f / std::max(1.0f, tp->getContentSize().width));
    }
    button->setEnabled(!inOrder || m <= progress + 1);
  }
  list->setScrollOffset(0);
}

void CPanelSelectEventMission::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  // A restart goes straight to the briefing of the stored mission, without a tap, and skips the
  // new campaign check below.
  if (singleton<CSettingInfoMgr>::InstancePtr()->transient.battleRestart) {
    PrepareBriefing(mission_);
    return;
  }
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  auto* camp = dynamic_cast<CBaseCampScene*>(GetSceneBase());
  // The flag survives only in a base camp scene whose check returns something other than 0; in any
  // other case it is cleared.
  if (user.newCampaignCheck && !(camp && camp->CheckNewCampaignOpen() != 0)) user.newCampaignCheck = false;
}

void CPanelSelectEventMission::keyBackClicked() {
  if (IsClosing() || IsReporting()) return;
  OpenRegisteredPanel(GetSceneBase(), kEventBattleTag);
  Close();
}

const _sToolEventInfo* CPanelSelectEventMission::EventOrBack() {
  const _sToolEventInfo* event = event_battles::RunningByIndex(eventIndex_);
  // Treated like an ended event, so callers can cast EventBattle to 16 bits without losing
  // anything.
  if (event && event->EventBattle > 0xFFFF) event = nullptr;  // no campaign has that id
  if (event == nullptr) {
    engine::platformLog(engine::LogPriority::Info, "battlesel", "the event has ended: back to the event list");
    // Does nothing while the panel is already closing or reporting, so the event list is not
    // opened twice. The caller still gets null and must stop.
    keyBackClicked();
  }
  return event;
}

void CPanelSelectEventMission::PrepareBriefing(uint16_t mission) {
  const _sToolEventInfo* event = EventOrBack();
  if (event == nullptr) return;
  // Kept for CallbackMethod, which receives no mission of its own.
  mission_ = mission;
  art_.Request(battle_selection::RewardUnitTypes(
      Data().GetMissionData(static_cast<uint16_t>(event->EventBattle), mission)));
}

void CPanelSelectEventMission::OnMission(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (button == nullptr || IsClosing()) return;
  PrepareBriefing(static_cast<uint16_t>(button->getTag()));
}

void CPanelSelectEventMission::CallbackMethod(unsigned long id, void*) {
  if (id != CB_UPDATE_COMPLETE) return;
  // Looked up afresh, as the event may have ended while the art was being fetched.
  const _sToolEventInfo* event = EventOrBack();
  if (event == nullptr) return;
  // What is left of the limit; the briefing takes it into 1..255.
  const long long left = static_cast<long long>(event->MaxCount) - event_battles::Clears(*event);
  // The values are campaign, mission, mode and clears left. With 5 clears of 3 the signed
  // difference is -2 and goes out as 0; 300 left goes out as 255. Unlike the way back, this does
  // not call Close.
  OpenRegisteredPanel(GetSceneBase(), kBriefingTag,
                      {static_cast<int>(event->EventBattle), mission_, kEventMode,
                       static_cast<int>(std::clamp<long long>(left, 0, 255))});
}
