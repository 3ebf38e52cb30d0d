#include "net/runtime/StringConv.h"

#include <errno.h>
#include <iconv.h>

#include <memory>

#include "net/runtime/Exception.h"

namespace Net {
namespace {

struct IconvCloser {
  void operator()(iconv_t handle) const { iconv_close(handle); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

}  // namespace

std::string StringW2A(const wchar_t* text) {
  return text ? StringW2A(std::wstring_view(text)) : std::string();
}

std::string StringW2A(std::wstring_view text) {
  if (text.empty()) return {};
  IconvHandle handle(iconv_open("UTF-8", "WCHAR_T"));
  if (handle.get() == reinterpret_cast<iconv_t>(-1)) {
    handle.release();
    ThrowException("iconv_open exception");
  }
  std::string out(text.size() * 4, '\0');
  char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
  size_t inLeft = text.size() * sizeof(wchar_t);
  char* outPos = out.data();
  size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(handle.get(), &in, &inLeft, &outPos, &outLeft) != static_cast<size_t>(-1)) break;
    // Four output bytes per character always suffice, so only a bad character stops iconv:
    // skip it and go on.
    if (errno != EILSEQ || inLeft < sizeof(wchar_t)) break;
    in += sizeof(wchar_t);
    inLeft -= sizeof(wchar_t);
  }
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace Net
