/*
 * Implements file access under the writable folder, text replacement, UTF-8 counting, colour
 * packing, menu selection and a price lookup. WriteFile and ReadFile share one name check and one
 * way of building paths, and both report failure through the log and their result. The two replace
 * functions are one loop with a flag. Nothing is kept between calls except the constant price
 * table.
 */
#include "platform/Macro.h"

#include <cstdio>
#include <map>

#include "engine/MenuItem.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"
#include "ui/ScrollMenu.h"

namespace CMacro {
namespace {

constexpr const char* kLogTag = "Macro";

// Names reach these helpers from downloaded file lists: nothing may leave the writable folder.
bool IsSafeRelativeName(const std::string& name) {
  // An absolute name is refused even though it would only be appended to the writable folder.
  if (name.empty() || name.front() == '/') return false;
  size_t start = 0;
  // Walks the components between slashes. "a/../b" is refused at its second component, while
  // "a..b" passes because only a whole ".." counts. With "a/" the last start equals the size,
  // giving an empty component, and the next step ends the loop.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

std::string Replace(const std::string& text, const std::string& from, const std::string& to,
                    bool once) {
  std::string result = text;
  // An empty pattern is found at every position, so the loop below would not end.
  if (from.empty()) return result;
  // Searching resumes behind the inserted text. Replacing "a" by "ab" in "aa" gives "aba", goes on
  // from index 2 and ends with "abab"; resuming at the match itself would find the new "a" for
  // ever.
  for (size_t at = result.find(from); at != std::string::npos;
       at = result.find(from, at + to.size())) {
    result.replace(at, from.size(), to);
    engine::platformLogf(engine::LogPriority::Debug, kLogTag, "retStr - %s", result.c_str());
    if (once) break;
  }
  return result;
}

}  // namespace

std::string GetFileFullPath(const char* name) {
  return engine::FileUtils::instance().fullPathForFilename(name ? name : "");
}

std::string GetApplicationPath() { return engine::FileUtils::instance().getWritablePath(); }

std::string GetAppicationFileFullPath(const char* name) {
  return GetApplicationPath() + (name ? name : "");
}

bool WriteFile(const std::string& name, const uint8_t* data, long length) {
  const std::string path = GetAppicationFileFullPath(name.c_str());
  // The name is checked before fopen, since mode "wb" truncates an existing file at once. A
  // refused name and a failed open then share the same error path.
  FILE* file = IsSafeRelativeName(name) ? std::fopen(path.c_str(), "wb") : nullptr;
  if (!file) {
    engine::platformLogf(engine::LogPriority::Info, kLogTag, "Can not Create File - %s",
                         path.c_str());
    return false;
  }
  // A length of zero or less, or null data, counts as no bytes, which leaves an empty file.
  const size_t count = length > 0 && data ? static_cast<size_t>(length) : 0;
  const bool written = std::fwrite(data, 1, count, file) == count;
  // fclose stands first so that the file is closed even after a short write. Its result matters
  // too, because buffered bytes may fail to reach the disk only at this point.
  return std::fclose(file) == 0 && written;
}

std::unique_ptr<uint8_t[]> ReadFile(const std::string& name, long& length) {
  length = 0;
  const std::string path = GetAppicationFileFullPath(name.c_str());
  FILE* file = IsSafeRelativeName(name) ? std::fopen(path.c_str(), "rb") : nullptr;
  // The size stays -1 if the name is refused or the open or seek fails, and ftell also returns -1
  // on error, so one test below covers them all.
  long size = -1;
  if (file && std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    if (file) std::fclose(file);
    engine::platformLogf(engine::LogPriority::Info, kLogTag, "Can not Open File - %s",
                         path.c_str());
    return nullptr;
  }
  // make_unique zeroes the array, so the extra byte ends the content for use as a C string. After
  // a short read, length is what was really read and the rest stays zero.
  auto bytes = std::make_unique<uint8_t[]>(static_cast<size_t>(size) + 1);
  length = static_cast<long>(std::fread(bytes.get(), 1, static_cast<size_t>(size), file));
  std::fclose(file);
  return bytes;
}

std::string ReplaceString(const std::string& text, const std::string& from, const std::string& to) {
  return Replace(text, from, to, false);
}

std::string ReplaceStringOnce(const std::string& text, const std::string& from,
                              const std::string& to) {
  return Replace(text, from, to, true);
}

// Steps from lead byte to lead byte, counting one per complete character. The bytes 61 C3 A9 give
// 2; cut to 61 C3 they give 1, as the second character needs two bytes.
int GetUTF8TextActualLength(const std::string& text) {
  int count = 0;
  for (size_t at = 0; at < text.size(); ++count) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    if (lead < 0x80) length = 1;
    else if ((lead & 0xE0) == 0xC0) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else if ((lead & 0xF8) == 0xF0) length = 4;
    else {
      engine::platformLog(engine::LogPriority::Info, kLogTag, "utf8_length: invalid UTF-8");
      return -1;
    }
    // Must come before the continuation check, which reads up to length - 1 bytes past the lead.
    if (at + length > text.size()) {
      engine::platformLog(engine::LogPriority::Info, kLogTag, "utf8_length: string too short");
      return count;
    }
    for (size_t i = 1; i < length; ++i) {
      // Continuation bytes have 10 as their top two bits, hence the mask C0 and the value 80.
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
        engine::platformLog(engine::LogPriority::Info, kLogTag,
                            "utf8_length: expected continuation byte");
        return -1;
      }
    }
    at += length;
  }
  return count;
}

uint32_t Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // Each channel is widened before its shift, as an alpha of 128 or more moved by 24 would not fit
  // a signed int. Color32(1, 2, 3, 4) gives 0x04030201.
  return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 |
         static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(a) << 24;
}

void SelectTapItem(engine::Node* node, int tag) {
  // The cast also yields null for a null node, so callers need not check it.
  auto* menu = dynamic_cast<CCScrollMenu*>(node);
  if (!menu) return;
  menu->selectItem(dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)));
}

float GetIOSPriceByAndroidPrice(int price) {
  static const std::map<int, float> kPrices = {
      {3300, 3.29f},    {4400, 4.39f},   {5500, 5.49f},   {7700, 7.69f},
      {10000, 8.79f},   {11000, 9.89f},  {14300, 12.09f}, {25000, 23.09f},
      {33000, 28.59f},  {55000, 46.19f}, {110000, 93.49f}};
  // Only exact keys match: 3300 gives 3.29, 3301 gives 0.
  const auto found = kPrices.find(price);
  return found == kPrices.end() ? 0.0f : found->second;
}

}  // namespace CMacro
