/*
 * Keeps one process-wide list of shown boxes behind a mutex and hands out copies of it, so no
 * caller holds a reference into the shared data.
 */
#include "system/MessageBox.h"

#include <mutex>

#include "system/PlatformLog.h"

namespace engine {
namespace {

std::mutex& boxMutex() {
  static std::mutex m;
  return m;
}

std::vector<MessageBoxRecord>& boxes() {
  static std::vector<MessageBoxRecord> shown;
  return shown;
}

}  // namespace

void messageBox(const std::string& text, const std::string& title) {
  {
    // The lock ends with this block, before the log call takes the log's own mutex.
    std::lock_guard<std::mutex> lock(boxMutex());
    boxes().push_back({text, title});
  }
  platformLog(LogPriority::Warn, "MessageBox", title + ": " + text);
}

std::vector<MessageBoxRecord> shownMessageBoxes() {
  std::lock_guard<std::mutex> lock(boxMutex());
  return boxes();
}

void clearMessageBoxes() {
  std::lock_guard<std::mutex> lock(boxMutex());
  boxes().clear();
}

}  // namespace engine
