/*
 * Supplies test doubles for the networking core: a sink that records callbacks, a stub that claims
 * a configurable set of RMI ids, and helpers that build a received message and copy a message's
 * bytes out. A test wires them to the code it drives and then reads their public fields. The sink
 * guards its vectors with one mutex, so callbacks from several threads end up in one ordered list.
 * The stub takes no lock, so its counter and id lists need calls that do not overlap.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "net/core/NetCoreEvent.h"
#include "net/core/ReceivedMessage.h"
#include "net/RmiStub.h"
#include "support/FakeCoreOwner.h"

namespace core_test {

using Bytes = std::vector<uint8_t>;

// Notes every event it gets, in order, as "sink <event> <detail>".
class RecordingSink : public Net::INetCoreEvent {
 public:
  void OnError(Net::ErrorInfo* info) override {
    Note("sink OnError " + (info ? info->comment : std::string("(null)")));
  }
  void OnWarning(Net::ErrorInfo*) override { Note("sink OnWarning"); }
  void OnInformation(Net::ErrorInfo*) override { Note("sink OnInformation"); }
  void OnException(const Net::Exception& exception) override {
    // Takes the lock itself instead of calling Note, so that the exception and its event line
    // appear together. Calling Note while holding this non-recursive mutex would lock it twice.
    std::lock_guard<std::mutex> guard(mutex);
    exceptions.push_back(exception);
    events.push_back("sink OnException " + exception.userCallbackName);
  }
  void OnNoRmiProcessed(Net::RmiID rmiId) override {
    Note("sink OnNoRmiProcessed " + std::to_string(rmiId));
  }
  void OnReceiveUserMessage(Net::HostID sender, const Net::RmiContext& context, uint8_t* payload,
                            int length) override {
    std::lock_guard<std::mutex> guard(mutex);
    // Copies the payload bytes, so the record does not depend on the caller's buffer after the
    // callback returns.
    userMessages.push_back({sender, context, Bytes(payload, payload + length)});
    events.push_back("sink OnReceiveUserMessage");
  }
  void OnTick(void*) override {
    Note("sink OnTick");
    // Runs after Note has released the mutex, so the callback may itself call Note or Events.
    if (onTick) onTick();
  }
  void OnUserWorkerThreadCallbackBegin(Net::CUserWorkerThreadCallbackContext*) override {
    Note("sink Begin");
  }
  void OnUserWorkerThreadCallbackEnd(Net::CUserWorkerThreadCallbackContext*) override {
    Note("sink End");
  }

  void Note(const std::string& event) {
    std::lock_guard<std::mutex> guard(mutex);
    events.push_back(event);
  }
  // Returns a copy made under the lock, so a test can walk it while other threads still add
  // events. Reading the vectors directly has no such protection.
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> guard(mutex);
    return events;
  }

  struct UserMessage {
    Net::HostID sender;
    Net::RmiContext context;
    Bytes payload;
  };

  std::mutex mutex;
  std::vector<std::string> events;
  std::vector<Net::Exception> exceptions;
  std::vector<UserMessage> userMessages;
  std::function<void()> onTick;
};

// A stub of one interface: it takes the calls whose id is in its list (or, as a stub that
// misjudges its ids would, in alsoTaken) and runs onCall for each.
class TestStub : public Net::IRmiStub {
 public:
  explicit TestStub(std::vector<Net::RmiID> rmiIds, std::vector<Net::RmiID> alsoTakes = {})
      : ids(std::move(rmiIds)), alsoTaken(std::move(alsoTakes)) {}

  const Net::RmiID* GetRmiIDList() const override { return ids.data(); }
  int GetRmiIDListCount() const override { return static_cast<int>(ids.size()); }
  bool ProcessReceivedMessage(Net::CReceivedMessage& received, void*) override {
    // Remembers where the id starts, so that a message with a foreign id can be handed on unread
    // to the next stub.
    const int start = received.message.GetReadOffset();
    Net::RmiID id = 0;
    if (!received.message.Read(id)) return false;
    for (const auto* list : {&ids, &alsoTaken}) {
      for (Net::RmiID own : *list) {
        if (own != id) continue;
        ++calls;
        // The read position is now just past the id, so onCall reads the arguments first.
        if (onCall) onCall(received);
        return true;
      }
    }
    received.message.SetReadOffset(start);
    return false;
  }

  // GetRmiIDList hands out a pointer into this vector, so changing the vector later can leave that
  // pointer dangling.
  std::vector<Net::RmiID> ids;
  std::vector<Net::RmiID> alsoTaken;
  int calls = 0;
  std::function<void(Net::CReceivedMessage&)> onCall;
};

// A received message as the client's dispatcher queues it: the bytes after the type byte.
inline Net::CReceivedMessage ReceivedOf(const Bytes& content, Net::HostID sender = 0) {
  Net::CReceivedMessage received;
  received.message.UseInternalBuffer();
  received.message.Write_NoTestSplitter(content.data(), static_cast<int>(content.size()));
  received.remoteHostId = sender;
  return received;
}

inline Bytes ContentOf(const Net::CMessage& message) {
  return Bytes(message.GetData(), message.GetData() + message.GetLength());
}

}  // namespace core_test
