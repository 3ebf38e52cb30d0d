/*
 * Sends error replies to a session over a running scene and checks where each code ends up: in a
 * message box, in a call on the running layer, or in a panel's own interface. The fixture writes a
 * layout and two string tables to a temporary directory and loads the tables before a test body
 * starts, so the expected popup strings come from those tables. The table of codes goes as bytes
 * through the stubs, while the panel tests call the session's handlers directly. Popups() then
 * reads the outcome back from the scene tree, which needs a layer that is already running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReplyFixture.h"
#include "data/DataFileMgr.h"
#include "devserver/LayoutFileWriter.h"
#include "devserver/StringFileWriter.h"
#include "engine/LabelProtocol.h"
#include "platform/PanelRegistry.h"
#include "platform/popups/PanelPopup.h"
#include "session/PanelContracts.h"
#include "ui/PanelBase.h"

namespace {

using test_support::entry;
using test_support::layoutWidget;
using test_support::XmlElement;

XmlElement Label(int uid) { return layoutWidget("label", {{"uid", std::to_string(uid)}}); }

// The message box's layout: the notice (1) and the gold-shortage (6) styles.
std::string PopupLayout() {
  // The labels are direct children of the style's layer, beside the menu and not inside it,
  // because Popups() looks them up by tag among the style's own children.
  auto style = [](int tag, std::vector<XmlElement> buttons) {
    std::vector<XmlElement> children = {Label(102), Label(103), Label(107)};
    children.push_back(layoutWidget("menu", {{"uid", "104"}}, std::move(buttons)));
    return layoutWidget("layer", {{"uid", std::to_string(tag)}}, std::move(children));
  };
  // One number serves as both uid and event, so button 2 sends event 2.
  auto button = [](int uid) {
    return layoutWidget("button", {{"uid", std::to_string(uid)}, {"event", std::to_string(uid)}});
  };
  return test_support::layoutFile(test_support::layoutHead({}, {}),
                                  {style(1, {button(1)}), style(6, {button(1), button(2)})});
}

// Keeps the order of the list; {2, "Error"} becomes an entry with Index 2 and NAME "Error".
std::vector<XmlElement> Texts(const std::vector<std::pair<int, std::string>>& list) {
  std::vector<XmlElement> entries;
  for (const auto& [id, text] : list) entries.push_back(entry("Index", id, {{"NAME", text}}));
  return entries;
}

// Gives the four argument bytes of a code, lowest byte first: -5 becomes 0xFFFFFFFB and then FB FF
// FF FF. The cast to unsigned comes first so that the shifts bring in zeros for negative codes
// too.
std::vector<uint8_t> Int32(int code) {
  const auto value = static_cast<uint32_t>(code);
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}
// For replies whose code is a single byte; 200 fits as it is, a code above 255 would lose its
// upper bits.
std::vector<uint8_t> Byte(int code) { return {static_cast<uint8_t>(code)}; }

// The clan popup as the clan panels register it: notes the forbidden-word bits.
class ClanPopup : public CPanelBase, public IPanelPopupClan {
 public:
  void HandlerRegisterStep() override {}
  void OpenCannotUseWord(uint8_t bits) override { shown.push_back(bits); }
  // Static because the registered factory makes the popup and the test holds no pointer to it. It
  // outlives a test, so a test clears it before use.
  static inline std::vector<int> shown;
};

// The coupon popup: notes the failures it is told.
class CouponPopup : public CPanelBase, public IPanelPopupOption {
 public:
  void HandlerRegisterStep() override {}
  void RegistrationComplete(const std::string&) override {}
  void RegistrationFailed(int code) override { failures.push_back(code); }
  // A plain member is enough here: the test makes this popup itself and keeps the pointer.
  std::vector<int> failures;
};

// The unit-upgrade popup: notes the messages it shows.
class UnitUpgradePopup : public CPanelBase, public IPanelPopupUnitUpgrade {
 public:
  void HandlerRegisterStep() override {}
  void OpenPopup_ImpossibleUpgrade(const char* text, unsigned long, ICallBackHandler*) override {
    // Copies the text into a string, so the record stays valid whatever becomes of the caller's
    // buffer.
    shown.push_back(text);
  }
  void OpenPopup_MuseumReward(uint32_t, unsigned long, ICallBackHandler*) override {}
  static inline std::vector<std::string> shown;
};

// The alliance-war panel: notes the callbacks it gets.
class AllianceWarPanel : public CPanelBase {
 public:
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long id, void*) override { ids.push_back(static_cast<int>(id)); }
  // Holds callback ids, which are not the error codes: code 20 arrives here as id 1.
  std::vector<int> ids;
};

// Makes the panel library's registration of a popup class under the tag.
template <class Panel>
void RegisterPanel(int tag) {
  // The factory captures nothing, since the class to make is fixed by the template argument. The
  // registration outlasts the test body and is removed by the fixture's destructor.
  CPanelRegistry::Instance().Register(tag, [](CSceneBase*) -> CPanelBase* {
    auto* panel = new Panel;
    panel->autorelease();
    return panel;
  });
}

// Adds the popup layout and the texts to the reply fixture. The base constructor has already made
// the temporary directory the writable root, so files written here can be loaded by their relative
// names.
class ErrorReplies : public ReplyFixture {
 protected:
  ErrorReplies() {
    dir.write(CPanelPopup::kLayout, PopupLayout());
    dir.write("string/ui.xml", test_support::stringTableFile(9, Texts({{2, "Error"},
                                                                       {12924, "Clan"},
                                                                       {13263, "War"},
                                                                       {13267, "Battle over"}})));
    // Of the texts with %d, 3000, 3001 and 3100 are expected with the code filled in (code 4 gives
    // "common 4"), while 50012 is expected exactly as stored. A text id that is left out here
    // shows as an empty message.
    dir.write("string/system.xml",
              test_support::stringTableFile(8, Texts({{501, "Ended"},
                                                      {602, "Linked elsewhere"},
                                                      {3000, "common %d"},
                                                      {3001, "server %d"},
                                                      {3100, "code %d"},
                                                      {11905, "Post gone"},
                                                      {12010, "Name taken"},
                                                      {12912, "War closed"},
                                                      {12920, "Battle ended"},
                                                      {30001, "Cannot upgrade"},
                                                      {3201, "Offer gone"},
                                                      {50001, "Recruit closed"},
                                                      {50012, "No slots %d"}})));
    CDataFileMgr& data = *singleton<CDataFileMgr>::InstancePtr();
    for (const char* file : {"string/ui.xml", "string/system.xml"}) {
      // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
      // used in a constructor.
      EXPECT_EQ(data.LoadStringFile(file, true), 1) << file;
    }
  }
  // The string tables and the panel registry are shared by the whole process, so without this the
  // next test would see this one's texts and factories.
  ~ErrorReplies() override {
    singleton<CDataFileMgr>::DestroyInstance();
    CPanelRegistry::Instance().Clear();
  }

  // "title|message" of every popup on the scene layer, in order.
  std::vector<std::string> Popups() const {
    std::vector<std::string> shown;
    // The first child of the scene is the layer that Run() added. A test has to run a layer before
    // it calls this, as front() needs at least one child.
    for (engine::Node* child : scene->getChildren().front()->getChildren()) {
      auto* popup = dynamic_cast<CPanelPopup*>(child);
      // Other children of the layer, such as a coupon popup added by a test, are passed over.
      if (popup == nullptr) continue;
      for (engine::Node* style : popup->getChildren()) {
        // The layout holds both styles, 1 and 6, in each message box; only the visible one is what
        // the player sees.
        if (!style->isVisible()) continue;
        auto text = [&](int tag) {
          // The cast of a null child is null as well, so a missing label and a child of another
          // kind both read as "?", which differs from a label with empty text.
          auto* label = dynamic_cast<engine::LabelProtocol*>(style->getChildByTag(tag));
          return label ? label->getString() : std::string("?");
        };
        shown.push_back(text(CPanelPopup::eTitle) + "|" + text(CPanelPopup::eText));
      }
    }
    return shown;
  }
};

// One row of the table: the reply to deliver, its argument bytes, and everything it may cause. An
// empty popups or calls list is a check too, that nothing of that kind happens.
struct ErrorCase {
  const char* reply;
  std::vector<uint8_t> arguments;
  int scene;  // the running layer's tag
  std::vector<std::string> popups;
  std::vector<std::string> calls;
};

// The same code can mean different things by reply: 9 shows "No slots %d" for recruiting and "Post
// gone" for opening a post, but for a nickname it only calls the base camp layer. Some rows expect
// both effects, as code 7 of the battle result shows "server 7" and also calls the battle layer.
TEST_F(ErrorReplies, CodesGoToTheirPopupsAndCalls) {
  const ErrorCase cases[] = {
      {"RS_NotifyInfoError", Int32(0), 400000, {"Error|"}, {}},
      {"RS_NotifyInfoError", Int32(-5), 400000, {"Error|code -5"}, {}},
      {"RS_NotifyInfoError", Int32(4), 400000, {"Error|common 4"}, {}},
      {"RS_NotifyInfoError", Int32(7), 400000, {"Error|server 7"}, {}},
      {"RS_RecruitUnitError", Byte(200), 400000, {"Error|code 200"}, {}},
      {"RS_RecruitUnitError", Byte(9), 400000, {"Error|No slots %d"}, {}},
      {"RS_RecruitUnitError", Byte(14), 400000, {"Error|Recruit closed"}, {}},
      {"RS_ResearchUnitError", Int32(22), 400000, {"Error|code 22"}, {}},
      {"RS_ResearchUnitError", Int32(23), 400000, {"Error|code 23"}, {}},
      {"RS_ResearchUnitError", Int32(24), 400000, {"Error|code 24"}, {}},
      {"RS_UserBasicInfoError", Int32(3), 400000, {"Error|server 3"}, {"base.RS_LoadUserDataFromServer"}},
      {"RS_PostOpenError", Int32(9), 400000, {"Error|Post gone"}, {}},
      {"RS_PostOpenError", Int32(8), 400000, {}, {"base.PostReceiveError"}},
      {"RS_PurchaseItemError", Int32(3), 400000, {}, {"base.RS_PurchaseItemError"}},
      {"RS_ChangeNickNameError", Int32(9), 400000, {}, {"base.RS_ChangeNickNameError"}},
      {"RS_ChangeNickNameError", Int32(14), 400000, {"Error|code 14"}, {}},
      {"RS_BattleResultError", Int32(8), 600000, {"Battle over|Battle ended"}, {}},
      {"RS_BattleResultError", Int32(9), 600000, {}, {"battle.RS_BattleResult"}},
      {"RS_BattleResultError", Int32(7), 600000, {"Error|server 7"}, {"battle.RS_BattleResult"}},
      {"RS_FirstContactOOBError", Int32(15), 600000, {"Battle over|Battle ended"}, {}},
      {"RS_FirstContactOOBError", Int32(10), 600000, {}, {"battle.RS_FirstContaceOOBError"}},
      {"RS_LogInGSError", Int32(9), 300000, {}, {"login.RS_LogInGS"}},
      {"RS_LogInGSError", Int32(10), 300000, {"Error|Ended"}, {}},
      {"RS_LogInGSError", Int32(0), 300000, {"Error|"}, {}},
      {"RS_ClanCreateError", Int32(8), 400000, {"Clan|Name taken"}, {}},
      {"RS_IntegrateGSError", Int32(10), 400000, {"Error|Linked elsewhere"}, {}},
      {"RS_IntegrateGSError", Int32(7), 400000, {"Error|server 7"}, {}},
  };
  for (const ErrorCase& c : cases) {
    // Shows only the first argument byte, so the row with -5 is traced as 251.
    SCOPED_TRACE(std::string(c.reply) + " " + std::to_string(c.arguments[0]));
    // Each row must name one of the three scene tags below, or this stays null and the last check
    // dereferences it. Run() also replaces the old layer, so popups of the previous row are gone.
    std::vector<std::string>* calls = nullptr;
    if (c.scene == CNetworkMgr::kLogInSceneTag) calls = &Run<LogInLayer>()->calls;
    if (c.scene == CNetworkMgr::kBaseCampSceneTag) calls = &Run<BaseCampLayer>()->calls;
    if (c.scene == CNetworkMgr::kBattleSceneTag) calls = &Run<BattleLayer>()->calls;
    // Locked first, so that the unlocked state afterwards proves the error released it.
    session.Lock();
    std::vector<uint8_t> arguments = c.arguments;
    // Added to each row alike, so rows of other replies carry bytes they have no use for; the
    // basic-info error, for one, needs only its code.
    arguments.resize(arguments.size() + 3, 0);  // the clan error's three flags
    Deliver(Route(c.reply), arguments);
    EXPECT_FALSE(session.IsLock());
    EXPECT_EQ(Popups(), c.popups);
    EXPECT_EQ(*calls, c.calls);
  }
}

// A block the server refuses is asked again twice; the third refusal shows the restart notice
// instead of looping, and a success in between starts the count again.
TEST_F(ErrorReplies, ARefusedLoadIsRepeatedTwiceThenLeadsBackToTheStart) {
  std::vector<std::string>& calls = Run<BaseCampLayer>()->calls;
  // Clears the record before each refusal and returns a copy of it, so a result holds the calls of
  // that one refusal and the next clear() cannot change it.
  const auto refuse = [&] {
    calls.clear();
    session.Lock();
    Deliver(Route("RS_UserBasicInfoError"), Int32(3));
    EXPECT_FALSE(session.IsLock());
    return calls;
  };
  const std::vector<std::string> repeated = {"base.RS_LoadUserDataFromServer"};
  EXPECT_EQ(refuse(), repeated);
  EXPECT_EQ(refuse(), repeated);
  EXPECT_EQ(refuse(), std::vector<std::string>{});  // the restart notice, no repeat
  // Looks at the last popup only, the one from the third refusal.
  EXPECT_EQ(Popups().back(), "Error|server 3");
  EXPECT_EQ(refuse(), repeated);  // the count started again with the notice

  // One refusal has been counted since the notice. Without a reset here the next two would be the
  // second and third, and the last would show the notice instead of a repeat.
  session.RS_UserBasicInfo(Net::HostID_Server, context, _sUserBasicInfo{});
  EXPECT_EQ(refuse(), repeated);
  EXPECT_EQ(refuse(), repeated);  // the success reset the count: two repeats again
}

// Creation passes three flags, and true, false, true becomes 0b101. The introduction error has no
// flags and always stands for 0b010, the notice error for 0b100. No message box may appear beside
// the clan popup.
TEST_F(ErrorReplies, ClanTextsWithForbiddenWordsAreNamedByTheirBits) {
  RegisterPanel<ClanPopup>(IPanelPopupClan::kRegistryTag);
  Run<BaseCampLayer>();
  ClanPopup::shown.clear();
  session.RS_ClanCreateError(Net::HostID_Server, context, 12, true, false, true);
  session.RS_ClanIntroductionChangeError(Net::HostID_Server, context, 11);
  session.RS_ClanNoticeChangeError(Net::HostID_Server, context, 11);
  EXPECT_EQ(ClanPopup::shown, (std::vector<int>{0b101, 0b010, 0b100}));
  EXPECT_TRUE(Popups().empty());
}

// Code 9 comes before the popup exists and leaves no trace: it is neither kept for later nor shown
// in a message box. With the popup open, 10 goes to it, while 11 goes to a message box all the
// same.
TEST_F(ErrorReplies, ACouponFailureGoesToTheCouponPopupWhenItIsOpen) {
  BaseCampLayer* camp = Run<BaseCampLayer>();
  session.RS_UseCouponError(Net::HostID_Server, context, 9);  // not open: skipped
  auto* coupon = new CouponPopup;
  coupon->autorelease();
  // The tag is how the session finds the open popup, so it must be the one from the interface.
  camp->addChild(coupon, 0, IPanelPopupOption::kTag);
  session.RS_UseCouponError(Net::HostID_Server, context, 10);
  session.RS_UseCouponError(Net::HostID_Server, context, 11);
  EXPECT_EQ(coupon->failures, std::vector<int>{10});
  EXPECT_EQ(Popups(), std::vector<std::string>{"Error|code 11"});
}

// Only code 15 goes to the upgrade popup, with text 30001; code 9 takes the ordinary message box.
TEST_F(ErrorReplies, AnImpossibleUpgradeOpensTheUnitUpgradePopup) {
  RegisterPanel<UnitUpgradePopup>(IPanelPopupUnitUpgrade::kRegistryTag);
  Run<BaseCampLayer>();
  UnitUpgradePopup::shown.clear();
  session.RS_UpgradeUnitError(Net::HostID_Server, context, 15);
  session.RS_UpgradeUnitError(Net::HostID_Server, context, 9);
  EXPECT_EQ(UnitUpgradePopup::shown, std::vector<std::string>{"Cannot upgrade"});
  EXPECT_EQ(Popups(), std::vector<std::string>{"Error|code 9"});
}

TEST_F(ErrorReplies, AllianceWarStartErrorsReportToItsPanel) {
  BaseCampLayer* camp = Run<BaseCampLayer>();
  auto* panel = new AllianceWarPanel;
  panel->autorelease();
  camp->addChild(panel, 0, kAllianceWarPanelTag);
  session.RS_StartATWBattleError(Net::HostID_Server, context, 20);
  EXPECT_EQ(panel->ids, std::vector<int>{1});
  // Checked before the next two errors, which do open message boxes.
  EXPECT_TRUE(Popups().empty());
  session.RS_StartATWBattleError(Net::HostID_Server, context, 17);
  session.RS_StartATWBattleError(Net::HostID_Server, context, 15);
  EXPECT_EQ(Popups(), (std::vector<std::string>{"War|War closed", "Error|code 15"}));
}

TEST_F(ErrorReplies, AFailedFriendOfferAcceptRefreshesTheOffersFirst) {
  BaseCampLayer* camp = Run<BaseCampLayer>();
  // Any time other than zero would do; it makes the reset visible. Code 13 leaves it at 500 and
  // code 8 sets it to 0, yet both ask the layer for the offer list.
  user().loadTimes.offers = 500;
  session.RS_FriendOfferAcceptError(Net::HostID_Server, context, 13);
  EXPECT_EQ(user().loadTimes.offers, 500);
  session.RS_FriendOfferAcceptError(Net::HostID_Server, context, 8);
  EXPECT_EQ(user().loadTimes.offers, 0);
  EXPECT_EQ(camp->calls, (std::vector<std::string>{"base.RS_FriendOfferList", "base.RS_FriendOfferList"}));
  EXPECT_EQ(Popups(), (std::vector<std::string>{"Error|", "Error|Offer gone"}));  // 3207 has no text
}

// A reply the protocol refuses is handled as its request's failure: the lock goes and the
// failure's popup shows.
TEST_F(ErrorReplies, ARefusedReplyIsItsRequestsFailure) {
  Run<BaseCampLayer>();
  session.Lock();
  DeliverZeros(Route("RS_ChallengeModeInfo"));  // day 0 is out of range
  EXPECT_FALSE(session.IsLock());
  // The refusal arrives as code -1, put into text 3100.
  EXPECT_EQ(Popups(), std::vector<std::string>{"Error|code -1"});
}

}  // namespace
