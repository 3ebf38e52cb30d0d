/*
 * Speaks the client's side of the TCP protocol by hand over a blocking loopback socket, and builds
 * the session key reply that answers a server's startup message. Send frames one message; Receive
 * gathers stream bytes until a whole frame can be cut out, and queues any extra frames for later
 * calls. Failures while connecting, sending or building a reply throw, whereas Receive reports
 * trouble as an empty result.
 */
#include "support/HandClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "net/client/HandshakeWire.h"
#include "net/Message.h"
#include "net/core/ReceivedMessage.h"
#include "net/core/SendFragRefs.h"
#include "net/core/TcpLayer.h"
#include "net/runtime/ByteArray.h"
#include "net/runtime/CryptoAes.h"
#include "net/runtime/CryptoRsa.h"
#include "net/runtime/NetConfig.h"

namespace test_support {
namespace {

constexpr int kWaitMs = 10000;

Net::ByteArray ToByteArray(const Bytes& bytes) {
  return Net::ByteArray(bytes.data(), static_cast<int>(bytes.size()));
}
Bytes ToBytes(const Net::ByteArray& array) {
  return Bytes(array.GetData(), array.GetData() + array.GetCount());
}

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

}  // namespace

HandClient::HandClient(uint16_t port) {
  m_fd = socket(AF_INET, SOCK_STREAM, 0);
  Require(m_fd >= 0, "socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // The destructor does not run when a constructor throws, so the descriptor is closed by hand.
    close(m_fd);
    throw std::runtime_error("connect");
  }
  socklen_t length = sizeof address;
  // Overwrites the server's address with the socket's own, which holds the port the system picked
  // during connect.
  getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
  localPort = ntohs(address.sin_port);
}

HandClient::~HandClient() { close(m_fd); }

// The framed pieces point into the caller's message and the local header, so both must live until
// the loop ends. Each piece has to leave in one send call; a partial send throws.
void HandClient::Send(const Bytes& message) {
  Net::CSendFragRefs body;
  body.Add(message.data(), static_cast<int>(message.size()));
  Net::CSmallStackAllocMessage header;
  Net::CSendFragRefs framed;
  Net::CTcpLayer_Common::AddSplitterButShareBuffer(body, framed, header, false);
  for (const Net::CSendFragRefs::CFrag& piece : framed) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the test program.
    Require(send(m_fd, piece.data, piece.length, MSG_NOSIGNAL) == piece.length, "send");
  }
}

// Returns the oldest queued message without touching the socket when there is one. A timeout, a
// closed connection or a malformed frame gives empty bytes. The wait restarts with each read, so a
// message arriving in pieces can take longer than kWaitMs in total.
Bytes HandClient::Receive() {
  while (m_messages.empty()) {
    pollfd polled{m_fd, POLLIN, 0};
    if (poll(&polled, 1, kWaitMs) != 1) return {};
    uint8_t buffer[65536];
    const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    m_input.insert(m_input.end(), buffer, buffer + n);
    Net::CReceivedMessageList frames;
    Net::CTcpLayerMessageExtractor extractor;
    extractor.receivedData = m_input.data();
    extractor.receivedLength = static_cast<int>(m_input.size());
    extractor.outputMessages = &frames;
    extractor.messageMaxLength = 1 << 20;
    Net::ErrorType error;
    if (extractor.Extract(error, false) < 0) return {};
    // Drops the extracted frames only; the start of an unfinished frame stays and is completed by
    // the next read.
    m_input.erase(m_input.begin(), m_input.begin() + extractor.consumedLength);
    for (Net::CReceivedMessage& frame : frames) {
      m_messages.emplace_back(frame.message.GetData(),
                              frame.message.GetData() + frame.message.GetLength());
    }
  }
  Bytes next = std::move(m_messages.front());
  m_messages.pop_front();
  return next;
}

// Reads the public key blob and the echo number from the startup message, then writes the reply
// fields in wire order. With keys false the three key fields are left out and the reply's key
// members stay empty. The plain keys are returned beside the message so that the caller can use
// the same session.
SessionKeyReply BuildSessionKeyReply(const Bytes& startup, int aesBits, int fastBits, bool keys,
                                     int32_t constant, const Net::Guid& protocol,
                                     int32_t echoDelta) {
  Net::CMessage in;
  in.UseInternalBuffer();
  in.Write_NoTestSplitter(startup.data(), static_cast<int>(startup.size()));
  in.SetReadOffset(1 + 1 + Net::kStartupSettingsFixedLength);
  int64_t blobLength = 0;
  // The length comes from the message, so it is checked against the remaining bytes before it
  // sizes a buffer.
  Require(in.ReadScalar(blobLength) && blobLength >= 0 && blobLength <= in.GetRemainingLength(),
          "startup environment");
  Bytes blob(static_cast<size_t>(blobLength));
  int32_t echo = 0;
  Require(in.Read_NoTestSplitter(blob.data(), static_cast<int>(blobLength)) && in.Read(echo),
          "startup environment");

  SessionKeyReply reply;
  Net::CMessage out;
  out.UseInternalBuffer();
  out.Write_POD(static_cast<uint8_t>(Net::ClientMessageType::SessionKeyReply));
  out.Write_POD(constant);
  out.Write_POD(false);
  const auto writeBytes = [&](const Bytes& bytes) {
    out.WriteScalar(static_cast<int64_t>(bytes.size()));
    out.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
  };
  if (keys) {
    Net::ByteArray aesBlock, fastBlock, credential, wrapped, encrypted, wrappedCredential;
    Net::CCryptoAesKey aes;
    // The order matters: the AES block must exist and be expanded before it can encrypt the fast
    // block, and the chain stops at the first failure.
    Require(
        Net::CCryptoRsa::CreateRandomBlock(aesBlock, aesBits) &&
            Net::CCryptoRsa::CreateRandomBlock(fastBlock, fastBits) &&
            Net::CCryptoRsa::CreateRandomBlock(credential, aesBits) &&
            Net::CCryptoAes::ExpandFrom(aes, aesBlock.GetData(), aesBlock.GetCount(), 16) &&
            Net::CCryptoRsa::EncryptSessionKeyByPublicKey(wrapped, aesBlock, ToByteArray(blob)) &&
            Net::CCryptoAes::EncryptByteArray(aes, fastBlock, encrypted) &&
            Net::CCryptoRsa::EncryptSessionKeyByPublicKey(wrappedCredential, credential,
                                                          ToByteArray(blob)),
        "session keys");
    reply.aesKey = ToBytes(aesBlock);
    reply.fastKey = ToBytes(fastBlock);
    reply.credential = ToBytes(credential);
    writeBytes(ToBytes(wrapped));
    writeBytes(ToBytes(encrypted));
    writeBytes(ToBytes(wrappedCredential));
  }
  // A delta of 0 returns the number unchanged; an echo of 41 with a delta of 1 sends 42, a
  // mismatch on purpose.
  out.Write_POD(echo + echoDelta);
  // Goes out as the length 3 followed by the three bytes.
  writeBytes({7, 8, 9});
  out.Write_NoTestSplitter(protocol.Data(), Net::Guid::Length);
  out.Write_POD(Net::CNetConfig::InternalNetVersion);
  reply.message.assign(out.GetData(), out.GetData() + out.GetLength());
  return reply;
}

}  // namespace test_support
