#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "net/FastMap.h"
#include "net/core/HostIdArray.h"
#include "net/NamedAddrPort.h"
#include "net/runtime/AddrPort.h"
#include "net/runtime/ByteArray.h"
#include "net/runtime/ErrorType.h"
#include "net/Guid.h"
#include "net/runtime/LogCategory.h"

// The text of remote-call arguments, handed to a stub's call notification: one overload per
// argument type, each appending the text of one value. For diagnostics only; nothing parses it.
namespace Net {

void AppendTextOut(std::string& out, bool value);
void AppendTextOut(std::string& out, signed char value);
void AppendTextOut(std::string& out, short value);
void AppendTextOut(std::string& out, int value);
void AppendTextOut(std::string& out, unsigned char value);
void AppendTextOut(std::string& out, unsigned short value);
void AppendTextOut(std::string& out, unsigned int value);  // HostID too: "%d"
void AppendTextOut(std::string& out, long long value);
void AppendTextOut(std::string& out, unsigned long long value);
void AppendTextOut(std::string& out, float value);
void AppendTextOut(std::string& out, double value);
void AppendTextOut(std::string& out, ErrorType value);
void AppendTextOut(std::string& out, LogCategory value);
// Texts in single quotes, unescaped; wide texts converted to UTF-8.
void AppendTextOut(std::string& out, const char* text);
void AppendTextOut(std::string& out, const std::string& text);
void AppendTextOut(std::string& out, const wchar_t* text);
void AppendTextOut(std::string& out, const std::wstring& text);
void AppendTextOut(std::string& out, const ByteArray& bytes);    // the length only
void AppendTextOut(std::string& out, const HostIDArray& hosts);  // the count only
void AppendTextOut(std::string& out, const AddrPort& address);
void AppendTextOut(std::string& out, const NamedAddrPort& address);
// A Guid's text comes with the Guid (net/Guid.h).

// Records: plain fixed-layout structures such as the game's records, which have no text of
// their own and append nothing. Types with an overload above take that overload instead.
template <class T>
concept RmiRecord = std::is_class_v<T> && std::is_standard_layout_v<T> &&
    std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>;

template <RmiRecord T>
void AppendTextOut(std::string&, const T&) {}

// "FastMap(Size=n){(key,value)(key,value)}" in the map's iteration order.
template <class K, class V, class H>
void AppendTextOut(std::string& out, const CFastMap<K, V, H>& map) {
  out += "FastMap(Size=" + std::to_string(map.size()) + "){";
  for (const auto& [key, value] : map) {
    out += '(';
    AppendTextOut(out, key);
    out += ',';
    AppendTextOut(out, value);
    out += ')';
  }
  out += '}';
}

// "Array(Size=n){(element)(element)}".
template <class T>
void AppendTextOut(std::string& out, const std::vector<T>& items) {
  out += "Array(Size=" + std::to_string(items.size()) + "){";
  for (const T& item : items) {
    out += '(';
    AppendTextOut(out, item);
    out += ')';
  }
  out += '}';
}

// The texts of the arguments joined by ", "; empty for none.
template <class... Args>
std::string RmiArgumentsText(const Args&... args) {
  std::string text;
  [[maybe_unused]] const char* separator = "";
  ((text += separator, AppendTextOut(text, args), separator = ", "), ...);
  return text;
}

}  // namespace Net
