/*
 * Shows one item as a card and reports a single answer to the opener. OpenPopupPanel stores the
 * callback target and fills the layout from the item record and the data tables; both buttons and
 * the back key then meet in Answer, which closes the popup. OpenPopupPanel must run before a
 * button is pressed, as the handler is null until then.
 */
#include "panels/shop/PanelPopupVip.h"

#include "data/CallBackHandler.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "panels/kit/NodeText.h"
#include "panels/shop/ItemTexts.h"
#include "platform/Macro.h"
#include "ui/UIXmlParser.h"
#include "ui/rows/ItemIcon.h"

namespace {

// Picture, name and text lie directly under the card; icon and amount are one level deeper, under
// the picture.
constexpr int kCard = 1, kPicture = 100, kIcon = 101, kAmount = 102, kName = 110, kText = 111;

}  // namespace

CPanelPopup_Vip* CPanelPopup_Vip::create(CSceneBase* scene) {
  auto* popup = new CPanelPopup_Vip;
  return engine::finishCreate(popup, popup->initWithSceneBase(scene));
}

bool CPanelPopup_Vip::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  return CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str());
}

void CPanelPopup_Vip::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopup_Vip::OnOk));
  RegisterHandler(2, engine::menuSelector(&CPanelPopup_Vip::OnCancel));
}

void CPanelPopup_Vip::OpenPopupPanel(const _sItemData& item, unsigned long callbackId, ICallBackHandler* handler) {
  callbackId_ = callbackId;
  handler_ = handler;
  const CDataFileLoader& data = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
  SetFrameAt(this, {kCard, kPicture, kIcon}, ItemIconFrame(item));
  SetLabelAt(this, {kCard, kPicture, kAmount}, ItemAmountText(item));
  // A missing name or description becomes an empty label, since a std::string can't be built from
  // a null pointer.
  const char* name = data.GetItemName(item.id);
  SetLabelAt(this, {kCard, kName}, name ? name : "");
  const char* description = data.GetItemDescription(item.id);
  std::string text = description ? description : "";
  CMacro::XmlStringSymbolCorrect(text);
  SetLabelAt(this, {kCard, kText}, text);
}

void CPanelPopup_Vip::Answer(int result) {
  if (!isVisible()) return;
  // Kept in a member because its address is handed on while the popup closes.
  result_ = result;
  CloseAndReport(handler_, callbackId_, &result_);
}
