#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/BaseCampReplyPanels.h"
#include "data/records/PostRecords.h"
#include "net/Guid.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"

class CPostBoxMenuItem;

// The mailbox: tab 1 the ordinary posts, tab 2 those from friends, each a row sorted by expiry.
// A post is received one at a time (a unit's art first, a balance that would pass its cap asks
// first) or all at once, one request after each reply, earliest expiry first.
class CPanelPostBox : public CKitPanel, public IPanelPostBox {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpostbox.xml";
  enum eControl : uint16_t { eCloseControl = 1, eTabControl, eReceiveAllControl, eReceiveControl };
  // In the content node: the tab bar (items tagged 1 and 2), the friend tab's badge, the list,
  // and each tab's button group (its receive-all button is child 1).
  enum eTag : int { eContent = 1000, eTabs = 1100, eFriendBadge = 1110, eList = 1200,
                    eFirstButtons = 2000, eSecondButtons = 2100, eReceiveAllButton = 1 };
  static constexpr unsigned long kCapQuestionId = 1;
  static constexpr uint8_t kFriendKind = 2;

  static CPanelPostBox* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  void SetSelectedTab(uint8_t tab);
  void RefreshPostList() override { RefreshPostList(tab_); }
  void RefreshPostList(uint8_t tab);
  void PostReceiveComplete() override;
  void PostReceiveError() override;
  // The player has posts (the negation) in the notices and the top menu's badge.
  void SetIsPostBoxEmpty(bool empty);
  void NotifyFriendPost(bool show);

  void OnClose(engine::Ref* sender);
  void OnTabClicked(engine::Ref* sender);
  void OnPostReceiveAll(engine::Ref* sender);
  // The receive button of a row.
  void OnPostReceive(engine::Ref* sender);
  void keyBackClicked() override { OnClose(nullptr); }
  void CallbackMethod(unsigned long id, void* data) override;

  uint8_t CurrentTab() const { return tab_; }
  bool IsReceivingAll() const { return receivingAll_; }
  // The rows on show, in list order.
  const std::vector<CPostBoxMenuItem*>& Rows() const { return rows_; }

 private:
  struct Selected {
    Net::Guid id;
    _sPostInfo post;
  };
  void Select(const CPostBoxMenuItem& row);
  bool SendOpen();
  void OpenNotice(int systemText, bool formatted = false, int value = 0);
  bool UnitsWouldNotFit(unsigned adding, bool exactFitRefused) const;

  std::vector<CPostBoxMenuItem*> rows_;  // children of the list
  std::optional<Selected> selected_;     // a copy: its row goes with the refresh
  bool receivingAll_ = false;
  uint8_t tab_ = 0;
  CUnitArtGate art_{this};
};
