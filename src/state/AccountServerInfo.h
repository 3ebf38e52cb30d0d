#pragma once

#include <cstdint>
#include <string>

// One account server of the server list.
struct _sAccountServerInfo {
  std::string name;
  std::string address;
  uint8_t index = 0;
  uint8_t status = 0;  // 0 to 4
  uint8_t group = 0;   // the season unit list data/seasonunitlist_<group>.dat
};
