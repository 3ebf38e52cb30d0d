#include "panels/kit/PanelTexts.h"

#include <limits>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"

namespace {

const CDataFileLoader& Texts() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

// Ids outside the tables' 16-bit range name no text.
bool InRange(int id) { return id >= 0 && id <= std::numeric_limits<unsigned short>::max(); }

// The length of the well-formed character that starts at text[at], or 1 for a byte that
// starts none (a stray continuation byte, a lead byte without its continuations).
size_t CharacterLength(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                         : (lead & 0xF8) == 0xF0 ? 4 : 1;
  if (at + length > text.size()) return 1;
  for (size_t i = at + 1; i < at + length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

std::string OrEmpty(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

std::string UiText(int id) {
  return InRange(id) ? OrEmpty(Texts().GetUIString(static_cast<unsigned short>(id))) : std::string();
}

std::string SystemText(int id) {
  return InRange(id) ? OrEmpty(Texts().GetSystemString(static_cast<unsigned short>(id)))
                     : std::string();
}

std::string FormatUiText(int id, std::initializer_list<TextArg> args) {
  return FormatText(UiText(id).c_str(), args);
}

std::string FormatSystemText(int id, std::initializer_list<TextArg> args) {
  return FormatText(SystemText(id).c_str(), args);
}

std::string Utf8Prefix(std::string_view text, size_t maxBytes) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + CharacterLength(text, end);
    if (next > maxBytes) break;
    end = next;
  }
  return std::string(text.substr(0, end));
}
