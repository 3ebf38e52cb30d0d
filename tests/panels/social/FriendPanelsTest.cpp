/*
 * Tests the friend list, the offer list and the user search, together with the popups that ask
 * before something is sent. A row press selects a user, a button opens a question, and OK sends
 * the request, which the fixture's proxy records by name. No server answers: the tests call the
 * panel's reply methods themselves, such as FriendDeleted or OfferRefused, after putting the
 * stored data in the state a reply would find. The panels read friends, offers and recommendations
 * from the shared user state, where the time of storing decides whether they ask the server first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "SocialFixture.h"
#include "app/BaseCampPanels.h"
#include "devserver/NationPanelLayouts.h"
#include "devserver/OrderOfBattleLayout.h"
#include "engine/EditBox.h"
#include "engine/RefPtr.h"
#include "panels/basecamp/PanelPopupSignalCorps.h"
#include "panels/kit/KitPopups.h"
#include "panels/social/PanelFriendList.h"
#include "panels/social/PanelFriendOfferList.h"
#include "panels/social/PanelFriendSearch.h"
#include "ui/UISound.h"
#include "ui/rows/OtherUserMenuItem.h"

namespace {

using namespace social_test;

// Index of the signal corps in baseCamp.Buildings. The level of that building decides the friend
// limit.
constexpr uint8_t kSignalCorps = 4;

// The army family's stat sheet as the registry makes it.
class SheetStandIn : public CPanelBase {
 public:
  static SheetStandIn* create() {
    auto* panel = new SheetStandIn;
    return engine::finishCreate(panel, panel->init());
  }
  void CallbackMethod(unsigned long, void*) override {}
  void HandlerRegisterStep() override {}
};

// The defaults, 10 friends of 30, leave the user room for an offer. SpecID 1 and level 3 are what
// the unit sheet is later asked for, as the arguments {1, 3}.
_sOtherUserInfo UserNamed(const char* name, uint8_t friends = 10, uint8_t limit = 30) {
  _sOtherUserInfo user;
  // At most size - 1 bytes are copied, which leaves the last byte of the field for the terminator.
  std::strncpy(user.Profile.Name, name, sizeof user.Profile.Name - 1);
  user.Profile.FriendCount = friends;
  user.Profile.FriendCapacity = limit;
  user.MainUnit.SpecID = 1;
  user.MainUnit.Level = 3;
  return user;
}
// A guard time of 0 lies far more than six hours back, so a friend made with the default can be
// deleted at once.
_sFriendInfo FriendNamed(const char* name, int64_t guardTime = 0) {
  _sFriendInfo info;
  info.User = UserNamed(name);
  info.DeletionGuardTime = guardTime;
  return info;
}

// Replaces the unit sheet and the sound output with recorders and gives the signal corps a level
// with a known friend limit. Tests read the recorders, the proxy's names and the popups to see
// what a button did.
class FriendPanelsTest : public SocialFixture {
 protected:
  FriendPanelsTest() {
    // The signal corps lets 30 friends in at level 2 (its capacity byte 615 + level).
    singleton<CDataFileMgr>::DestroyInstance();
    // The record edit and the building level set below belong together: level 2 reads byte 615 + 2
    // = 617, where the limit of 30 is written.
    test_support::writeGameDataSet(dir, {}, SocialItems().set(12, 0, 617, uint8_t(30)));
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeFriendLayouts(dir);
    test_support::writeOrderOfBattleArt(dir);
    test_support::writeSignalCorpsPopupLayout(dir);
    SetTexts("ui", {{2, "Notice"}, {11403, "%d/%d"}, {12002, "Recommended"}, {12003, "Found"}, {12007, "Offer"},
                    {12008, "Delete"}, {12010, "Offers"}, {12013, "Decline"}});
    SetTexts("system", {{3208, "Not yet"}, {51000, "Delete?"}, {51001, "Deleted"}, {51002, "Offer?"},
                        {51004, "Accept?"}, {51005, "Accepted"}, {51007, "Refused"}, {51011, "Your list is full"},
                        {51012, "Their list is full"}, {51013, "Already a friend"}, {51021, "Decline?"}});
    User().baseCamp.Buildings[kSignalCorps].Level = 2;
    // The hook holds a pointer to this fixture, so the destructor has to take it away again.
    SetUISoundHook([this](unsigned char n) { sounds.push_back(n); });
    // A unit sheet stand-in records the unit it was asked for.
    CPanelRegistry::Instance().RegisterWithArguments(
        kUnitInfoTag, [this](CSceneBase*, CPanelRegistry::Arguments arguments) -> CPanelBase* {
          // The arguments are copied into a vector so that tests can compare them after the call
          // has ended.
          sheets.push_back(std::vector<int>(arguments.begin(), arguments.end()));
          return SheetStandIn::create();
        });
  }
  // Without this a sound played after the test would write into a destroyed fixture.
  ~FriendPanelsTest() override { SetUISoundHook(nullptr); }

  // A panel of another type or none at all is recorded as a failure and comes back as null, but
  // the test goes on.
  template <class T>
  T* Open(int tag) {
    auto* panel = dynamic_cast<T*>(OpenRegisteredPanel(layer, tag));
    EXPECT_NE(panel, nullptr);
    return panel;
  }
  // Looks at the layer without opening anything. Null means that the tag is free or taken by a
  // panel of another type.
  template <class T>
  T* Shown(int tag) const {
    return dynamic_cast<T*>(layer->getChildByTag(tag));
  }
  // The age in seconds is taken off the time of storing, which is what the panel compares with the
  // server's time.
  void SetFriends(const CUserInfoMgr::FriendMap& friends, int64_t age = 0) {
    User().SetFriendInfo(friends, serverNow - age);
  }
  void SetOffers(const CUserInfoMgr::OtherUserMap& offers) { User().SetOfferUserInfo(offers, serverNow); }
  void SetRecommended(const CUserInfoMgr::FriendMap& users) { User().SetRecommandUserInfo(users, serverNow); }

  // The signal corps popup's title, texts and page, "(none)" without one.
  struct Corps {
    // Page 3 has two texts, a user's name and the message under it, while page 1 is read for a
    // single text. Page 0 stands for no popup.
    std::string title, text, subtext;
    int page = 0;
    bool operator==(const Corps&) const = default;
    // GoogleTest finds this function through the type and prints the texts instead of raw bytes
    // when a comparison fails.
    friend void PrintTo(const Corps& c, std::ostream* os) {
      *os << "{" << c.title << " | " << c.text << " | " << c.subtext << " | page " << c.page << "}";
    }
  };
  Corps SignalCorps() const {
    auto* popup = dynamic_cast<CPanelPopup_SignalCorps*>(layer->getChildByTag(CPanelPopup_SignalCorps::kTag));
    if (popup == nullptr) return {"(none)", "", "", 0};
    // The page number is also the tag of the page's node, so the texts are read from the page that
    // is shown and not from a hidden one.
    const int page = popup->GetPage();
    return {Text(popup, {1000, 1200}), Text(popup, {1000, 1300, page, 1}),
            page == 3 ? Text(popup, {1000, 1300, page, 2}) : "", page};
  }
  // The generic popup's text, "(none)" without one (the signal corps popup shares its tag).
  std::string GenericText() const {
    // The cast is what tells the two popups apart. A lookup by tag alone would take a signal corps
    // popup for a generic one.
    return dynamic_cast<CPanelPopup*>(layer->getChildByTag(CPanelPopup::kTag)) ? PopupText() : "(none)";
  }
  // 1 presses OK and any other number presses cancel. The buttons are called directly with a null
  // sender.
  void AnswerSignalCorps(int answer) {
    auto* popup = dynamic_cast<CPanelPopup_SignalCorps*>(layer->getChildByTag(CPanelPopup_SignalCorps::kTag));
    ASSERT_NE(popup, nullptr);
    if (answer == 1) popup->OnOk(nullptr);
    else popup->OnCancel(nullptr);
  }
  // Selects a row as a tap would. The rows hang under tag 1230 in the search panel, where 1210 is
  // the edit box, and under 1210 in the other two panels.
  static void Press(CFriendPanel* panel, size_t row) {
    ASSERT_NE(panel, nullptr);
    engine::Node* list = FindByTagPath(panel, {1000, 1200, dynamic_cast<CPanelFriendSearch*>(panel) ? 1230 : 1210});
    ASSERT_NE(list, nullptr);
    ASSERT_LT(row, list->getChildren().size());
    panel->OnItemSelected(list->getChildren()[row]);
  }
  // Reads the names in the order of the rows, so a comparison checks the sorting as well as the
  // content.
  static std::vector<std::string> Names(const std::vector<engine::RefPtr<COtherUserMenuItem>>& rows) {
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(row->GetUserInfo().Profile.Name);
    return names;
  }

  // Numbers of the sounds played, in order.
  std::vector<unsigned char> sounds;
  // The arguments of the unit sheets asked for, one entry for each request.
  std::vector<std::vector<int>> sheets;
};

TEST_F(FriendPanelsTest, TheListComesFromAFreshCacheElseFromTheServer) {
  // Friends stored 299 s ago are drawn at once without a request. At 300 s the panel asks the
  // server and shows no rows until the reply.
  const struct {
    int64_t age;
    std::vector<std::string> sent;
    size_t rows;
  } cases[] = {{299, {}, 2}, {300, {"friends"}, 0}};
  for (const auto& c : cases) {
    proxy.names.clear();
    SetFriends({{GuidOf(1), FriendNamed("Ann")}, {GuidOf(2), FriendNamed("Bob")}}, c.age);
    auto* panel = Open<CPanelFriendList>(IPanelFriendList::kTag);
    EXPECT_EQ(proxy.names, c.sent) << c.age;
    EXPECT_EQ(panel->FriendRows().size(), c.rows) << c.age;
    EXPECT_EQ(FindByTagPath(panel, {1000, 1200, 1210})->getChildren().size(), c.rows) << c.age;
    panel->removeFromParent();
  }
  // After the reply the scene's art step redraws the list from the stored friends.
  auto* panel = Open<CPanelFriendList>(IPanelFriendList::kTag);
  // The stored friends are still 300 s old, so the panel opened empty. This call draws them
  // whatever their age.
  panel->UpdateFriends();
  EXPECT_EQ(Names(panel->FriendRows()), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(Text(panel, {1000, 1300, 1310}), "2/30");
}

TEST_F(FriendPanelsTest, TheFriendLimitIsTheSignalCorpsLevelsAndZeroPastTheRecord) {
  // Level 2 reads byte 617, which holds 30, and level 1 reads byte 616, which the fixture leaves
  // unset. Levels 16 and 255 would lead to bytes 631 and 870, and there the limit has to be 0 and
  // not whatever lies at that place.
  const struct {
    uint8_t level;
    std::string shown;
  } cases[] = {{2, "0/30"}, {1, "0/0"}, {0, "0/0"}, {16, "0/0"}, {255, "0/0"}};
  SetFriends({});
  for (const auto& c : cases) {
    User().baseCamp.Buildings[kSignalCorps].Level = c.level;
    auto* panel = Open<CPanelFriendList>(IPanelFriendList::kTag);
    EXPECT_EQ(Text(panel, {1000, 1300, 1310}), c.shown) << int(c.level);
    panel->removeFromParent();
  }
}

TEST_F(FriendPanelsTest, AFriendCanBeDeletedSixHoursAfterTheGuardTime) {
  // At 5 h 59 min, 21540 s, a generic popup refuses. At 21601 s, one second past six hours, the
  // signal corps popup asks. Nothing is sent in either case, because the question is not answered.
  const struct {
    int64_t age;
    Corps question;
    std::string notice;
  } cases[] = {{5 * 3600 + 59 * 60, {"(none)", "", "", 0}, "Not yet"},
               {6 * 3600 + 1, {"Delete", "Ann", "Delete?", 3}, "(none)"}};
  for (const auto& c : cases) {
    SetFriends({{GuidOf(1), FriendNamed("Ann", serverNow - c.age)}});
    auto* panel = Open<CPanelFriendList>(IPanelFriendList::kTag);
    Press(panel, 0);
    panel->OnDeleteFriend(nullptr);
    EXPECT_EQ(SignalCorps(), c.question) << c.age;
    EXPECT_EQ(GenericText(), c.notice) << c.age;
    EXPECT_TRUE(proxy.names.empty());
    ClosePopup();
    panel->removeFromParent();
  }
}

TEST_F(FriendPanelsTest, DeletingTheSelectedFriendLeavesNoSelection) {
  SetFriends({{GuidOf(1), FriendNamed("Ann")}, {GuidOf(2), FriendNamed("Bob")}});
  User().notify.Flags[_sNotifyInfo::kFriendOffer] = true;
  auto* panel = Open<CPanelFriendList>(IPanelFriendList::kTag);
  EXPECT_TRUE(FindByTagPath(panel, {1000, 1100, 1110, 1, 3000})->isVisible()) << "the offer badge";
  // Rows are in GUID order, so row 1 is Bob with GUID 2.
  Press(panel, 1);
  panel->OnDeleteFriend(nullptr);
  AnswerSignalCorps(2);
  EXPECT_TRUE(proxy.names.empty()) << "cancel sends nothing";
  // No row is pressed again, so this also shows that a cancel keeps the selection.
  panel->OnDeleteFriend(nullptr);
  AnswerSignalCorps(1);
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"delete 2"}));
  // Plays the part of the server's reply. The panel takes the name for the notice and the friend
  // to remove from its selection, so the selection may be cleared only after both.
  panel->FriendDeleted();
  EXPECT_EQ(SignalCorps(), (Corps{"Delete", "Bob", "Deleted", 3}));
  EXPECT_EQ(User().GetFriendInfo().count(GuidOf(2)), 0u);
  EXPECT_EQ(panel->Selected(), nullptr);
  EXPECT_EQ(Names(panel->FriendRows()), (std::vector<std::string>{"Ann"}));
  EXPECT_EQ(Text(panel, {1000, 1300, 1310}), "1/30");
  // The notice is taken away so that the page 0 check below shows that no new popup was opened.
  layer->getChildByTag(CPanelPopup_SignalCorps::kTag)->removeFromParent();
  sounds.clear();
  panel->OnDeleteFriend(nullptr);
  EXPECT_EQ(sounds, (std::vector<unsigned char>{1})) << "only the sound without a selection";
  EXPECT_EQ(SignalCorps().page, 0);
}

// The question answers its panel through a plain pointer: it leaves with the panel, while a
// notice answering no one stays.
TEST_F(FriendPanelsTest, AQuestionLeavesWithItsPanelAndANoticeStays) {
  SetFriends({{GuidOf(1), FriendNamed("Ann")}});
  auto* panel = Open<CPanelFriendList>(IPanelFriendList::kTag);
  Press(panel, 0);
  panel->OnDeleteFriend(nullptr);
  ASSERT_EQ(SignalCorps().page, 3);
  // The question is still open here. If it outlived the panel, a press on OK would call into a
  // deleted object.
  panel->removeFromParent();
  EXPECT_EQ(SignalCorps().page, 0) << "the question left with the friend list";
  panel = Open<CPanelFriendList>(IPanelFriendList::kTag);
  // The description asks nothing and so keeps no pointer back to the panel, which is why it may
  // stay.
  panel->OnFriendDescription(nullptr);
  ASSERT_EQ(SignalCorps().page, 4);
  panel->removeFromParent();
  EXPECT_EQ(SignalCorps().page, 4) << "the description answers no one";
  EXPECT_TRUE(proxy.names.empty());
}

TEST_F(FriendPanelsTest, AnOfferIsAcceptedWhileThePlayersListHasRoom) {
  // With 29 of 30 friends there is room for one more and OK sends the request. With 30 the same
  // popup shows a notice, and its OK must send nothing.
  const struct {
    uint8_t friends;
    Corps question;
    std::vector<std::string> sent;
  } cases[] = {{29, {"Cid", "Accept?", "", 1}, {"accept 3"}}, {30, {"Notice", "Your list is full", "", 1}, {}}};
  for (const auto& c : cases) {
    proxy.names.clear();
    User().basic.Profile.FriendCount = c.friends;
    User().basic.Profile.FriendCapacity = 30;
    SetOffers({{GuidOf(3), UserNamed("Cid")}});
    auto* panel = Open<CPanelFriendOfferList>(IPanelFriendOfferList::kTag);
    sounds.clear();
    panel->OnAccept(nullptr);
    EXPECT_EQ(sounds, (std::vector<unsigned char>{0})) << "without a selection only the sound";
    EXPECT_EQ(SignalCorps().page, 0);
    Press(panel, 0);
    panel->OnAccept(nullptr);
    EXPECT_EQ(SignalCorps(), c.question) << int(c.friends);
    AnswerSignalCorps(1);
    EXPECT_EQ(proxy.names, c.sent) << int(c.friends);
    panel->removeFromParent();
  }
}

TEST_F(FriendPanelsTest, AcceptedAndRefusedOffersLeaveTheListAndTheLastClearsTheBadge) {
  User().basic.Profile.FriendCapacity = 30;
  User().notify.Flags[_sNotifyInfo::kFriendOffer] = true;
  // Storing an empty map makes the friend cache fresh, so the friend list opened at the end draws
  // its rows without asking the server.
  SetFriends({});
  SetOffers({{GuidOf(3), UserNamed("Cid")}, {GuidOf(4), UserNamed("Dee")}});
  auto* panel = Open<CPanelFriendOfferList>(IPanelFriendOfferList::kTag);
  Press(panel, 0);
  panel->OnAccept(nullptr);
  AnswerSignalCorps(1);
  // What the session writes before the panel hears of the acceptance.
  User().RemoveOfferUserInfo(GuidOf(3));
  User().AddFriendInfo(GuidOf(3), FriendNamed("Cid"));
  // By now the user's data has changed, so the panel's part is the notice, the cleared selection
  // and the redrawn rows.
  panel->FriendAccepted(FriendNamed("Cid"));
  EXPECT_EQ(SignalCorps(), (Corps{"Offers", "Cid", "Accepted", 3}));
  EXPECT_EQ(panel->Selected(), nullptr);
  EXPECT_EQ(Names(panel->OfferRows()), (std::vector<std::string>{"Dee"}));
  // Dee has moved up to row 0 after Cid left.
  Press(panel, 0);
  panel->OnPlayerInfo(nullptr);
  EXPECT_EQ(sheets, (std::vector<std::vector<int>>{{1, 3}}));
  EXPECT_NE(layer->getChildByTag(kUnitInfoTag), nullptr) << "the offers' sheet is tagged";
  // The sheet is removed before the test goes on with the offer list below it. The selection
  // stays, so the decline needs no new press.
  layer->getChildByTag(kUnitInfoTag)->removeFromParent();
  panel->OnDecline(nullptr);
  EXPECT_EQ(SignalCorps(), (Corps{"Decline", "Dee", "Decline?", 3}));
  AnswerSignalCorps(1);
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"accept 3", "refuse 4"}));
  // Unlike an acceptance, the refusal is not written to the user's data beforehand. The panel
  // removes the stored offer itself, as the empty map below shows.
  panel->OfferRefused();
  EXPECT_EQ(SignalCorps(), (Corps{"Offers", "Dee", "Refused", 3}));
  EXPECT_TRUE(User().GetOfferUserInfo().empty());
  EXPECT_TRUE(panel->OfferRows().empty());
  layer->getChildByTag(CPanelPopup_SignalCorps::kTag)->removeFromParent();
  // With no offers left, the back key clears the badge flag. That has to be done before the friend
  // list opens, since its badge is drawn from the flag.
  panel->keyBackClicked();
  EXPECT_FALSE(User().notify.Flags[_sNotifyInfo::kFriendOffer]);
  auto* friends = Shown<CPanelFriendList>(IPanelFriendList::kTag);
  ASSERT_NE(friends, nullptr) << "back returns to the friend list";
  EXPECT_EQ(Shown<CPanelFriendOfferList>(IPanelFriendOfferList::kTag), nullptr);
  EXPECT_FALSE(FindByTagPath(friends, {1000, 1100, 1110, 1, 3000})->isVisible());
  EXPECT_EQ(Names(friends->FriendRows()), (std::vector<std::string>{"Cid"}));
}

TEST_F(FriendPanelsTest, TheSearchShowsRecommendedUsersUntilANameIsTyped) {
  // The recommendation is stored with the current server time, so the panel has no reason to ask
  // for it.
  SetRecommended({{GuidOf(5), FriendNamed("Eve")}});
  auto* panel = Open<CPanelFriendSearch>(IPanelFriendSearch::kTag);
  EXPECT_TRUE(proxy.names.empty()) << "a fresh recommendation";
  EXPECT_EQ(Text(panel, {1000, 1200, 1220}), "Recommended");
  EXPECT_EQ(Names(panel->ShownRows()), (std::vector<std::string>{"Eve"}));
  auto* box = FindAs<engine::EditBox>(panel, {1000, 1200, 1210});
  ASSERT_NE(box, nullptr);
  // The tests call editBoxReturn themselves, as the keyboard would when the name is entered. A
  // name that is not empty switches to search mode and sends the request.
  box->setText("fr");
  panel->editBoxReturn(box);
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"search fr"}));
  EXPECT_TRUE(panel->SearchMode());
  // Handed over as 7 before 6, yet the rows come out sorted because the users are kept in a map by
  // GUID.
  panel->UpdateSearchUsers({{GuidOf(7), UserNamed("Fred")}, {GuidOf(6), UserNamed("Frida")}});
  EXPECT_EQ(Text(panel, {1000, 1200, 1220}), "Found");
  EXPECT_EQ(Names(panel->ShownRows()), (std::vector<std::string>{"Frida", "Fred"})) << "in GUID order";
  // An empty name goes back to the recommended users, who are still stored, without a request.
  box->setText("");
  panel->editBoxReturn(box);
  EXPECT_EQ(proxy.names.size(), 1u) << "an empty name sends nothing";
  EXPECT_FALSE(panel->SearchMode());
  EXPECT_EQ(Names(panel->ShownRows()), (std::vector<std::string>{"Eve"}));
  // The drawn list is checked as well as the row vector, since rows of the search left in it would
  // still be seen.
  EXPECT_EQ(FindByTagPath(panel, {1000, 1200, 1230})->getChildren().size(), 1u);
}

TEST_F(FriendPanelsTest, AnOfferAsksOnlyWhenBothListsAllowIt) {
  SetFriends({{GuidOf(5), FriendNamed("Eve")}});
  SetRecommended({{GuidOf(5), FriendNamed("Eve")}});
  auto* panel = Open<CPanelFriendSearch>(IPanelFriendSearch::kTag);
  auto* box = FindAs<engine::EditBox>(panel, {1000, 1200, 1210});
  // A search is started first so that the panel is in search mode and shows the users handed to it
  // below. Its request is then cleared from the record.
  box->setText("x");
  panel->editBoxReturn(box);
  proxy.names.clear();
  // Eve is already a friend and Gus has 30 of 30, so both get a notice. Hal has 29 of 30 and is
  // the one user for whom OK sends an offer.
  const struct {
    _sOtherUserInfo user;
    uint32_t guid;
    Corps popup;
  } cases[] = {{UserNamed("Eve"), 5, {"Offer", "Eve", "Already a friend", 3}},
               {UserNamed("Gus", 30, 30), 8, {"Offer", "Gus", "Their list is full", 3}},
               {UserNamed("Hal", 29, 30), 9, {"Offer", "Hal", "Offer?", 3}}};
  for (const auto& c : cases) {
    panel->UpdateSearchUsers({{GuidOf(c.guid), c.user}});
    Press(panel, 0);
    panel->OnOffer(nullptr);
    EXPECT_EQ(SignalCorps(), c.popup) << c.guid;
    AnswerSignalCorps(1);
  }
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"offer 9"}));
}

TEST_F(FriendPanelsTest, AnOfferedUserLeavesTheSearchResultButStaysRecommended) {
  SetRecommended({{GuidOf(5), FriendNamed("Eve")}});
  auto* panel = Open<CPanelFriendSearch>(IPanelFriendSearch::kTag);
  Press(panel, 0);
  // Stands for the server's reply to an offer. With recommended users shown it just drops the
  // selection.
  panel->OfferSucceed();
  EXPECT_EQ(panel->Selected(), nullptr);
  EXPECT_EQ(Names(panel->ShownRows()), (std::vector<std::string>{"Eve"})) << "recommended mode";
  auto* box = FindAs<engine::EditBox>(panel, {1000, 1200, 1210});
  box->setText("h");
  panel->editBoxReturn(box);
  panel->UpdateSearchUsers({{GuidOf(9), UserNamed("Hal")}, {GuidOf(10), UserNamed("Hank")}});
  // The new search result has no selected row, so the reply finds no user to take out and both
  // rows stay.
  panel->OfferSucceed();
  EXPECT_EQ(Names(panel->ShownRows()), (std::vector<std::string>{"Hal", "Hank"})) << "nothing without a selection";
  Press(panel, 0);
  panel->OfferSucceed();
  EXPECT_EQ(panel->Selected(), nullptr);
  EXPECT_EQ(Names(panel->ShownRows()), (std::vector<std::string>{"Hank"}));
}

TEST_F(FriendPanelsTest, TheTabsAndBackKeysCycleThroughThePanelsWithTheExtraRowHidden) {
  // All three caches are filled and fresh, so moving between the panels sends nothing, as checked
  // at the end.
  SetFriends({{GuidOf(1), FriendNamed("Ann")}});
  SetOffers({{GuidOf(3), UserNamed("Cid")}});
  SetRecommended({{GuidOf(5), FriendNamed("Eve")}});
  auto* friends = Open<CPanelFriendList>(IPanelFriendList::kTag);
  Press(friends, 0);
  friends->OnOpenDetailInfo(nullptr);
  EXPECT_EQ(sheets, (std::vector<std::vector<int>>{{1, 3}}));
  if (engine::Node* sheet = layer->getChildByTag(kUnitInfoTag)) sheet->removeFromParent();
  friends->OnOpenOfferList(nullptr);
  // Back from the offers or from the search returns to a friend list that is newly made, so the
  // list is looked up again before the next step. The pointer from the start is no longer valid.
  Shown<CPanelFriendOfferList>(IPanelFriendOfferList::kTag)->keyBackClicked();
  Shown<CPanelFriendList>(IPanelFriendList::kTag)->OnSearch(nullptr);
  auto* search = Shown<CPanelFriendSearch>(IPanelFriendSearch::kTag);
  ASSERT_NE(search, nullptr);
  Press(search, 0);
  search->keyBackClicked();
  Shown<CPanelFriendList>(IPanelFriendList::kTag)->keyBackClicked();
  for (int tag : {IPanelFriendList::kTag, IPanelFriendOfferList::kTag, IPanelFriendSearch::kTag}) {
    EXPECT_EQ(layer->getChildByTag(tag), nullptr) << tag;
  }
  // Five panels were entered in turn: list, offers, list, search, list. That makes the five pairs
  // of hide and show compared below.
  EXPECT_TRUE(proxy.names.empty());
  // Each panel hides the row as it enters and shows it as it leaves, the old one first.
  EXPECT_EQ(etcRow, (std::vector<bool>{false, true, false, true, false, true, false, true, false, true}));
}

TEST_F(FriendPanelsTest, TheTutorialFindsTheTabsTheFirstRowAndTheOfferButton) {
  SetFriends({});
  SetRecommended({{GuidOf(5), FriendNamed("Eve")}});
  auto* friends = Open<CPanelFriendList>(IPanelFriendList::kTag);
  auto* search = Open<CPanelFriendSearch>(IPanelFriendSearch::kTag);
  // Ids 56 and 57 are the tabs of the friend list, 58 the first row of the search and 59 its offer
  // button. A panel asked for an id of the other one answers null, so 58 gives nothing on the
  // friend list.
  const struct {
    CPanelBase* panel;
    int id;
    engine::Node* found;
  } cases[] = {{friends, 56, FindByTagPath(friends, {1000, 1100, 1110, 1})},
               {friends, 57, FindByTagPath(friends, {1000, 1100, 1110, 2})},
               {friends, 58, nullptr},
               {search, 58, search->ShownRows().front().get()},
               {search, 59, FindByTagPath(search, {2000, 2100, 3})},
               {search, 56, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(c.panel->FindChild(c.id), c.found) << c.id;
}

}  // namespace
