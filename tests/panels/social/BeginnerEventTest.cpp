/*
 * Checks the beginner event's pages by themselves and within a running base camp. The first test
 * turns them with the back key and watches the page picture, the layer and the report sent at the
 * close. The scene test then checks that the camp's entry goes on to the banner after that close,
 * and also when no panel can be made.
 */
#include "panels/social/PanelBeginnerEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SocialFixture.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "engine/Sprite.h"
#include "platform/RuntimeBridge.h"

namespace {

using namespace social_test;

struct Reports : ICallBackHandler {
  std::vector<unsigned long> ids;
  void CallbackMethod(unsigned long id, void*) override { ids.push_back(id); }
};

class BeginnerEventTest : public SocialFixture {
 protected:
  BeginnerEventTest() { test_support::writeBeginnerEventLayout(dir); }
  static std::string Page(CPanelBeginnerEvent* pages) {
    // A missing sprite gives "(none)", so the comparison fails with a readable name and nothing is
    // read through null.
    auto* sprite = FindAs<engine::Sprite>(pages, {CPanelBeginnerEvent::eContent, CPanelBeginnerEvent::ePage});
    return sprite ? sprite->getDisplayFrameName() : "(none)";
  }
};

TEST_F(BeginnerEventTest, ThePagesTurnUntilTheLastThenReportTheirClose) {
  // With the prologue setting on there is a single page, otherwise two; each back press uses up
  // one entry.
  const struct {
    bool prologue;
    std::vector<std::string> pages;  // shown before each press
  } cases[] = {{false, {"event_beginner_01.jpg", "event_beginner_02.jpg"}}, {true, {"event_beginner_01.jpg"}}};
  for (const auto& c : cases) {
    singleton<CSettingInfoMgr>::InstancePtr()->settings.prologue = c.prologue;
    auto* pages = dynamic_cast<CPanelBeginnerEvent*>(CPanelRegistry::Instance().Create(IPanelBeginnerEvent::kKey, layer));
    ASSERT_NE(pages, nullptr);
    Reports reports;
    pages->SetResultHandler(&reports);
    layer->addChild(pages);
    for (const std::string& page : c.pages) {
      ASSERT_EQ(pages->getParent(), layer) << page;
      EXPECT_EQ(Page(pages), page);
      // Checked before every press, so a report sent while a page is merely turned fails here.
      EXPECT_TRUE(reports.ids.empty());
      pages->keyBackClicked();
    }
    EXPECT_EQ(layer->getChildrenCount(), 0u) << "closed after the last page";
    // Compares the whole list, so a second report of the same close would fail too.
    EXPECT_EQ(reports.ids, (std::vector<unsigned long>{CPanelBeginnerEvent::kClosedId}));
  }
}

// The base camp whose daily banner review is due (local noon of the fixture's day), for a
// beginner, with the banner flag's Java call recorded.
class BeginnerEventSceneTest : public BeginnerEventTest {
 protected:
  BeginnerEventSceneTest() {
    test_support::writeTopMenuLayout(dir);
    test_support::writeBottomMenuLayout(dir);
  }
  static bool CafeOpened(const CRecordingJavaPlatform& java) {
    return std::any_of(java.Calls().begin(), java.Calls().end(),
                       [](const auto& call) { return call.method == eJavaMethod::OpenNaverCafe; });
  }
};

TEST_F(BeginnerEventSceneTest, ClosingThePagesOrHavingNoneLetsTheEntryGoOnToTheBanner) {
  for (bool made : {true, false}) {
    SCOPED_TRACE(made);
    const RunningBaseCamp running;
    ASSERT_NE(running.camp, nullptr);
    if (!made) {
      // Replaces the factory with one that returns null, which makes the panel's creation fail as
      // the camp sees it.
      CPanelRegistry::Instance().Register(IPanelBeginnerEvent::kKey, [](CSceneBase*) -> CPanelBase* { return nullptr; });
    }
    const_cast<CRecordingJavaPlatform&>(running.java).SetAnswer(eJavaMethod::GetCurrentTime, int64_t{kNow * 1000});
    // A last popup day of 0 leaves the daily review due, and the prologue setting cuts the pages
    // to one, so a single back press below closes them.
    singleton<CSettingInfoMgr>::InstancePtr()->settings.lastPopupDay = 0;
    singleton<CSettingInfoMgr>::InstancePtr()->settings.prologue = true;
    User().beginnerEventSeen = false;
    running.camp->OpenBeginnerEvent();
    CPanelBeginnerEvent* pages = nullptr;
    for (engine::Node* child : running.camp->getChildren()) {
      if (auto* found = dynamic_cast<CPanelBeginnerEvent*>(child)) pages = found;
    }
    EXPECT_EQ(pages != nullptr, made);
    if (pages) {
      EXPECT_FALSE(CafeOpened(running.java)) << "the banner waits for the pages";
      pages->keyBackClicked();
    }
    // Without a panel no press happened, so in that round OpenBeginnerEvent itself must have gone
    // on to the banner.
    EXPECT_TRUE(CafeOpened(running.java));
    EXPECT_FALSE(User().eventBanner);
    // Puts the real factory back, since the registry is shared and the null one would otherwise
    // reach later tests.
    RegisterSocialPanels();
  }
}

}  // namespace
