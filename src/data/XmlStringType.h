#pragma once

// String table numbers: the TYPE attribute of a string file's HEADER.
enum eXmlStringType : int {
  eXmlString_Upgrade = 0,
  eXmlString_UnitSpec = 1,
  eXmlString_BattleCommand = 2,
  eXmlString_NationalBonus = 3,
  eXmlString_ItemPackage = 4,
  eXmlString_Campaign = 5,
  eXmlString_Mission = 6,  // filled by campaign files
  eXmlString_Building = 7,
  eXmlString_System = 8,
  eXmlString_UI = 9,
  eXmlString_Resource = 10,
  eXmlString_Unused11 = 11,
  eXmlString_Item = 12,
  eXmlString_DailyQuest = 13,
  eXmlString_Achievement = 14,
  eXmlString_ClanShopPackage = 15,
  eXmlString_ClanBuilding = 16,
  eXmlString_Language = 17,  // the packaged language-neutral strings
  eXmlString_JointOperation = 18,
  eXmlString_Count = 19
};

// Text slots of a string entry, in the order of the elements they are read from.
enum eStringElementValue : int {
  eStringElement_Name = 0,
  eStringElement_Description = 1,
  eStringElement_SubName = 2,
  eStringElement_Level1 = 3,  // LEVEL_1 to LEVEL_15 are slots 3 to 17
  eStringElement_Level15 = 17,
  eStringElement_Special = 18,
  eStringElement_Count = 19
};

// The element name a slot is read from ("NAME", "LEVEL_3", …), or null for other slots.
const char* StringElementName(eStringElementValue slot);
