/*
 * Follows a coupon code from the edit box or the clipboard to the answer shown to the player. A
 * code that passes the check goes out as a request, which the fixture plays into a recording
 * proxy; the server's answer is then imitated by calling RegistrationComplete or
 * RegistrationFailed directly. Errors appear in label 1001 and leave the popup open, while a
 * reward or a close removes it and reports to the handler that Open() has set. Each popup
 * therefore has to come from Open() for its report to be seen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CallBackHandler.h"
#include "devserver/OptionPanelLayouts.h"
#include "engine/EditBox.h"
#include "engine/MenuItem.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/options/PanelPopupOption.h"
#include "panels/options/RegisterOptionPanels.h"
#include "platform/JavaTable.h"
#include "platform/RecordingJavaPlatform.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

// The coupon requests the popup sends, by code; the notification requests counted.
class CouponProxy : public C2GS::Proxy {
 public:
  using C2GS::Proxy::RQ_NotifyInfo;
  using C2GS::Proxy::RQ_UseCoupon;
  bool RQ_UseCoupon(Net::HostID, Net::RmiContext&, const unsigned int&, const std::string& code) override {
    codes.push_back(code);
    return true;
  }
  bool RQ_NotifyInfo(Net::HostID, Net::RmiContext&, const unsigned int&) override {
    ++notifies;
    return true;
  }
  std::vector<std::string> codes;
  int notifies = 0;
};

// Writes each report as "id:value", with "-" when there is no data. The data is read as an int, so
// the answer 1 under callback id 1 becomes "1:1".
struct Reports : ICallBackHandler {
  void CallbackMethod(unsigned long id, void* data) override {
    lines.push_back(std::to_string(id) + ":" + (data ? std::to_string(*static_cast<int*>(data)) : "-"));
  }
  std::vector<std::string> lines;
};

class CouponPopupTest : public PanelFixture {
 protected:
  CouponPopupTest() {
    test_support::writeCouponPopupLayout(dir);
    // Text 12400 is left out here because each reward case sets its own.
    SetTexts("system", {{12401, "Letters and digits only"}, {12402, "Unusable code"},
                        {12403, "Used already"}, {12404, "Expired"}});
    SetTexts("ui", {{110, "Coupon"}, {12803, "Code here"}});
    RegisterOptionPanels();
    InstallJavaPlatform(&java);
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
      // Frees the lock that sending may have taken, as if the server had answered, so a later
      // request in the same test is not held back.
      singleton<CNetworkMgr>::InstancePtr()->UnLock();
    });
  }
  // The observer and the platform pointer refer to this fixture and its member, so they are
  // withdrawn before either is gone.
  ~CouponPopupTest() override {
    SetGameRequestObserver(nullptr);
    InstallJavaPlatform(nullptr);
    Drop<CRuntimeBridge>();
  }

  // As the options open it: callback id 1, the options as handler.
  CPanelPopup_Option* Open() {
    auto* popup = dynamic_cast<CPanelPopup_Option*>(OpenRegisteredPanel(layer, CPanelPopup_Option::kTag));
    EXPECT_NE(popup, nullptr);
    // The handler is set before the popup is handed out, so a close or a reward right after it
    // already has somewhere to report.
    if (popup) popup->SetAnswer(1, &reports);
    return popup;
  }
  static engine::EditBox* Edit(CPanelPopup_Option* popup) { return FindAs<engine::EditBox>(popup, {1000, 1100}); }
  static bool ConfirmEnabled(CPanelPopup_Option* popup) {
    return FindAs<engine::MenuItem>(popup, {1000, 1200, 1300})->isEnabled();
  }
  bool IsOpen() const { return layer->getChildByTag(CPanelPopup_Option::kTag) != nullptr; }

  CRecordingJavaPlatform java;
  CouponProxy proxy;
  Reports reports;
};

TEST_F(CouponPopupTest, OnlyLettersAndDigitsAreSent) {
  struct Case {
    std::string code;
    const char* message;  // label 1001 afterwards
    bool sent;
  };
  // The refused codes cover a hyphen, a space, a two-byte character and the control byte 0x7F. The
  // empty code sends nothing either, but shows no error.
  const Case cases[] = {
      {"ABCdef0189", " ", true},          {"Z9", " ", true},
      {"AB-12", "Letters and digits only", false}, {"AB 12", "Letters and digits only", false},
      {"AB\xC3\xA9", "Letters and digits only", false}, {"AB\x7F", "Letters and digits only", false},
      {"", " ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CPanelPopup_Option* popup = Open();
    ASSERT_NE(popup, nullptr);
    // The button is disabled at first, yet the handler is called directly below, so the cases test
    // the check inside OnConfirm and not the state of the button.
    ASSERT_FALSE(ConfirmEnabled(popup));
    Edit(popup)->setText(c.code);
    proxy.codes.clear();
    popup->OnConfirm(nullptr);
    EXPECT_EQ(Text(popup, {1000, 1001}), c.message);
    EXPECT_EQ(proxy.codes, c.sent ? std::vector<std::string>{c.code} : std::vector<std::string>{});
    popup->removeFromParent();
  }
  // The character check accepts an empty code, so it is not what stops the empty case above.
  EXPECT_TRUE(CPanelPopup_Option::CouponCodeCheck(""));
}

TEST_F(CouponPopupTest, TheClipboardFillsTheBoxOnlyWithAUsableText) {
  struct Case {
    std::string clipboard;
    bool taken;
  };
  // Sixteen characters are the most that is taken and seventeen are refused. The word "null"
  // counts as no text, just like an empty clipboard.
  const Case cases[] = {{std::string(16, 'A'), true}, {std::string(17, 'A'), false}, {"", false},
                        {"null", false},              {"Code7", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipboard);
    // Widening byte by byte gives correct UTF-16 here because the cases are plain ASCII.
    java.SetAnswer(eJavaMethod::GetTextInClipboard, JavaValue(std::u16string(c.clipboard.begin(), c.clipboard.end())));
    CPanelPopup_Option* popup = Open();
    ASSERT_NE(popup, nullptr);
    // The box is filled first, so a refused clipboard can be seen to leave the typed text alone.
    Edit(popup)->setText("Typed");
    popup->OnPasteFromClipboard(nullptr);
    EXPECT_EQ(Edit(popup)->getText(), c.taken ? c.clipboard : "Typed");
    EXPECT_EQ(ConfirmEnabled(popup), c.taken);
    EXPECT_EQ(Text(popup, {1000, 1001}), c.taken ? " " : "Unusable code");
    popup->removeFromParent();
  }
}

TEST_F(CouponPopupTest, TheKeyboardRaisesOnceAndReturnEnablesConfirmByTheText) {
  CPanelPopup_Option* popup = Open();
  ASSERT_NE(popup, nullptr);
  engine::Node* content = popup->getChildByTag(1000);
  const float start = content->getPosition().y;
  popup->editBoxEditingDidBegin(Edit(popup));
  popup->editBoxEditingDidBegin(Edit(popup));
  // Sixty steps of 1/60 make one second, enough for the slide to end before the position is read.
  // Two begins must still add up to one lift of 150.
  for (int i = 0; i < 60; ++i) engine::Director::instance().step(1.0f / 60);
  EXPECT_FLOAT_EQ(content->getPosition().y, start + 150);
  Edit(popup)->setText("Code");
  popup->editBoxReturn(Edit(popup));
  for (int i = 0; i < 60; ++i) engine::Director::instance().step(1.0f / 60);
  EXPECT_FLOAT_EQ(content->getPosition().y, start);
  EXPECT_TRUE(ConfirmEnabled(popup));
  Edit(popup)->setText("");
  // Return judges the text as it stands each time, so an emptied box disables the button again.
  popup->editBoxReturn(Edit(popup));
  EXPECT_FALSE(ConfirmEnabled(popup));
}

TEST_F(CouponPopupTest, ErrorsShowTheirTexts) {
  CPanelPopup_Option* popup = Open();
  ASSERT_NE(popup, nullptr);
  // The error codes 8, 9 and 10 show texts 12402, 12403 and 12404.
  const std::pair<int, const char*> errors[] = {{8, "Unusable code"}, {9, "Used already"}, {10, "Expired"}};
  for (auto [code, text] : errors) {
    popup->RegistrationFailed(code);
    EXPECT_EQ(Text(popup, {1000, 1001}), text);
  }
  // A failed code keeps the popup, so the player can try another.
  EXPECT_TRUE(IsOpen());
}

// The reward text as 12400's only argument, never a format of its own; a 12400 the checked
// formatting refuses is shown as it stands.
struct RewardCase {
  const char* name;
  const char* format;
  std::string reward;
  const char* shown;
};

class CouponRewardTest : public CouponPopupTest, public testing::WithParamInterface<RewardCase> {};

TEST_P(CouponRewardTest, ARewardReportsShowsItAndRefreshesTheNotifications) {
  // The format is set before the popup is opened and the reward arrives.
  SetTexts("system", {{12400, GetParam().format}});
  CPanelPopup_Option* popup = Open();
  ASSERT_NE(popup, nullptr);
  popup->RegistrationComplete(GetParam().reward);
  EXPECT_EQ(reports.lines, std::vector<std::string>{"1:1"});
  EXPECT_EQ(PopupText(), GetParam().shown);
  // The reward alone triggers this request: the test neither confirms a code nor closes the popup
  // itself.
  EXPECT_EQ(proxy.notifies, 1);
  EXPECT_FALSE(IsOpen());
}

// The second case carries a %s inside the reward, which must come out unchanged. In the third the
// added %n makes the formatting refuse the text, so the reward does not appear at all.
INSTANTIATE_TEST_SUITE_P(
    Rewards, CouponRewardTest,
    testing::Values(RewardCase{"Plain", "You got %s", "500 gold", "You got 500 gold"},
                    RewardCase{"RewardWithAConversion", "You got %s", "100%s gold", "You got 100%s gold"},
                    RewardCase{"RefusedFormat", "You got %s%n", "500 gold", "You got %s%n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CouponPopupTest, CloseAndBackReportOneAndAHiddenPopupIgnoresThem) {
  for (bool back : {false, true}) {
    CPanelPopup_Option* popup = Open();
    ASSERT_NE(popup, nullptr);
    // While the popup is hidden, leaving it and receiving a reward must both do nothing, so it
    // neither reports nor goes away.
    popup->setVisible(false);
    reports.lines.clear();
    back ? popup->keyBackClicked() : popup->OnClose(nullptr);
    popup->RegistrationComplete("500 gold");
    EXPECT_TRUE(reports.lines.empty());
    EXPECT_TRUE(IsOpen());
    popup->setVisible(true);
    // The same call works once the popup is visible again, which shows that the ignored one left
    // no lasting mark.
    back ? popup->keyBackClicked() : popup->OnClose(nullptr);
    EXPECT_EQ(reports.lines, std::vector<std::string>{"1:1"});
    EXPECT_FALSE(IsOpen());
  }
}

}  // namespace
