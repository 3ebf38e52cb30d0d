#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "engine/EditBox.h"
#include "panels/social/FriendPanel.h"
#include "protocol/ReplyMaps.h"

// Users to offer friendship to: the server's recommended users, or after a name is typed the
// users the server found; select one to see its representative unit or send an offer. Back
// returns to the friend list. The friend tutorial runs through it.
class CPanelFriendSearch : public CFriendPanel, public IPanelFriendSearch, public engine::EditBoxDelegate {
 public:
  static constexpr const char* kLayout = "ui/xml/panelfriendsearch.xml";
  enum eControl : uint16_t { eItemControl = 1, eInfoControl, eOfferControl };
  enum eTag : int { eListGroup = 1200, eNameBox = 1210, eTitle = 1220, eList = 1230 };
  static constexpr unsigned long kOfferQuestionId = 3;
  using Users = protocol::OrderedMap<Net::Guid, _sOtherUserInfo>;

  static CPanelFriendSearch* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void keyBackClicked() override { SwitchTo(IPanelFriendList::kTag); }
  engine::Node* FindChild(int id) override;
  void CallbackMethod(unsigned long id, void* data) override;

  void editBoxReturn(engine::EditBox* box) override;

  void OnSearchItemSelected(engine::Ref* sender);
  void OnOpenInfo(engine::Ref*) { OpenSelectedUnitInfo(false); }
  void OnOffer(engine::Ref* sender);

  void LoadUserDataFromServer();
  void UpdateRecommandUsers() override;
  void UpdateSearchUsers(const Users& users) override;
  void OfferSucceed() override;
  // The rows of the current mode in the list, from the top (the selection dropped).
  void UpdateList();

  // True: the search result is shown; false: the recommended users.
  bool SearchMode() const { return searchMode_; }
  const Rows& ShownRows() const { return searchMode_ ? found_ : recommended_; }

 private:
  void BuildRecommended();
  void BuildFound();

  Rows recommended_;
  Rows found_;
  Users result_;  // the last search result, less the users offered to since
  bool searchMode_ = false;
};
