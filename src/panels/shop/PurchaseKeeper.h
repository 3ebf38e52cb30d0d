#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "panels/shop/PurchaseRecords.h"
#include "platform/RuntimeBridge.h"

// Keeps every paid store purchase until the server has answered it, one per application.
// A shop starts a purchase with Begin; the store's answer is written to the purchase file in
// the writable folder before anyone hears of it, then only the shop that started it is told.
// Pump (every frame) sends the oldest record, one request at a time, when the hooks allow
// (its answer comes later, never from inside `send`);
// the server's reply or error deletes it. Records found at start go out the same way.
class CPurchaseKeeper final : public IPurchaseKeeper {
 public:
  struct Hooks {
    // The base camp runs, the request lock is free and the game server is connected.
    std::function<bool()> canSend;
    // The game server is connected; a request in flight when it is not may be lost with the
    // connection and goes out again once allowed (none: never assumed lost).
    std::function<bool()> connected;
    // Sends the purchase request; false when it did not go out.
    std::function<bool(const PurchaseRecord& record)> send;
    // The analytics event of a receipt's first send.
    std::function<void(uint16_t package)> reportFirstSend;
    // The store's answer for the shop under `shopTag` (absent: nobody is told).
    std::function<void(int shopTag, int code, bool ok, const std::string& receipt,
                       const std::string& signature)>
        tellShop;
  };

  static constexpr const char* kFileName = "purchases.bin";

  // Loads the records the folder keeps (a damaged file is logged, set aside as
  // purchases.bad and replaced).
  CPurchaseKeeper(std::string writableFolder, Hooks hooks);

  // The shop under `shopTag` asks the store for `package`.
  void Begin(int shopTag, uint16_t package);
  // The store's answer for the package Begin named: a paid one is kept (on disk first), then
  // the starting shop is told. An answer with no purchase begun names no package: logged and
  // dropped.
  void StoreAnswered(int code, bool ok, const std::string& receipt,
                     const std::string& signature) override;
  void Pump() override;
  // The server's grant or error for the request in flight deletes its record (the server
  // grants a receipt once, so a repeat is refused and settles too), and so does one for a request
  // the connection may have lost before it is sent again (a restore's retransmit brings the
  // reply the connection lost); with none sent they are ignored.
  void Granted(uint16_t package) override;
  void Refused(int code) override;
  // The request in flight may be lost with the connection: sent again once allowed, unless its
  // answer comes first (Pump calls it when the connected hook says so).
  void ConnectionLost();

  const std::vector<PurchaseRecord>& Records() const { return records_; }
  bool InFlight() const { return inFlight_; }
  std::string FilePath() const;

 private:
  void Load();
  void Save();
  void Settle();

  std::string folder_;
  Hooks hooks_;
  std::vector<PurchaseRecord> records_;
  std::optional<std::pair<int, uint16_t>> begun_;  // shop tag, package
  bool inFlight_ = false;
  bool maybeLost_ = false;  // sent, the connection dropped, no answer yet
};
