#pragma once

#include "devserver/Monitor.h"

// The monitor, gate and flag live with the development servers, which use them too.
namespace test_support {

using devserver::Flag;
using devserver::Gate;
using devserver::kGenerousWait;
using devserver::kNegativeWait;
using devserver::Monitor;

}  // namespace test_support
