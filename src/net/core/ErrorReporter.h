#pragma once

#include <string>

namespace Net {

// Reports what the engine cannot handle otherwise to the debug log.
class CErrorReporter_Indeed {
 public:
  static void Report(const std::string& text);
};

}  // namespace Net
