/*
 * Thin wrappers over the C++ thread library and Linux calls for yielding, sleeping and asking
 * about processors, threads and the process.
 */
#include "net/runtime/SystemInfo.h"

#include <errno.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace Net {

void YieldThread() { std::this_thread::yield(); }

void Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int GetNoofProcessors() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 on failure, which becomes 1.
  return count > 0 ? static_cast<int>(count) : 1;
}

int64_t GetCurrentThreadID() { return gettid(); }

std::string GetProcessName() { return program_invocation_short_name; }

}  // namespace Net
