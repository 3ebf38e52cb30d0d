#pragma once

#include <stdexcept>
#include <string>

#include "IdlModel.h"

namespace rmigen {

// A fault in a description, already worded as "<file>:<line>: <what>".
class IdlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses and checks one description. fileName names the file in error texts and the folder
// from which imports are read; its stem must be the interface's name. Throws IdlError on the
// first fault.
IdlInterface ParseIdl(const std::string& text, const std::string& fileName);

}  // namespace rmigen
