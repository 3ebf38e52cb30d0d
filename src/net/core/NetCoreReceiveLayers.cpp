/*
 * Unwraps one layer of a received message, either compression or encryption. Both methods take the
 * wrapped message in outer, write the plain one to inner and note on outer the mode it came with.
 * They return false when there is nothing to pass on, after queueing an error if there is one to
 * report.
 */
#include "net/core/CompressedMessage.h"
#include "net/core/CryptoMessage.h"
#include "net/core/NetCoreImpl.h"

namespace Net {
namespace {

constexpr char kNoSessionKeyText[] = "Make sure that enableP2PEncryptedMessaging is true.";

}  // namespace

bool CNetCoreImpl::ProcessMessage_Compressed(CReceivedMessage& outer, CMessage& inner) {
  ErrorInfoPtr error;
  if (UncompressMessage(outer.message, inner, GetMessageMaxLength(), outer.remoteHostId, error,
                        m_zlibStreams)) {
    outer.compressMode = static_cast<int32_t>(CompressMode::Compress);
    return true;
  }
  if (error) EnqueError(error);
  return false;
}

bool CNetCoreImpl::ProcessMessage_Encrypted(MessageType type, CReceivedMessage& outer,
                                            CMessage& inner) {
  bool aes = false;
  bool hasCounter = false;
  // The type alone settles the cipher and whether a 16-bit counter leads the plain text:
  // Encrypted_Reliable_EM_Fast gives aes false and hasCounter true. Other types are refused
  // without an error event.
  switch (type) {
    case MessageType::Encrypted_Reliable_EM_Secure:
      aes = hasCounter = true;
      break;
    case MessageType::Encrypted_Reliable_EM_Fast:
      hasCounter = true;
      break;
    case MessageType::Encrypted_UnReliable_EM_Secure:
      aes = true;
      break;
    case MessageType::Encrypted_UnReliable_EM_Fast:
      break;
    default:
      return false;
  }

  const HostID sender = outer.remoteHostId;
  RefCount<CSessionKey> key;
  std::string errorText;
  bool error = false;
  // A missing key is silent unless the lookup itself sets error.
  if (!TryGetCryptSessionKey(sender, key, errorText, error) || !key) {
    if (error) {
      EnqueError(ErrorInfo::From(ErrorType::DecryptFail, sender,
                                 errorText.empty() ? kNoSessionKeyText : errorText));
    }
    return false;
  }

  inner = CMessage();
  inner.UseInternalBuffer();
  // Decryption starts at the current read position, so the type byte the send side puts before the
  // cipher text must already be consumed.
  const int offset = outer.message.GetReadOffset();
  ErrorInfoPtr failure;
  if (aes) {
    outer.encryptMode = static_cast<int32_t>(EncryptMode::Secure);
    if (!DecryptMessage(key->aesKey, outer.message, inner, offset)) {
      failure = ErrorInfo::From(ErrorType::DecryptFail, sender, "decryption failure 1");
    }
  } else {
    outer.encryptMode = static_cast<int32_t>(EncryptMode::Fast);
    if (!DecryptMessage(key->fastKey, outer.message, inner, offset, failure) && !failure) {
      failure = ErrorInfo::From(ErrorType::DecryptFail);
    }
  }
  uint16_t counter = 0;
  // Reading the counter also moves inner on to the payload; the value is not compared with
  // anything.
  if (!failure && hasCounter && !inner.Read(counter)) {
    failure = ErrorInfo::From(ErrorType::DecryptFail, sender, "decryptCount1 read failed!!");
  }
  if (!failure) return true;

  CriticalSectionLock lock(GetCriticalSection(), true);
  // Fills in the sender for failures that were created without one.
  failure->remote = sender;
  EnqueError(failure);
  return false;
}

}  // namespace Net
