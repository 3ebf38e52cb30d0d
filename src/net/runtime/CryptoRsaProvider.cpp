/*
 * Connects the engine to libtomcrypt's generator, hash and RSA padding. The constructor registers
 * the algorithms, selects the math library and seeds the generator, and later calls use the state
 * it stored. Random reads and OAEP encryption both advance that one generator state, so each holds
 * m_lock while it does.
 */
#include <string.h>
#include <tomcrypt.h>

#include "net/runtime/CryptoRsa.h"
#include "net/runtime/Exception.h"
#include "net/runtime/Singleton.h"

namespace Net {

struct CRsaProvider::State {
  prng_state prng;
  int prngIndex = -1;
  int hashIndex = -1;
};

CRsaProvider::CRsaProvider() : m_state(std::make_unique<State>()) {
  if (register_prng(&fortuna_desc) == -1) ThrowException("REGISTER PRNG ERROR : SPRNG");
  if (register_hash(&sha1_desc) == -1) ThrowException("REGISTER HASH ERROR : SHA1");
  // libtomcrypt does its big-number work through this global descriptor, so it must be set before
  // a key is imported or used.
  ltc_mp = ltm_desc;
  m_state->prngIndex = find_prng("fortuna");
  m_state->hashIndex = find_hash("sha1");
  if (rng_make_prng(128, m_state->prngIndex, &m_state->prng, nullptr) != CRYPT_OK) {
    ThrowException("PRNG MAKE ERROR");
  }
}

CRsaProvider::~CRsaProvider() {
  CriticalSectionLock lock(m_lock, true);
  fortuna_done(&m_state->prng);
  // Unlike a plain memset, explicit_bzero is not optimised away when the memory is about to be
  // released.
  explicit_bzero(&m_state->prng, sizeof m_state->prng);
}

CRsaProvider& CRsaProvider::Shared() {
  static CRsaProvider* const instance = CSingleton<CRsaProvider>::GetSharedPtr().get();
  return *instance;
}

size_t CRsaProvider::ReadRandom(uint8_t* out, size_t length) {
  CriticalSectionLock lock(m_lock, true);
  return fortuna_read(out, length, &m_state->prng);
}

bool CRsaProvider::EncryptOaep(const uint8_t* in, size_t inLength, uint8_t* out, size_t& outLength,
                               Rsa_key& key) {
  // libtomcrypt aborts on a null pointer, even for an empty input.
  static const uint8_t kNoBytes = 0;
  if (in == nullptr) {
    if (inLength > 0) return false;
    in = &kNoBytes;
  }
  if (out == nullptr) return false;
  unsigned long length = outLength;
  CriticalSectionLock lock(m_lock, true);
  const int status =
      rsa_encrypt_key_ex(in, inLength, out, &length, nullptr, 0, &m_state->prng, m_state->prngIndex,
                         m_state->hashIndex, LTC_PKCS_1_OAEP, &key);
  // `outLength` is written only after success, so a failed call leaves the caller's capacity in
  // place.
  if (status != CRYPT_OK || length > outLength) return false;
  outLength = length;
  return true;
}

}  // namespace Net
