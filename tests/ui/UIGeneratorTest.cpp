/*
 * Calls the static widget factories directly and checks the size, scale, position and anchor of
 * the nodes they return. Positions and anchors are percentages, positions of the parent's size, so
 * the fixture provides a parent of known size. It also loads the sprite sheet first, because the
 * factories look images up by frame name. A factory returns null when its image is not found, and
 * it leaves adding the node to the caller.
 */
#include <gtest/gtest.h>

#include <limits>

#include "LayoutFixture.h"
#include "engine/EditBox.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "ui/AnimationSprite.h"
#include "ui/GaugeBar.h"
#include "ui/NumberdGauge.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"

namespace {

using engine::Size;
using engine::Vec2;
using G = CUIGenerator;

constexpr _tagRGBA kRed{200, 10, 20, 128};

class UIGeneratorTest : public testing::Test, public ui_test::LayoutFixture {
 protected:
  void SetUp() override {
    singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
        "ui/layout.plist", eSheetSource::External, eSheetKeep::Temporary);
    parent = engine::Node::create();
    parent->setContentSize(Size(400, 200));
  }
  engine::Node* parent = nullptr;
};

TEST_F(UIGeneratorTest, FiftyFiftyCentresInAnyParentAndNothingIsAdded) {
  // 50 % of the parent is its middle, and an anchor of 0.5 puts the node's own middle there
  // whatever its size. The 33 × 7 parent gives 16.5 and 3.5, which rounding to whole points would
  // miss; the empty one gives 0.
  for (const Size size : {Size(400, 200), Size(1280, 720), Size(33, 7), Size(0, 0)}) {
    parent->setContentSize(size);
    const engine::Node* nodes[] = {
        G::CreateSprite(parent, 5, 50, 50, 0, 0, 50, 50, "img.png"),
        G::CreateLayer(parent, 5, 50, 50, 10, 10, 50, 50, kRed),
        G::CreateAniSprite(parent, 5, 50, 50, 0, 0, 50, 50, "badge"),
        G::CreateLabel(parent, 5, 50, 50, 0, 0, 50, 50, "x", engine::TextVAlignment::Center,
                       engine::TextHAlignment::Center, 20, false, false, kRed)};
    for (const engine::Node* node : nodes) {
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->getTag(), 5);
      EXPECT_EQ(node->getAnchorPoint(), Vec2(0.5f, 0.5f));
      const engine::Rect box = node->boundingBox();
      EXPECT_FLOAT_EQ(box.getMidX(), size.width / 2) << size.width;
      EXPECT_FLOAT_EQ(box.getMidY(), size.height / 2) << size.height;
    }
  }
  EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(UIGeneratorTest, TextButtonTakesItsHeightAsFontSize) {
  // A width of 0 means no size was asked for: the height of 40 is ignored, the font keeps its
  // default size and the item is as large as its label.
  auto* natural = G::CreateButton(parent, 1, 0, 0, 0, 40, 50, 50, "Play", kRed, nullptr, nullptr);
  ASSERT_NE(natural, nullptr);
  EXPECT_EQ(natural->getFontSizeObj(), engine::MenuItemFont::fontSize());
  EXPECT_EQ(natural->getContentSize(), natural->getLabel()->getContentSize());
  // With a width given, the height serves both as font size and as item height.
  auto* sized = G::CreateButton(parent, 1, 0, 0, 200, 40, 50, 50, "Play", kRed, nullptr, nullptr);
  EXPECT_EQ(sized->getFontSizeObj(), 40u);
  EXPECT_EQ(sized->getContentSize(), Size(200, 40));
  EXPECT_EQ(sized->getColor(), (engine::Color3B{200, 10, 20}));
  // Outside numbers stop at the range of the font size instead of overflowing.
  auto* huge = G::CreateButton(parent, 1, 0, 0, 200, 1e20f, 50, 50, nullptr, kRed, nullptr, nullptr);
  EXPECT_EQ(huge->getFontSizeObj(), std::numeric_limits<unsigned>::max());
  EXPECT_EQ(G::CreateButton(parent, 1, 0, 0, 200, -3, 50, 50, "", kRed, nullptr, nullptr)
                ->getFontSizeObj(),
            0u);
  EXPECT_EQ(dynamic_cast<engine::LabelTTF*>(huge->getLabel())->getString(), "");
}

// The effective scale of a node: its own times its parent's.
Vec2 screenScale(const engine::Node* node) {
  return {node->getScaleX() * node->getParent()->getScaleX(),
          node->getScaleY() * node->getParent()->getScaleY()};
}

TEST_F(UIGeneratorTest, ImageButtonLabelKeepsItsSizeWhenTheButtonIsScaled) {
  auto* plain = G::CreateButton(parent, 3, 0, 0, 0, 0, 50, 50, "btn", nullptr, nullptr, "OK", 24, kRed);
  // The frame is 100 × 50, so 300 × 100 stretches it 3 times across and 2 times up. The label
  // undoes both factors, otherwise its letters would be stretched too.
  auto* scaled =
      G::CreateButton(parent, 3, 0, 0, 300, 100, 50, 50, "btn", nullptr, nullptr, "OK", 24, kRed);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->getScaleX(), 3.0f);
  EXPECT_EQ(scaled->getScaleY(), 2.0f);
  auto* plainLabel = dynamic_cast<engine::LabelTTF*>(plain->getChildByTag(0));
  auto* scaledLabel = dynamic_cast<engine::LabelTTF*>(scaled->getChildByTag(0));
  ASSERT_NE(plainLabel, nullptr);
  ASSERT_NE(scaledLabel, nullptr);
  EXPECT_EQ(scaledLabel->getZOrder(), 1000);
  EXPECT_EQ(screenScale(plainLabel), Vec2(1, 1));
  EXPECT_FLOAT_EQ(screenScale(scaledLabel).x, 1);
  EXPECT_FLOAT_EQ(screenScale(scaledLabel).y, 1);
  EXPECT_EQ(plainLabel->getFontSize(), scaledLabel->getFontSize());
  EXPECT_EQ(plainLabel->getDimensions(), Size(100, 50));  // the item's own size
  // The text box is measured in unscaled points: as the label cancels the item's scale, it needs
  // the full 300 × 100 to cover the button.
  EXPECT_EQ(scaledLabel->getDimensions(), Size(300, 100));
  EXPECT_TRUE(scaledLabel->isShadowEnabled());
  // Percent units: 0.5 % of the item, not its centre.
  EXPECT_EQ(scaledLabel->getPosition(), Vec2(0.5f, 0.25f));
  // The anchor is divided by 100, 0.5 / 100 = 0.005, while the position above is taken from the
  // unscaled item, 0.5 % of 100 × 50.
  EXPECT_EQ(scaledLabel->getAnchorPoint(), Vec2(0.005f, 0.005f));
  // No text, no label; the selected image is there, the missing disabled one is not.
  auto* bare = G::CreateButton(parent, 3, 0, 0, 0, 0, 50, 50, "btn", nullptr, nullptr, nullptr, 24, kRed);
  EXPECT_EQ(bare->getChildByTag(0), nullptr);
  EXPECT_NE(bare->getSelectedImage(), nullptr);
  EXPECT_EQ(bare->getDisabledImage(), nullptr);
}

TEST_F(UIGeneratorTest, SizesOfLabelsSlicesAndGauges) {
  auto* bitmap = G::CreateLabel(parent, 1, 0, 0, 50, 50, "OK", engine::TextHAlignment::Left, 15,
                                kRed, 1, 0);
  ASSERT_NE(bitmap, nullptr);
  // The bitmap label meets the requested size by scaling as a whole, here 1.5 times for size 15.
  EXPECT_FLOAT_EQ(bitmap->getScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(bitmap->getScaleY(), 1.5f);
  EXPECT_EQ(bitmap->getOpacity(), 128);
  EXPECT_EQ(G::CreateLabel(parent, 1, 0, 0, 50, 50, "OK", engine::TextHAlignment::Left, 15, kRed,
                           9, 0),
            nullptr);  // no such font file

  auto* slices = G::CreateScale9Sprite(parent, 1, 0, 0, 0, 0, 50, 50, "nine.png");
  ASSERT_NE(slices, nullptr);
  // Zero is taken literally here, unlike the text button, where a width of 0 keeps the natural
  // size.
  EXPECT_EQ(slices->getContentSize(), Size(0, 0));

  auto* numbered = G::CreateGauge(parent, 1, 0, 0, 800, 80, 50, 50, "bar");
  ASSERT_NE(numbered, nullptr);
  // The numbered gauge does not scale to the 800 × 80 asked for, whereas the plain bar below
  // stretches its 200 × 20 art twice to fill 400 × 40.
  EXPECT_EQ(numbered->getScaleX(), 1.0f);
  EXPECT_EQ(numbered->getScaleY(), 1.0f);
  EXPECT_NE(numbered->getEdge(), nullptr);
  auto* bar = G::CreateGaugeBar(parent, 1, 0, 0, 400, 40, 50, 50, "bar", true);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getScaleX(), 2.0f);
  EXPECT_EQ(bar->getScaleY(), 2.0f);
  EXPECT_TRUE(bar->isAnimated());

  auto* sprite = G::CreateSprite(parent, 1, 0, 0, 80, 10, 50, 50, "img.png");
  // From a 40 × 20 frame: 80 / 40 = 2 and 10 / 20 = 0.5, each axis on its own.
  EXPECT_EQ(sprite->getScaleX(), 2.0f);
  EXPECT_EQ(sprite->getScaleY(), 0.5f);
  auto* shadowed = G::CreateLabel(parent, 1, 0, 0, 0, 0, 50, 50, nullptr,
                                  engine::TextVAlignment::Top, engine::TextHAlignment::Right, 20,
                                  true, true, kRed);
  EXPECT_EQ(shadowed->getString(), "");
  EXPECT_EQ(shadowed->getShadowOffset(), Size(2, -2));
  EXPECT_EQ(shadowed->getHorizontalAlignment(), engine::TextHAlignment::Right);
}

TEST_F(UIGeneratorTest, MissingFramesMakeNothing) {
  EXPECT_EQ(G::CreateSprite(parent, 1, 0, 0, 0, 0, 50, 50, "none.png"), nullptr);
  EXPECT_EQ(G::CreateSprite(parent, 1, 0, 0, 0, 0, 50, 50, nullptr), nullptr);
  EXPECT_EQ(G::CreateScale9Sprite(parent, 1, 0, 0, 0, 0, 50, 50, "none.png"), nullptr);
  EXPECT_EQ(G::CreateEditBox(parent, 1, 0, 0, 90, 30, 50, 50, "none.png", 10, 10, kRed), nullptr);
  EXPECT_EQ(G::CreateButton(parent, 1, 0, 0, 0, 0, 50, 50, "none", nullptr, nullptr, "x", 10, kRed),
            nullptr);
  EXPECT_EQ(G::CreateAniSprite(parent, 1, 0, 0, 0, 0, 50, 50, "none"), nullptr);
  // A similar call with a frame that exists, showing that the null above comes from the image. The
  // 12 becomes the length limit.
  auto* box = G::CreateEditBox(parent, 1, 0, 0, 90, 30, 50, 50, "field.png", 12, 18, kRed);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getContentSize(), Size(90, 30));
  EXPECT_EQ(box->getMaxLength(), 12);
  EXPECT_EQ(box->getReturnType(), engine::KeyboardReturnType::Done);
}

}  // namespace
