#pragma once

#include <string>

#include "IdlModel.h"

namespace rmigen {

struct GeneratedCode {
  std::string header;
  std::string source;
};

// The proxy and the stub of one interface. The source includes the header as headerName, from
// the same folder; idlName is named in the "generated from" line.
GeneratedCode WriteInterface(const IdlInterface& idl, const std::string& idlName,
                             const std::string& headerName);

}  // namespace rmigen
