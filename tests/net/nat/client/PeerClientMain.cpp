// One engine client in a process of its own, for the NAT tests: the test starts it inside a
// client namespace and drives it over a pipe. Commands, one a line on standard input:
//   connect <server ip> <port>
//   send <peer or group> <first number> <count> <r|u>   numbered 64-byte messages
//   info <peer>                                         one "info" line
//   quit                                                (or the end of the input)
// Every event and every message received is one line on standard output. The client's
// sockets, its networker thread's included, are all made in the namespace this process is in.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "net/client/NetClientImpl.h"
#include "net/nat/client/PeerEcho.h"
#include "net/runtime/NetConfig.h"

namespace {

using namespace Net;

void Say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string Reason(ErrorType reason) { return std::to_string(static_cast<int>(reason)); }

class Sink : public INetClientEvent {
 public:
  explicit Sink(CNetClientImpl& client) : m_client(client) {}
  void OnError(ErrorInfo* e) override { Say("OnError " + Reason(e->errorType) + " " + e->comment); }
  void OnWarning(ErrorInfo* e) override {
    Say("OnWarning " + Reason(e->errorType) + " " + e->comment);
  }
  void OnInformation(ErrorInfo*) override {}
  void OnException(const Exception& e) override { Say(std::string("OnException ") + e.what()); }
  void OnNoRmiProcessed(RmiID id) override { Say("OnNoRmiProcessed " + std::to_string(id)); }
  void OnJoinServerComplete(ErrorInfo* e, const ByteArray&) override {
    Say("OnJoinServerComplete " + Reason(e->errorType));
    if (e->errorType == ErrorType::Ok) {
      Say("host " + std::to_string(m_client.GetLocalHostID()) + " " +
          m_client.GetPublicAddress().IPToString());
    }
  }
  void OnLeaveServer(ErrorInfo* e) override { Say("OnLeaveServer " + Reason(e->errorType)); }
  void OnP2PMemberJoin(HostID member, HostID group, int, const ByteArray&) override {
    Say("OnP2PMemberJoin " + std::to_string(member) + " " + std::to_string(group));
  }
  void OnP2PMemberLeave(HostID member, HostID group, int) override {
    Say("OnP2PMemberLeave " + std::to_string(member) + " " + std::to_string(group));
  }
  void OnChangeP2PRelayState(HostID remote, ErrorType reason) override {
    Say("OnChangeP2PRelayState " + std::to_string(remote) + " " + Reason(reason));
  }
  void OnChangeServerUdpState(ErrorType reason) override {
    Say("OnChangeServerUdpState " + Reason(reason));
  }
  void OnSynchronizeServerTime() override {}

 private:
  CNetClientImpl& m_client;
};

class EchoStub : public PeerEcho::Stub {
 public:
  bool Echo(HostID sender, RmiContext&, const ByteArray& data) override {
    int32_t number = -1;
    if (data.GetCount() >= 4) std::memcpy(&number, data.GetData(), 4);
    Say("echo " + std::to_string(sender) + " " + std::to_string(number));
    return true;
  }
};

// "info <peer> <known> relayed <0|1> socket <0|1> trial <0|1> send <address> receive <address>"
std::string Info(CNetClientImpl& client, HostID peer) {
  std::ostringstream line;
  CNetPeerInfo info;
  const bool known = client.GetPeerInfo(peer, info);
  line << "info " << peer << " " << known << " relayed " << info.relayedP2P;
  {
    CriticalSectionLock lock(client.GetCriticalSection(), true);
    const RefCount<CRemotePeer_C> p = client.GetPeerByHostID_NOLOCK(peer);
    line << " socket " << (p && p->udpSocket) << " trial " << (p && p->trial);
  }
  CDirectP2PInfo direct;
  client.GetDirectP2PInfo(peer, direct);
  line << " send " << direct.sendToAddr.IPToString() << " receive "
       << direct.receiveFromAddr.IPToString();
  return line.str();
}

void Send(PeerEcho::Proxy& proxy, HostID to, int32_t first, int32_t count, bool reliable) {
  for (int32_t number = first; number < first + count; ++number) {
    uint8_t bytes[64] = {};
    std::memcpy(bytes, &number, 4);
    if (!proxy.Echo(to, reliable ? RmiContext::ReliableSend : RmiContext::UnreliableSend,
                    ByteArray(bytes, sizeof bytes))) {
      Say("unsent " + std::to_string(number));
    }
  }
}

// False on quit.
bool Execute(CNetClientImpl& client, PeerEcho::Proxy& proxy, const std::string& line) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  if (command == "connect") {
    CNetConnectionParam param;
    int port = 0;
    in >> param.serverIP >> port;
    param.serverPort = static_cast<uint16_t>(port);
    // The NAT64 probe behind an IPv4 literal resolves these names: literals keep it off the
    // network (the namespaces have no name server) and find no NAT64 prefix.
    param.publicDomainName1 = "127.0.0.1";
    param.publicDomainName2 = "127.0.0.1";
    if (!client.Connect(param)) Say("connect refused");
  } else if (command == "send") {
    HostID to = HostID_None;
    int32_t first = 0, count = 0;
    std::string kind;
    in >> to >> first >> count >> kind;
    Send(proxy, to, first, count, kind == "r");
  } else if (command == "info") {
    HostID peer = HostID_None;
    in >> peer;
    Say(Info(client, peer));
  } else if (command == "quit") {
    return false;
  }
  return true;
}

}  // namespace

int main() {
  // The test's scale: punch turns of 20 ms, so that a whole trial takes 0.6 s.
  CNetConfig::P2PHolepunchIntervalMs = 20;
  CNetConfig::ServerHolepunchIntervalMs = 20;
  CNetConfig::ServerUdpRepunchIntervalMs = 100;
  auto client = std::make_unique<CNetClientImpl>();
  Sink sink(*client);
  PeerEcho::Proxy proxy;
  EchoStub stub;
  client->SetEventSink(&sink);
  client->AttachProxy(&proxy);
  client->AttachStub(&stub);
  std::string pending;
  for (bool running = true; running;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 1) > 0) {
      char buffer[1024];
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
      if (n > 0) pending.append(buffer, static_cast<size_t>(n));
      for (size_t end; running && (end = pending.find('\n')) != std::string::npos;) {
        running = Execute(*client, proxy, pending.substr(0, end));
        pending.erase(0, end + 1);
      }
    }
    client->FrameMove(1, nullptr);
  }
  client.reset();
  return 0;
}
