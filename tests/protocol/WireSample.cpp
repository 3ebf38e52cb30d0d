/*
 * Looks a record's descriptor up by exact name in the GameRecords list, returning null when none
 * matches.
 */
#include "WireSample.h"

#include "protocol/GameRecords.h"

namespace protocol_test {

const Net::RmiRecordDescriptor* WireSample::FindRecord(std::string_view name) {
  for (int i = 0; i < GameRecords::g_RecordCount; ++i) {
    if (name == GameRecords::g_RecordList[i].name) return &GameRecords::g_RecordList[i];
  }
  return nullptr;
}

}  // namespace protocol_test
