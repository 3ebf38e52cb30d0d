#pragma once

#include <cstdint>

#include "net/Message.h"
#include "net/core/SendFragRefs.h"
#include "net/HostId.h"
#include "net/runtime/Random.h"
#include "net/transport/reliable_udp/ReliableUdpFrame.h"

namespace Net {

// Turns frames into the wire forms of ReliableUdpFrame.h and back, and draws first frame numbers.
class CRemotePeerReliableUdpHelper {
 public:
  // 100 when fixed; otherwise a draw of random.Next(2147483647) through FrameNumberFromDraw.
  static int32_t GetRandomFrameNumber(Random& random, bool fixed);
  // The draw rounded down to a multiple of 100, with 0 becoming 1: never 0, which means "no
  // reliable UDP" to a joining peer.
  static int32_t FrameNumberFromDraw(int32_t draw);

  // The direct form (25) of the frame: header (which the caller passes empty) receives the
  // fields, output gets header then the data bytes, referenced. A frame whose type is neither
  // data nor acknowledgement leaves output empty: nothing is to be sent.
  static void BuildSendDataFromFrame(const ReliableUdpFrame& frame, CSendFragRefs& output,
                                     CMessage& header);

  // LingerDataFrame1 (29) of a data frame for the destination peer, built the same way.
  static void BuildLingerDataFrame1(HostID destination, const ReliableUdpFrame& frame,
                                    CSendFragRefs& output, CMessage& header);

  // Makes frame a data frame with that number holding the payload's pieces joined in order;
  // the other fields stay as the caller set them.
  static void BuildRelayed2LongDataFrame(int32_t frameNumber, const CSendFragRefs& payload,
                                         ReliableUdpFrame& frame);
};

}  // namespace Net
