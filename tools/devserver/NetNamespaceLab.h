#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// A small network of Linux network namespaces for tests of the engine's NAT traversal (root
// only): a "public" namespace that routes between the outside links of its NATs and holds the
// server's address, per NAT a namespace that masquerades its inside links with nftables, and per
// client an inside namespace behind one NAT. Addresses are private (10.24.x public, 192.168.x
// inside); the namespace names carry the process id, so that two runs at once do not collide.
// Every command runs by fork and exec with a fixed argument vector; everything made is torn
// down by the destructor, also after a failed step, and a stale namespace of the same name (a
// killed run) is removed before it is made again. One lab per process at a time: a second one
// would take the first one's namespaces over.
namespace devserver {

enum class NatMapping {
  EndpointIndependent,  // masquerade: the inside source port kept for every destination
  Symmetric,            // masquerade random: a new outside port for every destination
};

class NetNamespaceLab {
 public:
  static constexpr const char* kServerAddress = "10.24.0.1";

  // The public namespace. Error() says why it could not be made.
  NetNamespaceLab();
  ~NetNamespaceLab();
  NetNamespaceLab(const NetNamespaceLab&) = delete;
  NetNamespaceLab& operator=(const NetNamespaceLab&) = delete;

  // Empty while the lab stands; otherwise the first failure (not root, a tool missing, the
  // command that failed with its output). Nothing more is made after one.
  const std::string& Error() const { return m_error; }

  // A NAT behind the public namespace; its index, or -1 on failure.
  int AddNat(NatMapping mapping);
  // A client namespace behind the NAT; its index, or -1 on failure.
  int AddClient(int nat);

  const std::string& PublicNamespace() const { return m_public; }
  const std::string& ClientNamespace(int client) const { return m_clients.at(client); }
  // The NAT's outside address: where its clients' traffic seems to come from.
  std::string NatAddress(int nat) const;
  // The client's own address inside its NAT.
  std::string ClientAddress(int client) const;

  // Runs work on a thread of its own that entered the namespace (sockets made there live in
  // it, and so do threads started from it), and waits for it. False when it could not enter.
  static bool RunIn(const std::string& ns, const std::function<void()>& work);
  // Starts argv[0] (an absolute path) inside the namespace with the given standard input and
  // output (-1: inherited); the process id, or -1.
  static pid_t Spawn(const std::string& ns, const std::vector<std::string>& argv, int in, int out);

 private:
  // The command inside ns ("" for this process's namespace); false with m_error set.
  bool Run(const std::string& ns, const std::vector<std::string>& argv);
  bool MakeNamespace(const std::string& name);
  // A veth pair from one namespace to another, each end with its address (a.b.c.d/len) and up.
  bool Link(const std::string& ns, const std::string& end, const std::string& address,
            const std::string& peerNs, const std::string& peerEnd, const std::string& peerAddress);
  bool EnableForwarding(const std::string& ns);
  // The NAT's rules: masquerading what leaves by "out", dropping what comes to it unasked.
  bool Masquerade(const std::string& ns, NatMapping mapping);

  std::string m_error;
  std::string m_prefix;
  std::string m_public;
  std::vector<std::string> m_made;  // every namespace made, in order
  std::vector<std::string> m_nats;
  std::vector<int> m_natClients;    // inside links per NAT
  std::vector<std::string> m_clients;
};

}  // namespace devserver
