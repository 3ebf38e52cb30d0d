#pragma once

#include <cstdint>

#include "net/Guid.h"

// Members of the clan tests by number; the player is number 1.
inline Net::Guid ClanGuidOf(uint32_t n) {
  Net::PNGUID value{};
  value.Data1 = n;
  return Net::Guid(value);
}
inline const Net::Guid kOwnGuid = ClanGuidOf(1);
