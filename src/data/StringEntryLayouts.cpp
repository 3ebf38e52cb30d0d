/*
 * Turns a parsed string document into table entries, with one loading routine for each document
 * shape. LoadString picks the routine and the slot list from the string type; the routines walk
 * the elements with ForEachEntry, take ids with ReadId and store into tables_. Shapes with fixed
 * slots go through AddEntry, while the text list and name list shapes drive the table's Begin,
 * AddText and End themselves. Entries below a group or a campaign carry the parent's id in the
 * upper half of their own.
 */
#include "data/StringDeposit.h"

// The entry layouts of the string tables. Reading starts at the first child element with the
// layout's name and takes every following sibling element whatever its name; an entry whose id
// attribute is missing or not an integer is skipped.
namespace {

using Node = IStringTree::Node;
using S = eStringElementValue;

constexpr S kCommon[] = {eStringElement_Name, eStringElement_Description};
constexpr S kWithSubName[] = {eStringElement_Name, eStringElement_Description,
                              eStringElement_SubName};
constexpr S kNameOnly[] = {eStringElement_Name};
constexpr S kMission[] = {eStringElement_Name, eStringElement_SubName, eStringElement_Description};

// NAME, DESCRIPTION, LEVEL_1 to LEVEL_15, SPECIAL.
constexpr auto kBuilding = [] {
  std::array<S, 18> slots{eStringElement_Name, eStringElement_Description};
  // The cast needs the level enumerators to be consecutive from eStringElement_Level1. Level 0
  // goes to slots[2] and level 14 to slots[16], which leaves slots[17] for the last one.
  for (int level = 0; level < 15; ++level) slots[2 + level] = S(eStringElement_Level1 + level);
  slots[17] = eStringElement_Special;
  return slots;
}();

// NAME, LEVEL_1 to LEVEL_11.
constexpr auto kClanBuilding = [] {
  std::array<S, 12> slots{eStringElement_Name};
  // Level 0 goes to slots[1] and level 10 to slots[11], the end of the array.
  for (int level = 0; level < 11; ++level) slots[1 + level] = S(eStringElement_Level1 + level);
  return slots;
}();

// The NAME list of a joint operation fills at most these slots.
constexpr unsigned kNameListSlots = 5;

// Leaves id untouched on failure. A negative attribute is kept as its unsigned value, so -1
// becomes 4294967295.
bool ReadId(const IStringTree& document, Node element, const char* attribute, uint32_t& id) {
  int value = 0;
  if (!document.IntAttribute(element, attribute, value)) return false;
  id = static_cast<uint32_t>(value);
  return true;
}

// A return inside visit only ends the work on that element, so the loaders use it to skip one
// entry and go on with the next sibling.
template <class Visit>
void ForEachEntry(const IStringTree& document, Node parent, const char* first, Visit visit) {
  for (Node e = document.FirstChildElement(parent, first); e; e = document.NextSiblingElement(e)) {
    visit(e);
  }
}

}  // namespace

// Gives 1 when the type has a layout, even if the document held no usable entry, and 0 when it has
// none. eXmlString_Mission has no case here because its entries come in with the campaign
// document.
int CStringDeposit::LoadString(const IStringTree& document, Node data, eXmlStringType type) {
  switch (type) {
    case eXmlString_Upgrade:
    case eXmlString_ItemPackage:
    case eXmlString_Item:
    case eXmlString_DailyQuest:
    case eXmlString_ClanShopPackage:
      LoadFlatEntries(document, data, type, kCommon);
      return 1;
    case eXmlString_UnitSpec:
    case eXmlString_BattleCommand:
      LoadFlatEntries(document, data, type, kWithSubName);
      return 1;
    case eXmlString_System:
    case eXmlString_UI:
      LoadFlatEntries(document, data, type, kNameOnly);
      return 1;
    case eXmlString_Building:
      LoadFlatEntries(document, data, type, kBuilding);
      return 1;
    case eXmlString_ClanBuilding:
      LoadFlatEntries(document, data, type, kClanBuilding);
      return 1;
    case eXmlString_NationalBonus:
      LoadNestedEntries(document, data, type, "NATION", "Index", "LEVEL", kCommon);
      return 1;
    case eXmlString_Achievement:
      LoadNestedEntries(document, data, type, "NODE", "Index", "LEVEL", kCommon);
      return 1;
    case eXmlString_Language:
      LoadNestedEntries(document, data, type, "NODE", "LanguageIndex", "NODE", kNameOnly);
      return 1;
    case eXmlString_Campaign:
      LoadCampaignEntries(document, data);
      return 1;
    case eXmlString_Resource:
      LoadTextListEntries(document, data);
      return 1;
    case eXmlString_JointOperation:
      LoadNameListEntries(document, data);
      return 1;
    default:
      return 0;
  }
}

void CStringDeposit::LoadFlatEntries(const IStringTree& document, Node data, eXmlStringType type,
                                     Slots slots) {
  ForEachEntry(document, data, "NODE", [&](Node node) {
    uint32_t id = 0;
    if (!ReadId(document, node, "Index", id)) return;
    AddEntry(document, tables_[type], id, node, slots);
  });
}

void CStringDeposit::LoadNestedEntries(const IStringTree& document, Node data, eXmlStringType type,
                                       const char* outer, const char* outerId, const char* inner,
                                       Slots slots) {
  ForEachEntry(document, data, outer, [&](Node group) {
    uint32_t groupId = 0;
    if (!ReadId(document, group, outerId, groupId)) return;
    ForEachEntry(document, group, inner, [&](Node node) {
      uint32_t id = 0;
      if (!ReadId(document, node, "Index", id)) return;
      // The group id fills the upper 16 bits: group 3 with Index 5 gives 3 << 16 | 5 = 196613. The
      // halves stay apart only while the inner id is below 65536.
      AddEntry(document, tables_[type], groupId << 16 | id, node, slots);
    });
  });
}

void CStringDeposit::LoadCampaignEntries(const IStringTree& document, Node data) {
  // Only the first NODE is read as the campaign. Without it or its CampaignIndex the missions are
  // left out too, since their ids are built from campaignId.
  const Node campaign = document.FirstChildElement(data, "NODE");
  uint32_t campaignId = 0;
  if (campaign == 0 || !ReadId(document, campaign, "CampaignIndex", campaignId)) return;
  // One document fills two tables: the campaign's own name goes here under the plain id, its
  // missions go to the eXmlString_Mission table under the combined id.
  AddEntry(document, tables_[eXmlString_Campaign], campaignId, campaign, kNameOnly);
  ForEachEntry(document, campaign, "NODE", [&](Node node) {
    uint32_t missionId = 0;
    if (!ReadId(document, node, "MissionIndex", missionId)) return;
    AddEntry(document, tables_[eXmlString_Mission], campaignId << 16 | missionId, node, kMission);
  });
}

void CStringDeposit::LoadTextListEntries(const IStringTree& document, Node data) {
  ForEachEntry(document, data, "NODE", [&](Node node) {
    uint32_t id = 0;
    if (!ReadId(document, node, "INDEX", id)) return;
    CStringTable& table = tables_[eXmlString_Resource];
    // On a refused id the texts must not be read and End must not run, or a second entry with the
    // same id would enter the index.
    if (!table.Begin(id)) return;
    ForEachEntry(document, node, "TEXT", [&](Node text) {
      uint32_t slot = 0;
      if (!ReadId(document, text, "INDEX", slot)) return;
      const char* value = document.Text(text);
      // A TEXT without content still stores an empty text, so its slot counts as taken and a later
      // TEXT with the same INDEX is ignored. The tree's pointer lasts only until the next call on
      // it, which is enough because AddText copies the bytes at once.
      table.AddText(static_cast<uint8_t>(slot), value ? value : "");
    });
    table.End();
  });
}

void CStringDeposit::LoadNameListEntries(const IStringTree& document, Node data) {
  ForEachEntry(document, data, "NODE", [&](Node node) {
    uint32_t id = 0;
    if (!ReadId(document, node, "Index", id)) return;
    CStringTable& table = tables_[eXmlString_JointOperation];
    if (!table.Begin(id)) return;
    unsigned slot = 0;
    // The slot is the element's position, not an attribute, so the slots filled are 0 to 4 at
    // most.
    for (Node e = document.FirstChildElement(node, "NAME"); e && slot < kNameListSlots;
         e = document.NextSiblingElement(e), ++slot) {
      const char* value = document.Text(e);
      // The first empty name ends the list: for A, B, empty, D only slots 0 and 1 are set. The
      // break leaves just this loop, so End still stores the entry.
      if (value == nullptr || *value == '\0') break;
      table.AddText(static_cast<uint8_t>(slot), value);
    }
    table.End();
  });
}
