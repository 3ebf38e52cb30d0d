#include "BaseCampFixture.h"
#include "devserver/EngineFiles.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "ui/ResourceFileManager.h"

namespace {

// Two downloaded sheets loaded as a panel's layout loads them (temporary), each on a texture of
// its own: one drawn only by a panel that closes, one by a node that stays on screen.
class BaseCampSheetReleaseTest : public BaseCampFixture {
 protected:
  void SetUp() override {
    BaseCampFixture::SetUp();
    for (const char* name : {"closed", "shown"}) {
      dir.write(std::string("ui/") + name + ".plist",
                test_support::spriteSheetPlist(std::string(name) + ".png", engine::Size(16, 16),
                                               {{std::string(name) + "_frame.png", engine::Rect(0, 0, 8, 8), false, {}, {8, 8}}}));
    }
    // The event settings answered at once: the entry's load chain ends in its first frame.
    session->answer = [this](Net::RmiID id) {
      session->locked = false;
      if (id == C2GS::Rmi_RQ_EventSettingInfo) Camp()->LoadChainReplies()->RS_EventSettingInfo();
    };
  }
  void TearDown() override {
    session->answer = nullptr;
    singleton<CResourceFileManager>::DestroyInstance();
    BaseCampFixture::TearDown();
  }
  static CBaseCampScene* Camp() {
    return dynamic_cast<CBaseCampScene*>(
        engine::Director::instance().getRunningScene()->getChildByTag(CBaseCampScene::kTag));
  }
  // A sprite of the sheet's frame added to the node.
  static void Draw(engine::Node* on, const char* name) {
    CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
    sheets.LoadSpriteCache((std::string("ui/") + name + ".plist").c_str(), eSheetSource::External, eSheetKeep::Temporary);
    engine::Sprite* sprite = sheets.GetSprite((std::string(name) + "_frame.png").c_str());
    ASSERT_NE(sprite, nullptr) << name;
    on->addChild(sprite);
  }
  static bool Cached(const char* name) {
    return engine::SpriteFrameCache::instance().getSpriteFrameByName(std::string(name) + "_frame.png") != nullptr;
  }
};

// Where the base camp lets sheets go: at the end of its load chain (a reload while a panel is
// open) and a frame after its last open panel closed. Either way the sheet only the closed panel
// drew from goes and the one still on screen stays, with its frames for new sprites.
TEST_F(BaseCampSheetReleaseTest, TheSheetsOfClosedPanelsGoThoseOnScreenStay) {
  struct Case {
    const char* name;
    bool shownByAnOpenPanel;  // else by a node of the scene itself, as the frame menus
    std::function<void(CBaseCampScene&)> callPoint;
  };
  const Case cases[] = {
      {"the load chain's end", true, [](CBaseCampScene& camp) { camp.LoadUserDataFromServer(); }},
      {"the last panel closed", false, [](CBaseCampScene&) {}},  // the frame after the close
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBaseCampScene* camp = Run();
    ASSERT_NE(camp, nullptr);
    ASSERT_EQ(camp->EntriesLoaded(), 1u);
    RecordingPanel* closing = Open(camp, 500001);
    Draw(closing, "closed");
    if (c.shownByAnOpenPanel) {
      Draw(Open(camp, 500002), "shown");
    } else {
      Draw(camp, "shown");
    }
    engine::Director::instance().step(0);
    closing->Close();
    // The next frame: with no panel left open the sheets go there; with one open they wait.
    engine::Director::instance().step(0);
    EXPECT_EQ(Cached("closed"), c.shownByAnOpenPanel) << "a frame after the close";
    c.callPoint(*camp);
    engine::Director::instance().step(0);
    EXPECT_FALSE(Cached("closed"));
    EXPECT_TRUE(Cached("shown"));
    engine::Director::instance().reset();
    singleton<CResourceFileManager>::DestroyInstance();
  }
}

}  // namespace
