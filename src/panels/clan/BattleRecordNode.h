#pragma once

#include <cstdint>
#include <string>

#include "data/records/AllianceWarRecords.h"
#include "engine/LayerColor.h"

// One event of the clan's war record: its number, kind, who against whom, the flags won or lost
// (kinds 2 and 5) and the time of day. Transparent, of the list's width and kRowHeight high.
class CBattleRecordNode : public engine::LayerColor {
 public:
  static constexpr float kRowHeight = 56;
  enum eTagId : int { eNumberPlate = 1, eKindPlate, eLinePlate, eFirstName, eAction, eSecondName, eFlag, eCount, eTime };

  static CBattleRecordNode* create(engine::Node* list, const _sATW_BattleLog_Node& record, uint16_t sequence);

 private:
  CBattleRecordNode() = default;
  using engine::LayerColor::init;
  bool init(engine::Node* list, const _sATW_BattleLog_Node& record, uint16_t sequence);
};

// "%02d:%02d:%02d" of the time's hour of the (UTC) day, minute and second; a negative time
// shows as 0.
std::string RecordTimeText(int64_t time);
