/*
 * Builds the settings that travel with a remote call and turns them into the SendOpt the sending
 * core takes. Presets are layered: MakePreset sets reliability, priority and encryption over the
 * constructor's defaults, and the routed-multicast and engine variants change a few fields on top.
 * IRmiProxy::RmiSend runs AssureValidation on a context before it builds the SendOpt, so a
 * corrected priority is the one that gets copied.
 */
#include "net/RmiContext.h"

#include "net/runtime/NetConfig.h"

namespace Net {
namespace {

// Every preset sends reliable messages at High and unreliable ones at Medium.
RmiContext MakePreset(MessageReliability reliability, EncryptMode encryptMode) {
  RmiContext context;
  context.reliability = reliability;
  context.priority =
      reliability == MessageReliability::Reliable ? MessagePriority::High : MessagePriority::Medium;
  context.encryptMode = encryptMode;
  return context;
}

// Only the route limit differs from UnreliableSend; the ping limit for routed multicast keeps the
// constructor's default.
RmiContext MakeRoutedMulticastPreset() {
  RmiContext context = MakePreset(MessageReliability::Unreliable, EncryptMode::None);
  context.routedMulticastMaxRoutes = CNetConfig::MaxS2CMulticastRouteCount;
  return context;
}

// SendOpt copies both flags changed here, so the core sees them with each send made from such a
// context.
RmiContext MakeEnginePreset(MessageReliability reliability, EncryptMode encryptMode) {
  RmiContext context = MakePreset(reliability, encryptMode);
  context.engineInternal = true;
  context.jitDirectP2PTrigger = false;
  return context;
}

}  // namespace

RmiContext::RmiContext()
    : routedMulticastMaxPingMs(CNetConfig::UnreliableS2CRoutedMulticastMaxPingDefaultMs),
      directP2PMulticastMax(CNetConfig::DefaultMaxDirectP2PMulticastCount),
      fraggingOnNeed(CNetConfig::FraggingOnNeedByDefault) {}

// The test shows the order of the enum: High is the lowest accepted value and Low the highest. An
// unreliable context outside that range falls back to Medium, the priority MakePreset gives it; a
// reliable context is left as it is.
void RmiContext::AssureValidation() {
  if (reliability == MessageReliability::Unreliable &&
      (priority < MessagePriority::High || priority > MessagePriority::Low)) {
    priority = MessagePriority::Medium;
  }
}

RmiContext GetReliableSendForPN(EncryptMode encryptMode) {
  return MakeEnginePreset(MessageReliability::Reliable, encryptMode);
}

RmiContext GetUnreliableSendForPN(EncryptMode encryptMode) {
  return MakeEnginePreset(MessageReliability::Unreliable, encryptMode);
}

RmiContext RmiContext::ReliableSend = MakePreset(MessageReliability::Reliable, EncryptMode::None);
RmiContext RmiContext::UnreliableSend =
    MakePreset(MessageReliability::Unreliable, EncryptMode::None);
RmiContext RmiContext::FastEncryptedReliableSend =
    MakePreset(MessageReliability::Reliable, EncryptMode::Fast);
RmiContext RmiContext::FastEncryptedUnreliableSend =
    MakePreset(MessageReliability::Unreliable, EncryptMode::Fast);
RmiContext RmiContext::SecureReliableSend =
    MakePreset(MessageReliability::Reliable, EncryptMode::Secure);
RmiContext RmiContext::SecureUnreliableSend =
    MakePreset(MessageReliability::Unreliable, EncryptMode::Secure);
RmiContext RmiContext::UnreliableS2CRoutedMulticast = MakeRoutedMulticastPreset();
RmiContext g_ReliableSendForPN = GetReliableSendForPN(EncryptMode::None);
RmiContext g_UnreliableSendForPN = GetUnreliableSendForPN(EncryptMode::None);

// Copies the context except for two derived fields. A uniqueId of 0 means that there is none, and
// encryptionRequired holds only together with a real mode: a context that requires encryption but
// has EncryptMode::None gives false here.
SendOpt::SendOpt(const RmiContext& context)
    : reliability(context.reliability),
      routedMulticastMaxRoutes(context.routedMulticastMaxRoutes),
      routedMulticastMaxPingMs(context.routedMulticastMaxPingMs),
      directP2PMulticastMax(context.directP2PMulticastMax),
      uniqueId(context.uniqueId),
      priority(context.priority),
      encryptMode(context.encryptMode),
      compressMode(context.compressMode),
      jitDirectP2PTrigger(context.jitDirectP2PTrigger),
      loopbackAllowed(context.loopbackAllowed),
      relayAllowedForUnreliable(context.relayAllowedForUnreliable),
      relayPreferenceRatio(context.relayPreferenceRatio),
      fraggingOnNeed(context.fraggingOnNeed),
      engineInternal(context.engineInternal),
      hasUniqueId(context.uniqueId != 0),
      encryptionRequired(context.encryptionRequired && context.encryptMode != EncryptMode::None) {}

}  // namespace Net
