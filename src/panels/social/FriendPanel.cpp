/*
 * Gives the friend panels their common behaviour: a scrolling list with one selected row, message
 * popups, the unit sheet and switching to another panel. InitFriendPanel loads the layout and
 * finds the list that ShowRows later fills. Ask and Notify go through OpenSignalCorps, which keeps
 * one such popup in the scene, and the popup is removed again when the panel that it answers to
 * leaves.
 */
#include "panels/social/FriendPanel.h"

#include "app/BaseCampPanels.h"
#include "data/records/SocialRecords.h"
#include "panels/basecamp/PanelPopupSignalCorps.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "panels/social/FriendRules.h"
#include "platform/PanelRegistry.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"
#include "ui/UISound.h"
#include "ui/rows/OtherUserMenuItem.h"
#include "ui/rows/RowParts.h"

std::string UserName(const _sOtherUserInfo& user) { return rows::FieldText(user.Profile.Name); }

bool CFriendPanel::InitFriendPanel(CSceneBase* scene, const char* layout, std::initializer_list<int> listPath) {
  if (!InitWithLayout(scene, layout)) return false;
  ignoreAnchorPointForPosition(false);
  // The extra row stays hidden while any of the three is open: each switch leaves first.
  SetFullScreen(true);
  SetTouchOnChildrenOnly(true);
  // Searched after the layout is loaded, since the list is part of it. A list that is not found
  // does not fail the init; ShowRows then does nothing.
  list_ = FindAs<CCScrollMenu>(this, listPath);
  return true;
}

void CFriendPanel::OnItemSelected(engine::Ref* sender) {
  // A sender of another type becomes null in the cast. The helper's result replaces the selection,
  // so selected_ must be taken from it.
  selected_ = static_cast<COtherUserMenuItem*>(ToggleSelection(selected_, dynamic_cast<COtherUserMenuItem*>(sender)));
}

// ShowRows does not touch selected_, so dropping the selection is a step of its own.
void CFriendPanel::ClearSelection() {
  if (selected_) selected_->unselected();
  selected_ = nullptr;
}

void CFriendPanel::ShowRows(const Rows& rows, bool keepOffset) {
  if (list_ == nullptr) return;
  // The offset is read before the rows are removed and set again once the new ones are in, when
  // the list has its content back.
  const float offset = keepOffset ? list_->getScrollOffset() : 0;
  list_->removeAllChildren();
  for (const auto& row : rows) list_->addChild(row.get());
  list_->setScrollOffset(offset);
}

void CFriendPanel::onExitTransitionDidStart() {
  CKitPanel::onExitTransitionDidStart();
  CSceneBase* scene = GetSceneBase();
  auto* popup = scene ? dynamic_cast<CPanelPopup_SignalCorps*>(scene->getChildByTag(CPanelPopup_SignalCorps::kTag))
                      : nullptr;
  // Another panel's popup can sit under the same tag, so the handler is compared first. Without
  // the removal the popup could call back a panel that has left.
  if (popup && popup->GetHandler() == this) popup->removeFromParent();
}

CPanelPopup_SignalCorps* CFriendPanel::OpenSignalCorps() {
  CSceneBase* scene = GetSceneBase();
  // The new popup is created before the old one is removed, so a failed creation leaves the old
  // one open.
  CPanelPopup_SignalCorps* popup = scene ? CPanelPopup_SignalCorps::create(scene) : nullptr;
  if (popup == nullptr) return nullptr;
  if (engine::Node* old = scene->getChildByTag(CPanelPopup_SignalCorps::kTag)) old->removeFromParent();
  scene->addChild(popup, 0, CPanelPopup_SignalCorps::kTag);
  return popup;
}

void CFriendPanel::Ask(int style, int buttons, const std::string& title, const std::string& text,
                       const std::string& subtext, unsigned long callbackId) {
  CPanelPopup_SignalCorps* popup = OpenSignalCorps();
  if (popup == nullptr) return;
  // Callback id 0 means that no answer is wanted, so no handler is passed; Notify relies on this.
  ICallBackHandler* handler = callbackId != 0 ? this : nullptr;
  if (subtext.empty()) {
    popup->OpenPopupMessage(style, buttons, title, text, callbackId, handler);
  } else {
    popup->OpenPopupMessage(style, buttons, title, text, subtext, callbackId, handler);
  }
}

void CFriendPanel::Notify(const std::string& title, const std::string& text, const std::string& subtext) {
  Ask(CPanelPopup_SignalCorps::ePopupStyle_Normal, CPanelPopup_SignalCorps::ePopupBtnStyle_One, title, text,
      subtext, 0);
}

void CFriendPanel::OpenSelectedUnitInfo(bool tagged) {
  CSceneBase* scene = GetSceneBase();
  if (selected_ && scene) {
    const _sDBUnitInfo& unit = selected_->GetUserInfo().MainUnit;
    // The sheet is created from the selected user's main unit. With no selection, no scene or no
    // sheet nothing opens, but the sound below still plays.
    if (CPanelBase* sheet = CPanelRegistry::Instance().Create(kUnitInfoTag, scene, {unit.SpecID, unit.Level})) {
      // Tagged puts the sheet under the common unit-info tag, where it can be found again;
      // otherwise it keeps its own.
      scene->addChild(sheet, 0, tagged ? kUnitInfoTag : sheet->getTag());
    }
  }
  PlayUISound(kSoundInfo);
}

void CFriendPanel::SwitchTo(int tag) {
  // The scene is fetched before Close, while the panel still belongs to it.
  CSceneBase* scene = GetSceneBase();
  // Closing may release the last other reference to this panel; this one keeps it alive until the
  // function ends.
  engine::RefPtr<CFriendPanel> keepAlive(this);
  Close();
  OpenRegisteredPanel(scene, tag);
}
