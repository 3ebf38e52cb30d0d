#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/social/FriendPanel.h"

class CFriendMenuItem;

// The player's friends with their friendship gauges: delete one (six hours after the guard
// time), see one's representative unit, read the friendship help; tabs to the offers and the
// search. The friends come from the player state while it is fresh, else from the server.
class CPanelFriendList : public CFriendPanel, public IPanelFriendList {
 public:
  static constexpr const char* kLayout = "ui/xml/panelfriendlist.xml";
  enum eControl : uint16_t { eOfferListControl = 1, eSearchControl, eItemControl, eDescriptionControl,
                             eDeleteControl, eDetailControl };
  // Below the content node: the tab menu (its item 1 holds the offer badge), the list, the
  // friend count label.
  enum eTag : int { eTabs = 1100, eTabMenu = 1110, eOfferTab = 1, eOfferBadge = 3000, eListGroup = 1200,
                    eList = 1210, eBottom = 1300, eCount = 1310 };
  static constexpr unsigned long kDeleteQuestionId = 7;

  static CPanelFriendList* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  engine::Node* FindChild(int id) override;
  void CallbackMethod(unsigned long id, void* data) override;

  void OnOpenOfferList(engine::Ref*) { SwitchTo(IPanelFriendOfferList::kTag); }
  void OnSearch(engine::Ref*) { SwitchTo(IPanelFriendSearch::kTag); }
  void OnFriendDescription(engine::Ref* sender);
  void OnDeleteFriend(engine::Ref* sender);
  void OnOpenDetailInfo(engine::Ref*) { OpenSelectedUnitInfo(false); }

  void LoadUserDataFromServer();
  void UpdateFriends() override;
  void UpdateList();
  void UpdateBottom();
  void FriendDeleted() override;

  const Rows& FriendRows() const { return rows_; }
  // The friends the signal corps' level allows: 0 for a level the record does not hold.
  static uint8_t FriendLimit();

 private:
  Rows rows_;
};
