#include <tinyxml2.h>

#include "data/StringDeposit.h"

// The entry layouts of the string tables. Reading starts at the first child element with the
// layout's name and takes every following sibling element whatever its name; an entry whose id
// attribute is missing or not an integer is skipped.
namespace {

using tinyxml2::XMLElement;
using S = eStringElementValue;

constexpr S kCommon[] = {eStringElement_Name, eStringElement_Description};
constexpr S kWithSubName[] = {eStringElement_Name, eStringElement_Description,
                              eStringElement_SubName};
constexpr S kNameOnly[] = {eStringElement_Name};
constexpr S kMission[] = {eStringElement_Name, eStringElement_SubName, eStringElement_Description};

// NAME, DESCRIPTION, LEVEL_1 to LEVEL_15, SPECIAL.
constexpr auto kBuilding = [] {
  std::array<S, 18> slots{eStringElement_Name, eStringElement_Description};
  for (int level = 0; level < 15; ++level) slots[2 + level] = S(eStringElement_Level1 + level);
  slots[17] = eStringElement_Special;
  return slots;
}();

// NAME, LEVEL_1 to LEVEL_11.
constexpr auto kClanBuilding = [] {
  std::array<S, 12> slots{eStringElement_Name};
  for (int level = 0; level < 11; ++level) slots[1 + level] = S(eStringElement_Level1 + level);
  return slots;
}();

// The NAME list of a joint operation fills at most these slots.
constexpr unsigned kNameListSlots = 5;

bool ReadId(const XMLElement* element, const char* attribute, uint32_t& id) {
  int value = 0;
  if (element->QueryIntAttribute(attribute, &value) != tinyxml2::XML_SUCCESS) return false;
  id = static_cast<uint32_t>(value);
  return true;
}

template <class Visit>
void ForEachEntry(XMLElement* parent, const char* first, Visit visit) {
  for (XMLElement* e = parent->FirstChildElement(first); e; e = e->NextSiblingElement()) visit(e);
}

}  // namespace

int CStringDeposit::LoadString(tinyxml2::XMLElement* data, eXmlStringType type) {
  switch (type) {
    case eXmlString_Upgrade:
    case eXmlString_ItemPackage:
    case eXmlString_Item:
    case eXmlString_DailyQuest:
    case eXmlString_ClanShopPackage:
      LoadFlatEntries(data, type, kCommon);
      return 1;
    case eXmlString_UnitSpec:
    case eXmlString_BattleCommand:
      LoadFlatEntries(data, type, kWithSubName);
      return 1;
    case eXmlString_System:
    case eXmlString_UI:
      LoadFlatEntries(data, type, kNameOnly);
      return 1;
    case eXmlString_Building:
      LoadFlatEntries(data, type, kBuilding);
      return 1;
    case eXmlString_ClanBuilding:
      LoadFlatEntries(data, type, kClanBuilding);
      return 1;
    case eXmlString_NationalBonus:
      LoadNestedEntries(data, type, "NATION", "Index", "LEVEL", kCommon);
      return 1;
    case eXmlString_Achievement:
      LoadNestedEntries(data, type, "NODE", "Index", "LEVEL", kCommon);
      return 1;
    case eXmlString_Language:
      LoadNestedEntries(data, type, "NODE", "LanguageIndex", "NODE", kNameOnly);
      return 1;
    case eXmlString_Campaign:
      LoadCampaignEntries(data);
      return 1;
    case eXmlString_Resource:
      LoadTextListEntries(data);
      return 1;
    case eXmlString_JointOperation:
      LoadNameListEntries(data);
      return 1;
    default:
      return 0;
  }
}

void CStringDeposit::LoadFlatEntries(XMLElement* data, eXmlStringType type, Slots slots) {
  ForEachEntry(data, "NODE", [&](XMLElement* node) {
    uint32_t id = 0;
    if (!ReadId(node, "Index", id)) return;
    if (CStringElement* entry = AddEntry(type, id)) FillSlots(*entry, node, slots);
  });
}

void CStringDeposit::LoadNestedEntries(XMLElement* data, eXmlStringType type, const char* outer,
                                       const char* outerId, const char* inner, Slots slots) {
  ForEachEntry(data, outer, [&](XMLElement* group) {
    uint32_t groupId = 0;
    if (!ReadId(group, outerId, groupId)) return;
    ForEachEntry(group, inner, [&](XMLElement* node) {
      uint32_t id = 0;
      if (!ReadId(node, "Index", id)) return;
      if (CStringElement* entry = AddEntry(type, groupId << 16 | id)) {
        FillSlots(*entry, node, slots);
      }
    });
  });
}

void CStringDeposit::LoadCampaignEntries(XMLElement* data) {
  XMLElement* campaign = data->FirstChildElement("NODE");
  uint32_t campaignId = 0;
  if (campaign == nullptr || !ReadId(campaign, "CampaignIndex", campaignId)) return;
  if (CStringElement* entry = AddEntry(eXmlString_Campaign, campaignId)) {
    FillSlots(*entry, campaign, kNameOnly);
  }
  ForEachEntry(campaign, "NODE", [&](XMLElement* node) {
    uint32_t missionId = 0;
    if (!ReadId(node, "MissionIndex", missionId)) return;
    if (CStringElement* entry = AddEntry(eXmlString_Mission, campaignId << 16 | missionId)) {
      FillSlots(*entry, node, kMission);
    }
  });
}

void CStringDeposit::LoadTextListEntries(XMLElement* data) {
  ForEachEntry(data, "NODE", [&](XMLElement* node) {
    uint32_t id = 0;
    if (!ReadId(node, "INDEX", id)) return;
    CStringElement* entry = AddEntry(eXmlString_Resource, id);
    if (entry == nullptr) return;
    ForEachEntry(node, "TEXT", [&](XMLElement* text) {
      uint32_t slot = 0;
      if (!ReadId(text, "INDEX", slot)) return;
      const char* value = text->GetText();
      entry->SetText(static_cast<uint8_t>(slot), value ? value : "");
    });
  });
}

void CStringDeposit::LoadNameListEntries(XMLElement* data) {
  ForEachEntry(data, "NODE", [&](XMLElement* node) {
    uint32_t id = 0;
    if (!ReadId(node, "Index", id)) return;
    CStringElement* entry = AddEntry(eXmlString_JointOperation, id);
    if (entry == nullptr) return;
    unsigned slot = 0;
    for (XMLElement* e = node->FirstChildElement("NAME"); e && slot < kNameListSlots;
         e = e->NextSiblingElement(), ++slot) {
      const char* value = e->GetText();
      if (value == nullptr || *value == '\0') break;
      entry->SetText(static_cast<uint8_t>(slot), value);
    }
  });
}
