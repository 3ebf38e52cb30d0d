/*
 * Shows a button for each language and saves the one the player confirms. InitView builds the
 * buttons with the language number as their tag, and OnSelectLanguage reads that tag back into
 * chosen_, which the popups' answers then use. A stored languageIndex of 0 means that no language
 * is set, and this steers the panel: whether it can be closed, which language the confirmation
 * speaks, and whether OK saves at once or first opens a restart notice.
 */
#include "panels/options/PanelSelectLanguage.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/PackagedText.h"
#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "panels/options/ChoiceSteps.h"
#include "platform/popups/PanelPopupSimple.h"
#include "platform/popups/Placement.h"
#include "state/SettingInfoMgr.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"

namespace {

// Looked up in each button's own language, not in the one that is set.
constexpr unsigned short kNameText = 1000;
constexpr unsigned short kConfirmTitleText = 1001;
constexpr unsigned short kConfirmMessageText = 1002;
// These two come from UiText, not from the packaged texts, and are needed only when a language is
// already set.
constexpr int kRestartTitleText = 12811;
constexpr int kRestartMessageText = 12812;
constexpr int kMenuZ = 10;

uint16_t SetLanguage() { return singleton<CSettingInfoMgr>::InstancePtr()->settings.languageIndex; }

engine::Sprite* Frame(const std::string& name) {
  return singleton<CResourceFileManager>::InstancePtr()->GetSprite(name.c_str());
}

}  // namespace

CPanelSelectLanguage* CPanelSelectLanguage::create(CSceneBase* scene, unsigned long callbackId,
                                                   ICallBackHandler* handler) {
  auto* panel = new CPanelSelectLanguage;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, callbackId, handler));
}

bool CPanelSelectLanguage::initWithSceneBase(CSceneBase* scene, unsigned long callbackId,
                                             ICallBackHandler* handler) {
  if (!CKitPanel::initWithSceneBase(scene)) return false;
  if (!BuildPackagedLayout(this, kLayout)) return false;
  callbackId_ = callbackId;
  handler_ = handler;
  // The buttons must exist before UpdateView, which selects one of them.
  InitView();
  UpdateView();
  return true;
}

void CPanelSelectLanguage::HandlerRegisterStep() {
  RegisterHandler(eSelect, engine::menuSelector(&CPanelSelectLanguage::OnSelectLanguage));
  RegisterHandler(eCloseControl, engine::menuSelector(&CPanelSelectLanguage::OnClose));
}

// Changes only who gets the answer. The buttons are left alone, as running InitView again would
// add a second set to the menu.
void CPanelSelectLanguage::SetChoiceHandler(unsigned long callbackId, ICallBackHandler* handler) {
  callbackId_ = callbackId;
  handler_ = handler;
}

CCScrollMenu* CPanelSelectLanguage::Menu() {
  return FindAs<CCScrollMenu>(this, {eContent, eMenu});
}

void CPanelSelectLanguage::InitView() {
  CCScrollMenu* menu = Menu();
  if (!menu) return;
  const uint16_t set = SetLanguage();
  // Before the buttons: the menu lays its items out as they are added, not when told how.
  menu->setAlign(eItemAllign_Horizontal, 5, 1, 1.0f);
  for (uint16_t language : kMenuOrder) {
    engine::Sprite* normal = Frame("internalui_ui_flag_bg_n.png");
    // Without its normal frame a language gets no button at all; a missing flag picture or name
    // only leaves that part of the button out.
    if (!normal) continue;
    auto* button = engine::MenuItemSprite::create(normal, Frame("internalui_ui_flag_bg_s.png"),
                                                  Frame("internalui_ui_flag_bg_d.png"), this,
                                                  GetControlHandler(eSelect));
    char flag[40];
    // Language 2 gives internalui_ui_language_02.png, 29 characters and the terminator. Even a
    // five-digit number would need only 33 of the 40 bytes.
    std::snprintf(flag, sizeof flag, "internalui_ui_language_%02u.png", static_cast<unsigned>(language));
    if (engine::Sprite* picture = Frame(flag)) PlaceInPercent(picture, button, 50, 87, {0.5f, 1}, 0);
    const char* name = PackagedText(language, kNameText);
    auto* label = engine::LabelTTF::create(name ? name : "", "Droid sans", 22,
                                           engine::Size(button->getContentSize().width, 0),
                                           engine::TextHAlignment::Center,
                                           engine::TextVAlignment::Center);
    label->setColor(engine::Color3B{255, 255, 255});
    PlaceInPercent(label, button, 50, 27, {0.5f, 0.5f}, eName);
    // The language in use is greyed and cannot be tapped. On the first start set is 0, which is
    // not in kMenuOrder, so every button stays enabled.
    if (language == set) {
      button->setColor(engine::Color3B{150, 150, 150});
      button->setEnabled(false);
    }
    // The tag is the language number itself; OnSelectLanguage and SetLanguageSeleted both rely on
    // it.
    menu->addChild(button, kMenuZ, language);
  }
}

// On the first start chosen_ becomes 0, so no button is selected and the close button is hidden.
void CPanelSelectLanguage::UpdateView() {
  closable_ = SetLanguage() != 0;
  if (engine::Node* close = FindByTagPath(this, {eContent, eCloseRow, eClose})) close->setVisible(closable_);
  chosen_ = SetLanguage();
  SetLanguageSeleted(chosen_);
}

void CPanelSelectLanguage::SetLanguageSeleted(uint16_t language) {
  CCScrollMenu* menu = Menu();
  if (language == 0 || !menu) return;
  std::vector<engine::MenuItem*> items;
  // Starts one past the last child, which selects nothing if no tag matches. Children that are not
  // menu items are still pushed, as null, so that positions in items match those in the menu. With
  // all five buttons, language 1 is found at position 2.
  size_t chosen = menu->getChildren().size();
  for (engine::Node* child : menu->getChildren()) {
    if (child->getTag() == language) chosen = items.size();
    items.push_back(dynamic_cast<engine::MenuItem*>(child));
  }
  SelectOnly(items, chosen);
}

void CPanelSelectLanguage::OnSelectLanguage(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (!button) return;
  chosen_ = static_cast<uint16_t>(button->getTag());
  SetLanguageSeleted(chosen_);
  ShowSelectConfirmPopup(chosen_);
}

void CPanelSelectLanguage::ShowSelectConfirmPopup(uint16_t language) {
  CPanelPopupSimple* popup = AddSimplePopup(GetSceneBase());
  if (!popup) return;
  // On the first start (or for the same language) the texts speak the language just picked.
  const uint16_t set = SetLanguage();
  // With language 2 set and 4 picked, the texts stay in 2; with none set and 4 picked, they are in
  // 4.
  const uint16_t speaks = set == 0 || set == language ? language : set;
  popup->OpenPopupSelectLanguage(CPanelPopupSimple::eBG_SelectLanguage, CPanelPopupSimple::eBtn_CancelOk,
                                 static_cast<uint8_t>(language), true,
                                 PackagedText(speaks, kConfirmTitleText),
                                 PackagedText(speaks, kConfirmMessageText), kConfirmAnswered, this);
}

// Cancel on the confirmation matches no branch, so nothing is saved. Cancel on the restart notice
// opens the confirmation again for the same pick.
void CPanelSelectLanguage::CallbackMethod(unsigned long id, void* data) {
  const int result = PopupResult(data);
  CSettingInfoMgr* settings = singleton<CSettingInfoMgr>::InstancePtr();
  if (id == kConfirmAnswered && result == ePopupResult_OK && chosen_ != 0) {
    // Still 0 only on the first start: the choice is saved and reported without a restart.
    // Otherwise the setting stays untouched until the notice is accepted.
    if (settings->settings.languageIndex == 0) {
      settings->settings.languageIndex = chosen_;
      settings->Save();
      int reported = result;
      ReportTo(handler_, callbackId_, &reported);
    } else {
      OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kRestartTitleText),
                UiText(kRestartMessageText), "", kNoticeAnswered, this);
    }
  } else if (id == kNoticeAnswered && result == ePopupResult_OK && chosen_ != 0) {
    // Saved before the restart, so that the new entry scene starts with the new language.
    settings->settings.languageIndex = chosen_;
    settings->Save();
    RestartAtEntryScene();
  } else if (id == kNoticeAnswered && result == ePopupResult_Cancel) {
    ShowSelectConfirmPopup(chosen_);
  }
}

// Selects chosen_ again after the base class has handled the touch. This is the last pick, which
// may not be confirmed or saved yet.
void CPanelSelectLanguage::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
  CKitPanel::ccTouchEnded(touch, event);
  SetLanguageSeleted(chosen_);
}

// The back key does nothing while no language is set, so the first choice cannot be skipped with
// it.
void CPanelSelectLanguage::keyBackClicked() {
  if (closable_) Close();
}

void CPanelSelectLanguage::OnClose(engine::Ref*) { Close(); }
