/*
 * Plays the client's side of a connection: the constructor joins and installs the session keys,
 * then Flush sends what the attached proxies queued and Dispatch feeds one received message to a
 * stub. Check Joined first, as a failed join does not stop the constructor.
 */
#include "EngineClient.h"

#include "net/client/HandshakeWire.h"
#include "net/core/NetSettings.h"
#include "protocol/ProtocolVersion.h"

EngineClient::EngineClient(uint16_t port) : m_socket(port) {
  const Net::CNetSettings settings;
  const test_support::Bytes startup = m_socket.Receive();
  const test_support::SessionKeyReply reply =
      test_support::BuildSessionKeyReply(startup, settings.encryptedMessageKeyLength, 512, true,
                                         Net::kSessionKeyReplyConstant, protocol::kProtocolVersion);
  m_socket.Send(reply.message);
  const test_support::Bytes answer = m_socket.Receive();
  // An empty answer means nothing came, so it is tested before the first byte is read.
  m_joined = !answer.empty() &&
             answer[0] == static_cast<uint8_t>(Net::ClientMessageType::NotifyServerConnectSuccess);

  // Holds the key bytes sent in the reply, both raw and expanded, so both ends share them.
  auto key = std::make_shared<Net::CSessionKey>();
  key->aesKeyBlock = Net::ByteArray(reply.aesKey.data(), static_cast<int>(reply.aesKey.size()));
  key->fastKeyBlock = Net::ByteArray(reply.fastKey.data(), static_cast<int>(reply.fastKey.size()));
  Net::CCryptoAes::ExpandFrom(key->aesKey, reply.aesKey.data(),
                              static_cast<int32_t>(reply.aesKey.size()), 16);
  Net::CCryptoFast::ExpandFrom(key->fastKey, reply.fastKey.data(),
                               static_cast<int32_t>(reply.fastKey.size()));
  m_core.keys[Net::HostID_Server] = key;
  m_core.Settings().enableEncryptedMessaging = true;
  m_core.AttachProxy(&account);
  m_core.AttachProxy(&game);
}

EngineClient::~EngineClient() {
  m_core.DetachProxy(&account);
  m_core.DetachProxy(&game);
}

void EngineClient::Flush() {
  // Sends each call once, in its wrapped form if it has one.
  for (const test_support::FakeCoreOwner::BroadcastCall& call : m_core.TakeBroadcasts()) {
    m_socket.Send(call.hasWrapped ? call.wrapped : call.message);
  }
}

bool EngineClient::Dispatch(Net::IRmiStub& stub) {
  const test_support::Bytes message = m_socket.Receive();
  // A message refused here is already consumed. An accepted one loses its first byte: 10 bytes
  // pass 9 to the stub.
  if (message.size() < 3 || message[0] != 1) return false;
  Net::CReceivedMessage received;
  received.message.UseInternalBuffer();
  received.message.Write_NoTestSplitter(message.data() + 1, static_cast<int>(message.size()) - 1);
  received.remoteHostId = Net::HostID_Server;
  return stub.ProcessReceivedMessage(received, nullptr);
}
