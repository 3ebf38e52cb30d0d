/*
 * Lists the event battles that run now as buttons and leads from a button to that event's
 * missions. On entering, the panel either asks the server for fresh progress or draws the list
 * from the progress already held. The event index travels as the button's tag: MakeEventBattleBtn
 * writes it, and OnEvent reads it back and looks the event up again, so an event that ended while
 * the list was shown opens nothing. A choice and the back key both open the next panel first and
 * close this one after.
 */
#include "panels/battlesel/select/PanelSelectEventBattle.h"

#include <cstdio>
#include <string>

#include "data/Singleton.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "panels/battlesel/select/ButtonDecor.h"
#include "panels/battlesel/select/CampaignWalk.h"
#include "panels/battlesel/select/EventBattles.h"
#include "panels/battlesel/select/SelectionOpeners.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/EventInfoMgr.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"

namespace {

using battle_selection::AddLabel;
using battle_selection::AddSprite;

constexpr int kModeTag = 400013;
constexpr int kTimeCaption = 11660, kTimeLeft = 11661, kClearsCaption = 11662;  // UI texts
constexpr int kNote = 12600;                                                  // system text
constexpr _tagRGBA kGrey{235, 235, 235, 255}, kYellow{255, 247, 21, 255};
constexpr engine::Color3B kRed{239, 19, 19};
const char* const kSheets[] = {"ui/image/basecamp/ui/battlelist/ui.plist",
                               "ui/image/basecamp/ui/battlelist/event.plist"};

// Calls `each` with every running event battle, in position order; stops when it returns false.
template <class Each>
void ForEachRunning(Each each) {
  const CEventInfoMgr& events = *singleton<CEventInfoMgr>::InstancePtr();
  for (unsigned short n = 1; n <= events.GetToolEventCount(); ++n) {
    const _sToolEventInfo* event = events.GetToolEventInfoByLoc(n);
    // Positions count from 1. An empty position or an event that is not running is passed over
    // without ending the walk.
    if (event && event_battles::IsRunning(*event) && !each(*event)) return;
  }
}

}  // namespace

CPanelSelectEventBattle* CPanelSelectEventBattle::create(CSceneBase* scene) {
  auto* panel = new CPanelSelectEventBattle;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelSelectEventBattle::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  return true;
}

void CPanelSelectEventBattle::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelSelectEventBattle::OnEvent));
}

void CPanelSelectEventBattle::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  const int64_t now = ServerNow();
  bool any = false, sent = false;
  ForEachRunning([&](const _sToolEventInfo& event) {
    any = true;
    const _sUserEventInfo* mine =
        singleton<CUserInfoMgr>::InstancePtr()->GetMyUserEventInfoByIndex(event.EventIndex);
    // No record means nothing to refresh. A RefreshTime equal to now counts as due, since only a
    // later one is passed over.
    if (mine == nullptr || mine->RefreshTime > now) return true;
    // Due: the reply rebuilds the list. Under a held lock the event is shown as it stands.
    sent = SendGameRequest(&C2GS::Proxy::RQ_UserEventInfo);
    // The request names no event, so the walk ends once one has gone out. If it was refused, the
    // next due event tries again.
    return !sent;
  });
  // Drawn here only when no reply is on its way to do it. With no event running the list and the
  // note stay as the layout left them.
  if (any && !sent) UpdateEventBattleList();
  battle_selection::SetBattleButtonState(GetSceneBase(), true);
  battle_selection::SetEtcMenu(GetSceneBase(), false);
}

void CPanelSelectEventBattle::keyBackClicked() {
  if (IsClosing() || IsReporting()) return;
  OpenRegisteredPanel(GetSceneBase(), kModeTag);
  Close();
}

void CPanelSelectEventBattle::UpdateEventBattleList() {
  CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
  for (const char* sheet : kSheets) sheets.LoadSpriteCache(sheet, eSheetSource::External, eSheetKeep::Temporary);
  auto* list = FindAs<CCScrollMenu>(this, {1000, 1100});
  if (list != nullptr) {
    // Emptied first, or each rebuild would add a second set of buttons below the old one.
    list->removeAllChildren();
    ForEachRunning([&](const _sToolEventInfo& event) {
      MakeEventBattleBtn(list, event);
      return true;
    });
    if (!list->getChildren().empty()) list->setScrollOffset(-100);
  }
  // Set outside the test above, so the note appears even when the layout has no list.
  SetLabelAt(this, {1000, 1200}, SystemText(kNote));
}

void CPanelSelectEventBattle::MakeEventBattleBtn(engine::Node* list, const _sToolEventInfo& event) {
  // The range is tested before the cast, which would otherwise wrap: 65537 would become 1 and pass
  // as campaign 1. An event without a campaign row gets no button.
  if (event.EventBattle > 0xFFFF || campaign_walk::Row(static_cast<uint16_t>(event.EventBattle)) == nullptr) return;
  engine::MenuItemSprite* button = CUIGenerator::CreateButton(
      list, event.EventIndex, 50, 50, 0, 0, 50, 50, "image_basecamp_ui_battlelist_ui_btn_event_battle_bg", this,
      engine::menuSelector(&CPanelSelectEventBattle::OnEvent), "", 24, battle_selection::kWhite);
  if (button == nullptr) return;
  list->addChild(button);
  char text[64];
  // The campaign id is padded to five digits: 12 gives event_00012.png.
  std::snprintf(text, sizeof text, "image_basecamp_ui_battlelist_event_%05u.png", unsigned(event.EventBattle));
  AddSprite(button, text, 0.5f, 0.554f);
  AddLabel(button, UiText(kTimeCaption), 0.169f, 0.065f, kGrey, 18);
  // Seconds split into days, hours and minutes: 93784 gives 1, 2 and 3, and the last 4 seconds are
  // dropped. At or past the end time no label is added.
  const int64_t left = event.EndTime - ServerNow();
  if (left > 0) {
    AddLabel(button,
             FormatUiText(kTimeLeft, {static_cast<long long>(left / 86400), static_cast<long long>(left / 3600 % 24),
                                      static_cast<long long>(left / 60 % 60)}),
             0.46f, 0.065f, kYellow, 18);
  }
  AddLabel(button, UiText(kClearsCaption), 0.693f, 0.065f, kGrey, 18);
  std::snprintf(text, sizeof text, "%u / %u", unsigned(event_battles::Clears(event)), unsigned(event.MaxCount));
  engine::LabelTTF* count = AddLabel(button, text, 0.89f, 0.065f, kYellow, 18);
  // The button of a used-up event stays enabled and only looks finished; it is OnEvent that turns
  // the tap down.
  if (event_battles::LimitReached(event)) {
    AddSprite(button, "image_basecamp_ui_battlelist_ui_btn_event_battle_complete.png", 0.5f, 0.5f);
    count->setColor(kRed);
  }
}

void CPanelSelectEventBattle::OnEvent(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (button == nullptr || IsClosing()) return;
  const _sToolEventInfo* event = event_battles::RunningByIndex(static_cast<uint16_t>(button->getTag()));
  if (event == nullptr || event_battles::LimitReached(*event)) return;
  OpenRegisteredPanel(GetSceneBase(), kEventMissionTag, {event->EventIndex});
  Close();
}
