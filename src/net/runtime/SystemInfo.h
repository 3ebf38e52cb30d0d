#pragma once

#include <cstdint>
#include <string>

namespace Net {

// Gives up the processor to another ready thread.
void YieldThread();
void Sleep(int milliseconds);
// Processors online, at least 1.
int GetNoofProcessors();
// The kernel's id of the calling thread.
int64_t GetCurrentThreadID();
// Short name of the running program.
std::string GetProcessName();

}  // namespace Net
