#pragma once

#include <cstdio>
#include <string>

// Runs a command of the build machine (the interface compiler, the C++ compiler) and keeps its
// exit status and its output, standard error included.
struct ToolRun {
  int status;
  std::string output;
};

inline ToolRun Shell(const std::string& command) {
  ToolRun run{-1, {}};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  run.status = pclose(pipe);
  return run;
}
