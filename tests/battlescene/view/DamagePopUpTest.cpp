#include <gtest/gtest.h>

#include <cmath>

#include "BattleViewFixture.h"
#include "battlescene/view/DamagePopUp.h"
#include "devserver/BattleArtWriter.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"

namespace {

constexpr float kFrame = 0.005f;  // seconds of virtual time per step

class DamagePopUpTest : public testing::Test, public battle_view_test::BattleViewFixture {
 protected:
  DamagePopUpTest() {
    test_support::writeBattleUiArt(writable, {});
    scene = engine::Scene::create();
    director.runWithScene(scene.get());
    director.step(0);
  }
  ~DamagePopUpTest() override { CDamagePopUp::SetSpeedFactor(1.0f); }

  // Shows a pop-up as a unit does (OnDamage, then added to the layer) and steps the virtual
  // clock until the pop-up has left the scene; the seconds that took.
  float SecondsShown(int amount, int kind) {
    engine::RefPtr<CDamagePopUp> popUp(CDamagePopUp::create());
    popUp->OnDamage(amount, kind);
    scene->addChild(popUp.get());
    float elapsed = 0;
    while (popUp->getParent() && elapsed < 5) {
      director.step(kFrame);
      elapsed += kFrame;
    }
    return elapsed;
  }

  engine::Director& director = engine::Director::instance();
  engine::RefPtr<engine::Scene> scene;
};

// Worked by hand: the number runs 0.2 + 4 × 0.07 + 0.15 + 0.3 = 0.93 s and cuts the image's
// 1.0 s short; a miss has only its image.
TEST_F(DamagePopUpTest, RunsLastAsLongAsTheirLongestPartOverTheSpeedFactor) {
  struct Case {
    float factor;
    int kind;
    float seconds;
  } const cases[] = {{1, 2, 0.93f}, {1, 4, 0.93f}, {2, 2, 0.465f}, {1, 0, 1.0f},
                     {2, 7, 0.5f},  {0, 6, 0.465f}, {-1, 1, 0.465f}};
  CDamagePopUp::SetSpeedFactor(1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.factor) + " kind " + std::to_string(c.kind));
    CDamagePopUp::SetSpeedFactor(c.factor);
    EXPECT_NEAR(SecondsShown(120, c.kind), c.seconds, 2 * kFrame);
  }
  EXPECT_EQ(CDamagePopUp::GetSpeedFactor(), 2.0f);
}

TEST_F(DamagePopUpTest, ShowsTheAmountInTheVariantOfTheHitResult) {
  engine::RefPtr<CDamagePopUp> popUp(CDamagePopUp::create());
  popUp->OnDamage(-35, 4);
  for (int kind = 0; kind < CDamagePopUp::kVariantCount; ++kind)
    EXPECT_EQ(popUp->GetVariant(kind)->isVisible(), kind == 4) << kind;
  engine::Node* variant = popUp->GetVariant(4);
  EXPECT_EQ(variant->getScale(), 3.0f);
  EXPECT_EQ(variant->getPosition().y, 50);
  auto* number = dynamic_cast<engine::LabelAtlas*>(variant->getChildByTag(1002));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->getString(), "-35");
  EXPECT_EQ(number->getColor(), (engine::Color3B{255, 181, 51}));
  EXPECT_EQ(variant->getChildByTag(1000)->getScale(), 0.4f);
  EXPECT_EQ(variant->getChildByTag(1001)->getPosition().y, 20);
  EXPECT_EQ(popUp->GetVariant(0)->getChildByTag(1002), nullptr);
  EXPECT_NE(popUp->GetVariant(0)->getChildByTag(1001), nullptr);
}

// Hit results past the eight variants show nothing and leave at the next frame.
TEST_F(DamagePopUpTest, AnUnknownHitResultRemovesThePopUpUnshown) {
  for (int kind : {-1, 8, 255}) {
    engine::RefPtr<CDamagePopUp> popUp(CDamagePopUp::create());
    popUp->OnDamage(10, kind);
    scene->addChild(popUp.get());
    for (int v = 0; v < CDamagePopUp::kVariantCount; ++v)
      EXPECT_FALSE(popUp->GetVariant(v)->isVisible());
    director.step(kFrame);
    EXPECT_EQ(popUp->getParent(), nullptr) << kind;
  }
}

// The pop-up removes itself from inside its own action; nobody else holds it (the sanitizer
// build checks that nothing runs on it once gone).
TEST_F(DamagePopUpTest, RemovalFromItsOwnEndCallbackIsClean) {
  CDamagePopUp* popUp = CDamagePopUp::create();
  popUp->OnDamage(5, 3);
  scene->addChild(popUp);
  const size_t children = scene->getChildrenCount();
  for (int i = 0; i < 400; ++i) director.step(kFrame);
  EXPECT_EQ(scene->getChildrenCount(), children - 1);
}

TEST_F(DamagePopUpTest, MissingArtLeavesOutOnlyItsPart) {
  test_support::TempDir bare;
  engine::FileUtils::instance().setWritableRoot(bare.path());
  test_support::writeBattleUiArt(bare, {true, false, {"image_battle_ui_main_damage_popup_back.png"}});
  singleton<CResourceFileManager>::InstancePtr()->UnLoadSpriteCache("ui/image/battle/ui/main.plist");
  engine::RefPtr<CDamagePopUp> popUp(CDamagePopUp::create());
  ASSERT_NE(popUp.get(), nullptr);
  EXPECT_EQ(popUp->GetVariant(2)->getChildByTag(1002), nullptr);
  EXPECT_EQ(popUp->GetVariant(3)->getChildByTag(1000), nullptr);
  EXPECT_NE(popUp->GetVariant(3)->getChildByTag(1001), nullptr);
  scene->addChild(popUp.get());
  popUp->OnDamage(9, 2);
  director.step(kFrame);
  EXPECT_EQ(popUp->getParent(), nullptr);  // nothing to run: gone rather than stranded
  engine::FileUtils::instance().setWritableRoot(writable.path());
}

}  // namespace
