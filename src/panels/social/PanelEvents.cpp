/*
 * Shows event banners, either as a list of small pictures to pick from or as one large picture
 * with its buttons. CPanelEvent fills its list from the banner manager and tags the buttons with
 * the banner's index, which a tap uses to look the banner up and open a CPanelEventBanner. That
 * panel draws its own copy of the banner with RefreshBanner, which popup mode runs again to put
 * the next banner into the same panel. A popup run moves lastPopupIndex on with every banner
 * drawn, and EndPopupRun saves it and clears the user's eventBanner flag.
 */
#include "panels/social/PanelEvents.h"

#include <algorithm>
#include <cctype>

#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "engine/MenuItemSprite.h"
#include "engine/RefPtr.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "platform/RuntimeBridge.h"
#include "state/EventInfoMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"
#include "ui/UIGenerator.h"
#include "ui/rows/RowParts.h"

namespace {

CSettingInfoMgr& Settings() { return *singleton<CSettingInfoMgr>::InstancePtr(); }
const CEventBannerMgr& Banners() { return *singleton<CEventBannerMgr>::InstancePtr(); }

// The number is padded to two digits: picture 7 loads event/event_07.plist.
void LoadBannerSheet(uint16_t picture) {
  const std::string sheet = FormatText("event/event_%02d.plist", {int(picture)});
  rows::LoadSheets({sheet.c_str()});
}

}  // namespace

CPanelEvent* CPanelEvent::create(CSceneBase* scene) {
  auto* panel = new CPanelEvent;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelEvent::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(128);
  InitEvent();
  return true;
}

void CPanelEvent::HandlerRegisterStep() {
  RegisterHandler(eCloseControl, engine::menuSelector(&CPanelEvent::OnClose));
  RegisterHandler(eOpenControl, engine::menuSelector(&CPanelEvent::OnEventOpen));
}

// Places the banner buttons first, then empty slots. The tap handler comes from GetControlHandler,
// so HandlerRegisterStep must have run before this.
void CPanelEvent::InitEvent() {
  auto* list = FindAs<CCScrollMenu>(this, {eContent, eList});
  if (list == nullptr) return;
  int shown = 0;
  const _tagRGBA white = rows::rgb(255, 255, 255);
  for (const auto& [index, banner] : Banners().GetEventNodes()) {
    LoadBannerSheet(banner.imgindex);
    const std::string frame = FormatText("event_small_%02d", {int(banner.imgindex)});
    if (engine::MenuItemSprite* button = CUIGenerator::CreateButton(list, index, 0, 0, 0, 0, 0.5f, 0.5f, frame.c_str(),
                                                                    this, GetControlHandler(eOpenControl), "", 24, white)) {
      list->addChild(button, 0, index);
      // Counts buttons really made, so a banner whose button could not be created is made up for
      // by an empty slot.
      ++shown;
    }
  }
  rows::LoadSheets({"ui/image/basecamp/ui/main/panel.plist"});
  // Four banners leave two empty slots, eight leave none. A slot has neither target nor handler,
  // so its tag 0 is not taken for a banner index.
  for (; shown < kSlots; ++shown) {
    if (engine::MenuItemSprite* slot = CUIGenerator::CreateButton(list, 0, 0, 0, 0, 0, 0.5f, 0.5f,
                                                                  "image_basecamp_ui_main_panel_event_slot", nullptr,
                                                                  nullptr, "", 24, white)) {
      list->addChild(slot, 0, 0);
    }
  }
  list->setScrollOffset(0);
}

void CPanelEvent::OnEventOpen(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  // The tag is the index given in InitEvent. It is narrowed to uint8_t, so an index must lie
  // within 0 to 255 to find its own banner.
  const _sEventBannerNode* banner = button ? Banners().GetEventNode(static_cast<uint8_t>(button->getTag())) : nullptr;
  CSceneBase* scene = GetSceneBase();
  if (banner == nullptr || scene == nullptr) return;
  if (CPanelEventBanner* shown = CPanelEventBanner::create(scene, *banner, false)) scene->addChild(shown);
}

CPanelEventBanner* CPanelEventBanner::create(CSceneBase* scene, const _sEventBannerNode& banner, bool popup) {
  auto* panel = new CPanelEventBanner;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, banner, popup));
}

bool CPanelEventBanner::initWithSceneBase(CSceneBase* scene, const _sEventBannerNode& banner, bool popup) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(255);
  // RefreshBanner reads both fields, so they are set before it runs.
  banner_ = banner;
  popup_ = popup;
  RefreshBanner();
  return true;
}

void CPanelEventBanner::HandlerRegisterStep() {
  RegisterHandler(eDetailControl, engine::menuSelector(&CPanelEventBanner::OnDetail));
  RegisterHandler(eCloseControl, engine::menuSelector(&CPanelEventBanner::OnClose));
  RegisterHandler(eBattleControl, engine::menuSelector(&CPanelEventBanner::OnBattle));
  RegisterHandler(eShopControl, engine::menuSelector(&CPanelEventBanner::OnShop));
}

// Can run repeatedly on one panel: the old picture and both possible buttons are removed first,
// because the next banner may have the other type or no button at all.
void CPanelEventBanner::RefreshBanner() {
  LoadBannerSheet(banner_.imgindex);
  if (engine::Node* content = getChildByTag(eContent)) {
    content->removeChildByTag(ePicture);
    rows::AddSprite(content, ePicture, FormatText("event_large_%02d.jpg", {int(banner_.imgindex)}).c_str(), {50, 50});
  }
  if (engine::Node* buttons = FindByTagPath(this, {eButtons})) {
    buttons->removeChildByTag(eBattleButton);
    buttons->removeChildByTag(eShopButton);
    rows::LoadSheets({"ui/image/basecamp/ui/main/panel.plist"});
    const _tagRGBA white = rows::rgb(255, 255, 255);
    const engine::Size area = buttons->getContentSize();
    engine::MenuItemSprite* button = nullptr;
    if (banner_.type == 1) {
      button = CUIGenerator::CreateButton(buttons, eBattleButton, 0, 0, 0, 0, 0.5f, 0.5f,
                                          "image_basecamp_ui_main_panel_event_battle", this,
                                          GetControlHandler(eBattleControl), "", 24, white);
      // The button stays visible but cannot be pressed while there is no event battle.
      if (button) button->setEnabled(singleton<CEventInfoMgr>::InstancePtr()->GetNumofEventBattle() > 0);
    } else if (banner_.type == 2) {
      button = CUIGenerator::CreateButton(buttons, eShopButton, 0, 0, 0, 0, 0.5f, 0.5f,
                                          "image_basecamp_ui_main_panel_event_shop", this,
                                          GetControlHandler(eShopControl), "", 24, white);
    }
    if (button) {
      button->setPosition(area.width * 0.77f, area.height * 0.5f);
      // The button is added under its own tag, by which the next refresh finds and removes it.
      buttons->addChild(button, 0, button->getTag());
    }
  }
  if (popup_) {
    ++shown_;
    // The shown banner's own index: the next one due is found above it, so none shows twice.
    Settings().settings.lastPopupIndex = static_cast<uint8_t>(banner_.index);
  }
}

bool CPanelEventBanner::IsOpenableLink(const std::string& link) {
  std::string scheme = link.substr(0, std::min(link.find(':'), link.size()));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return link.find(':') != std::string::npos && (scheme == "http" || scheme == "https");
}

void CPanelEventBanner::OnDetail(engine::Ref*) {
  if (IsOpenableLink(banner_.linkaddress)) singleton<CRuntimeBridge>::InstancePtr()->openURL(banner_.linkaddress);
}

// Runs at every back press in popup mode, even when another banner follows, so the index of the
// banner just seen is on record before the next is drawn.
void CPanelEventBanner::EndPopupRun() {
  singleton<CUserInfoMgr>::InstancePtr()->eventBanner = false;
  Settings().Save();
}

void CPanelEventBanner::OpenInstead(int tag) {
  if (popup_) EndPopupRun();
  CSceneBase* scene = GetSceneBase();
  if (scene) scene->removeChildByTag(kCoveringTag);
  // Holds a reference until the method returns, so that Close cannot destroy the panel while its
  // own method is still running.
  const engine::RefPtr<CPanelBase> keep(this);
  Close();
  OpenRegisteredPanel(scene, tag);
}

void CPanelEventBanner::keyBackClicked() {
  if (popup_) {
    EndPopupRun();
    // After the first banner shown_ is 1, so the presses at 1, 2 and 3 may bring another banner;
    // at 4 the panel closes. It also closes earlier when no further banner is due.
    if (shown_ <= kMoreInARun) {
      if (const _sEventBannerNode* next = Banners().FindCurrentEventNode()) {
        banner_ = *next;
        RefreshBanner();
        return;
      }
    }
  }
  Close();
}
