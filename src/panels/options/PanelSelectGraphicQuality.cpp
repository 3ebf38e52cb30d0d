/*
 * Lets the player pick one of two graphic qualities, then asks twice before anything is saved. A
 * tap sets chosen_ and opens a confirmation; its OK opens a notice, and the notice's OK saves the
 * quality. CallbackMethod drives these steps, told apart by callback id, and chosen_ carries the
 * pick from one popup to the next. firstStart_ decides the ending: a report to the handler, or a
 * restart at the entry scene. The layout must be built before SetChoiceHandler, which fills in its
 * texts and buttons.
 */
#include "panels/options/PanelSelectGraphicQuality.h"

#include "app/PackagedText.h"
#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "engine/LabelProtocol.h"
#include "engine/MenuItem.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "panels/options/ChoiceSteps.h"
#include "platform/popups/PanelPopupSimple.h"
#include "state/SettingInfoMgr.h"
#include "ui/SceneBase.h"

namespace {

constexpr unsigned short kTitleText = 1100;
constexpr unsigned short kExplanationText = 1101;
constexpr unsigned short kConfirmTitleText = 1102;
constexpr unsigned short kConfirmFormatText = 1103;
// Quality 0 reads text 1104 and quality 1 reads 1105, so the next free number is 1106.
constexpr unsigned short kQualityNameText = 1104;  // + quality
constexpr unsigned short kNoticeTitleText = 1106;
constexpr unsigned short kNoticeMessageText = 1107;

CSettingInfoMgr& Settings() { return *singleton<CSettingInfoMgr>::InstancePtr(); }

// A missing text becomes an empty string, since a std::string must not be built from a null
// pointer.
std::string Text(unsigned short id) {
  const char* text = PackagedTextInSavedLanguage(id);
  return text ? text : "";
}

}  // namespace

CPanelSelectGraphicQuality* CPanelSelectGraphicQuality::create(CSceneBase* scene, unsigned long callbackId,
                                                               ICallBackHandler* handler, bool firstStart) {
  auto* panel = new CPanelSelectGraphicQuality;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, callbackId, handler, firstStart));
}

bool CPanelSelectGraphicQuality::initWithSceneBase(CSceneBase* scene, unsigned long callbackId,
                                                   ICallBackHandler* handler, bool firstStart) {
  if (!CKitPanel::initWithSceneBase(scene)) return false;
  if (!BuildPackagedLayout(this, kLayout)) return false;
  SetChoiceHandler(callbackId, handler, firstStart);
  return true;
}

void CPanelSelectGraphicQuality::HandlerRegisterStep() {
  RegisterHandler(eSelect, engine::menuSelector(&CPanelSelectGraphicQuality::OnSelectGraphicQuality));
  RegisterHandler(eCloseControl, engine::menuSelector(&CPanelSelectGraphicQuality::OnClose));
}

// Also works on a panel that is already built: the mode may change here, so chosen_ is read again
// from the settings and the whole view is set up anew.
void CPanelSelectGraphicQuality::SetChoiceHandler(unsigned long callbackId, ICallBackHandler* handler,
                                                  bool firstStart) {
  callbackId_ = callbackId;
  handler_ = handler;
  firstStart_ = firstStart;
  chosen_ = static_cast<uint8_t>(Settings().settings.graphicQualityIndex);
  InitView();
}

// On the first start no button is shown selected, because the stored index is not yet the player's
// own choice. Labels or a close button that the layout lacks are skipped.
void CPanelSelectGraphicQuality::InitView() {
  for (auto [tag, text] : {std::pair{eTitle, kTitleText}, std::pair{eText, kExplanationText}}) {
    if (auto* label = FindAs<engine::LabelProtocol>(this, {eContent, tag})) label->setString(Text(text));
  }
  if (engine::Node* close = FindByTagPath(this, {eContent, eCloseRow, eClose})) close->setVisible(!firstStart_);
  SelectOnly(Buttons(), Buttons().size());  // none
  if (!firstStart_) SetGraphicQualitySeleted(chosen_);
}

std::vector<engine::MenuItem*> CPanelSelectGraphicQuality::Buttons() {
  return {FindAs<engine::MenuItem>(this, {eContent, eButtons, eFirstButton}),
          FindAs<engine::MenuItem>(this, {eContent, eButtons, eFirstButton + 1})};
}

void CPanelSelectGraphicQuality::SetGraphicQualitySeleted(uint8_t quality) {
  if (chosen_ > 1) return;
  SelectOnly(Buttons(), quality);
}

void CPanelSelectGraphicQuality::OnSelectGraphicQuality(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (!button) return;
  // The button's own tag (21 + quality) or, in a layout that tags it by its place, its place.
  chosen_ = static_cast<uint8_t>(button->getTag() - kFirstButtonTag);
  // Where the sender is the node found at place 1301 + i, i replaces the value taken from the tag.
  // Otherwise the tag decides: 22 - 21 gives quality 1.
  for (int i = 0; i < 2; ++i) {
    if (FindByTagPath(this, {eContent, eButtons, eFirstButton + i}) == button) chosen_ = static_cast<uint8_t>(i);
  }
  // From the options the buttons go back to the saved quality until a change is confirmed, and
  // picking the saved one again opens no popup.
  if (!firstStart_) {
    const auto saved = static_cast<uint8_t>(Settings().settings.graphicQualityIndex);
    SetGraphicQualitySeleted(saved);
    if (chosen_ == saved) return;
  }
  ShowSelectConfirmPopup();
}

void CPanelSelectGraphicQuality::ShowSelectConfirmPopup() {
  // A tag outside the two qualities falls back to 0: tag 30 gives 9, which would otherwise ask for
  // text 1113 as the quality's name.
  if (chosen_ > 1) chosen_ = 0;
  CPanelPopupSimple* popup = AddSimplePopup(GetSceneBase());
  if (!popup) return;
  const std::string message =
      FormatText(Text(kConfirmFormatText).c_str(), {Text(kQualityNameText + chosen_)});
  popup->OpenPopupMessage(CPanelPopupSimple::eBG_Notice, CPanelPopupSimple::eBtn_CancelOk, false,
                          Text(kConfirmTitleText).c_str(), message.c_str(), kConfirmAnswered, this);
}

// Both kinds of popup answer under kNoticeAnswered, so CallbackMethod needs no separate case for
// the way the notice was opened.
void CPanelSelectGraphicQuality::ShowNotice() {
  if (!firstStart_) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, Text(kNoticeTitleText),
              Text(kNoticeMessageText), "", kNoticeAnswered, this);
    return;
  }
  if (CPanelPopupSimple* popup = AddSimplePopup(GetSceneBase())) {
    popup->OpenPopupMessage(CPanelPopupSimple::eBG_Notice, CPanelPopupSimple::eBtn_CancelOk, false,
                            Text(kNoticeTitleText).c_str(), Text(kNoticeMessageText).c_str(),
                            kNoticeAnswered, this);
  }
}

// OK on the confirmation only leads on to the notice; saving waits for the second OK. Cancel on
// the notice goes back to the confirmation from the options, but on the first start it matches no
// branch and the player simply picks again.
void CPanelSelectGraphicQuality::CallbackMethod(unsigned long id, void* data) {
  const int result = PopupResult(data);
  if (id == kConfirmAnswered && result == ePopupResult_OK && chosen_ < 2) {
    ShowNotice();
  } else if (id == kNoticeAnswered && result == ePopupResult_OK && chosen_ < 2) {
    // Stored before the report or the restart, so that whatever runs next finds the new quality in
    // the settings.
    Settings().settings.graphicQualityIndex = chosen_;
    Settings().Save();
    if (firstStart_) {
      // The handler gets a pointer to this local, so it has to read the result before the call
      // returns.
      int reported = result;
      ReportTo(handler_, callbackId_, &reported);
    } else {
      RestartAtEntryScene();
    }
  } else if (id == kNoticeAnswered && result == ePopupResult_Cancel && !firstStart_) {
    ShowSelectConfirmPopup();
  }
}

// Runs after the base class has handled the touch, so the saved quality is what stays highlighted
// however the touch ended.
void CPanelSelectGraphicQuality::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
  CKitPanel::ccTouchEnded(touch, event);
  if (!firstStart_) SetGraphicQualitySeleted(static_cast<uint8_t>(Settings().settings.graphicQualityIndex));
}

// Needs its own check: hiding the close button on the first start does not stop the back key.
void CPanelSelectGraphicQuality::keyBackClicked() {
  if (!firstStart_) Close();
}

void CPanelSelectGraphicQuality::OnClose(engine::Ref*) {
  if (!firstStart_) Close();
}
