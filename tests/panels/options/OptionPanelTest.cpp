/*
 * Exercises the options panel with a recording Java platform in place of the device and a
 * recording proxy in place of the server. Tests press buttons by calling the panel's handlers,
 * then look at the settings file, the Java calls, the requested links and the panels the layer
 * holds under their tags. A sign-in runs from the handler to a Java Authorize call; Answer() plays
 * the result back through the native export and steps a frame, and the panel asks for the link
 * once the network lock is free. The observer here leaves that lock alone, so tests free it
 * themselves where a reply would. Settings, bridge, network and sound are shared singletons, which
 * is why cases reset them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devserver/OptionPanelLayouts.h"
#include "devserver/TagTableLayout.h"
#include "engine/MenuItem.h"
#include "engine/NodeDump.h"
#include "engine/Touch.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/options/PanelOption.h"
#include "panels/options/PanelPopupOption.h"
#include "panels/options/RegisterOptionPanels.h"
#include "platform/JavaTable.h"
#include "platform/RecordingJavaPlatform.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelModal.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

// The links the panel asks for, "type:id".
class IntegrateProxy : public C2GS::Proxy {
 public:
  using C2GS::Proxy::RQ_IntegrateGS;
  bool RQ_IntegrateGS(Net::HostID, Net::RmiContext&, const unsigned int&, const std::string& id,
                      const int& type) override {
    // An account of type 2 with the id fb-7 is kept as "2:fb-7".
    links.push_back(std::to_string(type) + ":" + id);
    return true;
  }
  std::vector<std::string> links;
};

// A unit panel as the options find it, counting its badge redraws.
struct UnitPanelStandIn : engine::Node, IUnitSlotNotify {
  // A struct inherits publicly by default, so a cast from the node to the notify interface can
  // succeed.
  void CheckAllUnitSlotNotify() override { ++redraws; }
  int redraws = 0;
};

class OptionPanelTest : public PanelFixture {
 protected:
  OptionPanelTest() {
    test_support::writeOptionLayout(dir);
    test_support::writeCouponPopupLayout(dir);
    SetTexts("system", {{12200, "Notice on"}, {12201, "Notice off"}});
    SetTexts("ui", {{110, "Notice"}});
    RegisterOptionPanels();
    // The recorder is a member of the fixture, so the destructor has to uninstall it before it
    // goes away.
    InstallJavaPlatform(&java);
    Settings().Load();  // no file yet: saving is on
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
    });
  }
  // The observer and the platform point into this fixture and are taken out first. Dropping the
  // bridge and the sound manager keeps a sign-in callback or a playing track from reaching the
  // next test.
  ~OptionPanelTest() override {
    SetGameRequestObserver(nullptr);
    InstallJavaPlatform(nullptr);
    Drop<CRuntimeBridge>();
    Drop<CSoundManager>();
  }

  static CSettingInfoMgr& Settings() { return *singleton<CSettingInfoMgr>::InstancePtr(); }
  static CRuntimeBridge& Bridge() { return *singleton<CRuntimeBridge>::InstancePtr(); }
  static CNetworkMgr& Network() { return *singleton<CNetworkMgr>::InstancePtr(); }
  CPanelOption* Open() {
    auto* panel = dynamic_cast<CPanelOption*>(OpenRegisteredPanel(layer, CPanelOption::kTag));
    EXPECT_NE(panel, nullptr);
    return panel;
  }
  bool IsOpen(int tag) const { return layer->getChildByTag(tag) != nullptr; }
  // The track playing, or the one its fade leads to.
  static int MusicHeading() {
    const CSoundManager& sound = *singleton<CSoundManager>::InstancePtr();
    // A negative next track means no fade is under way. While track 1 fades to 3 the result is
    // already 3, so tests need not wait for the fade.
    return sound.GetNextTrack() >= 0 ? sound.GetNextTrack() : sound.GetCurrentTrack();
  }
  // A step of 0 gives the director one pass without moving time on.
  static void Frame(float dt = 0) { engine::Director::instance().step(dt); }
  static bool LinkEnabled(CPanelOption* panel, int tag) {
    return FindAs<engine::MenuItem>(panel, {1000, 1300, 1310, tag})->isEnabled();
  }
  // The target is the account type, 2 for Facebook and 3 for Google; code 0 is a success and 1 a
  // cancelled sign-in. The function returns void because ASSERT_TRUE needs that, and a failed
  // assertion leaves only this helper.
  static void Answer(int target, int code, const std::u16string& id) {
    ASSERT_TRUE(CRecordingJavaPlatform::Fire(eJavaExport::RuntimeBridgeAuthorizeResult,
                                             {int32_t{target}, int32_t{code}, u"", id}));
    Frame();
  }
  int SignIns() const {
    int count = 0;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test; its
    // bool adds 1 or 0.
    for (const std::string& line : java.CallLines()) count += line.rfind("Authorize(", 0) == 0;
    return count;
  }

  CRecordingJavaPlatform java;
  IntegrateProxy proxy;
};

// Both switches start on. In the first case the music goes off and on again and push is never
// touched, yet Confirm still reports the push status to Java. In the second, both end off and are
// saved so. In the third, the back key discards the same edits.
TEST_F(OptionPanelTest, OnlyConfirmSavesTheEditedSettings) {
  struct Case {
    const char* name;
    int musicFlips;
    int pushFlips;
    bool confirm;
    bool music;  // saved afterwards
    bool push;
    const char* pushStatus;  // the Java call, "" for none
  };
  const Case cases[] = {
      {"TwoFlipsConfirmed", 2, 0, true, true, true, "SetPushStatus(true)"},
      {"OneFlipConfirmed", 1, 1, true, false, false, "SetPushStatus(false)"},
      {"OneFlipBack", 1, 1, false, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writing the defaults first gives every case the same file, whatever the case before saved.
    Settings().Init();
    Settings().Save();
    // Calls made by earlier cases must not be counted in this one.
    java.ClearCalls();
    CPanelOption* panel = Open();
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < c.musicFlips; ++i) panel->OnBGM(nullptr);
    for (int i = 0; i < c.pushFlips; ++i) panel->OnNotification(nullptr);
    if (c.confirm) panel->OnConfirm(nullptr);
    else panel->keyBackClicked();
    EXPECT_FALSE(IsOpen(CPanelOption::kTag));
    // Init wipes the values in memory, so what is compared below comes from the file and not from
    // the panel's edits.
    Settings().Init();
    Settings().Load();  // what the file holds
    EXPECT_EQ(Settings().settings.bgmSound, c.music);
    EXPECT_EQ(Settings().settings.pushNotice, c.push);
    const std::vector<std::string> lines = java.CallLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), c.pushStatus), *c.pushStatus ? 1 : 0);
  }
}

TEST_F(OptionPanelTest, ConfirmRedrawsTheOpenUnitPanelsBadges) {
  // The returned pointer is good only while the layer keeps the child, since the creator's own
  // reference is given up here.
  auto add = [this](int tag) {
    auto* panel = new UnitPanelStandIn;
    layer->addChild(panel, 0, tag);
    panel->release();  // the layer holds it
    return panel;
  };
  UnitPanelStandIn* barracks = add(400005);
  UnitPanelStandIn* research = add(400045);
  UnitPanelStandIn* untagged = add(400007);
  CPanelOption* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->OnConfirm(nullptr);
  EXPECT_EQ(barracks->redraws, 1);
  EXPECT_EQ(research->redraws, 1);
  EXPECT_EQ(untagged->redraws, 0);
}

// The popup names the state the press leads to: from on, the first press says "Notice off" and the
// second "Notice on". The third press turns it off again, and Confirm stores that.
TEST_F(OptionPanelTest, TheUpgradeNoticeAsksBeforeItFlips) {
  CPanelOption* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->OnUnitUpgradeNotify(nullptr);
  EXPECT_EQ(PopupText(), "Notice off");
  ClosePopup();
  panel->OnUnitUpgradeNotify(nullptr);
  EXPECT_EQ(PopupText(), "Notice on");
  ClosePopup();
  panel->OnUnitUpgradeNotify(nullptr);
  panel->OnConfirm(nullptr);
  EXPECT_FALSE(Settings().settings.unitUpgradeNotify);
}

// Without an account record both link buttons are off. With one, a button is on unless an account
// of its own type is stored: type 2 switches off 1311, type 3 switches off 1312.
TEST_F(OptionPanelTest, LinkButtonsFollowTheStoredAccounts) {
  struct Case {
    const char* name;
    std::vector<uint8_t> stored;  // account types of server 0's record; none: no record
    bool record;
    bool facebook;
    bool google;
  };
  const Case cases[] = {
      {"NoRecord", {}, false, false, false},
      {"GuestOnly", {1}, true, true, true},
      {"Facebook", {2}, true, false, true},
      {"Google", {3}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Init clears the accounts of the previous case, which would otherwise disable further
    // buttons.
    Settings().Init();
    for (uint8_t type : c.stored) Settings().SetAccountID(0, type, "id-" + std::to_string(type));
    CPanelOption* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(LinkEnabled(panel, 1311), c.facebook);
    EXPECT_EQ(LinkEnabled(panel, 1312), c.google);
    // The buttons are set at opening, so the next case needs a new panel and this one leaves.
    panel->removeFromParent();
  }
}

TEST_F(OptionPanelTest, ASignInLinksOnceAndTheReplyDisablesItsButton) {
  // A guest account gives server 0 a record, without which neither link button would be enabled.
  Settings().SetAccountID(0, 1, "guest");
  CPanelOption* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->OnLoginWithFacebook(nullptr);
  panel->OnLoginWithGoogle(nullptr);
  // The Google press came while the Facebook sign-in was still running, so it started nothing.
  EXPECT_EQ(SignIns(), 1);
  Answer(2, 1, u"cancelled");  // cancelled: nothing sent, a new sign-in may start
  EXPECT_FALSE(panel->IsSignInBusy());
  EXPECT_TRUE(proxy.links.empty());
  panel->OnLoginWithFacebook(nullptr);
  // The count runs over the whole test: the first sign-in and the retry after the cancelled one.
  EXPECT_EQ(SignIns(), 2);
  Answer(2, 0, u"fb-7");
  EXPECT_EQ(proxy.links, std::vector<std::string>{"2:fb-7"});
  // Stands for the reply's arrival, which frees the lock taken by the link request.
  Network().UnLock();
  panel->IntegrateSuccess();
  // The panel kept type and id from the sign-in and stores them only on success, so a refused link
  // would leave no account behind.
  EXPECT_EQ(Settings().GetAccountID(0, 2), "fb-7");
  EXPECT_FALSE(LinkEnabled(panel, 1311));
  EXPECT_TRUE(LinkEnabled(panel, 1312));
}

// The held lock stands for another request in flight. The signed-in id waits in the panel, which
// tries again each frame, so the link goes out in the first frame after the lock is freed.
TEST_F(OptionPanelTest, ASignInDuringAnotherRequestLinksWhenTheLockFrees) {
  Settings().SetAccountID(0, 1, "guest");
  CPanelOption* panel = Open();
  ASSERT_NE(panel, nullptr);
  Network().Lock();
  panel->OnLoginWithGoogle(nullptr);
  Answer(3, 0, u"g-1");
  Frame(1.0f / 60);
  EXPECT_TRUE(proxy.links.empty());
  EXPECT_TRUE(panel->IsLinkPending());
  Network().UnLock();
  Frame(1.0f / 60);
  EXPECT_EQ(proxy.links, std::vector<std::string>{"3:g-1"});
}

TEST_F(OptionPanelTest, ALeavingPanelLinksNothingAndHearsNoLateSignIn) {
  Settings().SetAccountID(0, 1, "guest");
  CPanelOption* panel = Open();
  ASSERT_NE(panel, nullptr);
  Network().Lock();
  panel->OnLoginWithGoogle(nullptr);
  Answer(3, 0, u"g-1");
  panel->keyBackClicked();
  // The bridge outlives the panel, so a callback left in it would point at a destroyed object.
  EXPECT_EQ(Bridge().GetAuthorizationCallback(), nullptr);
  Network().UnLock();
  Frame(1.0f / 60);
  // The lock is free and a frame has run, so a link still pending would have been sent by now.
  EXPECT_TRUE(proxy.links.empty());
}

TEST_F(OptionPanelTest, TheCreditsEndByTimeByTouchOrWithThePanel) {
  enum class eEnd { Time, Touch, Back };
  for (eEnd end : {eEnd::Time, eEnd::Touch, eEnd::Back}) {
    SCOPED_TRACE(static_cast<int>(end));
    // A new sound manager gives each round the same starting music, so the tracks compared below
    // belong to this round.
    Drop<CSoundManager>();
    CPanelOption* panel = Open();
    ASSERT_NE(panel, nullptr);
    panel->OnCredit(nullptr);
    ASSERT_TRUE(IsOpen(CPanelOption::kCreditsTag));
    EXPECT_EQ(MusicHeading(), 3);
    if (end == eEnd::Time) {
      // After 51 seconds the credits are still up; the extra 1.01 takes the total to 52.01, past
      // their end.
      for (int second = 0; second < 51; ++second) Frame(1);
      EXPECT_TRUE(IsOpen(CPanelOption::kCreditsTag));
      Frame(1.01f);
    } else if (end == eEnd::Touch) {
      engine::Touch touch(0, {10, 10});
      dynamic_cast<CPanelModal*>(layer->getChildByTag(CPanelOption::kCreditsTag))->ccTouchBegan(&touch, nullptr);
    } else {
      panel->keyBackClicked();
    }
    EXPECT_FALSE(IsOpen(CPanelOption::kCreditsTag));
    EXPECT_EQ(MusicHeading(), 1);
    // The back key may already have taken the panel away, so the pointer is used only while the
    // layer still holds the tag.
    if (IsOpen(CPanelOption::kTag)) panel->removeFromParent();
  }
}

TEST_F(OptionPanelTest, TheCreditPicturesFadeOnTheirOwnTimers) {
  // Only the background and the second text picture exist in the sheet, so page 2 is the only page
  // built, which gives the three children counted below.
  test_support::writeFrameSheet(dir, "ui/image/basecamp/ui/main/credit.plist",
                                {{"image_basecamp_ui_credit_bg.jpg", {800, 500}},
                                 {"image_basecamp_ui_credit_text_02.png", {400, 100}}});
  CPanelOption* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->OnCredit(nullptr);
  engine::Node* cover = layer->getChildByTag(CPanelOption::kCreditsTag);
  ASSERT_NE(cover, nullptr);
  ASSERT_EQ(cover->getChildren().size(), 3u);  // the dimming layer, the background, page 2
  engine::Node* background = cover->getChildByTag(1);
  engine::Node* dim = cover->getChildByTag(2);
  // Pages are added after the background and the dimming layer, so the last child is the page.
  engine::Node* page = cover->getChildren().back();
  struct Moment {
    float at;  // seconds from the start
    int background, dim, page;
  };
  // Page 2: hidden 5 s, in by 6 s, out from 8 s to 9 s.
  const Moment moments[] = {{0.5f, 0, 0, 0}, {2, 255, 178, 0}, {7, 255, 178, 255}, {9.5f, 255, 178, 0}, {33.5f, 0, 0, 0}};
  float now = 0;
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.at);
    while (now < m.at) {
      // Quarter seconds are exact in binary, so now lands on each moment without rounding drift.
      Frame(0.25f);
      now += 0.25f;
    }
    EXPECT_EQ(background->getOpacity(), m.background);
    EXPECT_EQ(dim->getOpacity(), m.dim);
    EXPECT_EQ(page->getOpacity(), m.page);
  }
}

// The panel is only hidden, not removed, so closing the coupon can show it again and set the tab
// back from 2 to 0.
TEST_F(OptionPanelTest, TheCouponHidesThePanelUntilItCloses) {
  CPanelOption* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->OnCoupon(nullptr);
  EXPECT_EQ(panel->GetTabIndex(), 2);
  EXPECT_FALSE(panel->isVisible());
  ASSERT_TRUE(IsOpen(CPanelPopup_Option::kTag));
  dynamic_cast<CPanelPopup_Option*>(layer->getChildByTag(CPanelPopup_Option::kTag))->keyBackClicked();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->GetTabIndex(), 0);
}

TEST_F(OptionPanelTest, TabsShowOnePageAndTheTutorialFindsTheAccountTab) {
  CPanelOption* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->FindChild(84), FindByTagPath(panel, {1000, 1100, 1102}));
  EXPECT_EQ(panel->FindChild(85), nullptr);
  // Each tab differs from the one before it, so each call has to hide one page and show another.
  // Page tags step by 100: tab 2 shows 1400.
  for (uint8_t tab : {1, 2, 0}) {
    panel->ShowOptionTabAtIndex(tab);
    for (int page = 0; page < 3; ++page) {
      EXPECT_EQ(FindByTagPath(panel, {1000, 1200 + 100 * page})->isVisible(), page == tab);
    }
  }
}

}  // namespace

namespace {

// The saved settings with the music off: each switch shows its state's item, 1 for on and 2
// for off (the music, 1212), at the centre of its 120 × 50 toggle; the five openers beside.
TEST_F(OptionPanelTest, TheSettingsPageAsAGoldenDump) {
  // The switches take their state when the panel opens, so the setting is changed before that.
  Settings().settings.bgmSound = false;
  CPanelOption* panel = Open();
  ASSERT_NE(panel, nullptr);
  // Two spaces of indent stand for one level of the tree: menu, toggle, shown item, its label. The
  // whole dump is compared, so an added, missing or reordered child fails the test too.
  std::string expected =
      "LayerColor tag=1200 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)\n"
      "  CCScrollMenu tag=1210 pos=(0,0) size=(1280,720) visible=1\n";
  for (int tag = 1211; tag <= 1214; ++tag) {
    expected += "    MenuItemToggle tag=" + std::to_string(tag) + " pos=(0,0) size=(120,50) visible=1\n" +
                "      MenuItemFont tag=" + (tag == 1212 ? "2" : "1") + " pos=(60,25) size=(120,50) visible=1\n" +
                "        LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n";
  }
  expected += "  CCScrollMenu tag=1220 pos=(0,0) size=(1280,720) visible=1\n";
  for (int tag = 1221; tag <= 1225; ++tag) {
    expected += "    MenuItemFont tag=" + std::to_string(tag) + " pos=(0,0) size=(120,50) visible=1\n" +
                "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n";
  }
  EXPECT_EQ(engine::dumpNodeTree(*FindByTagPath(panel, {1000, 1200})), expected);
}

}  // namespace
