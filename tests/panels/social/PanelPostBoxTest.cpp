/*
 * Drives the post box panel the way a player would: posts go into the player state, the registered
 * panel is opened, and row buttons or the receive-all button are activated. What was sent is read
 * from `proxy.names`, what the player was told from the popup text or the cap question, and what
 * is left from `Rows()` and the post map. The fixture only releases the network lock after a
 * request, so the tests play the server's answers themselves with PostReceiveComplete and
 * PostReceiveError.
 */
#include "panels/social/PanelPostBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SocialFixture.h"
#include "engine/MenuItem.h"
#include "panels/kit/KitPopups.h"
#include "platform/popups/PanelPopupRewardResource.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/PostBoxMenuItem.h"

namespace {

using namespace social_test;

class PanelPostBoxTest : public SocialFixture {
 protected:
  // The layout and texts are in place before Open builds a panel. The assertions compare popups
  // with these strings; 11903 and 11904 keep a %d that the player's own maximum fills.
  PanelPostBoxTest() {
    test_support::writePostBoxLayout(dir);
    SetTexts("ui", {{2, "Notice"}, {525, "VP"}});
    SetTexts("system", {{50012, "No slots"}, {11900, "Failed"}, {11901, "Failed during all"},
                        {11902, "Unit failed"}, {11903, "TP max %d"}, {11904, "CP max %d"}, {13100, "Got %s"}});
  }

  // Post n (its GUID's first byte) of the kind with the item, expiring `expiry` s from now.
  void AddPost(uint8_t n, uint8_t kind, uint16_t item, int64_t expiry) {
    // Works on a copy of the map and sets it back whole, so an n used before overwrites that post
    // instead of adding one.
    CUserInfoMgr::PostMap posts = User().GetPostInfo();
    _sPostInfo& post = posts[GuidOf(n)];
    post.Kind = kind;
    post.ItemID = item;
    // Counted from kNow and not from serverNow, so moving serverNow forward ages posts that are
    // already stored.
    post.ExpiryTime = kNow + expiry;
    User().SetPostInfo(posts);
  }
  CPanelPostBox* Open() {
    auto* box = dynamic_cast<CPanelPostBox*>(OpenRegisteredPanel(layer, IPanelPostBox::kTag));
    // ASSERT_NE needs a void function, so a null is reported here and still returned to the
    // caller.
    EXPECT_NE(box, nullptr);
    return box;
  }
  // The posts listed, by GUID byte, in list order.
  static std::vector<int> Listed(CPanelPostBox* box) {
    std::vector<int> listed;
    for (CPostBoxMenuItem* row : box->Rows()) listed.push_back(row->GetPostID().Data()[0]);
    return listed;
  }
  static void Take(CPostBoxMenuItem* row) {
    // The receive button is the first child of the row's own menu. A failed assertion below ends
    // Take only; the calling test runs on.
    auto* button = dynamic_cast<engine::MenuItem*>(row->GetButtonMenu()->getChildren().front());
    ASSERT_NE(button, nullptr);
    button->activate();
  }
  static void TakeAll(CPanelPostBox* box) {
    // Each tab has its own group of buttons: tab 2 uses the second, the other tab the first.
    const int group = box->CurrentTab() == 2 ? CPanelPostBox::eSecondButtons : CPanelPostBox::eFirstButtons;
    FindAs<engine::MenuItem>(box, {CPanelPostBox::eContent, group, CPanelPostBox::eReceiveAllButton})->activate();
  }
  // Looks for the popup by type among the layer's direct children; null means that no cap question
  // is open.
  CPanelPopup_RewardResource* Question() const {
    for (engine::Node* child : layer->getChildren()) {
      if (auto* popup = dynamic_cast<CPanelPopup_RewardResource*>(child)) return popup;
    }
    return nullptr;
  }
};

TEST_F(PanelPostBoxTest, ExpiredPostsLeaveThePlayerStateOnEitherTab) {
  AddPost(1, 1, eCredit100, -1);
  AddPost(2, 2, eCredit100, -1);
  AddPost(3, 1, eCredit100, 50);
  AddPost(4, 2, eCredit100, 0);  // expiring now: still listed
  CPanelPostBox* box = Open();
  EXPECT_EQ(Listed(box), (std::vector<int>{3}));
  EXPECT_EQ(FindByTagPath(box, {CPanelPostBox::eContent, CPanelPostBox::eList})->getChildrenCount(), 1u);
  // Posts 1 and 2 ran out a second ago. Opening drops both from the state although the first tab
  // lists only kind 1, so 3 and 4 remain.
  EXPECT_EQ(User().GetPostInfo().size(), 2u) << "both expired posts went, the friend's too";
  EXPECT_TRUE(FindByTagPath(box, {CPanelPostBox::eContent, CPanelPostBox::eFriendBadge})->isVisible());
  EXPECT_TRUE(User().notify.Flags[_sNotifyInfo::kPost]);
  FindAs<engine::MenuItem>(box, {CPanelPostBox::eContent, CPanelPostBox::eTabs, 2})->activate();
  EXPECT_EQ(box->CurrentTab(), 2);
  EXPECT_EQ(Listed(box), (std::vector<int>{4}));
  EXPECT_FALSE(FindByTagPath(box, {CPanelPostBox::eContent, CPanelPostBox::eFirstButtons})->isVisible());
  EXPECT_TRUE(FindAs<engine::MenuItem>(box, {CPanelPostBox::eContent, CPanelPostBox::eSecondButtons, 1})->isEnabled());
  serverNow += 1;  // post 4 expires
  // Selecting the tab already shown does nothing, so the test goes to tab 1 and back to have the
  // list built again at the new time.
  box->SetSelectedTab(1);
  box->SetSelectedTab(2);
  EXPECT_EQ(Listed(box), (std::vector<int>{}));
  EXPECT_FALSE(FindAs<engine::MenuItem>(box, {CPanelPostBox::eContent, CPanelPostBox::eSecondButtons, 1})->isEnabled());
  EXPECT_FALSE(FindByTagPath(box, {CPanelPostBox::eContent, CPanelPostBox::eFriendBadge})->isVisible());
  EXPECT_TRUE(proxy.names.empty()) << "an expired post is never sent";
}

TEST_F(PanelPostBoxTest, PressingTheShownTabRebuildsNothing) {
  AddPost(1, 1, eCredit100, 50);
  CPanelPostBox* box = Open();
  const std::vector<CPostBoxMenuItem*> before = box->Rows();
  // With 10 s left this post would come before the first one, so a rebuild would show; comparing
  // the row pointers proves that the old rows stayed.
  AddPost(2, 1, eCredit100, 10);
  box->SetSelectedTab(1);
  EXPECT_EQ(box->Rows(), before);
}

TEST_F(PanelPostBoxTest, UnitSlotsRefuseReceiveAllWhenTheUnitsWouldFillThem) {
  SetUnits(9, 2);  // 9 of 10 slots
  AddPost(1, 1, eUnit, 50);
  CPanelPostBox* box = Open();
  // Receive-all is refused as soon as 9 + 1 reaches the 10 slots, while the single receive further
  // down is refused only above them.
  TakeAll(box);
  EXPECT_EQ(PopupText(), "No slots");
  EXPECT_TRUE(proxy.names.empty());
  ClosePopup();
  // One unit into the last slot: the art first (no updater: at once), then the request.
  Take(box->Rows().front());
  EXPECT_EQ(PopupText(), "(none)");
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"post 1"}));
  SetUnits(10, 2);
  Take(box->Rows().front());
  EXPECT_EQ(PopupText(), "No slots") << "10 + 1 is above 10";
}

TEST_F(PanelPostBoxTest, APostPassingItsCapAsksFirstAndOkSends) {
  // The cap is 60000: 59990 + 10 lands on it and is sent without a question, 59990 + 11 = 60001
  // asks first.
  User().resource.Amounts[_sUserResourceInfo::kVeteranPoints] = 59990;
  AddPost(1, 1, eVp10, 50);
  AddPost(2, 1, eVp11, 60);
  AddPost(3, 1, eUpgrade10, 70);
  // The same cell that eUpgrade10 adds to, kind 2 and grade 3; 59991 + 10 = 60001 is one past the
  // cap.
  User().unitUpgradeResource.Counts[2][3] = 59991;
  CPanelPostBox* box = Open();
  ASSERT_EQ(Listed(box), (std::vector<int>{1, 2, 3}));
  Take(box->Rows()[0]);
  EXPECT_EQ(Question(), nullptr);
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"post 1"}));
  proxy.names.clear();
  size_t sent = 0;
  for (CPostBoxMenuItem* row : {box->Rows()[1], box->Rows()[2]}) {
    Take(row);
    CPanelPopup_RewardResource* question = Question();
    ASSERT_NE(question, nullptr);
    // `sent` is compared before it goes up, so the first pass expects no request and the second
    // only the one from the first OK.
    EXPECT_EQ(proxy.names.size(), sent++) << "nothing before OK";
    question->onOk(nullptr);
    EXPECT_EQ(Question(), nullptr);
  }
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"post 2", "post 3"}));
}

TEST_F(PanelPostBoxTest, ReceiveAllSendsOneRequestAfterEachReplyEarliestFirst) {
  AddPost(1, 1, eCredit100, 300);
  AddPost(2, 1, eVp11, 100);  // receive-all asks no cap question
  AddPost(3, 1, eUnit, 200);  // nor fetches art
  User().resource.Amounts[_sUserResourceInfo::kVeteranPoints] = 59990;
  // No units in ten slots, so the unit of post 3 cannot stop the run.
  SetUnits(0, 2);
  CPanelPostBox* box = Open();
  TakeAll(box);
  EXPECT_TRUE(box->IsReceivingAll());
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"post 2"}));
  // Each completed reply removes its post and sends the next by expiry: 100, 200, 300 s gives
  // posts 2, 3, 1. The third reply finds nothing left and ends the run.
  box->PostReceiveComplete();
  box->PostReceiveComplete();
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"post 2", "post 3", "post 1"}));
  box->PostReceiveComplete();
  EXPECT_FALSE(box->IsReceivingAll());
  EXPECT_TRUE(User().GetPostInfo().empty());
  EXPECT_FALSE(User().notify.Flags[_sNotifyInfo::kPost]);
  EXPECT_EQ(Question(), nullptr);
}

TEST_F(PanelPostBoxTest, ReceiveAllWaitsForTheLockAndCodeEightEndsIt) {
  for (uint8_t n = 1; n <= 3; ++n) AddPost(n, 1, eCredit100, 10 * n);
  CPanelPostBox* box = Open();
  holdLock = true;
  TakeAll(box);
  TakeAll(box);  // the lock is held: nothing
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"post 1"}));
  // Plays the arrival of the reply: the lock has to be free before the panel is told, or its next
  // request could not go out. From here on the fixture releases it again by itself.
  singleton<CNetworkMgr>::InstancePtr()->UnLock();
  holdLock = false;
  box->PostReceiveComplete();
  // The completed reply above sent post 2, so this error answers post 2 and post 3 is never asked
  // for.
  box->PostReceiveError();
  EXPECT_EQ(PopupText(), "Failed during all");
  EXPECT_FALSE(box->IsReceivingAll());
  box->PostReceiveComplete();  // a late reply runs nothing on
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"post 1", "post 2"}));
}

TEST_F(PanelPostBoxTest, ASingleReceiveEndsARunTheServerStoppedSilently) {
  for (uint8_t n = 1; n <= 3; ++n) AddPost(n, 1, eCredit100, 10 * n);
  CPanelPostBox* box = Open();
  TakeAll(box);  // post 1; its error (codes 9, 10) never reaches the panel
  // The lock is free, so the press goes through, and starting a single receive is what ends the
  // stalled run.
  Take(box->Rows()[1]);
  EXPECT_FALSE(box->IsReceivingAll());
  // This reply belongs to post 2, which leaves the list. Post 1 stays because its request was
  // never confirmed, and post 3 is not requested since no run is active.
  box->PostReceiveComplete();
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"post 1", "post 2"}));
  EXPECT_EQ(Listed(box), (std::vector<int>{1, 3}));
}

TEST_F(PanelPostBoxTest, AnErrorNamesTheSelectedPostsKind) {
  User().detail.MaxTacticPoint = 120;
  User().detail.MaxCommandPoint = 80;
  // Free slots let the unit post get as far as its request; otherwise the press would end in "No
  // slots" and the error would have no post to name.
  SetUnits(0, 2);
  const struct {
    uint16_t item;
    const char* text;
  } cases[] = {{eCommandPoints, "CP max 80"}, {eTacticPoints, "TP max 120"}, {eUnit, "Unit failed"},
               {eCredit100, "Failed"}};
  uint8_t n = 0;
  for (const auto& c : cases) {
    AddPost(++n, 1, c.item, 10);
    CPanelPostBox* box = Open();
    // Taking the row makes it the selected post, and the error text is chosen by that post's item.
    Take(box->Rows().front());
    box->PostReceiveError();
    EXPECT_EQ(PopupText(), c.text) << c.item;
    ClosePopup();
    // Panel and posts are cleared so that the next pass has one post, at the front of a new list.
    box->removeFromParent();
    User().SetPostInfo({});
  }
}

}  // namespace
