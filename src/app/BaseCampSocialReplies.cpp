// The social family of the base camp's replies: friends, their offers and the search for
// players, and the rankings of operations.
#include <memory>
#include <vector>

#include "app/BaseCampPanels.h"
#include "app/BaseCampReplies.h"
#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampReplySteps.h"
#include "app/BaseCampScene.h"
#include "session/PanelContracts.h"
#include "state/UserInfoMgr.h"
#include "ui/PanelBase.h"


namespace {

// Most replies go straight to the one panel that shows them and are dropped when it is closed;
// this class stores none of the received data itself. The friend lists take another path: they
// gather the SpecIDs of the main units and request their art with the scene as handler.
class CBaseCampSocialReplies final : public IBaseCampSocialReplies, private CBaseCampReplyFamily {
 public:
  using CBaseCampReplyFamily::CBaseCampReplyFamily;

  void RS_SearchUser(const protocol::OrderedMap<Net::Guid, _sOtherUserInfo>& found) override;
  void RS_FriendOffer() override;
  void RS_FriendOfferAccept(const _sFriendInfo& friendInfo) override;
  void RS_FriendOfferRefuse() override;
  void RS_FriendDelete() override;
  void RS_TopRankerInfo(
      const protocol::OrderedMap<unsigned short, _sUserRankingInfo>& rankers) override;
  void RS_FriendList(const protocol::OrderedMap<Net::Guid, _sFriendInfo>& friends) override;
  void RS_FriendRecommendList(
      const protocol::OrderedMap<Net::Guid, _sFriendInfo>& recommended) override;
  void RS_FriendOfferList() override;
};

}  // namespace

void CBaseCampSocialReplies::RS_SearchUser(
    const protocol::OrderedMap<Net::Guid, _sOtherUserInfo>& found) {
  if (auto* panel = PanelAs<IPanelFriendSearch>(IPanelFriendSearch::kTag)) {
    panel->UpdateSearchUsers(found);
  }
}

void CBaseCampSocialReplies::RS_FriendOffer() {
  if (auto* panel = PanelAs<IPanelFriendSearch>(IPanelFriendSearch::kTag)) panel->OfferSucceed();
}

void CBaseCampSocialReplies::RS_FriendOfferAccept(const _sFriendInfo& friendInfo) {
  // Looked up anew for each reply, since the player can close the panel between request and
  // answer.
  if (auto* panel = PanelAs<IPanelFriendOfferList>(IPanelFriendOfferList::kTag)) {
    panel->FriendAccepted(friendInfo);
  }
}

void CBaseCampSocialReplies::RS_FriendOfferRefuse() {
  if (auto* panel = PanelAs<IPanelFriendOfferList>(IPanelFriendOfferList::kTag)) {
    panel->OfferRefused();
  }
}

void CBaseCampSocialReplies::RS_FriendDelete() {
  if (auto* panel = PanelAs<IPanelFriendList>(IPanelFriendList::kTag)) panel->FriendDeleted();
}

void CBaseCampSocialReplies::RS_TopRankerInfo(
    const protocol::OrderedMap<unsigned short, _sUserRankingInfo>& rankers) {
  // The operation info is a child of the operation area, not of the scene, so it takes two
  // lookups.
  engine::Node* area = Scene().getChildByTag(IPanelOperationArea::kTag);
  engine::Node* info = area ? area->getChildByTag(IPanelOperationInfo::kTag) : nullptr;
  // dynamic_cast of null is null, so this one test covers a missing area, a missing info node and
  // a node of another type.
  if (auto* panel = dynamic_cast<IPanelOperationInfo*>(info)) panel->OpenTopRanker(rankers);
}

void CBaseCampSocialReplies::RS_FriendList(
    const protocol::OrderedMap<Net::Guid, _sFriendInfo>& friends) {
  std::vector<uint16_t> types;
  // One entry per friend, without removing duplicates; an empty list still makes the request.
  for (const auto& [guid, info] : friends) types.push_back(info.User.MainUnit.SpecID);
  LoadUnitArt(types, &Scene());
}

void CBaseCampSocialReplies::RS_FriendRecommendList(
    const protocol::OrderedMap<Net::Guid, _sFriendInfo>& recommended) {
  // Recommended players come in the same map type and need the same art, so a change to
  // RS_FriendList affects both.
  RS_FriendList(recommended);
}

void CBaseCampSocialReplies::RS_FriendOfferList() {
  std::vector<uint16_t> types;
  // This reply has no payload: the offers are read from the user's state, so they must be stored
  // there before it runs.
  for (const auto& [guid, offer] : User().GetOfferUserInfo())
    types.push_back(offer.MainUnit.SpecID);
  LoadUnitArt(types, &Scene());
}

// The caller owns the returned object, which must not be used after the scene is gone.
std::unique_ptr<IBaseCampSocialReplies> MakeBaseCampSocialReplies(CBaseCampScene& scene) {
  return std::make_unique<CBaseCampSocialReplies>(scene);
}
