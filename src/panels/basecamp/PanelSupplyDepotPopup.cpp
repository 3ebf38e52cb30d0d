#include "panels/basecamp/PanelSupplyDepotPopup.h"

#include <cstdio>

#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "platform/Macro.h"
#include "state/Macro.h"
#include "ui/UIXmlParser.h"

namespace {
constexpr int kReceivedTitle = 12314;  // UI text
constexpr int kTitle = 100, kText = 200;
constexpr int kIcon = 4001, kCover = 4006, kAmount = 4011;
}  // namespace

CPanelSupplyDepotPopup* CPanelSupplyDepotPopup::create(CSceneBase* scene) {
  auto* panel = new CPanelSupplyDepotPopup;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelSupplyDepotPopup::initWithSceneBase(CSceneBase* scene) {
  if (!CKitPanel::initWithSceneBase(scene)) return false;
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) return false;
  ignoreAnchorPointForPosition(false);
  return true;
}

void CPanelSupplyDepotPopup::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelSupplyDepotPopup::OnOk));
  RegisterHandler(2, engine::menuSelector(&CPanelSupplyDepotPopup::OnCancel));
}

bool CPanelSupplyDepotPopup::SetPopupPanel(uint8_t style) {
  styleNode_ = nullptr;
  for (int tag = 1; tag <= 7; ++tag) {
    engine::Node* node = getChildByTag(tag);
    if (node == nullptr) continue;
    node->setVisible(tag == style);
    if (tag == style) styleNode_ = node;
  }
  style_ = styleNode_ ? style : 0;
  return styleNode_ != nullptr;
}

void CPanelSupplyDepotPopup::OpenSupplyDepotPopup(uint8_t style, const std::string& title, std::string text,
                                                  unsigned long id, ICallBackHandler* handler) {
  if (style != eMessage && style != eMessageCancel) return;
  if (!SetPopupPanel(style)) return;
  handler_ = handler;
  callbackId_ = id;
  SetLabelAt(styleNode_, {kTitle}, title);
  CMacro::XmlStringSymbolCorrect(text);
  SetLabelAt(styleNode_, {kText}, text);
}

void CPanelSupplyDepotPopup::OpenReceiveResPopup(unsigned long id, ICallBackHandler* handler,
                                                 const uint32_t (&kinds)[kSlots], const uint32_t (&gains)[kSlots]) {
  if (!SetPopupPanel(eReceived)) return;
  handler_ = handler;
  callbackId_ = id;
  SetLabelAt(styleNode_, {kTitle}, UiText(kReceivedTitle));
  for (int i = 0; i < kSlots && gains[i] != 0; ++i) {
    if (engine::Node* cover = styleNode_->getChildByTag(kCover + i)) cover->setVisible(false);
    if (i >= 1 && i <= 3) {
      char frame[64];
      std::snprintf(frame, sizeof frame, "image_common_icon_icon_unit_res_%u_%d.png", unsigned(kinds[i]), i - 1);
      SetFrameAt(styleNode_, {kIcon + i}, frame);
    }
    SetLabelAt(styleNode_, {kAmount + i}, std::to_string(gains[i]));
  }
}

void CPanelSupplyDepotPopup::OnOk(engine::Ref*) {
  if (!isVisible()) return;
  result_ = count_;
  CloseAndReport(handler_, callbackId_, &result_);
}

void CPanelSupplyDepotPopup::OnCancel(engine::Ref*) {
  if (!isVisible()) return;
  result_ = 0;
  CloseAndReport(handler_, callbackId_, &result_);
}
