#include <string>
#include <vector>

#include "net/Message.h"
#include "net/core/StringEncoder.h"
#include "net/runtime/Exception.h"
#include "net/runtime/Singleton.h"

// Texts of CMessage: UTF-16LE on the wire, converted through the process-wide encoder.
namespace Net {
namespace {

// The encoder is never destroyed, so a reference taken once stays valid.
CDefaultStringEncoder& Encoder() {
  static CDefaultStringEncoder& encoder = *CSingleton<CDefaultStringEncoder>::GetSharedPtr();
  return encoder;
}

// Every conversion between these forms at most doubles the byte count.
size_t ConvertedBound(size_t inputBytes) { return 2 * inputBytes + 4; }

// Per-thread room for one conversion, so that converting costs no allocation once warm. A
// thread that once converted a huge text does not keep the room for it.
std::vector<uint8_t>& Scratch(size_t bytes) {
  constexpr size_t kKeptBytes = 64 * 1024;
  thread_local std::vector<uint8_t> scratch;
  if (scratch.capacity() > kKeptBytes && bytes <= kKeptBytes) std::vector<uint8_t>().swap(scratch);
  if (scratch.size() < bytes) scratch.resize(bytes);
  return scratch;
}

}  // namespace

void CMessage::WriteStringA(std::string_view utf8) {
  WriteText(utf8.data(), static_cast<int64_t>(utf8.size()), TextForm::Utf8);
}

void CMessage::WriteStringW(std::wstring_view wide) {
  static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32");
  WriteText(wide.data(), static_cast<int64_t>(wide.size()), TextForm::Utf32);
}

bool CMessage::ReadStringA(std::string& utf8) { return ReadText(&utf8, nullptr); }

bool CMessage::ReadStringW(std::wstring& wide) { return ReadText(nullptr, &wide); }

void CMessage::WriteText(const void* source, int64_t sourceUnits, TextForm form) {
  ThrowOnWrongLength("Message.WriteString", sourceUnits, kMessageMaxStringLength);
  const size_t inputBytes = static_cast<size_t>(sourceUnits) * (form == TextForm::Utf8 ? 1 : 4);
  std::vector<uint8_t>& utf16 = Scratch(ConvertedBound(inputBytes));
  size_t produced = 0;
  const auto conversion = form == TextForm::Utf8 ? CDefaultStringEncoder::Utf8ToUtf16
                                                 : CDefaultStringEncoder::Utf32ToUtf16;
  if (!Encoder()
           .Get(conversion)
           .Convert(source, inputBytes, utf16.data(), utf16.size(), produced)) {
    ThrowException("iconv convert error");
  }
  uint8_t count[kCompactScalarMaxLength];
  const int countLength = EncodeScalar(static_cast<int>(produced), count);
  uint8_t* out = Extend(countLength + static_cast<int>(produced));
  std::memcpy(out, count, static_cast<size_t>(countLength));
  std::memcpy(out + countLength, utf16.data(), produced);
}

bool CMessage::ReadText(std::string* utf8, std::wstring* wide) {
  int byteCount;
  if (!Message_ReadScalar(*this, byteCount)) return false;
  if (byteCount < 0 || byteCount > kMessageMaxStringLength) return false;
  if (byteCount > GetRemainingLength()) return false;
  const uint8_t* utf16 = ReadCursor();
  readOffset_ += byteCount;
  if (byteCount % 2 != 0) return false;  // half a code unit would end in a partial character

  std::vector<uint8_t>& converted = Scratch(ConvertedBound(static_cast<size_t>(byteCount)));
  size_t produced = 0;
  const auto conversion =
      utf8 != nullptr ? CDefaultStringEncoder::Utf16ToUtf8 : CDefaultStringEncoder::Utf16ToUtf32;
  if (!Encoder()
           .Get(conversion)
           .Convert(utf16, static_cast<size_t>(byteCount), converted.data(), converted.size(),
                    produced)) {
    return false;
  }
  if (utf8 != nullptr) {
    utf8->assign(reinterpret_cast<const char*>(converted.data()), produced);
  } else {
    wide->resize(produced / sizeof(wchar_t));
    std::memcpy(wide->data(), converted.data(), wide->size() * sizeof(wchar_t));
  }
  return true;
}

}  // namespace Net
