#pragma once

#include <cstdint>

#include "panels/kit/KitPanel.h"

class CUnitCard;
struct _sDBUnitInfo;
struct _sUnit_Spec_Data;

// The stat sheet of one unit (layout "ui/xml/panelunitinfo.xml", the sheet is node 1000; openers
// that find it again tag it 400027). Its two SetUnitInfo routines fill any node whose children
// carry the sheet's tags, a missing child skipped:
//   1 grade, 2 name, 3 HP, 4 level, 5 deploy cost, 6 experience gauge, 7 "gained/needed",
//   8 nation flag, 9 picture, 10 limit-raise gauges, 11 sub type, 12 maximum level,
//   13–17 damage against the five target classes (the largest highlighted), 18 block,
//   19 accuracy, 20 critical, 21 evasion, 22 shots per 100 turns, 23 the maximum-level mark.
// Control 1 closes.
class CPanelUnitInfo : public CKitPanel {
 public:
  static constexpr int kTag = 400027;
  static constexpr const char* kLayout = "ui/xml/panelunitinfo.xml";

  // A full unit record (a null one gives an empty sheet).
  static CPanelUnitInfo* create(CSceneBase* scene, const _sDBUnitInfo* unit);
  // A unit kind at a level (a dummy record); null when the kind is not in the unit spec table.
  static CPanelUnitInfo* create(CSceneBase* scene, uint16_t specId, uint8_t level);
  bool initWithUnitInfo(CSceneBase* scene, const _sDBUnitInfo* unit, bool dummy);
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void OnClose(engine::Ref*) { Close(); }

  // The record form: values worked out for the record; a dummy shows no experience, and a unit
  // at its maximum level an empty gauge and the mark.
  static void SetUnitInfo(engine::Node* sheet, const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec, bool dummy);
  // The card form: the card's own values; the gauge always shows the share of the level.
  static void SetUnitInfo(engine::Node* sheet, const CUnitCard& card);
};
