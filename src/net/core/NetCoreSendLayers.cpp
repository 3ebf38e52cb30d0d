/*
 * Carries an outgoing message through optional compression and encryption to the broadcast layer.
 * SendUserMessage puts a type byte before the user's bytes and calls Send. Send_CompressLayer
 * passes the original fragments and, if it made one, the compressed form to Send_SecureLayer,
 * which encrypts separately for each receiver because each has its own session key. The original
 * fragments go along with the transformed ones at every step, and lv carries working storage
 * between the layers.
 */
#include <string>

#include "net/core/CompressedMessage.h"
#include "net/core/CryptoMessage.h"
#include "net/core/HostIdArray.h"
#include "net/core/NetCoreImpl.h"

namespace Net {
namespace {

constexpr char kAesEncryptFailText[] = "Please Check Encrypt Error CStartServerParameter";
constexpr char kNoSessionKeyText[] =
    "CStartServerParameter.m_enableP2PEncryptedMessaging=false. P2P Messaging can not encrypted!!";

// The secure layer's receivers, one list per thread, reused send after send.
struct SecureLayerReceivers {
  HostIDArray hosts;
};

// The receiving side chooses its cipher and decides whether to read a counter from this type
// alone, so the mapping must agree with ProcessMessage_Encrypted and BuildPlainText. Any mode
// other than Secure maps to Fast; the caller has already turned EncryptMode::None away.
MessageType EncryptedMessageType(const SendOpt& options) {
  const bool reliable = options.reliability == MessageReliability::Reliable;
  if (options.encryptMode == EncryptMode::Secure) {
    return reliable ? MessageType::Encrypted_Reliable_EM_Secure
                    : MessageType::Encrypted_UnReliable_EM_Secure;
  }
  return reliable ? MessageType::Encrypted_Reliable_EM_Fast
                  : MessageType::Encrypted_UnReliable_EM_Fast;
}

// The plain text every receiver's cipher text is made of: a reliable send puts the (unused)
// 16-bit counter first.
void BuildPlainText(const CSendFragRefs& payload, const SendOpt& options, CMessage& plain) {
  plain.UseInternalBuffer();
  // The receiver reads these two bytes back for reliable types only, so a 10-byte payload becomes
  // 12 bytes of plain text here and stays 10 when unreliable.
  if (options.reliability == MessageReliability::Reliable) plain << static_cast<uint16_t>(0);
  Message_AppendFragments(plain, payload);
}

}  // namespace

// Compression is best effort: when it is skipped or fails, the message still goes out uncompressed
// and compressedPayloadLength stays 0.
bool CNetCoreImpl::Send_CompressLayer(const CSendFragRefs& message, const SendOpt& options,
                                      const HostID* receivers, int count,
                                      int& compressedPayloadLength, FavoriteLV& lv) {
  compressedPayloadLength = 0;
  if (options.compressMode != CompressMode::None && !IsSimplePacketMode()) {
    CMessage header;
    CMessage body;
    int zlibCode = 0;
    switch (CompressMessage(message, header, body, zlibCode, m_zlibStreams)) {
      case CompressOutcome::Compressed: {
        CSendFragRefs compressed(header);
        compressed.Add(body);
        // Counts the body alone, without the compression header.
        compressedPayloadLength = body.GetLength();
        return Send_SecureLayer(message, &compressed, options, receivers, count, lv);
      }
      case CompressOutcome::Failed:
        // The error names the first receiver, or HostID_None for an empty list, and the send then
        // continues below.
        EnqueError(
            ErrorInfo::From(ErrorType::UncompressFail, count > 0 ? receivers[0] : HostID_None,
                            "Packet compression failed! Error code=" + std::to_string(zlibCode)));
        break;
      case CompressOutcome::Skipped:
        break;
    }
  }
  return Send_SecureLayer(message, nullptr, options, receivers, count, lv);
}

bool CNetCoreImpl::Send_SecureLayer(const CSendFragRefs& message, const CSendFragRefs* compressed,
                                    const SendOpt& options, const HostID* receivers, int count,
                                    FavoriteLV& lv) {
  // The settings change under the main lock when the server's arrive.
  CriticalSectionLock lock(GetCriticalSection(), true);
  // Any one of these conditions means no encryption. The receiver list then goes down whole and
  // unexpanded, unless the caller insisted on encryption, in which case nothing is sent.
  if (!m_settings.enableEncryptedMessaging || options.encryptMode == EncryptMode::None ||
      options.reliability == MessageReliability::EngineRaw || IsSimplePacketMode()) {
    if (options.encryptionRequired) {
      EnqueError(ErrorInfo::From(ErrorType::EncryptFail, HostID_None, kNoSessionKeyText));
      return false;
    }
    return Send_BroadcastLayer(message, compressed, options, receivers, count, lv);
  }

  // The list lives in lv and is walked while the broadcast layer works with the same lv. It has a
  // type of its own so that lower layers do not touch it; changing it during the loop would break
  // the iteration.
  HostIDArray& hosts = lv.Get<SecureLayerReceivers>().hosts;
  hosts.clear();
  // Session keys belong to single hosts, so groups have to be resolved to their members before the
  // loop.
  ConvertGroupToIndividualsAndUnion(count, receivers, hosts, lv);

  const HostID localHost = GetLocalHostID();
  CMessage plain;  // built for the first receiver that has a key
  bool called = false;
  bool allSent = true;
  for (const HostID receiver : hosts) {
    if (receiver == localHost) {
      // The local host gets the message as it was handed down.
      called = true;
      if (!Send_BroadcastLayer(message, nullptr, options, &receiver, 1, lv)) allSent = false;
      continue;
    }
    RefCount<CSessionKey> key;
    std::string errorText;
    bool error = false;
    // A receiver without a key is skipped while the others are still served. The error is queued
    // only if the lookup reported one or encryption was required.
    if (!TryGetCryptSessionKey(receiver, key, errorText, error) || !key) {
      if (error || options.encryptionRequired) {
        EnqueError(ErrorInfo::From(ErrorType::EncryptFail, receiver,
                                   errorText.empty() ? kNoSessionKeyText : errorText));
      }
      allSent = false;  // nothing reaches this receiver
      continue;
    }
    // BuildPlainText gives plain its buffer, so this test holds for the first keyed receiver only.
    // Later receivers reuse the same plain text and differ only in the key.
    if (!plain.HasBuffer()) BuildPlainText(compressed ? *compressed : message, options, plain);
    CMessage cipher;
    if (!EncryptForReceiver(receiver, *key, options, plain, cipher)) {
      allSent = false;
      continue;
    }
    CSmallStackAllocMessage header;
    // The type byte stays outside the cipher text, since the receiver needs it to know how to
    // decrypt.
    header << static_cast<uint8_t>(EncryptedMessageType(options));
    CSendFragRefs encrypted(header);
    encrypted.Add(cipher);
    called = true;
    if (!Send_BroadcastLayer(message, &encrypted, options, &receiver, 1, lv)) allSent = false;
  }
  // True only if something was handed down and nothing failed. With receivers A and B where B has
  // no key, A still gets its message but the result is false; an empty list gives false too.
  return called && allSent;
}

bool CNetCoreImpl::EncryptForReceiver(HostID receiver, const CSessionKey& key,
                                      const SendOpt& options, const CMessage& plain,
                                      CMessage& cipher) {
  cipher.UseInternalBuffer();
  ErrorInfoPtr failure;
  if (options.encryptMode == EncryptMode::Secure) {
    if (EncryptMessage(key.aesKey, plain, cipher, 0)) return true;
    failure = ErrorInfo::From(ErrorType::EncryptFail, receiver, kAesEncryptFailText);
  } else {
    if (EncryptMessage(key.fastKey, plain, cipher, 0, failure)) return true;
    // The fast cipher may describe its own failure; a general one is made only when it did not, so
    // failure is set before it is used below.
    if (!failure) failure = ErrorInfo::From(ErrorType::EncryptFail);
  }
  failure->remote = receiver;
  EnqueError(failure);
  return false;
}

bool CNetCoreImpl::SendUserMessage(const HostID* receivers, int count, const RmiContext& context,
                                   const uint8_t* data, int length) {
  thread_local FavoriteLV lv;
  // Null data is accepted only together with length 0, which sends a message of just the type
  // byte.
  if (length < 0 || (data == nullptr && length > 0)) ThrowInvalidArgumentException();
  // Validation works on a copy because the caller's context is const.
  RmiContext validated = context;
  validated.AssureValidation();
  CSmallStackAllocMessage header;
  header << static_cast<uint8_t>(MessageType::UserMessage);
  CSendFragRefs fragments(header);
  fragments.Add(data, length);
  int compressedPayloadLength = 0;
  return Send(fragments, SendOpt(validated), receivers, count, compressedPayloadLength, lv);
}

}  // namespace Net
