/*
 * Sends log lines either to standard error or to a list in memory, as one shared flag decides. The
 * printf-style functions end in platformLog, which makes that choice, and LogCapture objects hold
 * no lines themselves: they switch, read and empty the shared state under its mutex.
 */
#include "system/PlatformLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  bool capturing = false;
  std::vector<LogLine> captured;
};

LogState& state() {
  static LogState s;
  return s;
}

}  // namespace

void platformLog(LogPriority priority, const char* tag, const std::string& text) {
  LogState& s = state();
  // Held over both the test and the write, so a capture cannot start or end between them.
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.capturing) {
    s.captured.push_back({priority, tag ? tag : "", text});
    return;
  }
  std::fprintf(stderr, "%d/%s: %s%s", static_cast<int>(priority), tag ? tag : "", text.c_str(),
               (!text.empty() && text.back() == '\n') ? "" : "\n");
}

void platformLogf(LogPriority priority, const char* tag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  platformLogv(priority, tag, format, args);
  va_end(args);
}

void platformLogv(LogPriority priority, const char* tag, const char* format, va_list args) {
  va_list copy;
  // Measuring uses up a va_list, so it runs on a copy and leaves args for the second pass.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  // An empty result or a format error (negative length) leaves the text empty, and that empty line
  // is still logged.
  if (length > 0) {
    text.resize(static_cast<size_t>(length));
    // The limit counts the terminator: "abc" measures 3 and is written with a limit of 4.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
  }
  platformLog(priority, tag, text);
}

LogCapture::LogCapture() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.capturing = true;
  s.captured.clear();
}

LogCapture::~LogCapture() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.capturing = false;
  s.captured.clear();
}

std::vector<LogLine> LogCapture::lines() const {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.captured;
}

std::vector<std::string> LogCapture::textsWithTag(const std::string& tag) const {
  std::vector<std::string> texts;
  for (const LogLine& line : lines()) {
    if (line.tag == tag) texts.push_back(line.text);
  }
  return texts;
}

void LogCapture::clear() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.captured.clear();
}

}  // namespace engine
