/*
 * Presents the signal corps' messages as pages inside a shared popup frame. The open methods pass
 * through Open, which keeps the handler, sets the frame, buttons and title, switches the content
 * to one page and hands that page back for its labels and icon. Messages and shortages then play a
 * sound chosen by the style, while the friendship description stays silent.
 */
#include "panels/basecamp/PanelPopupSignalCorps.h"

#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/Macro.h"
#include "state/TutorialHook.h"
#include "ui/UISound.h"

namespace {

// These numbers are both the combo index and the tag of the page in the content. The page with two
// texts is 3, since 2 is the shortage.
constexpr int kPageOne = 1, kPageNotEnough = 2, kPageTwo = 3, kPageFriendship = 4;
constexpr unsigned char kLoudSound = 6, kSound = 5;

std::string Corrected(std::string text) {
  CMacro::XmlStringSymbolCorrect(text);
  return text;
}

}  // namespace

CPanelPopup_SignalCorps* CPanelPopup_SignalCorps::create(CSceneBase* scene) {
  auto* panel = new CPanelPopup_SignalCorps;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

void CPanelPopup_SignalCorps::onEnter() {
  CFramedPopup::onEnter();
  TutorialHook::NextStepIfRunning(1);
}

// Only id 60 is known: it gives the second child of button set 1420, the set with two buttons. The
// size check covers a set with fewer children.
engine::Node* CPanelPopup_SignalCorps::FindChild(int id) {
  engine::Node* set = id == 60 ? FindByTagPath(this, {1000, 1400, 1420}) : nullptr;
  return set && set->getChildren().size() >= 2 ? set->getChildren()[1] : nullptr;
}

// The style is added to 1100, so style 2 picks background 1102. Checking it first keeps a stray
// value from selecting a tag outside the two backgrounds.
void CPanelPopup_SignalCorps::SelectBgStyle(int style) {
  if (style == ePopupStyle_Normal || style == ePopupStyle_Loud) SelectBG(1100 + style);
}

// Button sets lie ten tags apart: style 1 gives 1410 and style 2 gives 1420.
void CPanelPopup_SignalCorps::SelectBtnStyle(int style) {
  if (style == ePopupBtnStyle_One || style == ePopupBtnStyle_Two) SelectBtn(1400 + 10 * style);
}

void CPanelPopup_SignalCorps::PlayFor(int style) { PlayUISound(style == ePopupStyle_Loud ? kLoudSound : kSound); }

// The handler is kept before anything is drawn, so the answer has its target even if the page is
// absent. The result is null when there is no content or it has no child with the page's tag.
engine::Node* CPanelPopup_SignalCorps::Open(int style, int buttons, const std::string& title, int page,
                                            unsigned long id, ICallBackHandler* handler) {
  Keep(id, handler);
  SelectBgStyle(style);
  SelectBtnStyle(buttons);
  SetTitle(Corrected(title));
  page_ = page;
  CMacro::SelectComboItem(Content(), page);
  return Content() ? Content()->getChildByTag(page) : nullptr;
}

void CPanelPopup_SignalCorps::OpenPopupMessage(int style, int buttons, const std::string& title,
                                               const std::string& text, unsigned long id, ICallBackHandler* handler) {
  // Open runs as an argument here, so the page has been selected by the time the label is written.
  SetLabelAt(Open(style, buttons, title, kPageOne, id, handler), {1}, Corrected(text));
  PlayFor(style);
}

void CPanelPopup_SignalCorps::OpenPopupMessage(int style, int buttons, const std::string& title,
                                               const std::string& text, const std::string& subtext, unsigned long id,
                                               ICallBackHandler* handler) {
  engine::Node* page = Open(style, buttons, title, kPageTwo, id, handler);
  SetLabelAt(page, {1}, Corrected(text));
  SetLabelAt(page, {2}, Corrected(subtext));
  PlayFor(style);
}

void CPanelPopup_SignalCorps::OpenPopupNotEnough(int style, int buttons, const std::string& title,
                                                 const std::string& iconFrame, int textId1, int textId2,
                                                 unsigned long id, ICallBackHandler* handler) {
  engine::Node* page = Open(style, buttons, title, kPageNotEnough, id, handler);
  SetLabelAt(page, {1}, Corrected(UiText(textId1)));
  SetLabelAt(page, {2}, Corrected(UiText(textId2)));
  // On this page tag 3 is the icon's sprite, while 1 and 2 are the texts as on the page with two
  // texts.
  SetFrameAt(page, {3}, iconFrame);
  PlayFor(style);
}

// Uses a fixed frame, the normal background with the single button set, so the caller passes
// neither.
void CPanelPopup_SignalCorps::OpenFriendShipDescription(const std::string& title, const std::string& text,
                                                        const std::string& name, unsigned long id,
                                                        ICallBackHandler* handler) {
  engine::Node* page = Open(ePopupStyle_Normal, ePopupBtnStyle_One, title, kPageFriendship, id, handler);
  SetLabelAt(page, {1}, Corrected(text));
  SetLabelAt(page, {2}, Corrected(name));
}

// A press that arrives while the popup is hidden gives no answer.
void CPanelPopup_SignalCorps::OnOk(engine::Ref*) {
  if (isVisible()) Answer(1);
}
