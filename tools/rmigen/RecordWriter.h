#pragma once

#include <sstream>
#include <string>

#include "IdlModel.h"

namespace rmigen {

// The public wire functions of the records defined in the description and the declaration of
// their descriptor table, in the namespace named stem.
void WriteRecordDeclarations(const IdlInterface& idl, const std::string& stem,
                             std::ostringstream& header);
// Their definitions: the checks that fail the build when a C struct and its declaration part
// ways, the writers, readers and range checks, and the descriptor table.
void WriteRecordDefinitions(const IdlInterface& idl, const std::string& stem,
                            std::ostringstream& source);

// An argument type in the wire notation ("uint32", "map<uint64, _sDBUnitInfo>").
std::string ArgumentNotation(const IdlType& type);
// "min 1 max 4", or empty.
std::string ArgumentRange(const IdlRange& range);
// The C++ condition that a received argument holds an accepted value; empty when any is.
std::string ArgumentCheck(const IdlInterface& idl, const IdlParam& param);

}  // namespace rmigen
