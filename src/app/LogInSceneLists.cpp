// The login scene's two lists: the account servers and the outside accounts.
#include "app/LogInScene.h"

#include <string>

#include "app/GameTexts.h"
#include "data/Singleton.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "platform/popups/PanelModal.h"
#include "platform/popups/PanelPopup.h"
#include "platform/popups/Placement.h"
#include "state/SettingInfoMgr.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/ServerListMenuItem.h"

namespace {

constexpr const char* kSheet = "internalui/ui.plist";
constexpr int kServerMenuTag = 1;
constexpr int kAccountLayerTag = 2000;
constexpr uint8_t kClosedStatus = 0;
// Such a server accepts only players who already have account information for it; the confirm
// button checks this.
constexpr uint8_t kExistingOnlyStatus = 1;

CSettingInfoMgr& Settings() { return *singleton<CSettingInfoMgr>::InstancePtr(); }

engine::Sprite* Sprite(const std::string& frame) {
  return singleton<CResourceFileManager>::InstancePtr()->GetSprite(frame.c_str());
}

// A button of the sheet's frames base + "_n.png" (normal) and "_s.png" (pressed) in a menu of
// its own; null without its normal frame.
void AddButton(engine::Node* parent, const std::string& base, CControlLayer* target,
               uint16_t control, float xPercent, float yPercent) {
  // Null when the sheet lacks the frame. A missing normal frame drops the whole button, while the
  // pressed frame is passed on unchecked.
  engine::Sprite* normal = Sprite(base + "_n.png");
  if (!normal) return;
  auto* item = engine::MenuItemSprite::create(normal, Sprite(base + "_s.png"), target,
                                              target->GetControlHandler(control));
  CCScrollMenu* menu = CCScrollMenu::create();
  // The view is exactly as large as its single item and scrolling is off, so the menu behaves as a
  // plain button.
  menu->setViewSize(item->getContentSize());
  // With the anchor ignored, the position would set the menu's lower left corner instead of its
  // centre.
  menu->ignoreAnchorPointForPosition(false);
  menu->setScrollingEnabled(false);
  PlaceInPercent(item, menu, 50, 50, {0.5f, 0.5f}, control);
  PlaceInPercent(menu, parent, xPercent, yPercent, {0.5f, 0.5f}, control);
}


}  // namespace

void CLogInScene::MakeServerList() {
  // The sheet must be loaded before the sprites below, which are looked up by frame name.
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(kSheet, eSheetSource::Packaged,
                                                                   eSheetKeep::Temporary);
  CPanelModal* modal = OpenCover(kListZ);
  if (!modal) return;
  engine::Node* frame = Sprite("internalui_ui_popup_bg.png");
  if (frame) {
    PlaceInPercent(frame, modal, 50, 50, {0.5f, 0.5f}, 0);
  } else {
    // Without the background the contents go straight onto the cover, and their percentages then
    // refer to the cover's size.
    frame = modal;
  }
  if (engine::Sprite* title = Sprite("internalui_ui_title_select_server.png")) {
    PlaceInPercent(title, frame, 50, 95, {0.5f, 1}, 0);
  }
  // UIText gives null while a text is missing; the label then gets an empty string.
  auto* caption = engine::LabelTTF::create(UIText(9002) ? UIText(9002) : "", "Droid sans", 22);
  caption->setColor({242, 217, 119});
  PlaceInPercent(caption, frame, 50, 85, {0.5f, 0.5f}, 0);
  AddButton(frame, "internalui_ui_popup_close", this, 1, 95, 95);
  AddButton(frame, "internalui_ui_confirm", this, 9, 50, 6);

  CCScrollMenu* menu = CCScrollMenu::create();
  menu->setViewSize({578, 480});
  menu->ignoreAnchorPointForPosition(false);
  menu->setAlign(eItemAllign_Vertical, 1, 8, 13.0f);
  const uint8_t current = Settings().settings.currentAccountServerIndex;
  for (const _sAccountServerInfo& server : ServerRows()) {
    CServerListMenuItem* row =
        CServerListMenuItem::create(server, this, GetControlHandler(8));
    if (!row) continue;
    // The index doubles as the row's tag. ServerRows has dropped repeated indexes, so
    // OnSelectServer can tell the rows apart by tag.
    menu->addChild(row, 0, server.index);
    if (server.index == current) {
      row->selected();
      // The current server starts as the selection, so confirming without touching a row changes
      // nothing in the settings.
      selection_ = server;
    }
  }
  menu->setScrollOffset(0);
  PlaceInPercent(menu, frame, 50, 45, {0.5f, 0.5f}, kServerMenuTag);
}

void CLogInScene::OnSelectServer(engine::Ref* sender) {
  auto* touched = dynamic_cast<CServerListMenuItem*>(sender);
  if (!touched) return;
  // Touching the selected row again keeps it selected with its own values.
  if (touched->isSelected() && touched->GetIndex() == selection_.index) return;
  // Marked closed until the new values are copied: if the method leaves early below, the confirm
  // button refuses the selection instead of using a half-changed one.
  selection_.status = kClosedStatus;
  engine::Node* menu = touched->getParent();
  if (!menu) return;
  for (engine::Node* child : menu->getChildren()) {
    auto* row = dynamic_cast<CServerListMenuItem*>(child);
    if (!row) continue;
    // The rows act as a radio group: the touched one is selected and every other row in the menu
    // is cleared.
    if (row->getTag() == touched->getTag()) {
      row->selected();
    } else {
      row->unselected();
    }
  }
  selection_.name = touched->GetName();
  selection_.address = touched->GetAddress();
  selection_.index = touched->GetIndex();
  selection_.status = touched->GetStatus();
  selection_.group = touched->GetGroup();
}

// Both refusals leave the list open beneath the notice so that another server can be picked.
// Confirming the server already in use just closes the list.
void CLogInScene::OnSelectAccountServerConfirm(engine::Ref*) {
  CSettingInfoMgr& settings = Settings();
  if (selection_.status == kExistingOnlyStatus && !settings.GetAccountInfo(selection_.index)) {
    OpenPopup(CPanelPopup::ePopupStyle_Notice, kListZ, UIText(9008), UIText(9009), 0, nullptr);
    return;
  }
  if (selection_.status == kClosedStatus) {
    OpenPopup(CPanelPopup::ePopupStyle_Notice, kListZ, UIText(9010), SystemText(100), 0, nullptr);
    return;
  }
  if (selection_.index != settings.settings.currentAccountServerIndex) {
    // A log-in under way is abandoned: from step 9, say, the machine returns to 5, late replies of
    // the old server fail their step check, and Start connects to the new one. Steps below 5 stay,
    // so the terms are not skipped.
    if (step_ > 5) step_ = 5;
    settings.settings.currentAccountServerIndex = selection_.index;
    settings.SetAccountServerInfo(selection_);
    settings.ChangeAccountServerInit();
    settings.Save();
    // Finds the server just saved by its index and puts its name on the scene's label.
    SetServerName();
  }
  removeChildByTag(kListTag);
}

void CLogInScene::OnAnoherAccount(engine::Ref*) {
  CSettingInfoMgr& settings = Settings();
  const bool guestSaved =
      settings.GetLastAccountType() == eGuest &&
      !settings.GetAccountID(settings.settings.currentAccountServerIndex, eGuest).empty();
  // A guest account saved for this server calls for a warning first; only OK there opens the
  // account list, through CallbackMethod.
  if (guestSaved) {
    OpenPopup(CPanelPopup::ePopupStyle_Question, kFrontZ, UIText(2), SystemText(604),
              kGuestWarningAnswered, this);
  } else {
    MakeLoginList();
  }
}

void CLogInScene::MakeLoginList() {
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(kSheet, eSheetSource::Packaged,
                                                                   eSheetKeep::Temporary);
  // Takes the place of a server list or busy cover that is still open, since they share one tag.
  CPanelModal* modal = OpenCover(kListZ);
  if (!modal) return;
  // Black at 230 of 255, about 90% opaque, behind the account buttons.
  engine::LayerColor* layer = engine::LayerColor::create({0, 0, 0, 230}, 404, 292);
  layer->ignoreAnchorPointForPosition(false);
  PlaceInPercent(layer, modal, 50, 33, {0.5f, 0.5f}, kAccountLayerTag);
  auto* caption = engine::LabelTTF::create(UIText(9001) ? UIText(9001) : "", "Droid sans", 24);
  caption->setColor({255, 255, 255});
  PlaceInPercent(caption, layer, 50, 90, {0.5f, 0.5f}, 0);
  CCScrollMenu* menu = CCScrollMenu::create();
  menu->setViewSize({360, 250});
  menu->ignoreAnchorPointForPosition(false);
  menu->setAlign(eItemAllign_Horizontal, 1, 2, 15.0f);
  // Each name yields two frames, such as internalui_ui_facebook_n.png and
  // internalui_ui_facebook_s.png. The number selects the handler, 5 for OnLoginFacebook and 6 for
  // OnLoginGoogle, and is also the item's tag.
  for (const auto& [frame, control] : {std::pair<const char*, uint16_t>{"internalui_ui_facebook", 5},
                                       {"internalui_ui_google", 6}}) {
    engine::Sprite* normal = Sprite(std::string(frame) + "_n.png");
    // A missing normal frame leaves out that button only.
    if (!normal) continue;
    menu->addChild(engine::MenuItemSprite::create(normal, Sprite(std::string(frame) + "_s.png"),
                                                  this, GetControlHandler(control)),
                   0, control);
  }
  PlaceInPercent(menu, layer, 50, 45, {0.5f, 0.5f}, 1);
  // Control 10 is OnClostAnotherAccount, which removes the cover and this whole list with it.
  AddButton(layer, "internalui_ui_popup_close", this, 10, 95, 95);
}
