/*
 * Turns VIP points and a benefit record into the values a panel shows. VipProgressOf measures
 * points against the level thresholds. BenefitLineOf looks up row j in a table that says where the
 * field lies, when it is shown and how it is printed, then runs it through Read, Shown and the
 * formatting switch. A new benefit row needs a table entry and a matching kVipBenefitRows.
 */
#include "panels/shop/VipRules.h"

#include <algorithm>
#include <cstdio>

#include "data/tables/ShopRecords.h"

namespace {

// Total points at which a level starts, indexed by level. They must keep rising, because
// VipProgressOf divides by the gap between neighbours.
constexpr uint32_t kThresholds[kTopVipLevel + 1] = {0,     100,   400,   1100,  2400,   4400,   7400,   12000,
                                                    18800, 29000, 43000, 62000, 87000, 119000, 161000, 216000};

enum eField : uint8_t { eByte, eWord, eLong };
// A field is hidden at the value its test names: 0, 5, or 86400 seconds; the last test hides
// values below 4.
enum eTest : uint8_t { eNotZero, eNotFive, eNotDay, eFourOrMore };
enum eValue : uint8_t { eHours, eCount, ePercent, eNameOnly, eAboveFive, eDayPercent, eRankText };

struct BenefitField {
  uint8_t offset;
  eField field;
  eTest test;
  eValue value;
  int unitUiText;
};
// The position in this table is the row number j that callers pass, so reordering entries moves
// the lines. Offsets are bytes from the start of the record and must agree with the field size.
constexpr BenefitField kRows[kVipBenefitRows] = {
    {4, eLong, eNotZero, eHours, 0},          {8, eByte, eNotZero, eCount, 12521},
    {9, eByte, eNotZero, eCount, 12522},      {11, eByte, eNotZero, eCount, 12523},
    {144, eWord, eNotZero, ePercent, 12526},  {148, eWord, eNotZero, ePercent, 12526},
    {12, eByte, eNotZero, eNameOnly, 0},      {136, eWord, eNotZero, ePercent, 12527},
    {138, eWord, eNotZero, ePercent, 12527},  {10, eByte, eNotZero, eNameOnly, 0},
    {146, eWord, eNotZero, ePercent, 12527},  {134, eByte, eNotFive, eAboveFive, 12525},
    {156, eWord, eNotZero, eNameOnly, 0},     {140, eLong, eNotDay, eDayPercent, 12527},
    {132, eByte, eFourOrMore, eRankText, 12524}, {150, eWord, eNotZero, eNameOnly, 0},
    {166, eWord, eNotZero, eNameOnly, 0},
};

uint32_t Read(const _sVIPBenefits& row, const BenefitField& field) {
  switch (field.field) {
    case eByte:
      return ReadRecordField<uint8_t>(&row, field.offset);
    case eWord:
      return ReadRecordField<uint16_t>(&row, field.offset);
    case eLong:
      return ReadRecordField<uint32_t>(&row, field.offset);
  }
  return 0;
}

bool Shown(eTest test, uint32_t value) {
  switch (test) {
    case eNotZero:
      return value != 0;
    case eNotFive:
      return value != 5;
    case eNotDay:
      return value != 86400;
    case eFourOrMore:
      return value >= 4;
  }
  return false;
}

std::string Printed(const char* pattern, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

}  // namespace

VipProgress VipProgressOf(uint8_t level, uint32_t points) {
  const uint8_t l = std::min(level, kTopVipLevel);
  // Capped so that the top level does not index past the last threshold.
  const uint8_t next = static_cast<uint8_t>(std::min<int>(l + 1, kTopVipLevel));
  VipProgress progress{l, 100, std::to_string(points), 0, next, l >= kTopVipLevel};
  // The top level keeps the full gauge and plain points set above.
  if (progress.top) return progress;
  // Level 2 with 750 points has gathered 350 of 700: 50 percent, label "350/700", 350 still
  // needed. The comparison keeps the unsigned subtraction from wrapping when points are below the
  // threshold.
  const uint32_t gathered = points > kThresholds[l] ? points - kThresholds[l] : 0;
  const uint32_t span = kThresholds[next] - kThresholds[l];
  progress.percent = static_cast<float>(gathered) / static_cast<float>(span) * 100.0f;
  progress.progress = std::to_string(gathered) + "/" + std::to_string(span);
  progress.needed = kThresholds[next] > points ? kThresholds[next] - points : 0;
  return progress;
}

BenefitLine BenefitLineOf(const _sVIPBenefits& row, unsigned j) {
  BenefitLine line;
  // A row out of range returns the default line, which is hidden.
  if (j >= kVipBenefitRows) return line;
  const BenefitField& field = kRows[j];
  const uint32_t value = Read(row, field);
  if (!Shown(field.test, value)) return line;
  line.unitUiText = field.unitUiText;
  line.shown = eBenefitShown::Value;
  switch (field.value) {
    case eHours: {
      char text[32];
      // Seconds become hours with one decimal: 5400 prints "1.5h".
      std::snprintf(text, sizeof text, "%0.1fh", value / 3600.0);
      line.value = text;
      break;
    }
    case eCount:
      line.value = std::to_string(value);
      break;
    case ePercent:
      // Stored in hundredths of a percent and cut to whole ones: 1250 prints "12%".
      line.value = Printed("%lld%%", value / 100);
      break;
    case eNameOnly:
      line.shown = eBenefitShown::NameOnly;
      break;
    case eAboveFive:
      // Widened to a signed type first, so a value of 3 prints -2 instead of wrapping.
      line.value = std::to_string(static_cast<long long>(value) - 5);
      break;
    case eDayPercent:
      // The difference from a full day in percent: 108000 seconds print "25%", 43200 print "-50%".
      line.value = Printed("%lld%%", (static_cast<long long>(value) * 100 - 8640000) / 86400);
      break;
    case eRankText:
      // The value selects a UI text instead of being printed: 4 becomes text id 24.
      line.valueUiText = static_cast<int>(value) + 20;
      break;
  }
  return line;
}
