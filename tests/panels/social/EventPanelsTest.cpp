/*
 * Checks the event list and the banners it opens, from a banner file written to disk down to the
 * buttons on the panel. SetBanners writes the XML and loads it into the banner manager, and the
 * panels take their nodes from there. Whether the battle button is enabled depends on a second
 * singleton, the event manager, compared with the fixture's fixed time. In a popup run one banner
 * object goes through several nodes and removes itself at the end, so tests that look at it
 * afterwards hold a reference.
 */
#include "panels/social/PanelEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SocialFixture.h"
#include "app/BaseCampPanels.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "platform/RuntimeBridge.h"
#include "state/EventInfoMgr.h"

namespace {

using namespace social_test;
using Banner = CPanelEventBanner;

// A stand-in of another family's panel opened from a banner.
class Opened : public CPanelBase {
 public:
  // finishCreate gets the result of init() along with the object, so a failed init is settled
  // there and not by the caller.
  static Opened* create() {
    auto* panel = new Opened;
    return engine::finishCreate(panel, panel->init());
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
};

class EventPanelsTest : public SocialFixture {
 protected:
  EventPanelsTest() {
    test_support::writeEventLayouts(dir);
    // Both targets of the banner buttons are registered with the plain panel above, so a button
    // press can be checked by tag without the real panels and their data.
    for (int tag : {Banner::kEventBattleTag, Banner::kEventShopTag}) {
      CPanelRegistry::Instance().Register(tag, [](CSceneBase*) -> CPanelBase* { return Opened::create(); });
    }
  }
  // Banners and events sit in singletons, so they are dropped here to keep them from the next
  // test.
  ~EventPanelsTest() override {
    Drop<CEventBannerMgr>();
    Drop<CEventInfoMgr>();
  }
  // Banners by (index, picture, popup, type, link).
  struct Row {
    // The index identifies the banner and becomes its tag in the list. The picture number selects
    // the frame: 3 gives event_large_03.jpg. A banner of type 1 has the battle button, one of type
    // 0 has neither button.
    int index, picture;
    bool popup;
    int type;
    std::string link;
  };
  void SetBanners(const std::vector<Row>& rows) {
    // The link goes into the XML as it is, so a row must not hold characters such as & or < that
    // would need escaping.
    std::string body = "<head>1</head>";
    for (const Row& row : rows) {
      body += "<event_node><index>" + std::to_string(row.index) + "</index><imgindex>" + std::to_string(row.picture) +
              "</imgindex><linkaddress>" + row.link + "</linkaddress><ispopup>" + (row.popup ? "true" : "false") +
              "</ispopup><type>" + std::to_string(row.type) + "</type></event_node>";
    }
    dir.write("event/eventbanner.xml", "<xml_root>" + body + "</xml_root>");
    // A failed ASSERT leaves this helper but not the test that called it, which then goes on with
    // whatever the manager holds.
    ASSERT_EQ(singleton<CEventBannerMgr>::InstancePtr()->InitEventBanner(), 1);
  }
  // The map passed on holds this one event, so a call replaces the battle of the case before.
  static void SetEventBattle(int64_t start, int64_t end) {
    _sToolEventInfo event;
    event.Location = 4;
    event.Kind = 8;
    event.StartTime = start;
    event.EndTime = end;
    singleton<CEventInfoMgr>::InstancePtr()->SetToolEventInfo({{1, event}});
  }
  // The popup argument tells the banner whether it belongs to a popup run or was opened singly.
  // The layer owns the banner once it is added.
  Banner* Show(const _sEventBannerNode& node, bool popup) {
    Banner* banner = Banner::create(layer, node, popup);
    EXPECT_NE(banner, nullptr);
    if (banner) layer->addChild(banner);
    return banner;
  }
  // Gives null when the banner has no such button, which the tests use to check that it is absent.
  static engine::MenuItem* Button(Banner* banner, int tag) {
    return FindAs<engine::MenuItem>(banner, {Banner::eButtons, tag});
  }
};

TEST_F(EventPanelsTest, ThreeBannersFillThreeOfSixSlotsAndOpenTheirBanner) {
  SetBanners({{1, 1, false, 1, ""}, {2, 2, false, 2, ""}, {4, 3, false, 0, ""}});
  CPanelEvent* list = CPanelEvent::create(layer);
  ASSERT_NE(list, nullptr);
  layer->addChild(list);
  engine::Node* menu = FindByTagPath(list, {CPanelEvent::eContent, CPanelEvent::eList});
  std::vector<int> tags;
  for (engine::Node* child : menu->getChildren()) tags.push_back(child->getTag());
  // The tags are banner indices in the file's order, not positions. The three slots left over have
  // tag 0, so 0 cannot name a banner.
  EXPECT_EQ(tags, (std::vector<int>{1, 2, 4, 0, 0, 0}));
  dynamic_cast<engine::MenuItem*>(menu->getChildByTag(4))->activate();
  Banner* opened = nullptr;
  // The opened banner is found by its type among the layer's children, since the list itself is
  // still there too.
  for (engine::Node* child : layer->getChildren()) {
    if (auto* banner = dynamic_cast<Banner*>(child)) opened = banner;
  }
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Banner().index, 4);
  EXPECT_EQ(FindAs<engine::Sprite>(opened, {Banner::eContent, Banner::ePicture})->getDisplayFrameName(),
            "event_large_03.jpg");
  EXPECT_EQ(Button(opened, Banner::eBattleButton), nullptr) << "type 0: the picture and detail only";
  EXPECT_EQ(Button(opened, Banner::eShopButton), nullptr);
}

TEST_F(EventPanelsTest, TheBattleButtonIsOnWhileAnEventBattleRunsItsEdgesIncluded) {
  // The times are inclusive at both ends: a battle that starts or ends exactly at kNow is running,
  // while one second later or earlier it is not.
  const struct {
    int64_t start, end;
    bool enabled;
  } cases[] = {{kNow, kNow + 10, true}, {kNow - 10, kNow, true}, {kNow + 1, kNow + 10, false}, {kNow - 10, kNow - 1, false}};
  SetBanners({{1, 1, false, 1, ""}});
  for (const auto& c : cases) {
    SetEventBattle(c.start, c.end);
    Banner* banner = Show(*singleton<CEventBannerMgr>::InstancePtr()->GetEventNode(1), false);
    ASSERT_NE(Button(banner, Banner::eBattleButton), nullptr);
    EXPECT_EQ(Button(banner, Banner::eBattleButton)->isEnabled(), c.enabled) << c.start - kNow << " " << c.end - kNow;
    banner->removeFromParent();
  }
  // Start and end are both kNow, the shortest battle that still counts as running.
  SetEventBattle(kNow, kNow);
  Banner* banner = Show(*singleton<CEventBannerMgr>::InstancePtr()->GetEventNode(1), true);
  User().eventBanner = true;
  // Pressing the button takes the banner off the layer. Without this reference the getParent()
  // check below could read a deleted object.
  const engine::RefPtr<Banner> keep(banner);
  Button(banner, Banner::eBattleButton)->activate();
  EXPECT_EQ(banner->getParent(), nullptr);
  EXPECT_NE(layer->getChildByTag(Banner::kEventBattleTag), nullptr);
  EXPECT_FALSE(User().eventBanner);
}

TEST_F(EventPanelsTest, APopupRunShowsFourDueBannersEachOnce) {
  SetBanners({{1, 1, true, 0, ""}, {2, 2, true, 0, ""}, {3, 3, true, 0, ""}, {4, 4, false, 0, ""},
              {5, 5, true, 0, ""}, {6, 6, true, 0, ""}});
  // With 0 as the last popup shown, the run starts at the first due banner.
  singleton<CSettingInfoMgr>::InstancePtr()->settings.lastPopupIndex = 0;
  const _sEventBannerNode* first = singleton<CEventBannerMgr>::InstancePtr()->FindCurrentEventNode();
  ASSERT_NE(first, nullptr);
  Banner* banner = Show(*first, true);
  const engine::RefPtr<Banner> keep(banner);
  std::vector<int> shown;
  // The back key puts the next due banner into the same object. After the fourth the object leaves
  // the layer, which ends the loop, so the reference above must keep it alive for this test of its
  // parent.
  while (banner->getParent()) {
    shown.push_back(banner->Banner().index);
    banner->keyBackClicked();
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 5})) << "five due, four shown; 4 is no popup";
  // The last index shown is stored, and banner 6 has not been shown yet.
  EXPECT_EQ(singleton<CSettingInfoMgr>::InstancePtr()->settings.lastPopupIndex, 5);
}

TEST_F(EventPanelsTest, OnlyWebLinksAreOpened) {
  // A link needs an http or https scheme, in upper or lower case. Without a scheme it is refused,
  // even if the rest looks like a host name.
  const struct {
    const char* link;
    bool opened;
  } cases[] = {{"https://example.com/e", true}, {"HTTP://example.com", true}, {"javascript:alert(1)", false},
               {"file:///etc/passwd", false}, {"example.com", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(Banner::IsOpenableLink(c.link), c.opened) << c.link;
}

TEST_F(EventPanelsTest, TheRegistryMakesTheListAndABannerOfTheListByIndex) {
  SetBanners({{1, 1, false, 1, ""}, {2, 2, true, 2, ""}});
  EXPECT_NE(dynamic_cast<CPanelEvent*>(CPanelRegistry::Instance().Create(kEventListKey, layer)), nullptr);
  // The arguments are the index and the popup flag, and a list of one is refused. Index 258 is 256
  // + 2, so it must be checked before it is cut to a byte, or it would open banner 2.
  const struct {
    std::vector<int> arguments;
    int index;  // of the banner made; 0: none
  } cases[] = {{{2, 1}, 2}, {{1, 0}, 1}, {{3, 0}, 0}, {{2}, 0}, {{-1, 0}, 0}, {{258, 0}, 0}};
  for (const auto& c : cases) {
    // The length of an initializer_list is fixed where it is written, so one and two arguments
    // need a branch of their own.
    auto* banner = dynamic_cast<Banner*>(CPanelRegistry::Instance().Create(
        kEventBannerKey, layer, c.arguments.size() == 2 ? std::initializer_list<int>{c.arguments[0], c.arguments[1]}
                                                        : std::initializer_list<int>{c.arguments[0]}));
    EXPECT_EQ(banner ? int(banner->Banner().index) : 0, c.index) << c.arguments[0];
  }
}

}  // namespace
