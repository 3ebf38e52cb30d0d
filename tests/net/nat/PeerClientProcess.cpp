/*
 * Runs the client program in a namespace, with its standard input and output tied to two pipes,
 * and lets a test talk to it in lines. The calling thread writes the commands; a reader thread
 * splits the output into m_lines under m_mutex and signals m_changed, on which Wait and the
 * methods built on it sleep. Lines are appended and stay, so a search sees the whole history. Quit
 * ends the process before it joins the reader, which runs until the output pipe closes.
 */
#include "PeerClientProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "devserver/Monitor.h"
#include "devserver/NetNamespaceLab.h"

namespace Net {
namespace {

bool StartsWith(const std::string& line, const std::string& prefix) {
  return line.rfind(prefix, 0) == 0;
}

}  // namespace

PeerClientProcess::PeerClientProcess(const std::string& ns) {
  // A write to a process that has ended then fails with EPIPE, and the test's wait runs out.
  signal(SIGPIPE, SIG_IGN);
  int input[2], output[2];
  // If either pipe fails, m_pid stays -1 and Started() is false.
  if (pipe2(input, O_CLOEXEC) != 0) return;
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return;
  }
  m_pid = devserver::NetNamespaceLab::Spawn(ns, {NAT_PEER_CLIENT}, input[0], output[1]);
  // The child's ends must be closed here: with output[1] still open on this side, Read would not
  // see the end of the pipe and Quit would hang in join.
  close(input[0]);
  close(output[1]);
  m_input = input[1];
  m_reader = std::thread([this, fd = output[0]] { Read(fd); });
}

PeerClientProcess::~PeerClientProcess() { Quit(); }

// A second call finds m_input and m_pid at -1 and returns false.
bool PeerClientProcess::Quit() {
  if (m_input >= 0) {
    Command("quit");
    close(m_input);
    m_input = -1;
  }
  bool clean = false;
  if (m_pid > 0) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    pid_t ended = 0;
    while ((ended = waitpid(m_pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended == 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    } else {
      clean = ended == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    m_pid = -1;
  }
  if (m_reader.joinable()) m_reader.join();  // the pipe ends with the process
  return clean;
}

void PeerClientProcess::Command(const std::string& line) {
  const std::string text = line + "\n";
  // write may take only part of the text, so the rest is sent in further turns.
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(m_input, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void PeerClientProcess::Read(int fd) {
  std::string pending;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    // Locked only after read returns, so that a silent client does not block Lines or Wait.
    std::lock_guard<std::mutex> hold(m_mutex);
    // A tail without its newline stays in pending: "echo 3 4\nec" gives one line and keeps "ec".
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      m_lines.push_back(pending.substr(0, end));
    }
    m_changed.notify_all();
  }
  close(fd);
}

std::vector<std::string> PeerClientProcess::Lines() {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_lines;
}

bool PeerClientProcess::Wait(const std::function<bool(const std::vector<std::string>&)>& done) {
  std::unique_lock<std::mutex> hold(m_mutex);
  // done runs with m_mutex held, so it must not call Lines or Count, which lock it again.
  return m_changed.wait_for(hold, devserver::kGenerousWait, [&] { return done(m_lines); });
}

std::string PeerClientProcess::WaitLine(const std::string& prefix) {
  std::string found;
  Wait([&](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      if (StartsWith(line, prefix)) {
        found = line;
        return true;
      }
    }
    return false;
  });
  return found;
}

int PeerClientProcess::Count(const std::string& prefix) {
  int count = 0;
  for (const std::string& line : Lines()) count += StartsWith(line, prefix);
  return count;
}

std::string PeerClientProcess::Info(int peer) {
  const std::string prefix = "info " + std::to_string(peer) + " ";
  // Old answers stay in m_lines: with two of them before is 2, and only a third is accepted. The
  // space that ends prefix keeps peer 1 from matching peer 12.
  const int before = Count(prefix);
  Command("info " + std::to_string(peer));
  std::string found;
  Wait([&](const std::vector<std::string>& lines) {
    int seen = 0;
    for (const std::string& line : lines) {
      if (StartsWith(line, prefix) && ++seen > before) found = line.substr(prefix.size());
    }
    return !found.empty();
  });
  return found;
}

}  // namespace Net
