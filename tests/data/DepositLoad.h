/*
 * Feeds table bytes from memory, with their length, to the deposit's buffer loader and returns its
 * result; a TableFile is turned into bytes first.
 */
#pragma once

#include <string>

#include "data/DataDeposit.h"
#include "devserver/TableFileWriter.h"

// Hands a fixture file to the deposit's dispatcher.
inline int depositLoad(CDataDeposit& deposit, const std::string& bytes) {
  return deposit.DataLoadFromBuffer(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<unsigned>(bytes.size()));
}

inline int depositLoad(CDataDeposit& deposit, const test_support::TableFile& file) {
  return depositLoad(deposit, file.bytes());
}
