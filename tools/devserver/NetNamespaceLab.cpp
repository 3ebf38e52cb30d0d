/*
 * Builds a small network of Linux network namespaces by running ip and nft as child processes: a
 * public namespace with the server's address, NAT routers linked to it, and clients linked to the
 * routers. The constructor makes the public part, AddNat and then AddClient extend it, and RunIn
 * and Spawn put a thread or a program inside one of the namespaces. The first failed set-up step
 * leaves its text in m_error, after which Run, AddNat and AddClient refuse to work. The destructor
 * deletes what was made.
 */
#include "devserver/NetNamespaceLab.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

namespace devserver {
namespace {

// The index plus one becomes the third octet of an address, so both limits must stay below 255.
constexpr int kMaxNats = 200;
constexpr int kMaxClients = 200;
constexpr const char* kNetnsDir = "/run/netns/";

// The first of the usual places that holds the tool, or "".
std::string FindTool(const char* name) {
  // The result is an absolute path because Launch refuses any other and execv does not search
  // PATH.
  for (const char* dir : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
    const std::string path = std::string(dir) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

const std::string& IpTool() {
  static const std::string path = FindTool("ip");
  return path;
}

const std::string& NftTool() {
  static const std::string path = FindTool("nft");
  return path;
}

// Only names this lab makes: no path can be formed from one.
bool ValidName(const std::string& ns) {
  if (ns.empty() || ns.size() > 64) return false;
  for (const char c : ns) {
    // The cast matters: isalnum is undefined for a negative char.
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
  }
  return true;
}

int OpenNamespace(const std::string& ns) {
  if (!ValidName(ns)) return -1;
  return open((kNetnsDir + ns).c_str(), O_RDONLY | O_CLOEXEC);
}

bool NamespaceExists(const std::string& ns) {
  struct stat info {};
  return ValidName(ns) && stat((kNetnsDir + ns).c_str(), &info) == 0;
}

std::string Joined(const std::vector<std::string>& argv) {
  std::string text;
  for (const std::string& arg : argv) text += (text.empty() ? "" : " ") + arg;
  return text;
}

// Starts argv in the namespace, or in the caller's own when ns is empty. A descriptor of -1 leaves
// that stream inherited. Returns the process id, which the caller must reap, or -1 when nothing
// was started.
pid_t Launch(const std::string& ns, const std::vector<std::string>& argv, int in, int out,
             int err) {
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/') return -1;
  int nsFd = -1;
  if (!ns.empty() && (nsFd = OpenNamespace(ns)) < 0) return -1;
  // Everything the child needs is made before the fork: after it only system calls.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // Another thread may hold the allocator's lock at the fork, and in the child nobody would ever
  // release it. Failures there can only show as exit status 126 (namespace) or 127 (program).
  const pid_t pid = fork();
  if (pid == 0) {
    if (nsFd >= 0 && setns(nsFd, CLONE_NEWNET) != 0) _exit(126);
    if (in >= 0) dup2(in, STDIN_FILENO);
    // The copy made by dup2 does not carry close-on-exec, so Run's pipe reaches the program as its
    // output.
    if (out >= 0) dup2(out, STDOUT_FILENO);
    if (err >= 0) dup2(err, STDERR_FILENO);
    execv(args[0], args.data());
    _exit(127);
  }
  if (nsFd >= 0) close(nsFd);
  return pid;
}

// The exit status of the child (-1 for none).
int Reap(pid_t pid) {
  int status = -1;
  // Without this check waitpid(-1) would wait for any child of the process.
  if (pid > 0) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return status;
}

// Removes the namespace, quietly: it may be gone already (a later lab of this process id
// took it over).
void Delete(const std::string& ns) {
  const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Started directly and not through Run, which does nothing once m_error is set; clearing up has
  // to work after a failure too.
  const pid_t pid = Launch("", {IpTool(), "netns", "delete", ns}, -1, quiet, quiet);
  if (quiet >= 0) close(quiet);
  Reap(pid);
}

// Counts the third octet from 1: prefix "10.24.", index 0 and host 2 give 10.24.1.2.
std::string Address(const char* prefix, int index, int host) {
  return prefix + std::to_string(index + 1) + "." + std::to_string(host);
}

}  // namespace

NetNamespaceLab::NetNamespaceLab() : m_prefix("nl" + std::to_string(getpid())) {
  if (geteuid() != 0) {
    m_error = "not root";
  } else if (IpTool().empty()) {
    m_error = "no ip (iproute2)";
  } else if (NftTool().empty()) {
    m_error = "no nft (nftables)";
  } else if (MakeNamespace(m_prefix + "-pub")) {
    m_public = m_prefix + "-pub";
    // On the loopback device the address belongs to no single NAT's link, so it can be reached
    // over all of them.
    if (!Run("", {IpTool(), "-n", m_public, "addr", "add", std::string(kServerAddress) + "/32",
                  "dev", "lo"})) {
      return;
    }
    // Where nftables cannot masquerade (no kernel support), the lab is unavailable as a whole.
    if (EnableForwarding(m_public) && Masquerade(m_public, NatMapping::Symmetric)) {
      // The rules were only a trial. The public side must not translate, or the server would not
      // see the NATs' own addresses; forwarding stays on so that NATs can reach each other.
      Run(m_public, {NftTool(), "flush", "ruleset"});
    }
  }
}

NetNamespaceLab::~NetNamespaceLab() {
  // Newest first, so clients go before their NATs and the public namespace last. Spawned programs
  // are not stopped here, and one still running keeps its namespace alive without the name.
  for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) Delete(*it);
}

int NetNamespaceLab::AddNat(NatMapping mapping) {
  const int index = static_cast<int>(m_nats.size());
  if (!m_error.empty() || index >= kMaxNats) return -1;
  const std::string name = m_prefix + "-nat" + std::to_string(index);
  std::string publicEnd = "n";  // built in two steps: gcc 12 warns falsely on "n" + string
  publicEnd += std::to_string(index);
  if (!MakeNamespace(name) ||
      !Link(name, "out", NatAddress(index) + "/24", m_public, publicEnd,
            Address("10.24.", index, 1) + "/24") ||
      !Run("", {IpTool(), "-n", name, "route", "add", "default", "via",
                Address("10.24.", index, 1)}) ||
      !EnableForwarding(name) || !Masquerade(name, mapping)) {
    return -1;
  }
  m_nats.push_back(name);
  m_natClients.push_back(0);
  return index;
}

int NetNamespaceLab::AddClient(int nat) {
  const int index = static_cast<int>(m_clients.size());
  if (!m_error.empty() || index >= kMaxClients || nat < 0 ||
      nat >= static_cast<int>(m_nats.size())) {
    return -1;
  }
  const std::string name = m_prefix + "-c" + std::to_string(index);
  const std::string inside = "in" + std::to_string(m_natClients[nat]);
  if (!MakeNamespace(name) ||
      !Link(name, "eth0", ClientAddress(index) + "/24", m_nats[nat], inside,
            Address("192.168.", index, 1) + "/24") ||
      !Run("", {IpTool(), "-n", name, "route", "add", "default", "via",
                Address("192.168.", index, 1)})) {
    return -1;
  }
  ++m_natClients[nat];
  m_clients.push_back(name);
  return index;
}

std::string NetNamespaceLab::NatAddress(int nat) const { return Address("10.24.", nat, 2); }

std::string NetNamespaceLab::ClientAddress(int client) const {
  return Address("192.168.", client, 2);
}

bool NetNamespaceLab::RunIn(const std::string& ns, const std::function<void()>& work) {
  bool entered = false;
  // setns moves only the calling thread, so a thread of its own spares the caller from having to
  // switch back. Sockets that work opens stay in the namespace after the thread ends. False means
  // work did not run; an exception leaving it would end the process.
  std::thread thread([&] {
    const int fd = OpenNamespace(ns);
    if (fd < 0) return;
    entered = setns(fd, CLONE_NEWNET) == 0;
    close(fd);
    if (entered) work();
  });
  thread.join();
  return entered;
}

pid_t NetNamespaceLab::Spawn(const std::string& ns, const std::vector<std::string>& argv, int in,
                             int out) {
  // Also turns away an empty name, with which Launch would use the caller's namespace.
  if (!ValidName(ns)) return -1;
  return Launch(ns, argv, in, out, -1);
}

bool NetNamespaceLab::Run(const std::string& ns, const std::vector<std::string>& argv) {
  if (!m_error.empty()) return false;
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) {
    m_error = "pipe: " + std::string(std::strerror(errno));
    return false;
  }
  const pid_t pid = Launch(ns, argv, -1, output[1], output[1]);
  // While this end is open here, the read below would never see the end of the output. The pipe is
  // emptied before the child is reaped, because a child blocked on a full pipe would never exit.
  close(output[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(output[0]);
  const int status = Reap(pid);
  if (pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  m_error = '"';  // built in steps: gcc 12 warns falsely on literal + string chains
  m_error += Joined(argv);
  m_error += '"';
  if (!ns.empty()) m_error += " in " + ns;
  m_error += " failed";
  if (!text.empty()) m_error += ": " + text;
  while (!m_error.empty() && m_error.back() == '\n') m_error.pop_back();
  return false;
}

bool NetNamespaceLab::MakeNamespace(const std::string& name) {
  if (NamespaceExists(name)) Delete(name);  // left by a killed run whose process id this one got
  if (!Run("", {IpTool(), "netns", "add", name})) return false;
  // Noted before the next step, so the destructor removes the namespace even if that one fails.
  m_made.push_back(name);
  return Run("", {IpTool(), "-n", name, "link", "set", "lo", "up"});
}

bool NetNamespaceLab::Link(const std::string& ns, const std::string& end,
                           const std::string& address, const std::string& peerNs,
                           const std::string& peerEnd, const std::string& peerAddress) {
  // Creates the peer directly in its namespace, so neither name has to be free in the caller's. A
  // veth pair carries traffic only when both ends are up.
  return Run("", {IpTool(), "-n", ns, "link", "add", end, "type", "veth", "peer", "name", peerEnd,
                  "netns", peerNs}) &&
         Run("", {IpTool(), "-n", ns, "addr", "add", address, "dev", end}) &&
         Run("", {IpTool(), "-n", peerNs, "addr", "add", peerAddress, "dev", peerEnd}) &&
         Run("", {IpTool(), "-n", ns, "link", "set", end, "up"}) &&
         Run("", {IpTool(), "-n", peerNs, "link", "set", peerEnd, "up"});
}

bool NetNamespaceLab::Masquerade(const std::string& ns, NatMapping mapping) {
  std::vector<std::string> rule = {NftTool(), "add", "rule", "ip", "nat", "post",
                                   "oifname", "out", "masquerade"};
  // Plain masquerading keeps the source port where it can, so one inside port looks the same to
  // different destinations; "random" picks a port for each connection.
  if (mapping == NatMapping::Symmetric) rule.push_back("random");
  // A router's firewall: what comes unasked to the NAT itself is dropped before its connection
  // is tracked. Tracked, it would hold the outside port, and the inside client's own mapping to
  // that sender would then get another port: a punch from both sides could never meet.
  return Run(ns, {NftTool(), "add", "table", "ip", "nat"}) &&
         Run(ns, {NftTool(), "add", "chain", "ip", "nat", "post", "{", "type", "nat", "hook",
                  "postrouting", "priority", "100", ";", "}"}) &&
         Run(ns, rule) && Run(ns, {NftTool(), "add", "table", "ip", "filter"}) &&
         Run(ns, {NftTool(), "add", "chain", "ip", "filter", "input", "{", "type", "filter",
                  "hook", "input", "priority", "0", ";", "}"}) &&
         Run(ns, {NftTool(), "add", "rule", "ip", "filter", "input", "iifname", "out", "ct",
                  "state", "new", "drop"});
}

bool NetNamespaceLab::EnableForwarding(const std::string& ns) {
  bool written = false;
  // The setting belongs to each network namespace, so the file has to be opened from inside this
  // one.
  const bool entered = RunIn(ns, [&] {
    // The file shows the settings of the namespace its opener is in.
    const int fd = open("/proc/sys/net/ipv4/ip_forward", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    written = write(fd, "1\n", 2) == 2;
    close(fd);
  });
  if (entered && written) return true;
  m_error = "ip_forward in " + ns + " could not be set";
  return false;
}

}  // namespace devserver
