#pragma once

#include <cstdint>
#include <functional>

#include "data/records/BaseCampRecords.h"
#include "data/tables/OperationAreaRecords.h"
#include "ui/TouchScrollView.h"

// One cell of the operation-area board: its kind's picture, the player's state of the area
// (hidden until SetStatus) and, for an occupiable area with a reward, the reward's icon and
// amount. Children by tag: 1 kind picture, 2 status layer (holding the state pictures 0 to 3),
// 3 reward icon, 4 reward amount. Main thread only.
class COperationAreaTile : public engine::Node {
 public:
  // Null without a map or for a kind of 3 or more.
  static COperationAreaTile* create(engine::Node* map, const _sOperationAreaData& cell);
  // Shows the picture of the state in place of the kind's.
  void SetStatus(uint8_t state);

 private:
  bool Init(engine::Node* map, const _sOperationAreaData& cell);
};

// The pannable board of the operation areas, the canvas of a touch scroll view: a background
// with a staggered grid of 23 rows × 20 columns (an even row holds the odd columns, an odd row
// the even ones), one tile per cell record, tagged and indexed row | column << 8. A tap selects
// an occupiable area; when the touch ends, UI sound 29 plays and the open handler, which the
// owner sets, receives the selected index. A pan, a pinch or a tap elsewhere on the board
// clears the selection; a touch ending outside the board keeps it. Main thread only.
class COperationAreaMap : public CTouchScrollViewCanvas {
 public:
  static constexpr uint8_t kRows = 23;
  static constexpr uint8_t kColumns = 20;
  // The index of no selection (row 23, column 20).
  static constexpr uint16_t kNoSelection = kRows | kColumns << 8;
  using OpenHandler = std::function<void(uint16_t index)>;

  static COperationAreaMap* create();

  COperationAreaTile* FindTile(uint8_t row, uint8_t column) const;
  // Re-reads the player's state of every occupiable area and the no-open-area flag.
  void RefreshOperationArea();
  // Re-reads one area's state; the flag stays.
  void SetOperationAreaTileStatus(const _sOperationAreaIndex& index);

  void SetOpenHandler(OpenHandler handler) { openHandler_ = std::move(handler); }
  uint16_t GetSelectedIndex() const { return selected_.Row | selected_.Column << 8; }
  // Where the home tile sits on the board, for centring the view.
  const engine::Vec2& GetHomePosition() const { return homePosition_; }
  // True when no occupiable area is in state 1.
  bool IsNoOpenArea() const { return noOpenArea_; }

  void selected(const engine::Vec2& point) override;
  void unselected() override;
  void excuted() override;

 private:
  bool init() override;
  void InitOperationAreaTile();
  // Calls `visit` with every cell record in row order.
  void ForEachCell(const std::function<void(const _sOperationAreaData&)>& visit) const;

  _sOperationAreaIndex selected_{kRows, kColumns};
  engine::Vec2 homePosition_;
  bool noOpenArea_ = true;
  OpenHandler openHandler_;
};
