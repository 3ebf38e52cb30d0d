#include "net/core/RmiContext.h"

#include "net/runtime/NetConfig.h"

namespace Net {
namespace {

RmiContext MakePreset(MessageReliability reliability, MessagePriority priority,
                      EncryptMode encryptMode) {
  RmiContext context;
  context.reliability = reliability;
  context.priority = priority;
  context.encryptMode = encryptMode;
  return context;
}

RmiContext MakeRoutedMulticastPreset() {
  RmiContext context =
      MakePreset(MessageReliability::Unreliable, MessagePriority::Medium, EncryptMode::None);
  context.routedMulticastMaxRoutes = CNetConfig::MaxS2CMulticastRouteCount;
  return context;
}

RmiContext MakeEnginePreset(MessageReliability reliability, MessagePriority priority,
                            EncryptMode encryptMode) {
  RmiContext context = MakePreset(reliability, priority, encryptMode);
  context.engineInternal = true;
  context.jitDirectP2PTrigger = false;
  return context;
}

}  // namespace

RmiContext::RmiContext()
    : routedMulticastMaxPingMs(CNetConfig::UnreliableS2CRoutedMulticastMaxPingDefaultMs),
      directP2PMulticastMax(CNetConfig::DefaultMaxDirectP2PMulticastCount),
      fraggingOnNeed(CNetConfig::FraggingOnNeedByDefault) {}

void RmiContext::AssureValidation() {
  if (reliability == MessageReliability::Unreliable &&
      (priority < MessagePriority::High || priority > MessagePriority::Low)) {
    priority = MessagePriority::Medium;
  }
}

RmiContext GetReliableSendForPN(EncryptMode encryptMode) {
  return MakeEnginePreset(MessageReliability::Reliable, MessagePriority::High, encryptMode);
}

RmiContext GetUnreliableSendForPN(EncryptMode encryptMode) {
  return MakeEnginePreset(MessageReliability::Unreliable, MessagePriority::Medium, encryptMode);
}

RmiContext RmiContext::ReliableSend =
    MakePreset(MessageReliability::Reliable, MessagePriority::High, EncryptMode::None);
RmiContext RmiContext::UnreliableSend =
    MakePreset(MessageReliability::Unreliable, MessagePriority::Medium, EncryptMode::None);
RmiContext RmiContext::FastEncryptedReliableSend =
    MakePreset(MessageReliability::Reliable, MessagePriority::High, EncryptMode::Fast);
RmiContext RmiContext::FastEncryptedUnreliableSend =
    MakePreset(MessageReliability::Unreliable, MessagePriority::Medium, EncryptMode::Fast);
RmiContext RmiContext::SecureReliableSend =
    MakePreset(MessageReliability::Reliable, MessagePriority::High, EncryptMode::Secure);
RmiContext RmiContext::SecureUnreliableSend =
    MakePreset(MessageReliability::Unreliable, MessagePriority::Medium, EncryptMode::Secure);
RmiContext RmiContext::UnreliableS2CRoutedMulticast = MakeRoutedMulticastPreset();
RmiContext g_ReliableSendForPN = GetReliableSendForPN(EncryptMode::None);
RmiContext g_UnreliableSendForPN = GetUnreliableSendForPN(EncryptMode::None);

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
      hasUniqueId(context.uniqueId != 0) {}

}  // namespace Net
