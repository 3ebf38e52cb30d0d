/*
 * Forgets a host's session keys, writing zeros over the raw bytes while the arrays still know
 * their length.
 */
#include "net/core/SessionKey.h"

#include <cstring>

namespace Net {
namespace {

void Wipe(ByteArray& bytes) {
  if (bytes.GetCount() > 0) std::memset(bytes.GetData(), 0, static_cast<size_t>(bytes.GetCount()));
  bytes.Clear();
}

}  // namespace

void CSessionKey::Clear() {
  aesKey.Clear();
  fastKey.Clear();
  Wipe(aesKeyBlock);
  Wipe(fastKeyBlock);
}

}  // namespace Net
