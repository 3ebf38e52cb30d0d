#pragma once

#include <cstdint>
#include <map>

#include "app/BaseCampClanPanels.h"
#include "panels/clan/ClanJoinRules.h"
#include "panels/kit/KitPanel.h"

class CClanMenuItem;
class CCScrollMenu;

// A list of clan rows a player without a clan joins from: the selection, the applied row (the
// clan applied to), the join, cancel and creation questions with their answers, and the join
// replies. The clan ranking and the clan search are made of it with their own rules.
class CClanJoinPanel : public CKitPanel, public virtual IPanelClanJoin {
 public:
  static constexpr int kContent = 1000, kListGroup = 1200, kList = 1210, kModeSwitch = 2000;
  static constexpr uint8_t kOwnStatusJoined = 1, kOwnStatusApplied = 2;

  void CallbackMethod(unsigned long id, void* data) override;
  void ClanJoinApplyComplete(uint8_t status) override;
  void ClanJoinCancleComplete() override;

  // Switch child 1 for a member, 0 otherwise, with the join buttons by the pending application.
  void SetPanelMode(uint8_t mode);
  void SetJoinBtnState(bool pending);
  void SetMyClanRank();

  void onItemSelected(engine::Ref* sender);
  void onJoin(engine::Ref* sender);
  void onJoinCancle(engine::Ref* sender);
  void onCreateClan(engine::Ref* sender);
  // The selected clan in detail (400082), over this panel.
  void onInfo(engine::Ref* sender);

  CClanMenuItem* Selected() const { return selected_; }
  CClanMenuItem* Applied() const { return applied_; }
  bool CreateAfterCancel() const { return createAfterCancel_ != 0; }

 protected:
  explicit CClanJoinPanel(const ClanJoinRules& rules) : rules_(rules) {}
  // Base initialisation, the layout, the mode by the own join status and the own rank.
  bool InitJoinPanel(CSceneBase* scene, const char* layout);
  // Empties the list; the selected and applied rows are dropped with it.
  void ClearRows();
  // A row of the clan at the end of the list (null when it cannot be made).
  CClanMenuItem* AddRow(const _sClanMainInfo& clan);
  // The row shows the applied mark, is selected and becomes the selected and the applied row.
  void MarkApplied(CClanMenuItem* row);
  void ScrollToTop();
  void SetApplied(CClanMenuItem* row) { applied_ = row; }
  void ClearSelection() { selected_ = nullptr; }

 private:
  void SendJoin();
  void SendCancel();
  void CreateAfterCancelOrShortage();
  void OpenCreation();
  void OpenCreditShortage();
  void OpenShop();
  // The applied clan's name: the applied row's, else the own clan record's (which holds it).
  std::string AppliedName() const;

  const ClanJoinRules& rules_;
  CCScrollMenu* list_ = nullptr;       // a node of the layout
  CClanMenuItem* selected_ = nullptr;  // rows of the list, not owned
  CClanMenuItem* applied_ = nullptr;
  uint8_t createAfterCancel_ = 0;      // kept while the panel lives
};
