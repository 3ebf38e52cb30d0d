/*
 * Builds the headers that precede a payload relayed through the server, and gathers the
 * destinations of the group form. Each writer starts the message with its type byte, lists the
 * destinations behind their count and ends with the payload's length; the payload itself is not
 * written here. A CompressedRelayDestList is filled first and then only read by its writer.
 */
#include "net/client/RelayWire.h"

#include <algorithm>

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
  // The size of a bool is up to the compiler, so a fixed byte of 0 or 1 goes out.
  header.Write_POD(static_cast<uint8_t>(fraggingOnNeed ? 1 : 0));
}

}  // namespace

void CompressedRelayDestList::AddSubset(const HostIDArray& groupIds, HostID excluded) {
  for (const HostID group : groupIds) {
    // Binary search keeps groups ascending without duplicates: with {5, 9}, adding 7 gives {5, 7,
    // 9}, and adding 9 again inserts nothing, though its exclusion is still appended.
    const auto at = std::lower_bound(groups.begin(), groups.end(), group);
    if (at == groups.end() || *at != group) groups.insert(at, group);
    if (excluded != HostID_None) exclusions.push_back({group, excluded});
  }
}

// A group id counts once, however many exclusions it has: one group with two exclusions plus three
// individuals gives 1 + 2 + 3 = 6.
int64_t CompressedRelayDestList::GetAllHostIDCount() const {
  return static_cast<int64_t>(groups.size() + exclusions.size() + individuals.size());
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
  for (const HostID group : destinations.groups) {
    const auto inGroup = [group](const CompressedRelayDestList::Exclusion& e) {
      return e.group == group;
    };
    header.Write_POD(static_cast<int32_t>(group));
    // The count goes out before the ids, so the flat exclusion list is scanned twice per group, to
    // count and then to write. Both scans must use the same test, or the rest of the header would
    // be misread.
    header.WriteScalar(static_cast<int64_t>(std::count_if(
        destinations.exclusions.begin(), destinations.exclusions.end(), inGroup)));
    for (const CompressedRelayDestList::Exclusion& e : destinations.exclusions) {
      if (inGroup(e)) header.Write_POD(static_cast<int32_t>(e.peer));
    }
  }
  header.WriteScalar(payloadLength);
}

}  // namespace Net
