#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A client process (client/PeerClientMain.cpp) inside a namespace, driven over a pipe: commands
// go to its standard input, and a thread of this side keeps every line it prints.
namespace Net {

class PeerClientProcess {
 public:
  explicit PeerClientProcess(const std::string& ns);
  // Quit() when not done yet.
  ~PeerClientProcess();
  PeerClientProcess(const PeerClientProcess&) = delete;
  PeerClientProcess& operator=(const PeerClientProcess&) = delete;

  bool Started() const { return m_pid > 0; }
  // Asks it to quit and waits, killing it when it does not end in time; true when it ended by
  // itself with status 0 (the sanitizers' reports, leaks included, make it non-zero).
  bool Quit();
  void Command(const std::string& line);
  std::vector<std::string> Lines();
  // Bounded wait for the lines to satisfy done; false when they did not.
  bool Wait(const std::function<bool(const std::vector<std::string>&)>& done);
  // The first line that starts with prefix (bounded wait), or "".
  std::string WaitLine(const std::string& prefix);
  int Count(const std::string& prefix);
  // "info <peer>" answered: the fields after it, as the client printed them.
  std::string Info(int peer);

 private:
  void Read(int fd);

  pid_t m_pid = -1;
  int m_input = -1;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_lines;
  std::thread m_reader;
};

}  // namespace Net
