#pragma once

#include <memory>

#include "net/runtime/ThreadPoolEvent.h"

namespace Net {

class CThreadPoolImpl;

// A pool of worker threads that serves referrers and sockets; see CThreadPoolImpl.
class CThreadPool {
 public:
  virtual ~CThreadPool() = default;

  // A pool with its own reactor and threadCount workers (0: nothing runs until Process is
  // called). Throws Net::Exception "Invalid thread count !<n>" outside 0 to 511.
  static std::unique_ptr<CThreadPoolImpl> Create(IThreadPoolEvent* eventSink, int threadCount);

  virtual void SetDesiredThreadCount(int threadCount) = 0;
  virtual void Process(int maxWaitMs) = 0;
};

}  // namespace Net
