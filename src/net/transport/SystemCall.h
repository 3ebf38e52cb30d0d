#pragma once

#include <cerrno>

#include "net/transport/FastSocket.h"

namespace Net {

// Runs a system call until a signal no longer cuts it short.
template <typename Call>
auto RetryOnEintr(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
    ++g_intrErrorCount;
  }
}

}  // namespace Net
