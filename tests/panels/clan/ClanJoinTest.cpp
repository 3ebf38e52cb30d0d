/*
 * Checks how a player finds, joins, leaves and founds clans through the ranking and the search
 * panel. Both derive from CClanJoinPanel, so most tests run one body over the two and spell out
 * only where they differ. The fixture caches three clans, one for each join mode, and a proxy
 * records requests as short texts. Server replies are played by setting the user state first and
 * then calling the panel's completion method, the order the panels rely on. Join status, credit
 * and caches live in the shared user state, so a test sets them before it opens a panel.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/BaseCampPanels.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "devserver/ClanPanelLayouts.h"
#include "engine/EditBox.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/clan/PanelClanInfo.h"
#include "panels/clan/PanelClanRanking.h"
#include "panels/clan/PanelClanSearch.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/kit/KitPopups.h"
#include "platform/PanelRegistry.h"
#include "platform/popups/PanelPopup.h"
#include "support/panels/PanelFixture.h"
#include "support/panels/ShopStandIn.h"
#include "ui/rows/ClanMenuItem.h"
#include "ClanTestRequests.h"

namespace {

using test_support::PanelFixture;

// Each request becomes a short text with its argument, such as "join 12" or "search Wolves", so a
// test can compare whole sequences.
class JoinProxy : public RecordingProxy {
 public:
  using C2GS::Proxy::RQ_ClanJoin;
  using C2GS::Proxy::RQ_ClanJoinCancel;
  using C2GS::Proxy::RQ_ClanRecommendList;
  using C2GS::Proxy::RQ_ClanSearch;
  using C2GS::Proxy::RQ_MyClanInfo;
  bool RQ_ClanJoin(Net::HostID, Net::RmiContext&, const unsigned int&, const unsigned int& clan) override {
    return Sent("join " + std::to_string(clan));
  }
  bool RQ_ClanJoinCancel(Net::HostID, Net::RmiContext&, const unsigned int&) override { return Sent("cancel"); }
  bool RQ_MyClanInfo(Net::HostID, Net::RmiContext&, const unsigned int&) override { return Sent("my clan"); }
  bool RQ_ClanRecommendList(Net::HostID, Net::RmiContext&, const unsigned int&) override { return Sent("recommended"); }
  bool RQ_ClanSearch(Net::HostID, Net::RmiContext&, const unsigned int&, const std::string& name) override {
    return Sent("search " + name);
  }
};

// The shop's message box (its family registers the real one): remembers how it was opened.
class ShopPopupStandIn : public CKitPanel, public IPanelPopupShop {
 public:
  static ShopPopupStandIn* create(CSceneBase* scene) {
    auto* panel = new ShopPopupStandIn;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
  // Nothing is shown; the arguments are kept so that a test can check them and then answer through
  // the stored handler and callback id, as the OK button would.
  void OpenPopupPanel(uint8_t shownStyle, const std::string& shownTitle, const std::string& shownText, const char*,
                      unsigned long callbackId, ICallBackHandler* answer) override {
    style = shownStyle;
    title = shownTitle;
    text = shownText;
    id = callbackId;
    handler = answer;
  }
  int style = 0;
  std::string title, text;
  unsigned long id = 0;
  ICallBackHandler* handler = nullptr;
};

// Fields not set here, such as the notice and the building levels, keep the record's initial
// values.
_sClanMainInfo Clan(uint32_t id, const char* name, uint32_t rank, uint8_t mode) {
  _sClanMainInfo clan;
  clan.Basic.ClanID = id;
  std::strncpy(clan.Basic.Name, name, sizeof clan.Basic.Name - 1);
  clan.Basic.Rank = rank;
  clan.JoinCondition.JoinMode = mode;
  return clan;
}

// Three ranked clans by rank key: one admitting at once, one by application, one closed.
const std::map<uint16_t, _sClanMainInfo> kClans = {
    {0, Clan(11, "Free", 1, 0)}, {1, Clan(12, "Apply", 2, 1)}, {2, Clan(13, "Closed", 3, 2)}};

// Selects the panel a shared test body runs on.
enum class ePanel { Ranking, Search };
const char* NameOf(ePanel panel) { return panel == ePanel::Ranking ? "ranking" : "search"; }

class ClanJoinTest : public PanelFixture {
 protected:
  ClanJoinTest() {
    test_support::writeClanRankingLayout(dir);
    test_support::writeClanSearchLayout(dir);
    test_support::writeClanPopupLayout(dir);
    test_support::writeClanInfoSettingLayout(dir);
    test_support::writeClanInfoLayout(dir);
    test_support::writeClanNumberFont(assets);
    // The number font was written to a temporary folder, so the asset root has to point there
    // before a panel loads it. The destructor puts the old root back for the tests that follow.
    engine::FileUtils::instance().setAssetRoot(assets.path());
    SetTexts("ui", {{12929, "Join"}, {110, "Notice"}, {12931, "Cancelled"}, {12950, "Create"}, {105, "Short"},
                    {12935, "Not found"}});
    SetTexts("system", {{12018, "Cancel your application?"}, {12049, "Join %s at once?"}, {12050, "Cancel %s?"},
                        {12009, "Leave %s to found a clan?"}, {12015, "Applied to %s"}, {12016, "Application cancelled"},
                        {3302, "Not enough credit"}, {12019, "No clan named %s"}});
    CPanelRegistry::Instance().Register(IPanelPopupShop::kShopPopupKey, [this](CSceneBase* scene) -> CPanelBase* {
      return shopPopup = ShopPopupStandIn::create(scene);
    });
    CPanelRegistry::Instance().Register(400019, [this](CSceneBase* scene) -> CPanelBase* {
      return shop = test_support::ShopStandIn::create(scene);
    });
    User().rankedClanCount = 40;
    User().SetTopClanInfo(kClans);
    User().SetRecommendClanInfo(kClans);
    // Marks both lists as just loaded, so the panels show the cache instead of asking the server.
    User().loadTimes.topClans = User().loadTimes.recommendClans = kNow;
    // Exactly the creation fee, so founding a clan is affordable unless a test lowers it.
    SetCredit(100000);
  }

  ~ClanJoinTest() override { engine::FileUtils::instance().setAssetRoot(oldAssets); }

  static void SetCredit(uint32_t credit) { User().resource.Amounts[_sUserResourceInfo::kCredit] = credit; }
  // The player applied to clan 12 (its record is the own clan record), joined clan 11, or none.
  static void SetStatus(uint8_t status) {
    // Keeps the status, the profile's clan id and the own clan record in step. The argument of
    // at() is the rank key and not the clan id: key 1 is clan 12 and key 0 is clan 11. Other
    // statuses get id 0 and an empty record.
    User().clanJoinStatus = status;
    User().basic.Profile.ClanID = status == 2 ? 12 : status == 1 ? 11 : 0;
    User().clanMain = status == 2 ? kClans.at(1) : status == 1 ? kClans.at(0) : _sClanMainInfo{};
  }

  // Opens the panel with its list filled, or returns null when it does not open.
  CClanJoinPanel* Open(ePanel kind) {
    if (kind == ePanel::Ranking) {
      auto* ranking = dynamic_cast<CPanelClanRanking*>(OpenRegisteredPanel(layer, IPanelClanRanking::kTag));
      if (ranking) ranking->SetTopClan(kClans);
      return ranking;
    }
    auto* search = dynamic_cast<CPanelClanSearch*>(OpenRegisteredPanel(layer, IPanelClanSearch::kTag));
    // An applicant's search panel first asks for the own clan record and lists nothing until
    // replies arrive, so the list is handed in here. Without an application it fills itself from
    // the fresh cache.
    if (search && User().clanJoinStatus == 2) search->SetRecommendClanList(kClans);  // as the reply would
    return search;
  }
  static std::vector<CClanMenuItem*> Rows(CClanJoinPanel* panel) {
    std::vector<CClanMenuItem*> rows;
    // The list node may hold other children, so only clan rows are taken. They come in child
    // order, which the tests read as the order shown.
    for (engine::Node* child : FindByTagPath(panel, {1000, 1200, 1210})->getChildren()) {
      if (auto* row = dynamic_cast<CClanMenuItem*>(child)) rows.push_back(row);
    }
    return rows;
  }
  static std::vector<uint32_t> RowIds(CClanJoinPanel* panel) {
    std::vector<uint32_t> ids;
    for (CClanMenuItem* row : Rows(panel)) ids.push_back(row->GetClanInfo().Basic.ClanID);
    return ids;
  }
  // Null when the clan is not listed. Clan 0, used for "no selection", matches no row.
  static CClanMenuItem* Row(CClanJoinPanel* panel, uint32_t clan) {
    for (CClanMenuItem* row : Rows(panel)) {
      if (row->GetClanInfo().Basic.ClanID == clan) return row;
    }
    return nullptr;
  }
  static bool Shown(CClanMenuItem* row, int child) {
    // Accepts a null row and reports it as not shown, so a case without a selection needs no
    // special treatment.
    engine::Node* node = row ? row->GetContent()->getChildByTag(child) : nullptr;
    return node && node->isVisible();
  }
  // Child 8 of a row's content is the mark for "applied here"; child 9, checked in the ranking
  // test, frames the own clan.
  static bool AppliedMark(CClanMenuItem* row) { return Shown(row, 8); }
  CPanelPopup* Popup() const { return dynamic_cast<CPanelPopup*>(layer->getChildByTag(CPanelPopup::kTag)); }
  std::string PopupTitle() const {
    engine::Node* popup = layer->getChildByTag(CPanelPopup::kTag);
    // The generic popup keeps several styles as children and shows one. The title is label 102 of
    // the visible style, and the two texts in brackets tell a missing popup from one without a
    // visible style.
    if (popup == nullptr) return "(none)";
    for (engine::Node* style : popup->getChildren()) {
      if (style->isVisible() && style->getChildByTag(102)) return Text(style, {102});
    }
    return "(no style)";
  }
  // The join and cancel buttons' visibility, as "join" or "cancel".
  static std::string Buttons(CClanJoinPanel* panel, ePanel kind) {
    // The two panels number their button groups differently: join and cancel are 2202 and 2203 in
    // the ranking, 2102 and 2103 in the search.
    const int group = kind == ePanel::Ranking ? 2200 : 2100, join = group + 2, cancel = group + 3;
    const bool j = FindByTagPath(panel, {2000, 0, group, join})->isVisible();
    const bool c = FindByTagPath(panel, {2000, 0, group, cancel})->isVisible();
    // Both buttons at once give "join+cancel" and neither gives an empty text, so either wrong
    // state is readable in a failure.
    return std::string(j ? "join" : "") + (j && c ? "+" : "") + (c ? "cancel" : "");
  }

  // Initialised before the constructor body changes the asset root, so it holds the root to
  // restore.
  const std::string oldAssets = engine::FileUtils::instance().assetRoot();
  test_support::TempDir assets;
  JoinProxy proxy;
  ClanRequests requests{proxy};
  // Set by the registered factories when a panel opens the shop's message box or the shop. Tests
  // that open them repeatedly reset the pointers to null first.
  ShopPopupStandIn* shopPopup = nullptr;
  test_support::ShopStandIn* shop = nullptr;
};

using Press = void (CClanJoinPanel::*)(engine::Ref*);

// The press is a pointer to a method of the common base, so a row of the table can run on either
// panel.
struct JoinCase {
  const char* name;
  ePanel panel;
  uint8_t status;    // own join status (2: applied to clan 12)
  uint32_t select;   // clan row tapped first, 0 none
  uint32_t credit;
  Press press;
  std::string title, text;           // the generic popup's, "(none)" without one
  std::vector<std::string> atPress;  // requests sent by the press
  std::vector<std::string> onOk;     // requests sent by the popup's OK
};

// Each case sets status and credit, opens a panel, presses one button and then OK if a popup came
// up. Requests are compared separately for the press and for the OK, which proves that a question
// is asked before anything is sent.
TEST_F(ClanJoinTest, TheJoinCancelAndCreateRulesOfBothPanels) {
  const Press join = &CClanJoinPanel::onJoin, cancel = &CClanJoinPanel::onJoinCancle,
              create = &CClanJoinPanel::onCreateClan;
  // Only the clan with mode 0 asks before joining; the closed one is applied to like the one
  // taking applications. The panels agree except for the title of the cancel question, "Notice" in
  // the ranking and "Cancelled" in the search.
  const JoinCase cases[] = {
      {"application clan", ePanel::Ranking, 0, 12, 0, join, "(none)", "(none)", {"join 12"}, {}},
      {"closed clan applies too", ePanel::Search, 0, 13, 0, join, "(none)", "(none)", {"join 13"}, {}},
      {"free clan asks first", ePanel::Ranking, 0, 11, 0, join, "Join", "Join Free at once?", {}, {"join 11"}},
      {"free clan asks first", ePanel::Search, 0, 11, 0, join, "Join", "Join Free at once?", {}, {"join 11"}},
      {"no selection", ePanel::Ranking, 0, 0, 0, join, "(none)", "(none)", {}, {}},
      {"no selection", ePanel::Search, 0, 0, 0, join, "(none)", "(none)", {}, {}},
      {"join while applied", ePanel::Ranking, 2, 0, 0, join, "Join", "Cancel your application?", {}, {"cancel"}},
      {"join while applied", ePanel::Search, 2, 0, 0, join, "Join", "Cancel your application?", {}, {"cancel"}},
      {"cancel", ePanel::Ranking, 2, 0, 0, cancel, "Notice", "Cancel Apply?", {}, {"cancel"}},
      {"cancel", ePanel::Search, 2, 0, 0, cancel, "Cancelled", "Cancel Apply?", {}, {"cancel"}},
      {"cancel without application", ePanel::Ranking, 0, 12, 0, cancel, "(none)", "(none)", {}, {}},
      {"create while applied", ePanel::Ranking, 2, 0, 100000, create, "Create", "Leave Apply to found a clan?", {},
       {"cancel"}},
      {"create while applied", ePanel::Search, 2, 0, 100000, create, "Create", "Leave Apply to found a clan?", {},
       {"cancel"}},
      {"create while applied, short", ePanel::Search, 2, 0, 99999, create, "Create", "Leave Apply to found a clan?", {},
       {}},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.panel)) + ": " + c.name);
    SetStatus(c.status);
    SetCredit(c.credit);
    CClanJoinPanel* panel = Open(c.panel);
    ASSERT_NE(panel, nullptr);
    // Opening can send requests of its own, such as "my clan" for an applicant's search. They are
    // dropped here so that only the press is judged.
    proxy.lines.clear();
    // Applicants skip this: their clan 12 is already selected when the list is filled, and a tap
    // on it would deselect it.
    if (c.select) panel->onItemSelected(Row(panel, c.select));
    (panel->*c.press)(nullptr);
    EXPECT_EQ(PopupTitle(), c.title);
    EXPECT_EQ(PopupText(), c.text);
    EXPECT_EQ(proxy.lines, c.atPress);
    proxy.lines.clear();
    if (CPanelPopup* popup = Popup()) popup->onOk(nullptr);
    EXPECT_EQ(proxy.lines, c.onOk);
    // The panel remembers to open the creation form only when the create button's question led to
    // a cancel request. With 99999 credit OK sends none, and the flag stays off.
    EXPECT_EQ(panel->CreateAfterCancel(), c.press == create && !c.onOk.empty());
    ClosePopup();
    panel->removeFromParent();
  }
}

// The other answer to the cancel question: the application stays and no request goes out.
TEST_F(ClanJoinTest, CancelOnTheQuestionSendsNothing) {
  for (ePanel kind : {ePanel::Ranking, ePanel::Search}) {
    SCOPED_TRACE(NameOf(kind));
    SetStatus(2);
    CClanJoinPanel* panel = Open(kind);
    proxy.lines.clear();
    panel->onJoinCancle(nullptr);
    ASSERT_NE(Popup(), nullptr);
    Popup()->onCancel(nullptr);
    EXPECT_TRUE(proxy.lines.empty());
    panel->removeFromParent();
  }
}

// 100000 is enough and 99999 is not. When short, the ranking shows a page of the clan dialog and
// the search the shop's message box, but OK on either opens the shop and closes the list.
TEST_F(ClanJoinTest, TheCreationFeeIsOneHundredThousandCredit) {
  struct Case {
    ePanel panel;
    uint32_t credit;
    bool form;             // the creation form opens
    int clanDialogView;    // the clan dialog's page, 0 none
    int shopPopupId;       // the shop's credit-shortage popup's callback id, 0 none
  };
  const Case cases[] = {{ePanel::Ranking, 100000, true, 0, 0},
                        {ePanel::Search, 100000, true, 0, 0},
                        {ePanel::Ranking, 99999, false, CPanelPopup_Clan::eNotEnoughCreateCost, 0},
                        {ePanel::Search, 99999, false, 0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.panel)) + " " + std::to_string(c.credit));
    SetStatus(0);
    SetCredit(c.credit);
    // Cleared for each case, because the checks below take a set pointer as proof that this case
    // opened the window.
    shopPopup = nullptr;
    shop = nullptr;
    CClanJoinPanel* panel = Open(c.panel);
    ASSERT_NE(panel, nullptr);
    const int tag = c.panel == ePanel::Ranking ? IPanelClanRanking::kTag : IPanelClanSearch::kTag;
    panel->onCreateClan(nullptr);
    engine::Node* form = layer->getChildByTag(IPanelClanInfoSetting::kTag);
    EXPECT_EQ(form != nullptr, c.form);
    if (form) form->removeFromParent();
    EXPECT_EQ(ShownClanView(layer), c.clanDialogView);
    // The comparison works both ways: it fails for a missing box and for one that should not have
    // come up.
    ASSERT_EQ(shopPopup != nullptr, c.shopPopupId != 0);
    int ok = 1;
    if (c.clanDialogView) LastClanDialog(layer)->OnConfirm(nullptr);
    if (shopPopup) {
      EXPECT_EQ(shopPopup->style, 7);
      EXPECT_EQ(shopPopup->title, "Short");
      EXPECT_EQ(shopPopup->text, "Not enough credit");
      EXPECT_EQ(shopPopup->id, 4u);
      // Answers as the player would: the callback id goes back with a pointer to the result, here
      // 1 for OK.
      shopPopup->handler->CallbackMethod(shopPopup->id, &ok);
    }
    if (c.form) {
      EXPECT_EQ(shop, nullptr);
      // With the form opened the list stays in the layer underneath it.
      EXPECT_EQ(layer->getChildByTag(tag), panel);
      panel->removeFromParent();
    } else {
      ASSERT_NE(shop, nullptr) << "OK opens the shop";
      EXPECT_EQ(shop->categories, std::vector<int>{2});
      // Looked up by tag, since the list has been closed by now and its pointer is no longer to be
      // used.
      EXPECT_EQ(layer->getChildByTag(tag), nullptr) << "and closes the list";
      shop->removeFromParent();
    }
  }
}

// A player who has applied gets the question about leaving first, and the credit is checked only
// at its OK. From there both panels use the shop's message box, unlike the ranking's clan dialog
// for a player without an application; the callback id is 3 in the ranking and 4 in the search.
TEST_F(ClanJoinTest, AnApplicantShortOfCreditIsSentToTheShopPopup) {
  for (ePanel kind : {ePanel::Ranking, ePanel::Search}) {
    SCOPED_TRACE(NameOf(kind));
    SetStatus(2);
    SetCredit(99999);
    shopPopup = nullptr;
    CClanJoinPanel* panel = Open(kind);
    panel->onCreateClan(nullptr);
    Popup()->onOk(nullptr);
    ASSERT_NE(shopPopup, nullptr);
    EXPECT_EQ(shopPopup->style, 7);
    EXPECT_EQ(shopPopup->id, kind == ePanel::Ranking ? 3u : 4u);
    shopPopup->removeFromParent();
    panel->removeFromParent();
  }
}

// The cached join mode may be outdated by the time the reply comes. The status in the reply
// decides: 2 means an application was filed, 1 that the player is a member at once.
TEST_F(ClanJoinTest, TheJoinReplyGoesByItsStatusNotTheCachedMode) {
  struct Case {
    uint32_t select;
    uint8_t status;
    std::vector<std::string> sent;
    std::string popup;
    bool mark;
    uint32_t clanId;
  };
  // Status 2 shows the message, marks the row and stores the clan id. Status 1 asks for the own
  // clan record instead and leaves the id at 0 for now. A reply without a selected row changes
  // neither a row nor the id.
  const Case cases[] = {
      {12, 2, {}, "Applied to Apply", true, 12},
      {11, 2, {}, "Applied to Free", true, 11},      // the clan turned to applications
      {12, 1, {"my clan"}, "(none)", false, 0},     // the clan turned to free joining
      {0, 2, {}, "(none)", false, 0},
  };
  for (ePanel kind : {ePanel::Ranking, ePanel::Search}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(NameOf(kind)) + " " + std::to_string(c.select) + "/" + std::to_string(c.status));
      SetStatus(0);
      CClanJoinPanel* panel = Open(kind);
      if (c.select) panel->onItemSelected(Row(panel, c.select));
      proxy.lines.clear();
      // The panel reads the join status for its buttons, so it has to be stored before the
      // completion is called.
      User().clanJoinStatus = c.status;  // as the reply stored it
      panel->ClanJoinApplyComplete(c.status);
      EXPECT_EQ(proxy.lines, c.sent);
      EXPECT_EQ(PopupText(), c.popup);
      EXPECT_EQ(AppliedMark(Row(panel, c.select)), c.mark);
      EXPECT_EQ(User().basic.Profile.ClanID, c.clanId);
      EXPECT_EQ(Buttons(panel, kind), "cancel");
      // The selected row becomes the applied one under both statuses; without a selection there is
      // none.
      EXPECT_EQ(panel->Applied(), c.select ? Row(panel, c.select) : nullptr);
      ClosePopup();
      panel->removeFromParent();
    }
  }
}

// Run with and without a pending wish to found a clan. Both clear the row and show the message,
// but only the wish opens the creation form after the reply.
TEST_F(ClanJoinTest, TheCancelReplyClearsTheApplicationAndOpensTheCreationWhenAsked) {
  for (ePanel kind : {ePanel::Ranking, ePanel::Search}) {
    for (bool createAfter : {false, true}) {
      SCOPED_TRACE(std::string(NameOf(kind)) + (createAfter ? " create" : ""));
      SetStatus(2);
      CClanJoinPanel* panel = Open(kind);
      // Kept before the reply, because Applied() is null afterwards. The row itself stays in the
      // list, so its mark can still be checked.
      CClanMenuItem* applied = panel->Applied();
      ASSERT_NE(applied, nullptr);
      EXPECT_TRUE(AppliedMark(applied));
      EXPECT_EQ(Buttons(panel, kind), "cancel");
      if (createAfter) {
        // The question's OK stores the wish and sends the cancel request. The fixture's 100000
        // credit covers the fee, otherwise the shop's message box would come up instead.
        panel->onCreateClan(nullptr);
        Popup()->onOk(nullptr);
      }
      SetStatus(0);  // as the scene does before telling the panel
      panel->ClanJoinCancleComplete();
      EXPECT_FALSE(AppliedMark(applied));
      EXPECT_EQ(panel->Applied(), nullptr);
      EXPECT_EQ(Buttons(panel, kind), "join");
      EXPECT_EQ(PopupTitle(), "Cancelled");
      EXPECT_EQ(PopupText(), "Application cancelled");
      engine::Node* form = layer->getChildByTag(IPanelClanInfoSetting::kTag);
      EXPECT_EQ(form != nullptr, createAfter);
      if (form) form->removeFromParent();
      ClosePopup();
      panel->removeFromParent();
    }
  }
}

// Walks through the three statuses: no clan selects nothing and offers to join, an application
// selects its clan and offers to cancel, and membership frames the own clan.
TEST_F(ClanJoinTest, TheRankingListsByRankAndShowsTheOwnClan) {
  SetStatus(0);
  CClanJoinPanel* panel = Open(ePanel::Ranking);
  EXPECT_EQ(RowIds(panel), (std::vector<uint32_t>{11, 12, 13}));
  EXPECT_EQ(panel->Selected(), nullptr);
  EXPECT_EQ(Buttons(panel, ePanel::Ranking), "join");
  EXPECT_TRUE(FindByTagPath(panel, {2000, 0})->isVisible());
  panel->removeFromParent();

  SetStatus(2);
  panel = Open(ePanel::Ranking);
  EXPECT_EQ(panel->Selected(), Row(panel, 12));
  EXPECT_EQ(panel->Applied(), Row(panel, 12));
  EXPECT_TRUE(AppliedMark(Row(panel, 12)));
  EXPECT_EQ(Buttons(panel, ePanel::Ranking), "cancel");
  panel->removeFromParent();

  SetStatus(1);
  // Set after SetStatus, which replaces the whole own record, and before the opening, which reads
  // it. The cached clan 11 has rank 1, so the 17 shown can only come from the own record.
  User().clanMain.Basic.Rank = 17;
  panel = Open(ePanel::Ranking);
  EXPECT_TRUE(Shown(Row(panel, 11), 9)) << "own clan framed";
  EXPECT_FALSE(Shown(Row(panel, 12), 9));
  // The lower area has two versions: child 0 with the buttons for players without a clan, child 1
  // with the own clan for members.
  EXPECT_TRUE(FindByTagPath(panel, {2000, 1})->isVisible());
  EXPECT_FALSE(FindByTagPath(panel, {2000, 0})->isVisible());
  EXPECT_EQ(Text(panel, {2000, 1, 2101}), "17");
  EXPECT_EQ(panel->Applied(), nullptr);
}

TEST_F(ClanJoinTest, TappingTheSelectedRowAgainLeavesNoneAndJoinDoesNothing) {
  SetStatus(0);
  CClanJoinPanel* panel = Open(ePanel::Ranking);
  panel->onItemSelected(Row(panel, 12));
  // Selecting another row moves the selection; there is one at most.
  panel->onItemSelected(Row(panel, 13));
  EXPECT_EQ(panel->Selected(), Row(panel, 13));
  panel->onItemSelected(Row(panel, 13));
  EXPECT_EQ(panel->Selected(), nullptr);
  proxy.lines.clear();
  // With the selection taken back, the press must do nothing at all, neither send nor ask.
  panel->onJoin(nullptr);
  EXPECT_TRUE(proxy.lines.empty());
  EXPECT_EQ(Popup(), nullptr);
}

TEST_F(ClanJoinTest, AJoinErrorEightRemovesTheClanFromTheCachedList) {
  SetStatus(0);
  auto* ranking = dynamic_cast<CPanelClanRanking*>(Open(ePanel::Ranking));
  ASSERT_NE(ranking, nullptr);
  ranking->onItemSelected(Row(ranking, 12));
  // Takes the selected clan out of the rows and out of the cache as well. Changing only the rows
  // would bring the clan back the next time the list is filled from the cache.
  ranking->RemoveTopClan();
  EXPECT_EQ(RowIds(ranking), (std::vector<uint32_t>{11, 13}));
  EXPECT_EQ(ranking->Selected(), nullptr);
  // Clan 12 was stored under key 1. The key is gone and the others are not renumbered to fill the
  // gap.
  EXPECT_EQ(User().GetTopClanInfo().count(1), 0u);
  EXPECT_EQ(User().GetTopClanInfo().size(), 2u);
  ranking->RemoveTopClan();  // no selection: nothing
  EXPECT_EQ(User().GetTopClanInfo().size(), 2u);
}

// Follows one round trip: the ranking gives way to the search, the search's back key leads to a
// ranking again, and that one's back key leaves neither panel for a player without a clan.
TEST_F(ClanJoinTest, TheRankingsRoadsToTheSearchAndBackToTheClanMain) {
  SetStatus(0);
  auto* ranking = dynamic_cast<CPanelClanRanking*>(Open(ePanel::Ranking));
  ranking->onSearch(nullptr);
  EXPECT_EQ(layer->getChildByTag(IPanelClanRanking::kTag), nullptr);
  auto* search = dynamic_cast<CPanelClanSearch*>(layer->getChildByTag(IPanelClanSearch::kTag));
  ASSERT_NE(search, nullptr);
  search->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(IPanelClanSearch::kTag), nullptr);
  // This is a new panel and not the one opened first, so it is fetched from the layer again. The
  // test hands it no list.
  ranking = dynamic_cast<CPanelClanRanking*>(layer->getChildByTag(IPanelClanRanking::kTag));
  ASSERT_NE(ranking, nullptr);
  EXPECT_EQ(RowIds(ranking), (std::vector<uint32_t>{11, 12, 13})) << "filled from the cache";
  ranking->onAbout(nullptr);
  EXPECT_EQ(ShownClanView(layer), CPanelPopup_Clan::eAboutClan);
  LastClanDialog(layer)->removeFromParent();
  ranking->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(IPanelClanRanking::kTag), nullptr);
  EXPECT_EQ(layer->getChildByTag(IPanelClanMain::kTag), nullptr) << "no clan: no clan main";
}

TEST_F(ClanJoinTest, AnApplicantSeesTheAppliedClanFirstAndOnce) {
  SetStatus(2);
  proxy.lines.clear();
  // Opened without the fixture's Open, which would hand in the list at once and hide the request
  // made before it.
  auto* search = dynamic_cast<CPanelClanSearch*>(OpenRegisteredPanel(layer, IPanelClanSearch::kTag));
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(proxy.lines, std::vector<std::string>{"my clan"}) << "the own record first";
  search->SetRecommendClanList(kClans);
  // Clan 12 moves from second place to the front and is not repeated at its old one.
  EXPECT_EQ(RowIds(search), (std::vector<uint32_t>{12, 11, 13}));
  EXPECT_EQ(search->Applied(), Rows(search)[0]);
  EXPECT_EQ(search->Selected(), Rows(search)[0]);
  EXPECT_TRUE(AppliedMark(Rows(search)[0]));
  EXPECT_EQ(search->ListMode(), CPanelClanSearch::eRecommended);
  // The cancel button is shown and enabled, the join button hidden and disabled.
  EXPECT_TRUE(FindAs<engine::MenuItem>(search, {2000, 0, 2100, 2103})->isEnabled());
  EXPECT_FALSE(FindAs<engine::MenuItem>(search, {2000, 0, 2100, 2102})->isEnabled());
}

// A load time of now lists the cache without a request; a load time of 0 counts as old, so the
// list stays empty and a request for recommendations goes out.
TEST_F(ClanJoinTest, TheSearchListsTheCacheOrAsksWhenItIsOld) {
  SetStatus(0);
  for (int64_t loaded : {kNow, int64_t{0}}) {
    SCOPED_TRACE(loaded);
    User().loadTimes.recommendClans = loaded;
    proxy.lines.clear();
    auto* search = dynamic_cast<CPanelClanSearch*>(OpenRegisteredPanel(layer, IPanelClanSearch::kTag));
    ASSERT_NE(search, nullptr);
    // The current time is not zero, so the load time itself tells the fresh case from the old one.
    if (loaded) {
      EXPECT_TRUE(proxy.lines.empty());
      EXPECT_EQ(RowIds(search), (std::vector<uint32_t>{11, 12, 13}));
      EXPECT_EQ(search->ListMode(), CPanelClanSearch::eRecommended);
    } else {
      EXPECT_EQ(proxy.lines, std::vector<std::string>{"recommended"});
      EXPECT_TRUE(RowIds(search).empty());
    }
    search->removeFromParent();
  }
}

TEST_F(ClanJoinTest, SearchingByName) {
  SetStatus(0);
  auto* search = dynamic_cast<CPanelClanSearch*>(OpenRegisteredPanel(layer, IPanelClanSearch::kTag));
  ASSERT_NE(search, nullptr);
  auto* box = FindAs<engine::EditBox>(search, {1000, 1200, 1201});
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getMaxLength(), 12);
  proxy.lines.clear();
  search->editBoxReturn(box);
  EXPECT_TRUE(proxy.lines.empty()) << "an empty box sends nothing";
  // Eleven characters, within the limit of 12. The format signs must reach the request unchanged
  // and must not be expanded in the error message.
  box->setText("%s%d Wolves");
  search->editBoxReturn(box);
  EXPECT_EQ(proxy.lines, std::vector<std::string>{"search %s%d Wolves"});

  search->SetSearchClanError();
  EXPECT_EQ(PopupTitle(), "Not found");
  EXPECT_EQ(PopupText(), "No clan named %s%d Wolves") << "the typed text is only an argument";
  ClosePopup();

  // The found clan replaces the recommended list as its only row.
  search->SetSearchClan(kClans.at(2));
  EXPECT_EQ(search->ListMode(), CPanelClanSearch::eSearchResult);
  EXPECT_EQ(RowIds(search), std::vector<uint32_t>{13});
  EXPECT_EQ(search->Applied(), nullptr);
  proxy.lines.clear();
  // Switches back to the recommended clans. Their load time is still fresh, so this needs no
  // request.
  search->onRecommandClan(nullptr);
  EXPECT_EQ(RowIds(search), (std::vector<uint32_t>{11, 12, 13})) << "the cache again";
  EXPECT_TRUE(proxy.lines.empty());
  search->onItemSelected(Rows(search)[0]);
  // Filling the list again would drop the selection, so the kept selection shows that the second
  // press left the list alone.
  search->onRecommandClan(nullptr);
  EXPECT_EQ(search->Selected(), Rows(search)[0]) << "already shown: nothing";
}

// The applied mark depends on the player's own application. Clan 12 gets it when found, while clan
// 11 is neither marked nor selected, although the same player is searching.
TEST_F(ClanJoinTest, AFoundClanIsTheAppliedOneOnlyForItsApplicant) {
  SetStatus(2);
  auto* search = dynamic_cast<CPanelClanSearch*>(Open(ePanel::Search));
  search->SetSearchClan(kClans.at(1));
  EXPECT_EQ(search->Applied(), Rows(search)[0]);
  EXPECT_TRUE(AppliedMark(Rows(search)[0]));
  search->SetSearchClan(kClans.at(0));
  EXPECT_EQ(search->Applied(), nullptr);
  EXPECT_EQ(search->Selected(), nullptr);
  search->onJoinCancle(nullptr);
  EXPECT_EQ(Popup(), nullptr) << "no applied row: the cancel button does nothing";
}

TEST_F(ClanJoinTest, TheInformationShowsTheSelectedClanInTwoTabs) {
  SetStatus(0);
  // A copy, because the clan to show needs a notice and building levels while the shared clans
  // stay unchanged for the other tests.
  std::map<uint16_t, _sClanMainInfo> clans = kClans;
  std::strncpy(clans[1].Basic.Notice, "Meet at nine", sizeof clans[1].Basic.Notice - 1);
  // Different values, one of them with two digits, so that a swapped or cut-off level shows.
  const uint8_t levels[6] = {1, 2, 3, 4, 5, 10};
  std::memcpy(clans[1].BuildingLevels, levels, sizeof levels);
  for (ePanel kind : {ePanel::Ranking, ePanel::Search}) {
    SCOPED_TRACE(NameOf(kind));
    CClanJoinPanel* panel = Open(kind);
    // Opening filled the list with the plain clans, so the prepared ones are handed in afterwards.
    if (auto* search = dynamic_cast<CPanelClanSearch*>(panel)) search->SetRecommendClanList(clans);
    if (auto* ranking = dynamic_cast<CPanelClanRanking*>(panel)) ranking->SetTopClan(clans);
    panel->onInfo(nullptr);
    EXPECT_EQ(layer->getChildByTag(CPanelClanInfo::kTag), nullptr) << "no selection: nothing";
    panel->onItemSelected(Row(panel, 12));
    panel->onInfo(nullptr);
    auto* info = dynamic_cast<CPanelClanInfo*>(layer->getChildByTag(CPanelClanInfo::kTag));
    ASSERT_NE(info, nullptr);
    // The second tap takes the selection back, and in the search the row is then deleted with its
    // list. The information must go on showing clan 12 from its own copy of the record.
    panel->onItemSelected(Row(panel, 12));
    if (auto* search = dynamic_cast<CPanelClanSearch*>(panel)) search->SetSearchClan(kClans.at(2));  // the list rebuilt
    EXPECT_EQ(info->Tab(), CPanelClanInfo::eClanTab);
    EXPECT_TRUE(FindByTagPath(info, {1000, 1100})->isVisible());
    EXPECT_FALSE(FindByTagPath(info, {1000, 1200})->isVisible());
    EXPECT_EQ(Text(info, {1000, 1100, 1102, 1103}), "Meet at nine");
    // The tab holds its own row for the clan, found by type because other nodes lie beside it.
    CClanMenuItem* copy = nullptr;
    for (engine::Node* child : FindByTagPath(info, {1000, 1100})->getChildren()) {
      if (auto* row = dynamic_cast<CClanMenuItem*>(child)) copy = row;
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetClanInfo().Basic.ClanID, 12u);
    // Tab buttons 1 and 2 are children of node 1001; the second shows the buildings and hides the
    // clan's page.
    info->OnSelectedTab(FindByTagPath(info, {1000, 1001, 2}));
    EXPECT_FALSE(FindByTagPath(info, {1000, 1100})->isVisible());
    EXPECT_TRUE(FindByTagPath(info, {1000, 1200})->isVisible());
    std::vector<std::string> shown;
    std::vector<engine::Vec2> places;
    // Every child gives a position but only labels give a text, so six of each means the node
    // holds the six level labels and nothing else.
    for (engine::Node* child : FindByTagPath(info, {1000, 1200, 1202, 1203})->getChildren()) {
      if (auto* label = dynamic_cast<engine::LabelProtocol*>(child)) shown.push_back(label->getString());
      places.push_back(child->getPosition());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "4", "5", "10"}));
    ASSERT_EQ(places.size(), 6u);
    // Samples of the grid, the column of the second label and the row of the fifth.
    EXPECT_EQ(places[1].x, 461);
    EXPECT_EQ(places[4].y, 20);
    info->OnSelectedTab(FindByTagPath(info, {1000, 1001, 1}));
    EXPECT_TRUE(FindByTagPath(info, {1000, 1100})->isVisible());
    info->keyBackClicked();
    EXPECT_EQ(layer->getChildByTag(CPanelClanInfo::kTag), nullptr);
    EXPECT_EQ(layer->getChildByTag(kind == ePanel::Ranking ? IPanelClanRanking::kTag : IPanelClanSearch::kTag), panel)
        << "the list stays underneath";
    panel->removeFromParent();
  }
}

// Created straight from a record whose levels were not set, without a list behind it. The page
// must still show six labels and not leave them empty.
TEST_F(ClanJoinTest, AClanWithoutBuildingsShowsSixZeros) {
  CPanelClanInfo* info = CPanelClanInfo::create(layer, kClans.at(0));
  ASSERT_NE(info, nullptr);
  std::vector<std::string> shown;
  for (engine::Node* child : FindByTagPath(info, {1000, 1200, 1202, 1203})->getChildren()) {
    if (auto* label = dynamic_cast<engine::LabelProtocol*>(child)) shown.push_back(label->getString());
  }
  EXPECT_EQ(shown, std::vector<std::string>(6, "0"));
}

// On the running base camp: the bottom menu's clan button opens the ranking from a fresh cache
// for a player without a clan and for an applicant, whose clan is preselected.
TEST_F(ClanJoinTest, TheBottomMenuClanButtonOpensTheRankingFromTheCache) {
  // Written before the base camp starts, since the camp builds its bottom menu from this layout.
  test_support::writeBottomMenuLayout(dir);
  // A named local, so the camp and the panels on it last until the end of the test.
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  ASSERT_NE(camp, nullptr);
  auto* bottom = dynamic_cast<CPanelBottomMenu*>(camp->getChildByTag(IPanelBottomMenu::kTag));
  ASSERT_NE(bottom, nullptr);
  // Status 1 is left out: a clan member is not sent to the ranking by this button.
  for (uint8_t status : {0, 2}) {
    SCOPED_TRACE(int(status));
    SetStatus(status);
    // The own clan record counts as just loaded, so the button can open the ranking at once
    // without waiting for a reply.
    User().loadTimes.myClan = kNow;
    bottom->OnOpenClan(nullptr);
    // Looked up on the camp scene, which opened it, and not on the fixture's layer used elsewhere.
    auto* ranking = dynamic_cast<CPanelClanRanking*>(camp->getChildByTag(IPanelClanRanking::kTag));
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(RowIds(ranking), (std::vector<uint32_t>{11, 12, 13}));
    EXPECT_EQ(ranking->Applied(), status == 2 ? Row(ranking, 12) : nullptr);
    // Removed so that the next press has to open a new ranking for the other status.
    ranking->removeFromParent();
  }
}

}  // namespace
