#include "net/client/RelayWire.h"

namespace Net {
namespace {

void Start(CMessage& header, uint8_t type) {
  header.UseInternalBuffer();
  header.Write_POD(type);
}

void WriteUnreliableFields(CMessage& header, uint8_t priority, int64_t uniqueId,
                           bool fraggingOnNeed) {
  header.Write_POD(priority);
  header.WriteScalar(uniqueId);
  header.Write_POD(static_cast<uint8_t>(fraggingOnNeed ? 1 : 0));
}

}  // namespace

void CompressedRelayDestList::AddSubset(const HostIDArray& groupIds, HostID excluded) {
  for (const HostID group : groupIds) {
    HostIDArray& exclusions = groups[group];
    if (excluded != HostID_None) exclusions.push_back(excluded);
  }
}

int64_t CompressedRelayDestList::GetAllHostIDCount() const {
  int64_t count = static_cast<int64_t>(groups.size() + individuals.size());
  for (const auto& [group, exclusions] : groups) count += static_cast<int64_t>(exclusions.size());
  return count;
}

void WriteReliableRelay1Header(CMessage& header, const std::vector<RelayDest>& destinations,
                               int64_t payloadLength) {
  Start(header, static_cast<uint8_t>(MessageType::ReliableRelay1));
  header.WriteScalar(static_cast<int64_t>(destinations.size()));
  for (const RelayDest& d : destinations) {
    header.Write_POD(d.frameNumber);
    header.Write_POD(static_cast<int32_t>(d.peer));
  }
  header.WriteScalar(payloadLength);
}

void WriteUnreliableRelay1Header(CMessage& header, uint8_t priority, int64_t uniqueId,
                                 bool fraggingOnNeed, const std::vector<RelayDest>& destinations,
                                 int64_t payloadLength) {
  Start(header, static_cast<uint8_t>(ClientMessageType::UnreliableRelay1));
  WriteUnreliableFields(header, priority, uniqueId, fraggingOnNeed);
  header.WriteScalar(static_cast<int64_t>(destinations.size()));
  for (const RelayDest& d : destinations) header.Write_POD(static_cast<int32_t>(d.peer));
  header.WriteScalar(payloadLength);
}

void WriteUnreliableRelay1CompressedHeader(CMessage& header, uint8_t priority, int64_t uniqueId,
                                           bool fraggingOnNeed,
                                           const CompressedRelayDestList& destinations,
                                           int64_t payloadLength) {
  Start(header, static_cast<uint8_t>(ClientMessageType::UnreliableRelay1_CompressedDestList));
  WriteUnreliableFields(header, priority, uniqueId, fraggingOnNeed);
  header.WriteScalar(static_cast<int64_t>(destinations.individuals.size()));
  for (const HostID peer : destinations.individuals) header.Write_POD(static_cast<int32_t>(peer));
  header.WriteScalar(static_cast<int64_t>(destinations.groups.size()));
  for (const auto& [group, exclusions] : destinations.groups) {
    header.Write_POD(static_cast<int32_t>(group));
    header.WriteScalar(static_cast<int64_t>(exclusions.size()));
    for (const HostID peer : exclusions) header.Write_POD(static_cast<int32_t>(peer));
  }
  header.WriteScalar(payloadLength);
}

}  // namespace Net
