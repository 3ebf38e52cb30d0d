/*
 * Builds the board of operation areas from the cell table and the player's states, and turns a
 * touch into the index of an area. One tile is made per record, and its tag packs row and column
 * into the same number the open handler receives, so tiles can be found again from an index. Tiles
 * keep no state value: each refresh reads it from the user info and switches pictures. A touch
 * goes through selected, which stores the cell, then excuted, which hands it on, while unselected
 * resets it.
 */
#include "ui/OperationAreaMap.h"

#include <cstdio>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/EngineLog.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "state/UserInfoMgr.h"
#include "ui/NodeUtils.h"
#include "ui/ResourceFileManager.h"
#include "ui/UISound.h"
#include "ui/UIGenerator.h"

namespace {

enum eTileTag { eTile_Kind = 1, eTile_Status = 2, eTile_RewardIcon = 3, eTile_RewardAmount = 4 };
constexpr int kMapBackgroundTag = 100000;
constexpr uint8_t kKindArea = 1;
constexpr uint8_t kKindHome = 2;
constexpr uint8_t kStateOpen = 1;
constexpr unsigned char kTapSound = 29;

// The lower-left corner of a cell's tile on the board.
constexpr float kGridX = 522, kGridY = 68;       // points
// A row holds only every other column, so its tiles stand 2 × 62 = 124 points apart, and the next
// row is shifted by 62.
constexpr float kRowStep = 108, kColumnStep = 62;  // points; a column is half a tile's height

// Indexed by the reward resource of a cell; entry 0 has no picture, and Init admits only 1 to 5.
const char* const kRewardIcons[] = {
    nullptr,
    "image_common_icon_icon_gold.png",
    "image_common_icon_icon_credit.png",
    "image_common_icon_icon_rp.png",
    "image_common_icon_icon_premote.png",
    "image_common_icon_icon_construct.png"};

void loadSheet(const char* name) {
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(name, eSheetSource::External,
                                                                   eSheetKeep::Temporary);
}

// The array is indexed without a check, so row and column must belong to a cell of the grid; the
// callers below have found its record first.
uint8_t playerState(uint8_t row, uint8_t column) {
  return singleton<CUserInfoMgr>::InstancePtr()->operationArea.Cells[row][column];
}

// The record of a cell of the grid, or null when the table has none for it.
const _sOperationAreaData* cellRecord(uint8_t row, uint8_t column) {
  const _sOperationAreaData* cell = singleton<CDataFileMgr>::InstancePtr()
                                        ->GetDataFileLoader()
                                        .GetDataDeposit()
                                        .GetOperationAreaData(row, column);
  // The record must name the very cell asked for; an answer for another cell counts as none.
  return cell && cell->row == row && cell->column == column ? cell : nullptr;
}

// The cell under a board point: row by 108 points, column by 62, snapped to the row's parity
// (an even row has odd columns; its raw column 0 becomes 255, no cell).
_sOperationAreaIndex cellAt(const engine::Vec2& point) {
  // Limits the value before the cast, since casting a float outside the byte's range is undefined.
  const auto byte = [](float value) {
    return static_cast<uint8_t>(value <= 0 ? 0 : value >= 255 ? 255 : value);
  };
  const uint8_t row = byte((point.x - kGridX) / kRowStep);
  const uint8_t raw = byte(2 * (point.y - kGridY) / (2 * kColumnStep));
  engine::engineLog("[%d,%d]", row, raw);
  // A tile covers two raw columns: in an odd row raw 2 and 3 both give 2, in an even row raw 1 and
  // 2 both give 1. Point (700, 200) has row 1 and raw column 2, so column 2; point (530, 200) has
  // row 0 and raw column 2, so column 1.
  const uint8_t column =
      row % 2 == 1 ? static_cast<uint8_t>(raw & ~1u) : static_cast<uint8_t>((raw + 1) / 2 * 2 - 1);
  engine::engineLog("[%d,%d]", row, column);
  return {row, column};
}

}  // namespace

COperationAreaTile* COperationAreaTile::create(engine::Node* map, const _sOperationAreaData& cell) {
  auto* tile = new COperationAreaTile();
  return engine::finishCreate(tile, tile->Init(map, cell));
}

bool COperationAreaTile::Init(engine::Node* map, const _sOperationAreaData& cell) {
  // The map is only tested here; the caller adds the tile to it after setting position and tag.
  if (!map || cell.kind > kKindHome || !engine::Node::init()) return false;
  loadSheet("ui/image/basecamp/ui/operationarea/ui.plist");
  loadSheet("ui/image/common/icon/icon.plist");
  char name[80];
  std::snprintf(name, sizeof name, "image_basecamp_ui_operationarea_ui_tile_type_%d.png", cell.kind);
  if (engine::Sprite* kind = CUIGenerator::CreateSprite(this, eTile_Kind, 0, 0, 0, 0, 50, 50, name)) {
    setContentSize(kind->getContentSize());
    kind->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(kind);
  }
  engine::LayerColor* status =
      CUIGenerator::CreateLayer(this, eTile_Status, 50, 50, 0, 0, 50, 50, _tagRGBA{0, 0, 0, 0});
  for (int state = 0; state < 4; ++state) {
    std::snprintf(name, sizeof name, "image_basecamp_ui_operationarea_ui_tile_status_%d.png", state);
    // Each picture is tagged with its state number, by which SetStatus picks the one to show.
    engine::Sprite* picture = CUIGenerator::CreateSprite(status, state, 0, 0, 0, 0, 50, 50, name);
    if (!picture) continue;
    // The disabled mark is a child of the picture for state 0 and so appears and disappears with
    // it.
    if (state == 0) {
      if (engine::Sprite* disabled = CUIGenerator::CreateSprite(
              picture, 0, 50, 50, 0, 0, 50, 50, "image_basecamp_ui_operationarea_ui_tile_disable.png")) {
        picture->addChild(disabled);
      }
    }
    status->addChild(picture);
  }
  status->setVisible(false);
  addChild(status);
  // The range check keeps the icon table's index valid; a cell with another resource value gets
  // neither icon nor amount.
  if (cell.kind == kKindArea && cell.rewardResource >= 1 && cell.rewardResource <= 5) {
    if (engine::Sprite* icon = CUIGenerator::CreateSprite(this, eTile_RewardIcon, 50, 62, 0, 0, 50,
                                                          50, kRewardIcons[cell.rewardResource])) {
      icon->setScale(0.6f);
      addChild(icon);
    }
    char amount[16];
    std::snprintf(amount, sizeof amount, "%d", cell.rewardAmount);
    if (engine::LabelTTF* label = CUIGenerator::CreateLabel(
            this, eTile_RewardAmount, 50, 37, 0, 0, 50, 50, amount, engine::TextVAlignment::Center,
            engine::TextHAlignment::Center, 19, false, false, _tagRGBA{255, 255, 255, 255})) {
      addChild(label);
    }
  }
  return true;
}

// Exactly the picture whose tag equals the state becomes visible; a state above 3 matches none,
// leaving the tile without a picture.
void COperationAreaTile::SetStatus(uint8_t state) {
  if (engine::Node* kind = getChildByTag(eTile_Kind)) kind->setVisible(false);
  engine::Node* status = getChildByTag(eTile_Status);
  SelectComboItem(status, state);
  if (status) status->setVisible(true);
}

COperationAreaMap* COperationAreaMap::create() {
  auto* map = new COperationAreaMap();
  return engine::finishCreate(map, map->init());
}

bool COperationAreaMap::init() {
  if (!engine::Node::init()) return false;
  loadSheet("ui/image/basecamp/ui/operationarea/map.plist");
  if (engine::Sprite* background = CUIGenerator::CreateSprite(
          this, kMapBackgroundTag, 0, 0, 0, 0, 0, 0, "image_basecamp_ui_operationarea_map_bg.png")) {
    setContentSize(background->getContentSize());
    addChild(background);
  }
  setPosition(0, 0);
  setAnchorPoint(engine::Vec2(0, 0));
  // The tiles are added after the background so that they are drawn over it.
  InitOperationAreaTile();
  return true;
}

void COperationAreaMap::ForEachCell(
    const std::function<void(const _sOperationAreaData&)>& visit) const {
  for (uint8_t row = 0; row < kRows; ++row) {
    // Even rows start at column 1 and odd rows at column 0, each with 10 columns, so at most 23 ×
    // 10 = 230 cells are visited.
    for (uint8_t column = row % 2 == 0 ? 1 : 0; column < kColumns; column += 2) {
      if (const _sOperationAreaData* cell = cellRecord(row, column)) visit(*cell);
    }
  }
}

void COperationAreaMap::InitOperationAreaTile() {
  // Assumed true until an area in the open state is met, so every full pass has to set it again
  // first.
  noOpenArea_ = true;
  ForEachCell([this](const _sOperationAreaData& cell) {
    COperationAreaTile* tile = COperationAreaTile::create(this, cell);
    if (!tile) return;
    tile->setAnchorPoint(engine::Vec2(0, 0));
    // Row 3, column 4 lands at x 522 + 324 = 846 and y 68 + 248 = 316.
    tile->setPosition(kGridX + kRowStep * cell.row, kGridY + kColumnStep * cell.column);
    // Row 3, column 4 gives 3 + 4 × 256 = 1027. Two bytes reach 65535 at most, so no tile tag or
    // looked-up index can meet the background's tag of 100000.
    tile->setTag(cell.row | cell.column << 8);
    addChild(tile);
    // An area shows the player's state from the start; the home cell keeps the picture of its kind
    // and only has its position remembered.
    if (cell.kind == kKindArea) {
      const uint8_t state = playerState(cell.row, cell.column);
      tile->SetStatus(state);
      if (state == kStateOpen) noOpenArea_ = false;
    } else if (cell.kind == kKindHome) {
      homePosition_ = tile->getPosition();
    }
  });
}

COperationAreaTile* COperationAreaMap::FindTile(uint8_t row, uint8_t column) const {
  return dynamic_cast<COperationAreaTile*>(getChildByTag(row | column << 8));
}

// Changes the existing tiles instead of building new ones. The flag follows the player's states
// even for an area that has no tile.
void COperationAreaMap::RefreshOperationArea() {
  noOpenArea_ = true;
  ForEachCell([this](const _sOperationAreaData& cell) {
    if (cell.kind != kKindArea) return;
    const uint8_t state = playerState(cell.row, cell.column);
    if (COperationAreaTile* tile = FindTile(cell.row, cell.column)) tile->SetStatus(state);
    if (state == kStateOpen) noOpenArea_ = false;
  });
}

void COperationAreaMap::SetOperationAreaTileStatus(const _sOperationAreaIndex& index) {
  COperationAreaTile* tile = FindTile(index.Row, index.Column);
  // Finding both tile and record first ensures that the index names a real cell before the
  // player's states are read with it.
  if (tile && cellRecord(index.Row, index.Column)) tile->SetStatus(playerState(index.Row, index.Column));
}

// The cell is stored first and dropped again if it lies off the grid, has no record or is not an
// area. The bounds test comes before the lookup, so column 255 from the snapping ends there.
void COperationAreaMap::selected(const engine::Vec2& point) {
  selected_ = cellAt(point);
  const _sOperationAreaData* cell =
      selected_.Row < kRows && selected_.Column < kColumns ? cellRecord(selected_.Row, selected_.Column)
                                                           : nullptr;
  if (!cell || cell->kind != kKindArea) unselected();
  engine::engineLog("[%d,%d]", selected_.Row, selected_.Column);
}

// Row 23 and column 20 lie one past the grid and pack to 23 + 20 × 256 = 5143, the value of
// kNoSelection.
void COperationAreaMap::unselected() { selected_ = {kRows, kColumns}; }

// Does nothing without a selection, sound included. The selection itself stays set afterwards,
// until the next selected or unselected.
void COperationAreaMap::excuted() {
  if (GetSelectedIndex() == kNoSelection) return;
  PlayUISound(kTapSound);
  // A copy: the handler may replace itself or close the map.
  if (OpenHandler open = openHandler_) open(GetSelectedIndex());
}
