/*
 * Plays the clan management, admission and member list panels without a server: a test calls the
 * button handlers directly, and recording proxies turn each request they override into a text line
 * to compare. A server answer is imitated in two steps, first by changing the member records in
 * the user state and then by calling the panel's interface method, because the panels rebuild
 * their rows from those records. ClanManagementTest prepares the layouts, texts and clan state.
 * ClanUserListTest builds on it with its own members and a second proxy. Most steps depend on the
 * selection or the dialog left by the step before, so the order inside a test matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "devserver/ClanPanelLayouts.h"
#include "engine/MenuItem.h"
#include "panels/clan/PanelClanAdmission.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/clan/PanelClanManagement.h"
#include "panels/clan/PanelClanUserList.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/clan/RegisterClanPanels.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "platform/popups/PanelPopup.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "state/ServerClock.h"
#include "support/panels/PanelFixture.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/ClanMenuItem.h"
#include "ui/rows/ClanUserMenuItem.h"
#include "ClanTestGuids.h"
#include "ClanTestRequests.h"

namespace {

using test_support::PanelFixture;

// Turns the four requests into lines such as "accept 5", where the number is the first byte of the
// applicant's Guid; ClanGuidOf(5) carries 5 there. The using-declarations keep the base overloads
// of these names visible, which the overrides would otherwise hide.
class ManagementProxy : public RecordingProxy {
 public:
  using C2GS::Proxy::RQ_ClanAcceptJoin;
  using C2GS::Proxy::RQ_ClanDisband;
  using C2GS::Proxy::RQ_ClanLeave;
  using C2GS::Proxy::RQ_ClanRejectJoin;
  bool RQ_ClanDisband(Net::HostID, Net::RmiContext&, const unsigned int&) override { return Sent("disband"); }
  bool RQ_ClanLeave(Net::HostID, Net::RmiContext&, const unsigned int&) override { return Sent("leave"); }
  bool RQ_ClanAcceptJoin(Net::HostID, Net::RmiContext&, const unsigned int&, const Net::Guid& who) override {
    return Sent("accept " + std::to_string(who.Data()[0]));
  }
  bool RQ_ClanRejectJoin(Net::HostID, Net::RmiContext&, const unsigned int&, const Net::Guid& who) override {
    return Sent("reject " + std::to_string(who.Data()[0]));
  }
};

// The status is 1 for a member and 2 for an applicant, and grade 0 is the master.
_sClanMemberInfo Member(const char* name, uint8_t grade, uint8_t status, uint8_t level = 10) {
  _sClanMemberInfo member;
  // Copies at most one byte less than the field holds, so the last byte stays as the struct
  // initialised it and a long name is cut rather than written past the end.
  std::strncpy(member.Name, name, sizeof member.Name - 1);
  member.Grade = grade;
  member.JoinStatus = status;
  member.Level = level;
  return member;
}

class ClanManagementTest : public PanelFixture {
 protected:
  // The layouts and texts have to exist before a test opens a panel, since the panels are built
  // from them.
  ClanManagementTest() {
    test_support::writeClanManagementLayout(dir);
    test_support::writeClanAdmissionLayout(dir);
    test_support::writeClanMainLayout(dir);
    test_support::writeClanPopupLayout(dir);
    // Texts 610 to 612 name the grades 0 to 2 and fill the %s of 12953, so grade 1 gives "Your
    // grade: Elder". Text 12954 is the title for everyone else.
    SetTexts("ui", {{610, "Master"}, {611, "Elder"}, {612, "Officer"}, {12953, "Your grade: %s"}, {12954, "A member"},
                    {12955, "Left"}, {12949, "Disbanded"}, {110, "Notice"}, {12932, "Admission"}});
    SetTexts("system", {{12044, "You left"}, {12025, "The clan is gone"}, {12051, "%s was turned away"},
                        {12036, "Admit?"}, {12040, "Admitted"}});
    // These values are deliberately not zero: the leaving test expects each of them to be reset,
    // which could not be seen if they started at 0.
    User().clanJoinStatus = 1;
    User().rankedClanCount = 40;
    User().basic.Profile.ClanID = 7;
    User().loadTimes.myClan = User().loadTimes.topClans = User().loadTimes.recommendClans = kNow;
    User().clanMain.AllianceWar.WarID = 12;
    User().clanMain.JoinCondition = {1, 20};
    SetMembers(0);
  }

  // The player of the grade, a member and two applicants (numbers 5 and 6).
  void SetMembers(std::optional<uint8_t> grade) {
    CUserInfoMgr::MemberMap members;
    // Without a grade the player gets no record, which is how the tests reach the panel's
    // behaviour for somebody not in the member list.
    if (grade) members[kOwnGuid] = Member("Me", *grade, 1);
    members[ClanGuidOf(2)] = Member("Ann", 3, 1);
    members[ClanGuidOf(5)] = Member("Eve", 5, 2, 31);
    members[ClanGuidOf(6)] = Member("Fay", 5, 2, 12);
    User().SetMyClanMemberInfo(members);
  }
  // Opens the clan main first, because the management panel hides and restores it together with
  // itself. A failure is only recorded here, so the callers assert on the returned pointer before
  // they use it. The layer holds both panels; the pointers are for looking only.
  CPanelClanManagement* Open() {
    main = dynamic_cast<CPanelClanMain*>(OpenRegisteredPanel(layer, IPanelClanMain::kTag));
    auto* panel = dynamic_cast<CPanelClanManagement*>(OpenRegisteredPanel(layer, IPanelClanManagement::kTag));
    EXPECT_TRUE(main && panel);
    return panel;
  }
  // Looks the dialog up anew on each call. A confirmation can replace one dialog by another, so a
  // pointer kept across OnConfirm may belong to a closed one.
  CPanelPopup_Clan* Dialog() const { return LastClanDialog(layer); }
  int DialogView() const { return ShownClanView(layer); }
  // Null when the layer has no notice. The tests compare PopupText() first and then press the
  // notice's button through this pointer.
  CPanelPopup* Popup() const { return dynamic_cast<CPanelPopup*>(layer->getChildByTag(400047)); }
  // Names in child order, so comparing the vector checks the order of the rows as well as their
  // presence. Children that are not member rows are skipped by the cast.
  static std::vector<std::string> Rows(CPanelClanAdmission* admission) {
    std::vector<std::string> names;
    for (engine::Node* child : FindByTagPath(admission, {1000, 1200, 1210})->getChildren()) {
      if (auto* row = dynamic_cast<CClanUserMenuItem*>(child)) names.push_back(row->GetClanMemberInfo().Name);
    }
    return names;
  }
  // Null for a name that is not listed. Rows are replaced when the list is rebuilt, so the tests
  // search again instead of keeping a row.
  static CClanUserMenuItem* Row(CPanelClanAdmission* admission, const std::string& name) {
    for (engine::Node* child : FindByTagPath(admission, {1000, 1200, 1210})->getChildren()) {
      auto* row = dynamic_cast<CClanUserMenuItem*>(child);
      if (row && row->GetClanMemberInfo().Name == name) return row;
    }
    return nullptr;
  }

  // Declared before requests, which is constructed with a reference to it; members are initialised
  // in declaration order and destroyed in reverse.
  ManagementProxy proxy;
  ClanRequests requests{proxy};
  CPanelClanMain* main = nullptr;
};

// Runs one panel per grade and checks the mode, the visible button set, the title, the buttons and
// the applicant badge together. Grade 4 and a player without a record have to give the same
// result.
TEST_F(ClanManagementTest, TheGradeDecidesTheSetTitleAndWorkingButtons) {
  struct Case {
    std::optional<uint8_t> grade;
    CPanelClanManagement::eMode mode;
    int set;
    const char* title;
    std::vector<bool> enabled;  // items 1..7
  };
  // Only the master uses set 1110; the other modes share 1120 and differ in what is enabled. Grade
  // 1 loses item 6, grade 2 keeps items 1, 2 and 7, and an ordinary member keeps item 7 alone.
  const Case cases[] = {
      {0, CPanelClanManagement::eMaster, 1110, "Your grade: Master", {true, true, true, true, true, true, true}},
      {1, CPanelClanManagement::eGrade1, 1120, "Your grade: Elder", {true, true, true, true, true, false, true}},
      {2, CPanelClanManagement::eGrade2, 1120, "Your grade: Officer", {true, true, false, false, false, false, true}},
      {4, CPanelClanManagement::eOther, 1120, "A member", {false, false, false, false, false, false, true}},
      {std::nullopt, CPanelClanManagement::eOther, 1120, "A member", {false, false, false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    // A player without a record is reported as -1, which no real grade can be because grades are
    // unsigned.
    SCOPED_TRACE(c.grade ? int(*c.grade) : -1);
    SetMembers(c.grade);
    CPanelClanManagement* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Mode(), c.mode);
    EXPECT_TRUE(FindByTagPath(panel, {1000, 1100, c.set})->isVisible());
    // The other set has to be hidden too, otherwise two sets of buttons would be shown at once.
    EXPECT_FALSE(FindByTagPath(panel, {1000, 1100, c.set == 1110 ? 1120 : 1110})->isVisible());
    EXPECT_EQ(Text(panel, {1000, 1001}), c.title);
    std::vector<bool> enabled;
    for (int item = 1; item <= 7; ++item) enabled.push_back(FindAs<engine::MenuItem>(panel, {1000, 1100, c.set, item})->isEnabled());
    EXPECT_EQ(enabled, c.enabled);
    // Applicants are there: only grades up to 2 see the badge.
    EXPECT_EQ(FindByTagPath(panel, {1000, 1100, c.set, 1, 4000})->isVisible(), c.mode != CPanelClanManagement::eOther);
    // Both panels go before the next grade is set, so that the next case builds new ones and the
    // lookups by tag cannot find the old ones.
    panel->removeFromParent();
    main->removeFromParent();
  }
}

// A mode past the table (the fuzz input that found it is kept as a seed) is a member's, not a
// read past the button table.
TEST_F(ClanManagementTest, AModePastTheTableIsAnOrdinaryMembers) {
  // Starts as master, with all seven buttons working, so the change to a member's title and
  // buttons must come from the call below.
  SetMembers(0);
  CPanelClanManagement* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->SetManagementMode(static_cast<CPanelClanManagement::eMode>(4));
  EXPECT_EQ(panel->Mode(), CPanelClanManagement::eOther);
  EXPECT_EQ(Text(panel, {1000, 1001}), "A member");
  // Item 7 is left out of the loop because it stays enabled for an ordinary member.
  for (int item = 1; item <= 6; ++item) EXPECT_FALSE(FindAs<engine::MenuItem>(panel, {1000, 1100, 1120, item})->isEnabled()) << item;
}

// Walks through both dialogs and cancels at each one before confirming both. The request may go
// out only after the second confirmation.
TEST_F(ClanManagementTest, DisbandingNeedsBothConfirmations) {
  CPanelClanManagement* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->onDismiss(nullptr);
  ASSERT_EQ(DialogView(), CPanelPopup_Clan::eClanBreak);
  // Cancelling the first question leaves the panel usable: the same button asks again from the
  // start.
  Dialog()->OnCancel(nullptr);
  panel->onDismiss(nullptr);
  Dialog()->OnConfirm(nullptr);
  ASSERT_EQ(DialogView(), CPanelPopup_Clan::eClanBreakConfirm);
  // The lookup by tag must give the second dialog, which shows that the first one no longer stands
  // in its way under the shared tag.
  EXPECT_EQ(Dialog(), layer->getChildByTag(CPanelPopup_Clan::kFindTag));
  Dialog()->OnCancel(nullptr);
  // One cancel at each stage has happened by now, and neither may have sent anything.
  EXPECT_TRUE(proxy.lines.empty());
  panel->onDismiss(nullptr);
  Dialog()->OnConfirm(nullptr);
  Dialog()->OnConfirm(nullptr);
  EXPECT_EQ(proxy.lines, std::vector<std::string>{"disband"});
  // Calling the interface stands in for the server's answer. It only opens the notice; the state
  // is cleared and the panel closed once the notice is confirmed.
  IPanelClanManagement* contract = panel;
  contract->DismissComplete();
  EXPECT_EQ(PopupText(), "The clan is gone");
  Popup()->onOk(nullptr);
  EXPECT_EQ(User().clanJoinStatus, 0);
  EXPECT_EQ(layer->getChildByTag(IPanelClanManagement::kTag), nullptr);
}

// Follows the same path as disbanding but with a single confirmation, and then checks the reset
// field by field.
TEST_F(ClanManagementTest, LeavingClearsEveryPieceOfTheClanState) {
  CPanelClanManagement* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->onSecession(nullptr);
  ASSERT_EQ(DialogView(), CPanelPopup_Clan::eSecession);
  Dialog()->OnConfirm(nullptr);
  EXPECT_EQ(proxy.lines, std::vector<std::string>{"leave"});
  IPanelClanManagement* contract = panel;
  contract->SecessionComplete();
  EXPECT_EQ(PopupText(), "You left");
  EXPECT_EQ(User().clanJoinStatus, 1) << "nothing before the notice closes";
  Popup()->onOk(nullptr);
  // The fixture set these to 1, 40, 7, kNow, 1 and 12 and stored three members, so each zero and
  // the empty map are the work of the confirmed notice.
  const CUserInfoMgr& user = User();
  EXPECT_EQ(user.clanJoinStatus, 0);
  EXPECT_EQ(user.rankedClanCount, 0u);
  EXPECT_EQ(user.basic.Profile.ClanID, 0u);
  EXPECT_TRUE(user.GetMyClanMembers().empty());
  EXPECT_EQ(user.loadTimes.myClan, 0);
  EXPECT_EQ(user.loadTimes.topClans, 0);
  EXPECT_EQ(user.loadTimes.recommendClans, 0);
  EXPECT_EQ(user.clanMain.JoinCondition.JoinMode, 0);
  EXPECT_EQ(user.clanMain.AllianceWar.WarID, 0u) << "the war panel opens no more";
  // Neither panel may outlive the membership it shows, so the clan main closes along with the
  // management panel.
  EXPECT_EQ(layer->getChildByTag(IPanelClanMain::kTag), nullptr);
  EXPECT_EQ(layer->getChildByTag(IPanelClanManagement::kTag), nullptr);
}

// Covers the whole admission: opening, selecting, asking, sending, the answer and the way back to
// the two hidden panels.
TEST_F(ClanManagementTest, AnApplicantIsAdmittedAndTheScreensComeBack) {
  CPanelClanManagement* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->onAdmission(nullptr);
  auto* admission = dynamic_cast<CPanelClanAdmission*>(layer->getChildByTag(IPanelClanAdmission::kTag));
  ASSERT_NE(admission, nullptr);
  // The panels are hidden, not removed. The back key at the end relies on this to show the same
  // objects again.
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(main->isVisible());
  // Only records with join status 2 are listed; the player and Ann have status 1.
  EXPECT_EQ(Rows(admission), (std::vector<std::string>{"Eve", "Fay"}));
  admission->onJoinAdmission(nullptr);
  EXPECT_EQ(Dialog(), nullptr) << "nothing selected";
  admission->onUserItemSelected(Row(admission, "Eve"));
  admission->onUserItemSelected(Row(admission, "Eve"));
  EXPECT_EQ(admission->Selected(), nullptr) << "the same row again clears it";
  // The selection holds one row: choosing Eve must unselect Fay, so that the question and the
  // request below concern Eve alone.
  admission->onUserItemSelected(Row(admission, "Fay"));
  admission->onUserItemSelected(Row(admission, "Eve"));
  EXPECT_FALSE(Row(admission, "Fay")->isSelected());
  admission->onJoinAdmission(nullptr);
  ASSERT_EQ(DialogView(), CPanelPopup_Clan::eApplyConfirm);
  EXPECT_EQ(Text(Dialog(), {7, 102}), "Eve");
  Dialog()->OnConfirm(nullptr);
  EXPECT_EQ(proxy.lines, std::vector<std::string>{"accept 5"});
  // The reply as the base camp stores it.
  User().SetClanMemberJoinStatus(ClanGuidOf(5), 1);
  // The record was changed to status 1 just above, before this call. The list is rebuilt from the
  // records, so with the old status Eve would be listed again.
  IPanelClanAdmission* contract = admission;
  contract->AcceptJoin();
  // The view that asked the question is used again to tell the result; only its texts differ.
  ASSERT_EQ(DialogView(), CPanelPopup_Clan::eApplyConfirm);
  EXPECT_EQ(Text(Dialog(), {7, 103}), "Admitted");
  Dialog()->OnConfirm(nullptr);
  EXPECT_EQ(Rows(admission), std::vector<std::string>{"Fay"});
  // The selected row went away with the rebuild, and a selection still pointing to it would refer
  // to a removed node.
  EXPECT_EQ(admission->Selected(), nullptr);
  admission->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(IPanelClanAdmission::kTag), nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(main->isVisible());
}

// An accept error removes the selected applicant from the user state as well as from the list, so
// the handlers called afterwards find no selection and have to do nothing.
TEST_F(ClanManagementTest, AnAcceptErrorDropsTheApplicantAndARejectAfterItSendsNothing) {
  CPanelClanManagement* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->onAdmission(nullptr);
  auto* admission = dynamic_cast<CPanelClanAdmission*>(layer->getChildByTag(IPanelClanAdmission::kTag));
  ASSERT_NE(admission, nullptr);
  // The error call carries no applicant, so the panel takes the selected one. This selection is
  // what makes Fay, number 6, the one removed.
  admission->onUserItemSelected(Row(admission, "Fay"));
  IPanelClanAdmission* contract = admission;
  contract->AcceptJoinError();
  EXPECT_EQ(Rows(admission), std::vector<std::string>{"Eve"});
  EXPECT_EQ(User().GetMyClanMemberInfo(ClanGuidOf(6)), nullptr);
  EXPECT_EQ(admission->Selected(), nullptr) << "its row is gone with the rebuild";
  // Both handlers need a selected row and return without a request when there is none.
  admission->onJoinDeny(nullptr);
  admission->onMoreInfo(nullptr);
  EXPECT_TRUE(proxy.lines.empty());
  contract->AcceptJoinError();  // no selection: nothing removed
  EXPECT_EQ(Rows(admission), std::vector<std::string>{"Eve"});
  // A reject goes out at once; its notice names the applicant and rebuilds on closing.
  admission->onUserItemSelected(Row(admission, "Eve"));
  admission->onJoinDeny(nullptr);
  EXPECT_EQ(proxy.lines, std::vector<std::string>{"reject 5"});
  contract->RejectJoin();
  EXPECT_EQ(PopupText(), "Eve was turned away");
  // The record is removed after the notice has opened and before it closes: the notice has already
  // named Eve, and the rebuild on closing must find nobody.
  User().RemoveClanMemberInfo(ClanGuidOf(5));
  Popup()->onOk(nullptr);
  EXPECT_TRUE(Rows(admission).empty());
  // The badge belongs to the hidden management panel, so closing the notice has to refresh that
  // panel too, not just the applicant list.
  EXPECT_FALSE(FindByTagPath(panel, {1000, 1100, 1110, 1, 4000})->isVisible()) << "no applicant left";
}

}  // namespace

namespace {

// Records the requests that concern another member. The Guid's first byte identifies the member,
// as in "ban 2".
class MemberProxy : public RecordingProxy {
 public:
  using C2GS::Proxy::RQ_ClanEntrust;
  using C2GS::Proxy::RQ_ClanExile;
  using C2GS::Proxy::RQ_ClanMemberChangeGrade;
  bool RQ_ClanExile(Net::HostID, Net::RmiContext&, const unsigned int&, const Net::Guid& who) override {
    return Sent("ban " + std::to_string(who.Data()[0]));
  }
  bool RQ_ClanEntrust(Net::HostID, Net::RmiContext&, const unsigned int&, const Net::Guid& who) override {
    return Sent("entrust " + std::to_string(who.Data()[0]));
  }
  bool RQ_ClanMemberChangeGrade(Net::HostID, Net::RmiContext&, const unsigned int&, const Net::Guid& who,
                                const unsigned char& grade) override {
    // The grade is an unsigned char, but to_string takes it as an integer, so grade 4 is written
    // as the digit 4 and not as a character.
    return Sent("grade " + std::to_string(who.Data()[0]) + " " + std::to_string(grade));
  }
};

// Replaces the base fixture's members with four of different grade and level plus one applicant.
// Its tests read members.lines, not proxy.lines.
class ClanUserListTest : public ClanManagementTest {
 protected:
  ClanUserListTest() {
    test_support::writeClanUserListLayout(dir);
    SetTexts("ui", {{110, "Notice"}, {12911, "Banned"}, {12945, "Entrusted"}, {11604, "Lv.%d"}, {610, "Master"},
                    {611, "Elder"}, {12953, "Your grade: %s"}});
    SetTexts("system", {{12056, "Not that one"}, {12054, "is out"}, {12055, "The role is given"}});
    // Plays each request on the member proxy and then releases the CNetworkMgr lock, as no real
    // answer arrives here.
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(members, 1, context, 0);
      singleton<CNetworkMgr>::InstancePtr()->UnLock();
    });
    // (grade, level): the player (0, 5), then (3, 20), (3, 40), (1, 10); an applicant is not listed.
    CUserInfoMgr::MemberMap map;
    // The player has the best grade and the lowest level, so a list sorted by level first would
    // put this record last instead of first.
    map[kOwnGuid] = Member("Me", 0, 1, 5);
    map[ClanGuidOf(2)] = Member("Bo", 3, 1, 20);
    map[ClanGuidOf(3)] = Member("Cy", 3, 1, 40);
    map[ClanGuidOf(4)] = Member("Di", 1, 1, 10);
    map[ClanGuidOf(5)] = Member("Eve", 5, 2, 31);
    User().SetMyClanMemberInfo(map);
  }
  // Creates the list directly, because the mode and the handler to return to are arguments of
  // create. It is then added under the registered tag, where the lookups by tag expect it.
  CPanelClanUserList* OpenList(CPanelClanUserList::eMode mode, ICallBackHandler* back = nullptr) {
    CPanelClanUserList* list = CPanelClanUserList::create(layer, mode, back);
    EXPECT_NE(list, nullptr);
    if (list) layer->addChild(list, 0, IPanelClanUserList::kTag);
    return list;
  }
  static std::vector<std::string> Names(CPanelClanUserList* list) {
    std::vector<std::string> names;
    for (CClanUserMenuItem* row : list->Rows()) names.push_back(row->GetClanMemberInfo().Name);
    return names;
  }
  static CClanUserMenuItem* RowOf(CPanelClanUserList* list, const std::string& name) {
    for (CClanUserMenuItem* row : list->Rows()) {
      if (row->GetClanMemberInfo().Name == name) return row;
    }
    return nullptr;
  }

  MemberProxy members;
};

// Me has grade 0 and Di grade 1. Cy and Bo share grade 3, so level 40 comes before level 20. Eve
// is an applicant and does not appear.
TEST_F(ClanUserListTest, MembersAreListedByGradeThenHighestLevel) {
  CPanelClanUserList* list = OpenList(CPanelClanUserList::eMembers);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Me", "Di", "Cy", "Bo"}));
  EXPECT_TRUE(FindByTagPath(list, {2000, 0})->isVisible());
  EXPECT_FALSE(FindByTagPath(list, {2000, 3})->isVisible());
  // Counting the children as well shows that the container holds the four rows and nothing else.
  EXPECT_EQ(FindByTagPath(list, {1000, 1200, 1210})->getChildrenCount(), 4u);
}

TEST_F(ClanUserListTest, AGradeIsChangedOnlyForAnotherMemberAndToAnotherGrade) {
  CPanelClanUserList* list = OpenList(CPanelClanUserList::eGradeChange);
  ASSERT_NE(list, nullptr);
  // The player's own row, then a master's row.
  for (const char* refused : {"Me", "Di"}) {
    SCOPED_TRACE(refused);
    if (std::string(refused) == "Di") {
      // Gives Di the master's grade in the records; UpdateList then has to run so that the rows
      // show it before Di is selected.
      User().SetClanMemberGrade(ClanGuidOf(4), 0);
      list->UpdateList();
    }
    list->onUserItemSelected(RowOf(list, refused));
    list->onGradeChange(nullptr);
    // The refusal comes before any dialog opens, so the grade dialog is never offered for these
    // rows.
    EXPECT_EQ(PopupText(), "Not that one");
    ClosePopup();
    list->onUserItemSelected(RowOf(list, refused));
  }
  list->onUserItemSelected(RowOf(list, "Cy"));
  list->onGradeChange(nullptr);
  CPanelPopup_Clan* dialog = dynamic_cast<CPanelPopup_Clan*>(layer->getChildByTag(CPanelPopup_Clan::kFindTag));
  ASSERT_NE(dialog, nullptr);
  dialog->OnConfirm(nullptr);  // the grade it has already
  EXPECT_TRUE(members.lines.empty());
  // The selection survives a confirmation that changed nothing, so the dialog can be opened again
  // without choosing Cy anew.
  list->onGradeChange(nullptr);
  dialog = dynamic_cast<CPanelPopup_Clan*>(layer->getChildByTag(CPanelPopup_Clan::kFindTag));
  ASSERT_NE(dialog, nullptr);
  dialog->OnSelectedGrade(FindByTagPath(dialog, {5, 200, 4}));
  dialog->OnConfirm(nullptr);
  // In "grade 3 4" the 3 is Cy's number and the 4 is the new grade. Cy's old grade happens to be 3
  // as well but is not part of the request.
  EXPECT_EQ(members.lines, std::vector<std::string>{"grade 3 4"}) << "the dialog's choice, though it has left";
  // The record takes the new grade before the answer is played, because the rows rebuilt
  // afterwards read it from there.
  User().SetClanMemberGrade(ClanGuidOf(3), 4);
  IPanelClanUserList* contract = list;
  contract->MemberGradeChange(4);
  ASSERT_EQ(DialogView(), CPanelPopup_Clan::eGradeChangeConfirm);
  Dialog()->OnConfirm(nullptr);
  EXPECT_EQ(list->Selected(), nullptr);
  EXPECT_EQ(RowOf(list, "Cy")->GetClanMemberInfo().Grade, 4);
}

TEST_F(ClanUserListTest, EntrustingSkipsTheMasterAndSwitchesTheManagementToGrade1) {
  CPanelClanManagement* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->onMandate(nullptr);
  auto* list = dynamic_cast<CPanelClanUserList*>(layer->getChildByTag(IPanelClanUserList::kTag));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Mode(), CPanelClanUserList::eMandate);
  EXPECT_FALSE(panel->isVisible());
  // The player is still the master here. Handing the role to oneself is stopped silently, with
  // neither a dialog nor a request.
  list->onUserItemSelected(RowOf(list, "Me"));
  list->onMandate(nullptr);
  EXPECT_EQ(Dialog(), nullptr) << "the master's row";
  list->onUserItemSelected(RowOf(list, "Di"));
  list->onMandate(nullptr);
  ASSERT_EQ(DialogView(), CPanelPopup_Clan::eMasterMandate);
  Dialog()->OnConfirm(nullptr);
  EXPECT_EQ(members.lines, std::vector<std::string>{"entrust 4"});
  // Both records change, the old master to grade 2 and Di to grade 0, before the answer is played.
  User().SetClanMemberGrade(kOwnGuid, 2);
  User().SetClanMemberGrade(ClanGuidOf(4), 0);
  IPanelClanUserList* contract = list;
  contract->MasterMandateComplete();
  EXPECT_EQ(PopupText(), "The role is given");
  Popup()->onOk(nullptr);
  // The mode becomes eGrade1 although the player's record now says grade 2, which would open the
  // panel as eGrade2. The handover sets the mode itself instead of reading the grade.
  EXPECT_EQ(panel->Mode(), CPanelClanManagement::eGrade1);
  // The new order follows the new grades: Di 0, Me 2, then Cy and Bo with 3.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Di", "Me", "Cy", "Bo"}));
  EXPECT_EQ(list->Selected(), nullptr);
  // The clan main's row was shown anew, once.
  size_t clanRows = 0;
  // Each cast result counts as 0 or 1. A total of 2 would mean that the old clan row stayed beside
  // the new one.
  for (engine::Node* child : main->getChildByTag(1)->getChildren()) clanRows += dynamic_cast<CClanMenuItem*>(child) != nullptr;
  EXPECT_EQ(clanRows, 1u);
  list->keyBackClicked();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(layer->getChildByTag(IPanelClanUserList::kTag), nullptr);
}

TEST_F(ClanUserListTest, ABanIsAskedConfirmedAndListedAnew) {
  CPanelClanUserList* list = OpenList(CPanelClanUserList::eBan);
  ASSERT_NE(list, nullptr);
  // Nothing is selected yet, so no question may open.
  list->onBanMember(nullptr);
  EXPECT_EQ(Dialog(), nullptr);
  list->onUserItemSelected(RowOf(list, "Bo"));
  list->onBanMember(nullptr);
  ASSERT_EQ(DialogView(), CPanelPopup_Clan::eMemberBan);
  Dialog()->OnCancel(nullptr);
  EXPECT_TRUE(members.lines.empty());
  // Bo is not chosen again: cancelling keeps the selection, and the second question still concerns
  // the same member.
  list->onBanMember(nullptr);
  Dialog()->OnConfirm(nullptr);
  EXPECT_EQ(members.lines, std::vector<std::string>{"ban 2"});
  User().RemoveClanMemberInfo(ClanGuidOf(2));
  IPanelClanUserList* contract = list;
  // Bo's record is already gone when the answer arrives, yet the dialog has to name him, so the
  // name cannot come from the user state at this point.
  contract->MemberBanComplete();
  ASSERT_EQ(DialogView(), CPanelPopup_Clan::eApplyConfirm);
  EXPECT_EQ(Text(Dialog(), {7, 102}), "Bo");
  // Closing the result rebuilds the list without Bo, and the order of the others stays.
  Dialog()->OnConfirm(nullptr);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Me", "Di", "Cy"}));
}

}  // namespace
