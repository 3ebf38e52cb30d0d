/*
 * Turns a text slot number into its element name through a constant table ordered like the enum.
 */
#include "data/XmlStringType.h"

#include <array>

const char* StringElementName(eStringElementValue slot) {
  static const std::array<const char*, eStringElement_Count> kNames = {
      "NAME",     "DESCRIPTION", "SUBNAME",  "LEVEL_1",  "LEVEL_2", "LEVEL_3",  "LEVEL_4",
      "LEVEL_5",  "LEVEL_6",     "LEVEL_7",  "LEVEL_8",  "LEVEL_9", "LEVEL_10", "LEVEL_11",
      "LEVEL_12", "LEVEL_13",    "LEVEL_14", "LEVEL_15", "SPECIAL"};
  // The enum's underlying type is int, so negative values need rejecting too.
  return slot >= 0 && slot < eStringElement_Count ? kNames[slot] : nullptr;
}
