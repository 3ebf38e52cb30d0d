#pragma once

#include <string>
#include <vector>

#include "engine/RefPtr.h"
#include "panels/kit/KitPanel.h"

class CCScrollMenu;
class COtherUserMenuItem;
class CPanelPopup_SignalCorps;
struct _sOtherUserInfo;

// What the three friend panels of the signal corps share: full screen over the map, touches
// only on their own nodes, a row list they keep alive while the list menu shows some of it,
// the selection toggle, the signal corps popup (tag 400047) for their questions and notices,
// the representative unit's stat sheet, and the switch to another friend panel.
class CFriendPanel : public CKitPanel {
 public:
  static constexpr int kContent = 1000;
  static constexpr unsigned char kSoundConfirm = 0, kSoundDelete = 1, kSoundInfo = 4;

  // The toggle (a row that is not a user row leaves no selection).
  void OnItemSelected(engine::Ref* sender);
  COtherUserMenuItem* Selected() const { return selected_; }
  // A question of this panel's still open leaves with it: the popup keeps a plain pointer to
  // the panel it answers.
  void onExitTransitionDidStart() override;

 protected:
  // Base initialisation and the layout; the list menu at its path below the content node.
  bool InitFriendPanel(CSceneBase* scene, const char* layout, std::initializer_list<int> listPath);
  CCScrollMenu* List() const { return list_; }

  using Rows = std::vector<engine::RefPtr<COtherUserMenuItem>>;
  // The rows shown in place of the list menu's, keeping its scroll offset (else at the top).
  void ShowRows(const Rows& rows, bool keepOffset);
  // Unselects the selected row and leaves none.
  void ClearSelection();

  // The signal corps popup on the scene at tag 400047 (an open one replaced); null without
  // a scene or its layout.
  CPanelPopup_SignalCorps* OpenSignalCorps();
  // One text, or with a second one when `subtext` is not empty.
  void Ask(int style, int buttons, const std::string& title, const std::string& text, const std::string& subtext,
           unsigned long callbackId);
  void Notify(const std::string& title, const std::string& text, const std::string& subtext);
  // The selected user's representative unit on the stat sheet (tagged 400027 when asked);
  // the info sound plays in every case.
  void OpenSelectedUnitInfo(bool tagged);
  // Leaves the scene, then opens the friend panel of the tag in this one's place.
  void SwitchTo(int tag);

 private:
  CCScrollMenu* list_ = nullptr;             // a node of the layout
  COtherUserMenuItem* selected_ = nullptr;   // one of the kept rows
};

// The user's name as shown.
std::string UserName(const _sOtherUserInfo& user);
