/*
 * Holds paid purchases in records_, a queue whose front is the only one ever sent, and mirrors it
 * to a file after each change. A purchase passes from begun_ into the queue when the store
 * confirms it, is sent by Pump, and leaves through Settle on the server's answer. inFlight_ blocks
 * a second send, while maybeLost_ lets a late answer still settle a request whose connection
 * dropped.
 */
#include "panels/shop/PurchaseKeeper.h"

#include <filesystem>
#include <system_error>

#include "system/FileStore.h"
#include "system/PlatformLog.h"

namespace {

constexpr const char* kLogTag = "CPurchaseKeeper";

// The same limit the decoder applies: one longer text in the file would make DecodePurchaseRecords
// reject all the records with it.
bool FitsOnDisk(const PurchaseRecord& record) {
  return record.receipt.size() <= kMaxPurchaseTextBytes &&
         record.signature.size() <= kMaxPurchaseTextBytes;
}

}  // namespace

CPurchaseKeeper::CPurchaseKeeper(std::string writableFolder, Hooks hooks)
    : folder_(std::move(writableFolder)), hooks_(std::move(hooks)) {
  Load();
}

std::string CPurchaseKeeper::FilePath() const {
  return (std::filesystem::path(folder_) / kFileName).string();
}

void CPurchaseKeeper::Load() {
  std::string bytes;
  const file_store::eRead read = file_store::ReadWholeFile(FilePath(), bytes);
  if (read == file_store::eRead::Missing) return;
  if (read == file_store::eRead::IoError) {
    engine::platformLog(engine::LogPriority::Error, kLogTag, "purchase file unreadable");
    return;
  }
  const ePurchaseFile decoded = DecodePurchaseRecords(bytes, records_);
  if (decoded == ePurchaseFile::Ok) {
    engine::platformLogf(engine::LogPriority::Info, kLogTag, "%zu purchases wait for the server",
                         records_.size());
    return;
  }
  // Kept for support rather than overwritten by the next purchase.
  engine::platformLogf(engine::LogPriority::Error, kLogTag, "purchase file damaged (%s), set aside",
                       PurchaseFileErrorName(decoded));
  std::error_code ignored;
  // A failed rename is ignored; records_ is empty either way, as the decoder clears it on error.
  std::filesystem::rename(FilePath(), (std::filesystem::path(folder_) / "purchases.bad"), ignored);
}

void CPurchaseKeeper::Save() {
  // What the file cannot hold is still sent from memory.
  std::vector<PurchaseRecord> kept;
  for (const PurchaseRecord& record : records_) {
    // Records are taken oldest first, so with 65 that fit, the newest is the one left out.
    if (FitsOnDisk(record) && kept.size() < kMaxPurchaseRecords) kept.push_back(record);
  }
  if (kept.size() != records_.size()) {
    engine::platformLog(engine::LogPriority::Error, kLogTag, "a purchase is kept in memory only");
  }
  if (!file_store::WriteFileAtomically(FilePath(), EncodePurchaseRecords(kept))) {
    engine::platformLog(engine::LogPriority::Error, kLogTag, "purchase file not written");
  }
}

// There is one slot: a second Begin before the store's answer replaces the first.
void CPurchaseKeeper::Begin(int shopTag, uint16_t package) { begun_.emplace(shopTag, package); }

void CPurchaseKeeper::StoreAnswered(int code, bool ok, const std::string& receipt,
                                    const std::string& signature) {
  if (!begun_) {
    engine::platformLogf(engine::LogPriority::Error, kLogTag,
                         "store answer %d with no purchase begun dropped", code);
    return;
  }
  const auto [shopTag, package] = *begun_;
  // Copied and cleared before the hook runs, so a shop may call Begin from inside tellShop without
  // its new purchase being wiped.
  begun_.reset();
  if (ok) {
    records_.push_back({package, static_cast<uint8_t>(code), receipt, signature, false});
    Save();
  }
  if (hooks_.tellShop) hooks_.tellShop(shopTag, code, ok, receipt, signature);
}

void CPurchaseKeeper::Pump() {
  // Checked first, so a request given up here can be sent again in the same call if canSend
  // agrees.
  if (inFlight_ && hooks_.connected && !hooks_.connected()) ConnectionLost();
  if (inFlight_ || records_.empty()) return;
  if (!hooks_.canSend || !hooks_.canSend() || !hooks_.send) return;
  PurchaseRecord& record = records_.front();
  if (!hooks_.send(record)) return;
  inFlight_ = true;
  maybeLost_ = false;
  if (!record.reported) {
    // Saved with the record, so a resend after a restart does not report the purchase again.
    record.reported = true;
    if (hooks_.reportFirstSend) hooks_.reportFirstSend(record.package);
    Save();
  }
}

void CPurchaseKeeper::Granted(uint16_t package) {
  if (!(inFlight_ || maybeLost_) || records_.empty()) return;
  if (records_.front().package != package) {
    engine::platformLogf(engine::LogPriority::Warn, kLogTag,
                         "grant of package %u while %u is in flight", package,
                         records_.front().package);
  }
  Settle();
}

void CPurchaseKeeper::Refused(int code) {
  if (!(inFlight_ || maybeLost_) || records_.empty()) return;
  engine::platformLogf(engine::LogPriority::Warn, kLogTag, "purchase of package %u refused (%d)",
                       records_.front().package, code);
  Settle();
}

void CPurchaseKeeper::ConnectionLost() {
  // The old value is kept, so a second call with nothing in flight does not forget the earlier
  // loss.
  maybeLost_ = maybeLost_ || inFlight_;
  inFlight_ = false;
}

// Removes the front record, so records_ must not be empty; both callers check that.
void CPurchaseKeeper::Settle() {
  inFlight_ = false;
  maybeLost_ = false;
  records_.erase(records_.begin());
  Save();
}
