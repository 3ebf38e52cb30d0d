#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A paid store purchase the server has not granted yet. It lives in the writable folder from
// the store's answer until the server's reply, so that neither a closed shop nor the app's
// death loses it.
struct PurchaseRecord {
  uint16_t package = 0;
  uint8_t storeCode = 0;
  std::string receipt;
  std::string signature;
  bool reported = false;  // the analytics event of its first send went out

  bool operator==(const PurchaseRecord&) const = default;
};

// Bounds on what a file may claim: a store receipt is a few kilobytes.
constexpr size_t kMaxPurchaseRecords = 64;
constexpr size_t kMaxPurchaseTextBytes = 64 * 1024;

enum class ePurchaseFile { Ok, BadMagic, Truncated, TooMany, TooLong, TrailingBytes };

// "PRCP", a 16-bit count, then per record: 16-bit package, store code, reported flag, 32-bit
// length and bytes of the receipt, the same of the signature; all little-endian.
std::string EncodePurchaseRecords(const std::vector<PurchaseRecord>& records);
// All or nothing: on anything but Ok the list is left empty.
ePurchaseFile DecodePurchaseRecords(const std::string& bytes, std::vector<PurchaseRecord>& records);
const char* PurchaseFileErrorName(ePurchaseFile error);
