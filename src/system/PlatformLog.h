#pragma once

#include <cstdarg>
#include <string>
#include <vector>

// Stand-in for the platform log (Android's logcat). Lines go to standard error unless a
// LogCapture is alive, in which case they are kept for inspection instead.
namespace engine {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

struct LogLine {
  LogPriority priority;
  std::string tag;
  std::string text;
};

// Writes one line; safe from any thread.
void platformLog(LogPriority priority, const char* tag, const std::string& text);

// printf-style form of platformLog.
void platformLogf(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// va_list form of platformLogf, for wrappers with their own format arguments.
void platformLogv(LogPriority priority, const char* tag, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

// While alive, every platform log line is captured here rather than written out.
// Captures do not nest: the newest one receives the lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  std::vector<std::string> textsWithTag(const std::string& tag) const;
  void clear();
};

}  // namespace engine
