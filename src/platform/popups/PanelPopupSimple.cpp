/*
 * Builds a message box in code from the frames of a packaged sheet. Initialisation creates the
 * backgrounds, both button rows and the close button up front, under tagged containers. Opening
 * stores the callback, selects one background and one row, sets the title and adds the message.
 * The select and open methods reach their nodes by tag through those containers, so the popup must
 * be initialised before it is opened. Presses arrive at OnOk or OnCancel through the registered
 * controls and answer 1 or 2.
 */
#include "platform/popups/PanelPopupSimple.h"

#include <cstdio>
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemSprite.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"
#include "platform/popups/Placement.h"
#include "state/TutorialHook.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"

namespace {

constexpr const char* kSheet = "internalui/ui.plist";
constexpr const char* kNullText = "nullstr";

engine::Sprite* Sprite(const std::string& frame) {
  return singleton<CResourceFileManager>::InstancePtr()->GetSprite(frame.c_str());
}

engine::LayerColor* Transparent(float width, float height) {
  return engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, width, height);
}

// The menus of the popup: no scrolling, the anchor counts, button sound slot 1 silent.
CCScrollMenu* ButtonMenu(float width, float height) {
  CCScrollMenu* menu = CCScrollMenu::create();
  menu->setViewSize(engine::Size(width, height));
  menu->ignoreAnchorPointForPosition(false);
  menu->setScrollingEnabled(false);
  menu->SetBtnSound(1, 0);
  return menu;
}

engine::LabelTTF* Label(const std::string& text, float size, engine::Color3B colour, float width = 0) {
  auto* label = engine::LabelTTF::create(text, "Droid sans", size, engine::Size(width, 0),
                                         engine::TextHAlignment::Center,
                                         engine::TextVAlignment::Center);
  label->setColor(colour);
  return label;
}

}  // namespace

CPanelPopupSimple* CPanelPopupSimple::create(CSceneBase* scene) {
  auto* popup = new CPanelPopupSimple;
  return engine::finishCreate(popup, popup->initWithSceneBase(scene));
}

void CPanelPopupSimple::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopupSimple::OnOk));
  RegisterHandler(2, engine::menuSelector(&CPanelPopupSimple::OnCancel));
}

bool CPanelPopupSimple::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  // 100 of 255 is about 39 percent, so the scene behind shows through.
  setOpacity(100);
  CResourceFileManager* resources = singleton<CResourceFileManager>::InstancePtr();
  // The sheet has to be loaded before the Sprite calls below, which look up its frames by name.
  resources->LoadSpriteCache(kSheet, eSheetSource::Packaged, eSheetKeep::Kept);

  engine::LayerColor* content = Transparent(750, 480);
  if (!content) return false;
  PlaceInPercent(content, this, 50, 50, {0.5f, 0.5f}, eContent);

  engine::LayerColor* backgrounds = Transparent(750, 480);
  PlaceInPercent(backgrounds, content, 50, 50, {0.5f, 0.5f}, eBackgrounds);
  const char* const plates[] = {"internalui_ui_title_notice.png", "internalui_ui_title_alert.png",
                                "internalui_ui_title_select_language.png"};
  // The style value doubles as the child's tag, by which SelectBgStyle later picks it. A
  // background whose frame is missing is skipped, and its tag stays unused.
  for (int style = eBG_Notice; style <= eBG_Plain; ++style) {
    engine::Sprite* background = Sprite(style == eBG_Plain ? "internalui_ui_popup_bg_small_2.png"
                                                           : "internalui_ui_popup_bg_small_1.png");
    if (!background) continue;
    PlaceInPercent(background, backgrounds, 50, 50, {0.5f, 0.5f}, style);
    // The plain background takes no title plate. Those before it index plates by style - 1, so
    // style 1 gets the notice plate.
    if (style == eBG_Plain) continue;
    if (engine::Sprite* plate = Sprite(plates[style - 1])) {
      PlaceInPercent(plate, background, 1, 96, {0, 1}, 0);
    }
  }

  // Without its sheet's frames a button is a plain text, so the popup can still be answered.
  auto button = [this](const std::string& base, uint16_t control,
                       const char* fallback) -> engine::MenuItem* {
    // The normal frame alone decides between sprite and text: "internalui_ui_ok" first looks for
    // "internalui_ui_ok_n.png", and only if that exists are the "_s" and "_d" frames fetched.
    if (engine::Sprite* normal = Sprite(base + "_n.png")) {
      return engine::MenuItemSprite::create(normal, Sprite(base + "_s.png"),
                                            Sprite(base + "_d.png"), this,
                                            GetControlHandler(control));
    }
    return engine::MenuItemFont::create(fallback, this, GetControlHandler(control));
  };
  CCScrollMenu* closeMenu = ButtonMenu(64, 64);
  PlaceInPercent(closeMenu, content, 91.5f, 85.5f, {0.5f, 0.5f}, eCloseMenu);
  // Control 2 is the Cancel handler, so closing the box this way answers 2.
  if (engine::MenuItem* close = button("internalui_ui_popup_close", 2, "X")) {
    PlaceInPercent(close, closeMenu, 50, 50, {0.5f, 0.5f}, eCloseButton);
  }

  PlaceInPercent(Label("", 28, engine::Color3B{255, 237, 137}), content, 50, 78.5f, {0.5f, 0.5f},
                 eTitle);

  engine::LayerColor* rows = Transparent(630, 90);
  PlaceInPercent(rows, content, 50, 11.5f, {0.5f, 0.5f}, eButtonRows);
  struct Button {
    const char* base;
    uint16_t control;
    const char* fallback;
  };
  // A button's place and its control id are separate: in the second row OK comes second and gets
  // tag 2, yet its control is 1, so it answers 1 as in the first row.
  const std::vector<Button> rowButtons[2] = {
      {{"internalui_ui_confirm", 1, "OK"}},
      {{"internalui_ui_cancel", 2, "Cancel"}, {"internalui_ui_ok", 1, "OK"}}};
  for (int row = eBtn_Confirm; row <= eBtn_CancelOk; ++row) {
    CCScrollMenu* menu = ButtonMenu(630, 90);
    const auto& buttons = rowButtons[row - 1];
    menu->setAlign(eItemAllign_Horizontal, static_cast<unsigned>(buttons.size()), 1,
                   row == eBtn_Confirm ? 14.0f : 10.0f);
    int tag = 1;
    for (const Button& spec : buttons) {
      if (engine::MenuItem* item = button(spec.base, spec.control, spec.fallback)) {
        menu->addChild(item, 0, tag);
      }
      // The tag advances even when no item was made, so a tag keeps matching the place in the
      // list.
      ++tag;
    }
    PlaceInPercent(menu, rows, 50, 50, {0.5f, 0.5f}, row);
  }
  return true;
}

// The sound follows the background: 6 for the plain one, 5 for the others.
void CPanelPopupSimple::SelectBgStyle(eBGStyle style) {
  CMacro::SelectComboItem(getChildByTag(eContent)->getChildByTag(eBackgrounds), style);
  singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(style == eBG_Plain ? 6 : 5);
}

void CPanelPopupSimple::SelectBtnStyle(eBtnStyle style) {
  CMacro::SelectComboItem(getChildByTag(eContent)->getChildByTag(eButtonRows), style);
}

void CPanelPopupSimple::SetCloseBtn(bool shown) {
  if (engine::Node* close = getChildByTag(eContent)->getChildByTag(eCloseMenu)->getChildByTag(eCloseButton)) {
    close->setVisible(shown);
  }
}

// The callback is stored first, then come the styles and the title; the message is left to
// AddMessage, which both opening methods call next.
void CPanelPopupSimple::Open(eBGStyle bg, eBtnStyle buttons, bool closeButton, const char* title,
                             unsigned long callbackId, ICallBackHandler* handler) {
  SetAnswer(callbackId, handler);
  SelectBgStyle(bg);
  SelectBtnStyle(buttons);
  SetCloseBtn(closeButton);
  auto* label = dynamic_cast<engine::LabelTTF*>(getChildByTag(eContent)->getChildByTag(eTitle));
  // A null title shows as "nullstr", while an empty one stays empty.
  label->setString(title ? title : kNullText);
}

// Returns the content node so that the language popup can place its card there. The grey value
// fills all three colour channels: 255 is white, 235 slightly darker.
engine::Node* CPanelPopupSimple::AddMessage(const char* text, float yPercent, uint8_t grey) {
  std::string message = text ? text : kNullText;
  // Only a real text has its escapes replaced; the placeholder for null is shown as it is.
  if (text) CMacro::XmlStringSymbolCorrect(message);
  engine::Node* content = getChildByTag(eContent);
  PlaceInPercent(Label(message, 28, engine::Color3B{grey, grey, grey}, 680), content, 50, yPercent,
                 {0.5f, 0.5f}, eMessage);
  return content;
}

void CPanelPopupSimple::OpenPopupMessage(eBGStyle bg, eBtnStyle buttons, bool closeButton,
                                         const char* title, const char* text,
                                         unsigned long callbackId, ICallBackHandler* handler) {
  Open(bg, buttons, closeButton, title, callbackId, handler);
  AddMessage(text, 46.5f, 255);
}

// The message sits at 33 percent instead of the 46.5 of the plain message box, which leaves room
// above it for the flag card at 55.
void CPanelPopupSimple::OpenPopupSelectLanguage(eBGStyle bg, eBtnStyle buttons, uint8_t language,
                                                bool closeButton, const char* title,
                                                const char* text, unsigned long callbackId,
                                                ICallBackHandler* handler) {
  Open(bg, buttons, closeButton, title, callbackId, handler);
  engine::Node* content = AddMessage(text, 33, 235);
  engine::Sprite* card = Sprite("internalui_ui_flag_bg_n.png");
  // The flag and the name are children of the card, so without it the popup remains a message with
  // its buttons.
  if (!card) return;
  PlaceInPercent(card, content, 50, 55, {0.5f, 0.5f}, 0);
  char flag[64];
  // The number is padded to two digits: language 5 gives "internalui_ui_language_05.png". The
  // largest value, 255, still fits the buffer.
  std::snprintf(flag, sizeof flag, "internalui_ui_language_%02u.png", unsigned{language});
  if (engine::Sprite* picture = Sprite(flag)) PlaceInPercent(picture, card, 50, 87, {0.5f, 1}, 0);
  const char* name =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetLanguageString(language, 1000);
  PlaceInPercent(Label(name ? name : "", 22, engine::kWhite, card->getContentSize().width), card, 50,
                 27, {0.5f, 0.5f}, 0);
}

void CPanelPopupSimple::OnOk(engine::Ref*) { Answer(1); }

void CPanelPopupSimple::OnCancel(engine::Ref*) { Answer(2); }

// A running tutorial moves on here, once the enter transition is over, and not already when the
// popup is opened.
void CPanelPopupSimple::onEnterTransitionDidFinish() {
  CPanelBase::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}
