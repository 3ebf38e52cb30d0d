/*
 * Stacks a clan emblem from a background and three images picked by id. init loads the sheets,
 * takes the size from the background and adds the layers at consecutive tags, through which
 * RefreshClanMark later exchanges single images without rebuilding the emblem.
 */
#include "ui/rows/ClanMark.h"

#include <cstdio>

#include "data/Singleton.h"
#include "engine/Sprite.h"
#include "ui/ResourceFileManager.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr int kFirstLayerTag = 1000;
constexpr int kLayers = 3;

void layerFrame(char (&frame)[64], int layer, uint16_t id) {
  // Layer 1 with id 7 ends in "_1_007.png"; ids above 999 keep all their digits, and the longest
  // name still fits in 64 characters.
  std::snprintf(frame, sizeof frame, "image_common_clanmark_clanmark_%d_%03d.png", layer, id);
}

}  // namespace

CClanMark* CClanMark::create(uint16_t layer0, uint16_t layer1, uint16_t layer2) {
  auto* mark = new CClanMark;
  return engine::finishCreate(mark, mark->init(layer0, layer1, layer2));
}

bool CClanMark::init(uint16_t layer0, uint16_t layer1, uint16_t layer2) {
  if (!initWithColor(engine::Color4B{0, 0, 0, 0}, 0, 0)) return false;
  CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
  for (const char* sheet : {"ui/image/basecamp/ui/clan/panel.plist", "ui/image/common/clanmark/clanmark.plist"}) {
    sheets.LoadSpriteCache(sheet, eSheetSource::External, eSheetKeep::Kept);
  }
  if (engine::Sprite* background = rows::FrameSprite("image_basecamp_ui_clan_panel_clanmark_n.png")) {
    // The mark was created 0 by 0 and takes the background's size here; without that frame it
    // keeps the zero size.
    setContentSize(background->getContentSize());
    rows::AddSprite(this, 0, "image_basecamp_ui_clan_panel_clanmark_n.png", {50, 50});
  }
  const uint16_t ids[kLayers] = {layer0, layer1, layer2};
  for (int layer = 0; layer < kLayers; ++layer) {
    char frame[64];
    layerFrame(frame, layer, ids[layer]);
    rows::AddSprite(this, kFirstLayerTag + layer, frame, {50, 50});
  }
  return true;
}

void CClanMark::RefreshClanMark(int layer, uint16_t imageId) {
  if (layer < 0 || layer >= kLayers) return;
  char frame[64];
  layerFrame(frame, layer, imageId);
  rows::SetFrame(this, kFirstLayerTag + layer, frame);
}

void CClanMark::RefreshClanMark(uint16_t layer0, uint16_t layer1, uint16_t layer2) {
  RefreshClanMark(0, layer0);
  RefreshClanMark(1, layer1);
  RefreshClanMark(2, layer2);
}
