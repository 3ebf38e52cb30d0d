/*
 * Runs a resolver on a detached thread and hands its answer over under a mutex.
 */
#include "net/client/BackgroundResolution.h"

#include <thread>

namespace Net {

std::shared_ptr<CBackgroundResolution> CBackgroundResolution::Start(
    std::function<ServerAddressResolution()> work) {
  auto resolution = std::make_shared<CBackgroundResolution>();
  // The captured shared_ptr keeps the mutex and answer alive until the thread finishes.
  std::thread([resolution, work = std::move(work)] {
    // Runs before locking, so Answer does not wait for the resolver.
    ServerAddressResolution answer = work();
    std::lock_guard<std::mutex> hold(resolution->m_mutex);
    resolution->m_answer = std::move(answer);
  }).detach();
  return resolution;
}

std::optional<ServerAddressResolution> CBackgroundResolution::Answer() {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_answer;
}

}  // namespace Net
