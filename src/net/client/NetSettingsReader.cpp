/*
 * Fills the settings from a message field by field, stopping at the first failed read; two of the
 * fields travel as one byte and are widened here.
 */
#include "net/client/NetSettingsReader.h"

namespace Net {
namespace {

bool ReadInt8(CMessage& message, int32_t& out) {
  int8_t narrow = 0;
  if (!message.Read(narrow)) return false;
  // Sign-extending: a byte of 0xFF becomes -1.
  out = narrow;
  return true;
}

}  // namespace

bool Message_Read(CMessage& m, CNetSettings& s) {
  int32_t fallback = 0;
  if (!ReadInt8(m, fallback)) return false;
  s.fallbackMethod = static_cast<FallbackMethod>(fallback);
  // The operands run left to right, so their order is the wire order; moving one would read bytes
  // into the wrong fields.
  return m.Read(s.serverMessageMaxLength) && m.Read(s.clientMessageMaxLength) &&
         m.Read(s.defaultTimeoutTimeMs) && ReadInt8(m, s.directP2PStartCondition) &&
         m.Read(s.overSendSuspectingThresholdInBytes) && m.Read(s.enableNagleAlgorithm) &&
         m.Read(s.encryptedMessageKeyLength) && m.Read(s.fastEncryptedMessageKeyLength) &&
         m.Read(s.allowServerAsP2PGroupMember) && m.Read(s.enableEncryptedMessaging) &&
         m.Read(s.enableP2PEncryptedMessaging) && m.Read(s.upnpDetectNatDevice) &&
         m.Read(s.upnpTcpAddrPortMapping) && m.Read(s.enableLookaheadP2PSend) &&
         m.Read(s.enablePingTest) && m.Read(s.ignoreFailedBindPort) && m.Read(s.clientLogLevel);
}

}  // namespace Net
