/*
 * Plays a schedule of messages between two simulated peers in fixed steps of simulated time.
 * Schedule fills the pending list, and each Tick advances the link, sends what is due and runs
 * both heartbeats. Accepted messages are recorded per sender, and the run methods tick until
 * everything has arrived or the time is up.
 */
#include "devserver/ReliableUdpSimulation.h"

#include <algorithm>
#include <random>
#include <utility>

namespace devserver {
namespace {

constexpr int kMaxMessageLength = 65536;

// About 60% of lengths fall in 1 to 200, 30% in 200 to 8199 and 10% in 8192 to 65536, so small
// messages dominate but large ones still occur.
int RandomLength(std::mt19937& random) {
  const uint32_t band = random() % 100;
  if (band < 60) return 1 + static_cast<int>(random() % 200);
  if (band < 90) return 200 + static_cast<int>(random() % 8000);
  return 8192 + static_cast<int>(random() % (kMaxMessageLength - 8192 + 1));
}

}  // namespace

std::vector<ScheduledMessage> RandomTraffic(uint32_t seed, int countPerClient, int64_t spreadMs,
                                            int relayRoadPercent) {
  // The seed fixes the whole schedule through the order of draws; one draw more or less changes
  // everything after it.
  std::mt19937 random(seed);
  std::vector<ScheduledMessage> messages;
  for (int from = 0; from < 2; ++from) {
    for (int i = 0; i < countPerClient; ++i) {
      ScheduledMessage message;
      message.from = from;
      message.atMs = spreadMs > 0 ? static_cast<int64_t>(random() % spreadMs) : 0;
      message.relayRoad = static_cast<int>(random() % 100) < relayRoadPercent;
      // The smallest and the largest message are always among them.
      const int length = i == 0 ? 1 : i == 1 ? kMaxMessageLength : RandomLength(random);
      message.bytes.resize(static_cast<size_t>(length));
      for (uint8_t& byte : message.bytes) byte = static_cast<uint8_t>(random());
      messages.push_back(std::move(message));
    }
  }
  return messages;
}

ReliableUdpSimulation::ReliableUdpSimulation(const ReliableUdpSimulationConfig& config)
    : config_(config), link_(config.link) {
  for (int client = 0; client < 2; ++client) {
    peers_[client] =
        std::make_unique<ReliableUdpSimPeer>(link_, client, config.firstFrameNumber,
                                             config.makePath ? config.makePath(client) : nullptr);
    peers_[client]->recentPingMs = config.recentPingMs;
    peers_[client]->streamToSenderWindowIntervalMs = config.streamToSenderWindowIntervalMs;
  }
}

void ReliableUdpSimulation::Schedule(std::vector<ScheduledMessage> messages) {
  for (ScheduledMessage& message : messages) pending_.push_back(std::move(message));
  // Latest last, so that the due ones come off the back; equal times keep their order.
  std::stable_sort(
      pending_.begin(), pending_.end(),
      [](const ScheduledMessage& a, const ScheduledMessage& b) { return a.atMs < b.atMs; });
  // Times 5, 20 and 10 end up as 20, 10, 5, so 5 is taken first and removing it moves nothing
  // else.
  std::reverse(pending_.begin(), pending_.end());
}

// Compares counts, not contents. Refused messages never enter sent_, so they do not hold this up.
bool ReliableUdpSimulation::AllDelivered() const {
  return pending_.empty() && peers_[1]->Delivered().size() == sent_[0].size() &&
         peers_[0]->Delivered().size() == sent_[1].size();
}

void ReliableUdpSimulation::Tick(const std::function<void(int64_t)>& onTick) {
  link_.AdvanceTo(nextTickMs_);
  if (onTick) onTick(nextTickMs_);
  // A message leaves at the first tick not before its time: with ticks at 10 and 20, one due at 13
  // is sent and recorded at 20.
  while (!pending_.empty() && pending_.back().atMs <= nextTickMs_) {
    ScheduledMessage& message = pending_.back();
    const bool accepted = peers_[message.from]->SendReliable(
        message.bytes.data(), static_cast<int>(message.bytes.size()), message.relayRoad);
    if (accepted) {
      sentAtMs_[message.from].push_back(nextTickMs_);
      sent_[message.from].push_back(std::move(message.bytes));
    }
    pending_.pop_back();
  }
  // After the sends, so their frames are pumped onto the link in the same tick.
  for (const std::unique_ptr<ReliableUdpSimPeer>& peer : peers_) peer->Heartbeat();
  // The interval must be above 0, or time stands still and RunUntil does not end.
  nextTickMs_ += config_.heartbeatIntervalMs;
}

// A tick falling exactly on untilMs still runs; false means the time ran out first.
bool ReliableUdpSimulation::RunUntilDelivered(int64_t untilMs,
                                              const std::function<void(int64_t)>& onTick) {
  while (!AllDelivered() && nextTickMs_ <= untilMs) Tick(onTick);
  return AllDelivered();
}

// Keeps ticking after everything has arrived, and a later run continues from the next tick.
void ReliableUdpSimulation::RunUntil(int64_t untilMs, const std::function<void(int64_t)>& onTick) {
  while (nextTickMs_ <= untilMs) Tick(onTick);
}

}  // namespace devserver
