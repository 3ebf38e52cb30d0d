#pragma once

#include <vector>

#include "net/HostId.h"

namespace Net {

using HostIDArray = std::vector<HostID>;

}  // namespace Net
