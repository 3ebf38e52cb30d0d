/*
 * Builds the daily quest reward confirmation from its layout and fills it from the item's table
 * record. The buttons go to handlers inherited from CRewardConfirmPopup; OpenReceiveReward first
 * hands over the callback id and handler, then sets icon, amount and message.
 */
#include "panels/social/PanelPopupDailyQuest.h"

#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "platform/Macro.h"
#include "ui/UIXmlParser.h"

namespace {

constexpr int kRewardMessage = 11802;  // system
constexpr uint32_t kDaySeconds = 86400;
constexpr const char* kIconFormat = "image_basecamp_ui_shop_itemicon_%04d.png";

}  // namespace

CPanelPopup_DailyQuest* CPanelPopup_DailyQuest::create(CSceneBase* scene) {
  auto* popup = new CPanelPopup_DailyQuest;
  return engine::finishCreate(popup, popup->initWithSceneBase(scene));
}

bool CPanelPopup_DailyQuest::initWithSceneBase(CSceneBase* scene) {
  if (!CRewardConfirmPopup::initWithSceneBase(scene)) return false;
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(100);
  return true;
}

void CPanelPopup_DailyQuest::HandlerRegisterStep() {
  RegisterHandler(eCloseControl, engine::menuSelector(&CRewardConfirmPopup::OnClose));
  RegisterHandler(eConfirmControl, engine::menuSelector(&CRewardConfirmPopup::OnConfirm));
}

void CPanelPopup_DailyQuest::OpenReceiveReward(uint16_t itemId, unsigned long callbackId, ICallBackHandler* handler) {
  SetAnswer(callbackId, handler);
  const _sItemData* item = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetItemData(itemId);
  // An id without a record leaves icon, amount and message as they were; the answer target is
  // already set by then.
  if (item == nullptr) return;
  SetFrameAt(this, {eContent, eIcon}, FormatText(kIconFormat, {int(item->icon)}));
  // Kinds 10 and 11 show their duration in place of the amount. The division drops part days:
  // 604800 seconds read 7, 100000 read 1.
  const bool timed = item->kind == 10 || item->kind == 11;
  SetLabelAt(this, {eContent, eAmount}, std::to_string(timed ? item->durationSeconds / kDaySeconds : item->amount));
  SetLabelAt(this, {eContent, eMessage}, SystemText(kRewardMessage));
}
