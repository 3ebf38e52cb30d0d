/*
 * Turns each send into zero or more timed events in one queue, which AdvanceTo empties in order of
 * arrival while it moves the virtual clock. Datagrams pass through the random conditions of their
 * direction, whereas messages to the server are parsed, rewritten into their delivered form and
 * scheduled without any random draw. Nothing reaches a handler during a send, so the caller has to
 * advance the clock to see traffic.
 */
#include "devserver/LinkSimulator.h"

#include <algorithm>
#include <utility>

#include "net/Message.h"
#include "net/core/MessageType.h"

namespace devserver {
namespace {

std::vector<uint8_t> Bytes(const Net::CMessage& message) {
  return {message.GetData(), message.GetData() + message.GetLength()};
}

// The server's delivery of one relayed frame or message: type, sending HostID, frame number,
// compact length, bytes.
std::vector<uint8_t> Delivery(Net::MessageType type, Net::HostID sender, int32_t frameNumber,
                              const uint8_t* bytes, int length) {
  Net::CMessage out;
  out.UseInternalBuffer();
  out << static_cast<uint8_t>(type) << static_cast<int32_t>(sender) << frameNumber;
  out.WriteScalar(length);
  out.Write_NoTestSplitter(bytes, length);
  return Bytes(out);
}

}  // namespace

LinkSimulator::LinkSimulator(const LinkSimulatorConfig& config)
    : config_(config), random_(config.seed) {}

void LinkSimulator::SetReceivers(int client, Handler datagram, Handler fromServer) {
  datagramHandlers_[client] = std::move(datagram);
  serverHandlers_[client] = std::move(fromServer);
}

bool LinkSimulator::Chance(int32_t percent) {
  // The remainder lies in 0..99, so 100 always hits. A percentage of 0 draws no random number, so
  // a condition that is switched off leaves the sequence for the others unchanged.
  return percent > 0 && static_cast<int32_t>(random_() % 100) < percent;
}

void LinkSimulator::Schedule(int64_t timeMs, int toClient, bool fromServer,
                             std::vector<uint8_t>&& bytes) {
  events_.push(Event{timeMs, nextOrder_++, toClient, fromServer, std::move(bytes)});
}

void LinkSimulator::SendDatagram(int fromClient, std::vector<uint8_t>&& datagram) {
  const LinkDirection& way = config_.directions[fromClient];
  LinkDirectionStats& stats = stats_[fromClient];
  ++stats.datagrams;
  stats.bytes += static_cast<int64_t>(datagram.size());
  stats.largestDatagram = std::max(stats.largestDatagram, static_cast<int64_t>(datagram.size()));

  // A rate-limited sender puts datagrams on the wire one after another.
  int64_t& freeAtUs = linkFreeAtUs_[fromClient];
  int64_t departureMs = nowMs_;
  if (way.bandwidthBytesPerSecond > 0) {
    // Counted in microseconds so that short sending times are not rounded away. At 100000 bytes
    // per second, 1000 bytes sent at 5 ms on an idle link give 5000 + 10000 = 15000, a departure
    // at 15 ms; a second such datagram sent at once leaves at 25 ms.
    freeAtUs = std::max(freeAtUs, nowMs_ * 1000) +
               static_cast<int64_t>(datagram.size()) * 1000000 / way.bandwidthBytesPerSecond;
    departureMs = freeAtUs / 1000;
  }
  // Loss is decided after the link time is charged, so a lost datagram still delays those queued
  // behind it.
  if (Chance(way.lossPercent)) {
    ++stats.lost;
    return;
  }
  auto arrival = [&] {
    int64_t at = departureMs + way.delayMs;
    if (way.reorderExtraDelayMs > 0 && Chance(way.reorderPercent)) {
      // Adds 1 to reorderExtraDelayMs milliseconds; a datagram sent later may then arrive first.
      at += 1 + static_cast<int64_t>(random_() % static_cast<uint32_t>(way.reorderExtraDelayMs));
    }
    return at;
  };
  const int toClient = 1 - fromClient;
  if (Chance(way.duplicatePercent)) {
    ++stats.duplicated;
    // The copy has to be taken before the original is moved away below. Each of the two draws its
    // own arrival time, so they can land apart.
    std::vector<uint8_t> copy = datagram;
    Schedule(arrival(), toClient, false, std::move(copy));
  }
  Schedule(arrival(), toClient, false, std::move(datagram));
}

void LinkSimulator::SendToServer(int fromClient, const std::vector<uint8_t>& bytes) {
  Net::CMessage message;
  message.UseInternalBuffer();
  message.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
  const Net::HostID sender = config_.hostIds[fromClient];
  const int toClient = 1 - fromClient;
  const Net::HostID receiver = config_.hostIds[toClient];
  // TCP to the server and on to the other client: nothing lost, nothing overtaken.
  auto deliver = [&](std::vector<uint8_t>&& delivery) {
    int64_t& last = relayArrivalMs_[toClient];
    // Two hops: with a relay delay of 30, a message sent at 100 arrives at 160. The maximum keeps
    // arrivals from going backwards, and equal times stay in scheduling order.
    last = std::max(last, nowMs_ + 2 * config_.relayDelayMs);
    ++stats_[fromClient].relayedMessages;
    Schedule(last, toClient, true, std::move(delivery));
  };

  uint8_t type = 0;
  if (!message.Read(type)) return;
  if (type == static_cast<uint8_t>(Net::MessageType::LingerDataFrame1)) {
    int32_t destination = 0, frameNumber = 0;
    int64_t n = 0;
    // The length is checked against the bytes left before it is narrowed to int and used with a
    // raw pointer.
    if (!message.Read(destination) || !message.Read(frameNumber) || !message.ReadScalar(n) ||
        n < 0 || n > message.GetRemainingLength() ||
        static_cast<Net::HostID>(destination) != receiver) {
      return;
    }
    const uint8_t* data = message.GetData() + message.GetReadOffset();
    deliver(Delivery(Net::MessageType::LingerDataFrame2, sender, frameNumber, data,
                     static_cast<int>(n)));
  } else if (type == static_cast<uint8_t>(Net::MessageType::ReliableRelay1)) {
    int64_t count = 0;
    // An entry is two 32-bit numbers, 8 bytes, so this bound ensures that the reads in the loop
    // below cannot run short.
    if (!message.ReadScalar(count) || count < 0 || count > message.GetRemainingLength() / 8) {
      return;
    }
    std::vector<int32_t> frameNumbers;
    for (int64_t i = 0; i < count; ++i) {
      int32_t frameNumber = 0, destination = 0;
      message.Read(frameNumber);
      message.Read(destination);
      if (static_cast<Net::HostID>(destination) == receiver) frameNumbers.push_back(frameNumber);
    }
    int64_t length = 0;
    if (!message.ReadScalar(length) || length < 0 || length > message.GetRemainingLength()) {
      return;
    }
    const uint8_t* payload = message.GetData() + message.GetReadOffset();
    // One incoming message becomes a separate delivery for each frame number addressed to the
    // other client, all with the same payload.
    for (const int32_t frameNumber : frameNumbers) {
      deliver(Delivery(Net::MessageType::ReliableRelay2, sender, frameNumber, payload,
                       static_cast<int>(length)));
    }
  }
}

void LinkSimulator::AdvanceTo(int64_t timeMs) {
  while (!events_.empty() && events_.top().timeMs <= timeMs) {
    // The top of a priority queue is const, hence the cast. Moving takes only the byte buffer; the
    // time and order that pop compares keep their values.
    Event event = std::move(const_cast<Event&>(events_.top()));
    events_.pop();
    // The clock is set before the handler runs, so whatever the handler sends is timed from this
    // arrival. If that falls due by timeMs, the loop delivers it in the same call.
    nowMs_ = std::max(nowMs_, event.timeMs);
    const Handler& handler =
        event.fromServer ? serverHandlers_[event.toClient] : datagramHandlers_[event.toClient];
    if (handler) handler(std::move(event.bytes));
  }
  nowMs_ = std::max(nowMs_, timeMs);
}

}  // namespace devserver
