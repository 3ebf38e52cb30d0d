#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "session/Session.h"

// What the base camp takes from the server session and the clocks beyond its requests: the
// queue behind the lock, server and local time, and the connection around the app's
// background. The program's link goes to CNetworkMgr; tests install their own.
class IBaseCampSession : public ISession {
 public:
  // Requests waiting for the lock's release; they go out on the next frames.
  virtual size_t QueuedRequestCount() const = 0;
  virtual int64_t ServerNow() const = 0;
  // The player's Guid in its UUID text form.
  std::string UserGuidText() const { return UserGuid().ToString(); }
  // Local time in seconds and broken down (the reward window and the banner day use it).
  virtual int64_t LocalSeconds() const = 0;
  virtual std::tm LocalTime() const = 0;
  virtual void DisconnectServer() = 0;
  virtual void ReconnectServer() = 0;
};

// The link of the base camp scenes made from now on; null restores the program's link.
void InstallBaseCampSession(std::shared_ptr<IBaseCampSession> session);
std::shared_ptr<IBaseCampSession> BaseCampSession();
