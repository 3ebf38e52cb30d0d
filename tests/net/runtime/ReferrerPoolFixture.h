#pragma once

#include <gtest/gtest.h>

#include <list>
#include <memory>

#include "ReferrerProbe.h"
#include "net/runtime/ThreadPoolImpl.h"

// A pool and the probes registered with it; every probe leaves the pool (heart released,
// unregistered) before the pool goes.
class ReferrerPoolFixture : public testing::Test {
 protected:
  ~ReferrerPoolFixture() override { LeavePool(); }

  // A test whose probe hooks use its own locals calls this before they go.
  void LeavePool() {
    for (ReferrerProbe& probe : m_probes) {
      probe.ReleaseReferrerHeart();
      if (m_pool) m_pool->UnregisterReferrer(&probe);
    }
    m_pool.reset();
  }

  void CreatePool(int threadCount) { m_pool = Net::CThreadPool::Create(nullptr, threadCount); }

  // Set the probe's hooks before registering it.
  ReferrerProbe& NewProbe() { return m_probes.emplace_back(); }

  std::list<ReferrerProbe> m_probes;
  std::unique_ptr<Net::CThreadPoolImpl> m_pool;
};
