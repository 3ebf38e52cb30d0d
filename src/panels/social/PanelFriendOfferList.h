#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/social/FriendPanel.h"

// The friend offers the player received: accept (while the player's list has room), decline,
// or see the offering user's representative unit. Back returns to the friend list.
class CPanelFriendOfferList : public CFriendPanel, public IPanelFriendOfferList {
 public:
  static constexpr const char* kLayout = "ui/xml/panelfriendofferlist.xml";
  enum eControl : uint16_t { eDeclineControl = 1, eInfoControl, eAcceptControl, eItemControl };
  enum eTag : int { eListGroup = 1200, eList = 1210 };
  static constexpr unsigned long kAcceptQuestionId = 5, kDeclineQuestionId = 6;

  static CPanelFriendOfferList* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void keyBackClicked() override;
  void CallbackMethod(unsigned long id, void* data) override;

  void OnAccept(engine::Ref* sender);
  void OnDecline(engine::Ref* sender);
  void OnPlayerInfo(engine::Ref*) { OpenSelectedUnitInfo(true); }

  void LoadUserDataFromServer();
  void UpdateOffers() override;
  void FriendAccepted(const _sFriendInfo& friendInfo) override;
  void OfferRefused() override;

  const Rows& OfferRows() const { return rows_; }

 private:
  Rows rows_;
};
