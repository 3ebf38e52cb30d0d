#pragma once

#include <cstdint>
#include <map>
#include <string>

// The file logger. This client keeps no log files: every operation does nothing, and the map of
// log file names by kind stays empty. Callers that want a line on the platform log use it.
class CLogSystem {
 public:
  virtual ~CLogSystem() = default;

  static void FileLog(uint8_t kind, const char* format, ...)
      __attribute__((format(printf, 2, 3)));
  static void SetLogFileName(uint8_t kind, const char* name);

  static const std::map<uint8_t, std::string>& LogFileNames() { return m_LogFileNameMap; }

 private:
  inline static std::map<uint8_t, std::string> m_LogFileNameMap;
};
