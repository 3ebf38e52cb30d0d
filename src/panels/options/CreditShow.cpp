/*
 * Loads two sprite sheets and puts every credit picture on the cover at once, each transparent and
 * with its own sequence of delay, fade in, hold and fade out. Nothing coordinates the pictures
 * while they run: their order lies entirely in the wait values, so changing one duration means
 * checking the waits of those that follow. The nodes are not removed after fading out; they stay
 * on the cover.
 */
#include "panels/options/CreditShow.h"

#include <cstdio>
#include <string>
#include <vector>

#include "data/Singleton.h"
#include "engine/ActionColor.h"
#include "engine/ActionComposite.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "ui/ResourceFileManager.h"

namespace {

constexpr const char* kCreditSheet = "ui/image/basecamp/ui/main/credit.plist";
constexpr const char* kUpdaterSheet = "updater/updater.plist";

// One picture's timing, in seconds from the start: hidden for `wait`, a one-second fade up to
// `peak`, held for `hold`, a one-second fade out.
struct Picture {
  std::string frame;
  float height;  // share of the screen height its centre sits at
  float wait;
  float hold = 2;
  uint8_t peak = 255;
};

std::string Frame(const char* format, int a, int b = 0) {
  char name[64];
  std::snprintf(name, sizeof name, format, a, b);
  return name;
}

std::vector<Picture> Pictures() {
  std::vector<Picture> pictures = {{"image_basecamp_ui_credit_bg.jpg", 0.5f, 1, 30}};
  for (int page = 1; page <= 7; ++page) {
    // A page lasts 1 + 2 + 1 = 4 seconds, the same as the step between waits, so pages do not
    // overlap: page 1 starts at 1 s, page 7 at 25 s and is gone at 29 s, when the closing names
    // start.
    pictures.push_back({Frame("image_basecamp_ui_credit_text_%02d.png", page), 0.5f, 4.0f * (page - 1) + 1});
  }
  const float names[] = {0.72f, 0.45f, 0.23f};
  for (int i = 0; i < 3; ++i) pictures.push_back({Frame("image_basecamp_ui_credit_text_%02d_%d.png", 8, i + 1), names[i], 29});
  // These start at 34 s, after the background and the dimming layer have ended at 1 + 1 + 30 + 1 =
  // 33 s.
  pictures.push_back({"updater_updater_title.png", 0.72f, 34});
  pictures.push_back({Frame("image_basecamp_ui_credit_text_%02d_%d.png", 9, 1), 0.23f, 34});
  pictures.push_back({Frame("image_basecamp_ui_credit_text_%02d_%d.png", 9, 2), 0.10f, 34});
  return pictures;
}

void Play(engine::Node* node, const Picture& picture) {
  // Without this the node would show at full opacity during its wait.
  node->setOpacity(0);
  node->runAction(engine::Sequence::create({engine::DelayTime::create(picture.wait),
                                            engine::FadeTo::create(1, picture.peak),
                                            engine::DelayTime::create(picture.hold), engine::FadeOut::create(1)}));
}

}  // namespace

void AddCreditShow(engine::Node* cover) {
  CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
  sheets.LoadSpriteCache(kCreditSheet, eSheetSource::External, eSheetKeep::Temporary);
  sheets.LoadSpriteCache(kUpdaterSheet, eSheetSource::Packaged, eSheetKeep::Temporary);
  const engine::Size screen = engine::Director::instance().getVisibleSize();
  auto* dim = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, 883.2f, 561.6f);
  dim->ignoreAnchorPointForPosition(false);
  dim->setPosition({screen.width / 2, screen.height / 2});
  cover->addChild(dim, 1, 2);
  // Play reads the timing alone, so the frame and height given here have no effect; a peak of 178
  // out of 255 leaves the layer about 70% opaque.
  Play(dim, {"", 0.5f, 1, 30, 178});
  bool background = true;
  for (const Picture& picture : Pictures()) {
    engine::Sprite* sprite = sheets.GetSprite(picture.frame.c_str());
    if (sprite) {
      sprite->setPosition({screen.width / 2, screen.height * picture.height});
      cover->addChild(sprite, background ? 0 : 2, background ? 1 : 0);
      Play(sprite, picture);
    }
    // Cleared even when the first sprite is missing, so that a text page never takes the
    // background's order and tag.
    background = false;
  }
}
