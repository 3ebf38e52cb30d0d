#pragma once

#include <vector>

#include "net/runtime/HostId.h"

namespace Net {

using HostIDArray = std::vector<HostID>;

}  // namespace Net
