#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "net/client/ServerAddressResolution.h"

namespace Net {

// A name resolution run on a thread of its own, so that a resolver that does not answer blocks
// neither the caller of Connect nor a networker thread; the heartbeat polls for the answer.
// The thread owns what it needs: dropping the handle leaves it to finish alone.
class CBackgroundResolution {
 public:
  static std::shared_ptr<CBackgroundResolution> Start(std::function<ServerAddressResolution()> work);

  // The answer once the work has returned, else nothing.
  std::optional<ServerAddressResolution> Answer();

 private:
  std::mutex m_mutex;
  std::optional<ServerAddressResolution> m_answer;
};

}  // namespace Net
