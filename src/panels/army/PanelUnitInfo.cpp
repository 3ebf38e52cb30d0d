/*
 * Fills the stat sheet of one unit from a stored record, a bare unit kind or a unit card. The two
 * SetUnitInfo forms differ only in where the numbers come from: each loads the unit's picture
 * sheet, packs its values into a Sheet and hands that to Fill, which writes to the children by
 * tag. The panel itself uses the record form, once, while it is being initialised, and keeps
 * nothing of the unit afterwards. A bare kind and level is first turned into a dummy record.
 */
#include "panels/army/PanelUnitInfo.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/BattleUnitRevision.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/Sprite.h"
#include "panels/army/ArmyRules.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "state/SettingInfoMgr.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"
#include "ui/Gauge.h"
#include "ui/GaugeBar.h"
#include "ui/UIGenerator.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr int kSheet = 1000;
constexpr int kSubTypeText = 400;  // UI text + sub type
// The gauge row is cut to this many even when a unit's maximum number of raises is higher.
constexpr unsigned kMaxLimitRaiseGauges = 5;
constexpr const char* kLimitRaiseGauge = "image_common_gauge_gauge_limitraise";
const engine::Color3B kHighlight{255, 190, 16};
const engine::Color3B kPlain{235, 235, 235};

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
const CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// The arguments pass through C varargs, so their types must match the format; this is why callers
// cast small integers to int or unsigned. Results are cut at 63 characters, which the frame and
// sheet names built here stay below.
template <class... Args>
std::string Format(const char* format, Args... args) {
  char text[64];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// What both forms show, gathered from the record or the card.
struct Sheet {
  // The references are borrowed for a single Fill call. In the record form the revision is a local
  // of SetUnitInfo, so a Sheet must not be kept.
  const _sDBUnitInfo& unit;
  const _sUnit_Spec_Data& spec;
  const CBattleUnitRevision& revision;
  uint8_t maxLevel;
  uint8_t maxLimitRaise;
  bool dummy;
  // Decides whether Fill may empty the experience gauge and whether it touches the maximum-level
  // mark.
  bool recordForm;
};

// A rate in hundredths of a percent, capped unless the unit is uncapped.
float Percent(uint16_t value, uint16_t cap, bool uncapped) {
  // With a cap of 8000, a value of 8500 gives 80.0, or 85.0 when the unit is uncapped.
  return static_cast<float>(uncapped ? value : std::min(value, cap)) / 100.0f;
}

// A missing child, or one that is not a CGauge, is skipped.
void SetGauge(engine::Node* sheet, int tag, float percent) {
  if (auto* gauge = dynamic_cast<CGauge*>(sheet->getChildByTag(tag))) gauge->setPercentage(percent);
}

// Replaces whatever the holder showed. The old picture goes first, so a frame that cannot be found
// leaves the holder empty instead of showing the previous unit. The frame is looked up by name,
// which is why both SetUnitInfo forms load the unit's sheet before they call Fill.
void SetPicture(engine::Node* holder, uint16_t specId) {
  if (holder == nullptr) return;
  holder->removeAllChildren();
  engine::Sprite* art = engine::Sprite::createWithSpriteFrameName(Format("unit_%05u_l.png", unsigned(specId)));
  if (art == nullptr) return;
  const engine::Size size = holder->getContentSize();
  art->setAnchorPoint({0.5f, 0.5f});
  art->setPosition(size.width * 0.5f, size.height * 0.5f);
  if (singleton<CSettingInfoMgr>::InstancePtr()->settings.graphicQualityIndex == 1) art->setScale(2.0f);
  holder->addChild(art, 0, 1);
}

void SetLimitRaiseGauges(engine::Node* holder, unsigned count, unsigned raises, unsigned points) {
  if (holder == nullptr) return;
  holder->removeAllChildren();
  count = std::min(count, kMaxLimitRaiseGauges);
  const engine::Size size = holder->getContentSize();
  // Three gauges 20 wide in a holder 100 wide get their centres at x = 70, 50 and 30.
  for (unsigned j = 0; j < count; ++j) {
    CGaugeBar* gauge = CUIGenerator::CreateGaugeBar(holder, static_cast<int>(j), 0, 0, 0, 0, 50, 50,
                                                    kLimitRaiseGauge, false);
    if (gauge == nullptr) return;
    const float w = gauge->getContentSize().width;
    // Gauge 0 at the right end of a row centred on the holder.
    gauge->setPosition(size.width * 0.5f + static_cast<float>(count) * w / 2 - (w / 2 + static_cast<float>(j) * w),
                       size.height * 0.5f);
    // Mirrors the bar, which reverses the direction it fills in, as the row itself is laid out
    // from right to left.
    gauge->setRotationY(180);
    holder->addChild(gauge);
    gauge->setPercentage(static_cast<float>(army_rules::LimitRaiseGaugeFill(j, raises, points)));
  }
}

// Needs two passes, because the largest value must be known before the first label is coloured.
// Ties are all highlighted: 120, 300, 300, 80, 0 marks the second and the third. Labels start at
// tag 13, so a sixth target class would write over the block rate at 18.
void SetDamages(engine::Node* sheet, const _sUnitAbility& current) {
  uint32_t largest = 0;
  for (const _sDamageRange& damage : current.Damage) largest = std::max(largest, damage.Max);
  for (int t = 0; t < kUnitTypeCount; ++t) {
    const uint32_t damage = current.Damage[t].Max;
    SetLabelAt(sheet, {13 + t}, std::to_string(damage), damage == largest ? kHighlight : kPlain);
  }
}

void Fill(engine::Node* sheet, const Sheet& in) {
  if (sheet == nullptr) return;
  const _sUnitAbility& current = in.revision.Current();
  const uint8_t level = in.unit.Level;
  const bool atMaximum = level >= in.maxLevel;
  SetFrameAt(sheet, {1}, Format("image_common_unit_detailinfo_grade_%d.png", int(in.spec.grade)));
  const char* name = Data().GetUnitName(in.spec.id);
  SetLabelAt(sheet, {2}, name ? name : "");
  SetLabelAt(sheet, {3}, std::to_string(current.MaxDurability));
  SetLabelAt(sheet, {4}, std::to_string(level));
  SetLabelAt(sheet, {5}, std::to_string(in.spec.supplyCost));
  const army_rules::LevelExperience experience = army_rules::ExperienceWithinLevel(level, in.unit.Experience);
  // Only the record form empties the gauge. The figures under tag 7 follow a different rule: a
  // real unit at its maximum level keeps them, and only a dummy reads "0/0".
  const bool emptyGauge = in.recordForm && (in.dummy || atMaximum);
  SetGauge(sheet, 6, emptyGauge ? 0.0f : army_rules::ExperiencePercent(experience));
  SetLabelAt(sheet, {7}, in.dummy ? "0/0" : Format("%u/%u", unsigned(experience.gained), unsigned(experience.needed)));
  SetFrameAt(sheet, {8}, Format("image_common_flag_slot_%02d.png", int(in.spec.nation)));
  SetPicture(sheet->getChildByTag(9), in.spec.id);
  SetLimitRaiseGauges(sheet->getChildByTag(10), in.maxLimitRaise, in.unit.LimitRaise, in.unit.LimitRaiseProgress);
  SetLabelAt(sheet, {11}, UiText(kSubTypeText + in.spec.unitClass));
  SetLabelAt(sheet, {12}, std::to_string(in.maxLevel));
  SetDamages(sheet, current);
  // A fully levelled unit shows its rates without the caps of 80% for block and accuracy, 100% for
  // critical and 60% for evasion.
  const bool uncapped = in.revision.IsFullyLevelled();
  SetLabelAt(sheet, {18}, Format("%.1f%%", Percent(current.BlockRate, 8000, uncapped)));
  SetLabelAt(sheet, {19}, Format("%.1f%%", Percent(current.Accuracy, 8000, uncapped)));
  SetLabelAt(sheet, {20}, Format("%.1f%%", Percent(current.CriticalRate, 10000, uncapped)));
  SetLabelAt(sheet, {21}, Format("%.0f%%", Percent(current.Evasion, 6000, uncapped)));
  // An interval of 40 gives 2.50 shots; zero is caught here to avoid the division.
  SetLabelAt(sheet, {22}, current.FireInterval > 0 ? Format("%.2f", 100.0 / current.FireInterval) : "0.00");
  // The card form leaves the mark as it finds it.
  if (engine::Node* mark = sheet->getChildByTag(23); mark && in.recordForm) mark->setVisible(atMaximum);
}

}  // namespace

CPanelUnitInfo* CPanelUnitInfo::create(CSceneBase* scene, const _sDBUnitInfo* unit) {
  auto* panel = new CPanelUnitInfo;
  return engine::finishCreate(panel, panel->initWithUnitInfo(scene, unit, false));
}

CPanelUnitInfo* CPanelUnitInfo::create(CSceneBase* scene, uint16_t specId, uint8_t level) {
  // Checked before anything is built, so an unknown kind yields no panel. The record form with an
  // unknown kind still opens, with its sheet unfilled.
  if (Data().GetUnitSpecData(specId) == nullptr) return nullptr;
  _sDBUnitInfo dummy;
  dummy.SpecID = specId;
  dummy.Level = level;
  auto* panel = new CPanelUnitInfo;
  return engine::finishCreate(panel, panel->initWithUnitInfo(scene, &dummy, true));
}

// Fails only when the layout cannot be loaded. A null unit or a kind without spec data still
// succeeds and leaves the sheet as laid out.
bool CPanelUnitInfo::initWithUnitInfo(CSceneBase* scene, const _sDBUnitInfo* unit, bool dummy) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(100);
  const _sUnit_Spec_Data* spec = unit ? Data().GetUnitSpecData(unit->SpecID) : nullptr;
  if (spec) SetUnitInfo(getChildByTag(kSheet), *unit, *spec, dummy);
  return true;
}

void CPanelUnitInfo::HandlerRegisterStep() { RegisterHandler(1, engine::menuSelector(&CPanelUnitInfo::OnClose)); }

void CPanelUnitInfo::SetUnitInfo(engine::Node* sheet, const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec,
                                 bool dummy) {
  // The record holds no finished combat values, so they are worked out here from the player's
  // level cap setting and an empty combat support.
  CBattleUnitRevision revision;
  revision.InitUnit(&Data(), unit, User().gsSetting.UnitLevelCap, _sCombatSupportInfo{});
  rows::LoadSheets({Format("unit/unit_%05u/unit_card_l.plist", unsigned(spec.id)).c_str()});
  Fill(sheet, {unit, spec, revision, User().GetUnitMaxLevel(&unit), spec.maxLimitRaise, dummy, true});
}

// Takes the revision and both maxima from the card instead of working them out. A card whose kind
// has no spec data leaves the sheet untouched.
void CPanelUnitInfo::SetUnitInfo(engine::Node* sheet, const CUnitCard& card) {
  const _sUnit_Spec_Data* spec = Data().GetUnitSpecData(card.GetSpecID());
  if (spec == nullptr) return;
  rows::LoadSheets({Format("unit/unit_%05u/unit_card_l.plist", unsigned(spec->id)).c_str()});
  Fill(sheet, {card.GetDBInfo(), *spec, card.GetRevision(), card.GetMaxLevel(), card.GetMaxLimitRaise(), false, false});
}
