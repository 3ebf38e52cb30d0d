/*
 * Turns purchase records into a byte string and back. Encoding appends fixed-width numbers and
 * length-prefixed texts; decoding walks the same order through a Reader that tracks its position
 * and stops at the first error. The two sides must change together, as the format carries no
 * version number. An empty list takes 6 bytes, and one record with a 3-byte receipt and a 2-byte
 * signature adds 17.
 */
#include "panels/shop/PurchaseRecords.h"

#include <algorithm>

namespace {

constexpr char kMagic[4] = {'P', 'R', 'C', 'P'};

// Lowest byte first: 0x0102 in two bytes becomes 02 01. Higher bytes that don't fit the width are
// dropped without notice.
void PutLittle(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutText(std::string& out, const std::string& text) {
  PutLittle(out, text.size(), 4);
  out += text;
}

// Reads from an untrusted buffer; every read checks the bytes left first.
class Reader {
 public:
  // Keeps a reference, so the string must outlive the reader.
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool Little(int width, uint64_t& value) {
    // pos_ never passes the size, so the subtraction can't wrap, whereas adding a large length to
    // pos_ could.
    if (bytes_.size() - pos_ < static_cast<size_t>(width)) return false;
    value = 0;
    for (int i = 0; i < width; ++i) {
      value |= uint64_t{static_cast<unsigned char>(bytes_[pos_ + i])} << (8 * i);
    }
    pos_ += width;
    return true;
  }
  ePurchaseFile Text(std::string& text) {
    uint64_t length = 0;
    if (!Little(4, length)) return ePurchaseFile::Truncated;
    // Both checks come before the copy, so a huge claimed length is refused without allocating for
    // it.
    if (length > kMaxPurchaseTextBytes) return ePurchaseFile::TooLong;
    if (bytes_.size() - pos_ < length) return ePurchaseFile::Truncated;
    text.assign(bytes_, pos_, length);
    pos_ += length;
    return ePurchaseFile::Ok;
  }
  void Skip(size_t count) { pos_ += std::min(count, bytes_.size() - pos_); }
  bool AtEnd() const { return pos_ == bytes_.size(); }

 private:
  const std::string& bytes_;
  size_t pos_ = 0;
};

ePurchaseFile DecodeAll(const std::string& bytes, std::vector<PurchaseRecord>& records) {
  if (bytes.size() < sizeof kMagic) return ePurchaseFile::Truncated;
  if (bytes.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) return ePurchaseFile::BadMagic;
  Reader reader(bytes);
  reader.Skip(sizeof kMagic);
  uint64_t count = 0;
  if (!reader.Little(2, count)) return ePurchaseFile::Truncated;
  if (count > kMaxPurchaseRecords) return ePurchaseFile::TooMany;
  for (uint64_t i = 0; i < count; ++i) {
    PurchaseRecord record;
    uint64_t package = 0, store = 0, reported = 0;
    if (!reader.Little(2, package) || !reader.Little(1, store) || !reader.Little(1, reported)) {
      return ePurchaseFile::Truncated;
    }
    record.package = static_cast<uint16_t>(package);
    record.storeCode = static_cast<uint8_t>(store);
    record.reported = reported != 0;
    if (ePurchaseFile text = reader.Text(record.receipt); text != ePurchaseFile::Ok) return text;
    if (ePurchaseFile text = reader.Text(record.signature); text != ePurchaseFile::Ok) return text;
    records.push_back(std::move(record));
  }
  // Bytes left over mean the count and the content disagree, so the file is refused even though
  // each record was readable.
  return reader.AtEnd() ? ePurchaseFile::Ok : ePurchaseFile::TrailingBytes;
}

}  // namespace

// Checks no limits itself: the caller has to respect kMaxPurchaseRecords and
// kMaxPurchaseTextBytes, or the result won't decode.
std::string EncodePurchaseRecords(const std::vector<PurchaseRecord>& records) {
  std::string out(kMagic, sizeof kMagic);
  PutLittle(out, records.size(), 2);
  for (const PurchaseRecord& record : records) {
    PutLittle(out, record.package, 2);
    PutLittle(out, record.storeCode, 1);
    PutLittle(out, record.reported ? 1 : 0, 1);
    PutText(out, record.receipt);
    PutText(out, record.signature);
  }
  return out;
}

ePurchaseFile DecodePurchaseRecords(const std::string& bytes, std::vector<PurchaseRecord>& records) {
  records.clear();
  ePurchaseFile result = DecodeAll(bytes, records);
  // DecodeAll appends as it goes, so an error in the third record would otherwise leave the first
  // two in the list.
  if (result != ePurchaseFile::Ok) records.clear();
  return result;
}

const char* PurchaseFileErrorName(ePurchaseFile error) {
  switch (error) {
    case ePurchaseFile::Ok: return "ok";
    case ePurchaseFile::BadMagic: return "not a purchase file";
    case ePurchaseFile::Truncated: return "truncated";
    case ePurchaseFile::TooMany: return "too many records";
    case ePurchaseFile::TooLong: return "receipt too long";
    case ePurchaseFile::TrailingBytes: return "bytes after the last record";
  }
  return "unknown";
}
