// The rules on game-server replies that ranges cannot say: map keys and values that depend on
// each other. A reply that breaks one is refused before its handler.
#include "protocol/GS2C.h"

namespace GS2C {
namespace {

constexpr unsigned short kLastFormationSlot = 8;  // nine slots
constexpr unsigned short kFirstSuppliesLine = 1;  // the receive notice's lines 1 to 4
constexpr unsigned short kLastSuppliesLine = 4;
constexpr unsigned char kLastBuildingResource = 1;  // construction material, engineers
constexpr unsigned char kNoReservation = 9;         // of a reserved upgrade step's low byte
constexpr unsigned char kUseKindBuildingResource = 4;

// Keys are unsigned, so the upper bound is the only one needed. An empty map passes, and with last
// 8 the key 9 fails. The values are not looked at.
template <typename Map>
bool KeysUpTo(const Map& map, unsigned short last) {
  for (const auto& entry : map) {
    if (entry.first > last) return false;
  }
  return true;
}

// The record's own ranges hold the grade up to 4; a building resource has only two.
bool NamesAResource(const ::_sUpgradeResourceInfo& resource) {
  // Category 0 is the building resource: index 1 passes and index 2 fails. For other categories
  // this test accepts whatever index the record's own ranges let through.
  return resource.Category != 0 || resource.Index <= kLastBuildingResource;
}

bool IsStep(unsigned short reservedStep) {
  // The high byte is ignored: 0x0109 has low byte 9 and passes, while 0x000A has low byte 10 and
  // fails.
  return (reservedStep & 0xFF) <= kNoReservation;  // the client keeps the low byte
}

}  // namespace

bool Check_RS_ReserveUpgradeUnit(const unsigned long long&, const unsigned short& reservedStep) {
  return IsStep(reservedStep);
}

// The same rule as for making a reservation, so a low byte of 9, no reservation, is accepted here
// as well.
bool Check_RS_CancelReserveUpgradeUnit(const unsigned long long&,
                                       const unsigned short& reservedStep) {
  return IsStep(reservedStep);
}

// Only the resource is tested; the other two arguments have no rule here and stay unnamed.
bool Check_RS_IntelligenceAgencyAnalyzeComplete(const unsigned char&, const ::_sDBUnitInfo&,
                                                const ::_sUpgradeResourceInfo& resource) {
  return NamesAResource(resource);
}

bool Check_RS_SupplyDepotGetSupplies(
    const unsigned int&, const ::Net::CFastMap<unsigned short, ::_sUpgradeResourceInfo>& supplies,
    const long long&) {
  for (const auto& [line, resource] : supplies) {
    // Lines start at 1, so key 0 must be refused too, which KeysUpTo would let through. One bad
    // entry refuses the whole reply, while an empty map passes.
    if (line < kFirstSuppliesLine || line > kLastSuppliesLine) return false;
    if (!NamesAResource(resource)) return false;
  }
  return true;
}

// Both records must name a resource; a valid source does not make up for a bad target.
bool Check_RS_SupplyDepotUpgradeResource(const unsigned int&,
                                         const ::_sUpgradeResourceInfo& source,
                                         const ::_sUpgradeResourceInfo& target) {
  return NamesAResource(source) && NamesAResource(target);
}

// Use kinds above 6 are accepted and their amount left unstored by the handler.
bool Check_RS_SupplyDepotUseVP(const unsigned char& useKind, const unsigned char& resourceIndex,
                               const unsigned int&, const unsigned int&, const unsigned int&,
                               const unsigned int&) {
  // The index matters only for kind 4: kind 4 with index 1 passes, kind 4 with index 2 is refused,
  // and kind 5 passes with index 2.
  return useKind != kUseKindBuildingResource || resourceIndex <= kLastBuildingResource;
}

// Only the slot keys are checked, 0 to 8; the unit numbers stored under them are passed on as they
// are.
bool Check_RS_StartPVEBattle(const unsigned int&, const unsigned short&, const long long&,
                             const ::Net::CFastMap<unsigned short, unsigned long long>& formation,
                             const ::_sCombatSupportInfo&, const unsigned char&, const bool&,
                             const unsigned short&, const unsigned short&) {
  return KeysUpTo(formation, kLastFormationSlot);
}

bool Check_RS_StartPVPBattle(const unsigned int&, const unsigned short&, const long long&,
                             const ::Net::CFastMap<unsigned short, unsigned long long>& formation,
                             const ::_sCombatSupportInfo&, const std::string&,
                             const unsigned char&, const unsigned char&,
                             const ::_sCombatSupportInfo&,
                             const ::Net::CFastMap<unsigned short, ::_sDBUnitInfo>& enemyUnits,
                             const ::_sBattleCommandSlotInfoList&, const unsigned short&,
                             const unsigned short&) {
  // The enemy's units are keyed by slot like the player's formation, so both maps must stay within
  // the same nine slots.
  return KeysUpTo(formation, kLastFormationSlot) && KeysUpTo(enemyUnits, kLastFormationSlot);
}

// This reply carries no map of enemy units, so the player's formation is the only thing to check.
bool Check_RS_StartJointOperation(
    const unsigned int&, const ::Net::CFastMap<unsigned short, unsigned long long>& formation,
    const ::_sCombatSupportInfo&) {
  return KeysUpTo(formation, kLastFormationSlot);
}

bool Check_RS_StartATWBattle(const unsigned int&,
                             const ::Net::CFastMap<unsigned short, unsigned long long>& formation,
                             const ::_sCombatSupportInfo&, const std::string&,
                             const unsigned char&, const ::_sCombatSupportInfo&,
                             const ::Net::CFastMap<unsigned short, ::_sDBUnitInfo>& enemyUnits,
                             const ::_sBattleCommandSlotInfoList&, const unsigned char&,
                             const unsigned short&) {
  // The same pair of checks as for RS_StartPVPBattle; a change to the number of slots reaches both
  // through kLastFormationSlot.
  return KeysUpTo(formation, kLastFormationSlot) && KeysUpTo(enemyUnits, kLastFormationSlot);
}

}  // namespace GS2C
