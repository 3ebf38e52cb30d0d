/*
 * Sends real UDP datagrams from a client namespace through a NAT to sockets in the public
 * namespace, and compares the source address and port that each receiver sees with what the sender
 * bound. The sockets are opened inside RunIn, because a socket stays in the namespace where it was
 * made, and are then used from the test's own thread. The second test builds one lab while another
 * still stands, then looks for the inner lab's namespaces once it is gone. A lab that reports an
 * error at the start skips the test.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "devserver/NetNamespaceLab.h"

// The lab itself, checked with plain sockets: the NATs map ports as they are meant to, and
// nothing it made outlives it.
namespace Net {
namespace {

using devserver::NatMapping;
using devserver::NetNamespaceLab;

// Named network namespaces show up as files under /run/netns, so a successful stat means that the
// name is still there.
bool Exists(const std::string& ns) {
  struct stat info {};
  return stat(("/run/netns/" + ns).c_str(), &info) == 0;
}

// A UDP socket bound to host:0 (made in the calling thread's namespace); its port through port.
int BoundSocket(const char* host, uint16_t& port) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  inet_pton(AF_INET, host, &address.sin_addr);
  // The ten-second receive limit turns a lost datagram into a failed recvfrom instead of a test
  // that hangs.
  timeval wait{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  socklen_t length = sizeof address;
  // Port 0 lets the kernel choose, and getsockname then writes the chosen port back into address.
  // On failure port is left unset and -1 is returned.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

TEST(NetNamespaceLabTest, TheNatKeepsTheSourcePortOrMapsEachDestinationToANewOne) {
  const struct {
    NatMapping mapping;
    bool portKept;
  } cases[] = {{NatMapping::EndpointIndependent, true}, {NatMapping::Symmetric, false}};
  for (const auto& c : cases) {
    NetNamespaceLab lab;
    if (!lab.Error().empty()) GTEST_SKIP() << "no network namespaces here: " << lab.Error();
    ASSERT_EQ(lab.AddNat(c.mapping), 0) << lab.Error();
    ASSERT_EQ(lab.AddClient(0), 0) << lab.Error();
    constexpr int kDestinations = 3;
    int receivers[kDestinations];
    uint16_t ports[kDestinations];
    // The receivers share one address and differ only in port, so the NAT sees three destinations
    // for a single inside port.
    ASSERT_TRUE(NetNamespaceLab::RunIn(lab.PublicNamespace(), [&] {
      for (int i = 0; i < kDestinations; ++i) {
        receivers[i] = BoundSocket(NetNamespaceLab::kServerAddress, ports[i]);
      }
    }));
    int sender = -1;
    uint16_t insidePort = 0;
    ASSERT_TRUE(NetNamespaceLab::RunIn(lab.ClientNamespace(0), [&] {
      sender = BoundSocket("0.0.0.0", insidePort);
    }));
    std::set<uint16_t> outsidePorts;
    for (int i = 0; i < kDestinations; ++i) {
      ASSERT_GE(receivers[i], 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(ports[i]);
      inet_pton(AF_INET, NetNamespaceLab::kServerAddress, &to.sin_addr);
      // The receiver is already bound, so a datagram that arrives before recvfrom is called waits
      // in its buffer.
      ASSERT_EQ(sendto(sender, "x", 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 1);
      sockaddr_in from{};
      socklen_t length = sizeof from;
      char byte = 0;
      ASSERT_EQ(recvfrom(receivers[i], &byte, 1, 0, reinterpret_cast<sockaddr*>(&from), &length),
                1);
      char host[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
      EXPECT_EQ(host, lab.NatAddress(0));
      outsidePorts.insert(ntohs(from.sin_port));
      close(receivers[i]);
    }
    close(sender);
    if (c.portKept) {
      // The set merges equal ports: a kept port must leave exactly one element, the sender's own.
      EXPECT_EQ(outsidePorts, std::set<uint16_t>{insidePort});
    } else {
      EXPECT_GE(outsidePorts.size(), 2u);  // three random ports, equal by a 1e-9 chance
    }
  }
}

TEST(NetNamespaceLabTest, ALeftOverNamespaceIsMadeAfreshAndNothingOutlivesTheLab) {
  // A lab of this process id still standing plays the part of a killed run's leftovers.
  auto leftOver = std::make_unique<NetNamespaceLab>();
  if (!leftOver->Error().empty()) GTEST_SKIP() << "no network namespaces here: " << leftOver->Error();
  ASSERT_EQ(leftOver->AddNat(NatMapping::EndpointIndependent), 0) << leftOver->Error();
  std::vector<std::string> made;
  {
    NetNamespaceLab lab;
    ASSERT_EQ(lab.Error(), "");
    ASSERT_EQ(lab.AddNat(NatMapping::Symmetric), 0) << lab.Error();
    ASSERT_EQ(lab.AddClient(0), 0) << lab.Error();
    EXPECT_EQ(lab.AddClient(1), -1);  // no such NAT
    // The names are copied out because the lab is destroyed before the last loop asks for them.
    made = {lab.PublicNamespace(), lab.ClientNamespace(0)};
    for (const std::string& ns : made) EXPECT_TRUE(Exists(ns)) << ns;
  }
  for (const std::string& ns : made) EXPECT_FALSE(Exists(ns)) << ns;
}

}  // namespace
}  // namespace Net
