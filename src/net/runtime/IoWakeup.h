#pragma once

#include "net/runtime/RefCount.h"

namespace Net {

// A counter descriptor (eventfd) that a thread sets to wake a reactor sleeping in its poll. One
// wake-up may be watched by the reactors of every worker of a pool; the kernel then wakes one of
// the sleepers, which clears it. Setting it is safe from any thread and never blocks.
class CIoWakeup {
 public:
  // Throws Net::Exception "I/O wake-up creation failure: errno:<n>" when eventfd fails.
  static RefCount<CIoWakeup> Create();
  ~CIoWakeup();
  CIoWakeup(const CIoWakeup&) = delete;
  CIoWakeup& operator=(const CIoWakeup&) = delete;

  // Makes the descriptor readable until the next Clear; setting it again meanwhile adds nothing.
  void Signal();
  // Makes it unreadable again; nothing when it was not set.
  void Clear();
  int GetHandle() const { return m_fd; }

 private:
  explicit CIoWakeup(int fd) : m_fd(fd) {}

  const int m_fd;
};

}  // namespace Net
