#include <string.h>
#include <tomcrypt.h>

#include <cstring>
#include <new>
#include <vector>

#include "net/runtime/CryptoRsa.h"
#include "net/runtime/Exception.h"

namespace Net {

namespace {

// Room for the DER of a key with a modulus of k bytes: at most nine integers of up to k bytes
// and a sign byte, each with a tag and a length of up to three bytes, in one sequence.
size_t ExportCapacity(int32_t modulusLength) { return 9 * (modulusLength + 5) + 5; }

}  // namespace

CCryptoRsaKey::CCryptoRsaKey() : m_key(new (std::nothrow) rsa_key{}) {
  if (m_key == nullptr) ThrowException("Rsa_key malloc failed");
}

CCryptoRsaKey::~CCryptoRsaKey() {
  Release();
  delete m_key;
}

void CCryptoRsaKey::Release() {
  if (m_imported) rsa_free(m_key);
  *m_key = rsa_key{};
  m_imported = false;
}

bool CCryptoRsaKey::FromBlob(const ByteArray& blob) {
  CRsaProvider::Shared();
  Release();
  if (blob.GetCount() <= 0) return false;
  // A failed import frees its numbers but leaves their pointers behind: forget them.
  if (rsa_import(blob.GetData(), blob.GetCount(), m_key) != CRYPT_OK) {
    *m_key = rsa_key{};
    return false;
  }
  m_imported = true;
  return true;
}

int32_t CCryptoRsaKey::GetModulusLength() const { return m_imported ? rsa_get_size(m_key) : -1; }

bool CCryptoRsaKey::ToBlob(ByteArray& out) const { return Export(out, PK_PUBLIC); }

bool CCryptoRsaKey::ToBlob_privateKey(ByteArray& out) const { return Export(out, PK_PRIVATE); }

bool CCryptoRsaKey::Export(ByteArray& out, int type) const {
  if (!m_imported) return false;
  std::vector<uint8_t> encoded(ExportCapacity(GetModulusLength()));
  unsigned long length = encoded.size();
  const int status = rsa_export(encoded.data(), &length, type, m_key);
  if (status == CRYPT_OK) {
    out.SetCount(static_cast<int32_t>(length));
    std::memcpy(out.GetData(), encoded.data(), length);
  }
  explicit_bzero(encoded.data(), encoded.size());
  return status == CRYPT_OK;
}

}  // namespace Net
