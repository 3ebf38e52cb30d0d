#pragma once

#include <cstdint>

namespace Net {

// Process-wide tunables of reliable UDP, constant-initialised like CNetConfig and kept at their
// defaults.
class ReliableUdpConfig {
 public:
  static inline int32_t DelayedAckIntervalMs = 300;
  static inline int32_t MinThreadholdSlowStartRestartTimeout = 60000;  // ms
  static inline int32_t MaxResendLimitCount = 3000;
  static inline int32_t MinResendLimitCount = 1000;
  static inline int32_t ResendLimitRatio = 10;
  static inline bool HighPriorityDataFrame = true;
  static inline bool HighPriorityAckFrame = true;
  static inline int64_t StreamToSenderWindowCoalesceIntervalMs_ForDummyTest = 30;
  static inline int64_t StreamToSenderWindowCoalesceIntervalMs_Real = 1;
  static inline int32_t BrakeMaxSendSpeedThreshold = 8;
  static inline int64_t CalcRecentReceiveInterval = 1000;  // ms
  static inline int32_t ReceiveSpeedBeforeUpdate = 100;
  static inline int64_t ShowUIInterval = 400;                   // ms
  static inline int64_t FrameMoveInterval = 1;                  // ms
  static inline int32_t TooOldFrameNumberThreshold = 16777216;  // frames
  static inline double SimulatedUDPReliabilityRatio = 0.7;
  static inline int32_t EnlargeResendCoolTimeRatioPercent = 110;
  static inline int64_t MaxResendCoolTimeMs = 8000;
  static inline int64_t MinResendCoolTimeMs = 300;
  static inline bool IsResendCoolTimeRelatedToPing = true;
  static inline int64_t FirstResendCoolTimeMs = 2000;
  static inline int32_t MaxRandomStreamLength = 2000;  // bytes
  static inline uint8_t FirstStreamValue = 33;

  // What surrounds a full data frame's stream bytes in a datagram (checked against the wire
  // format in net/transport/reliable_udp/ReliableUdpFrame.h): the frame message's fixed fields
  // with a piggy-backed acknowledgement, then its compact data length; around the message, the
  // stream splitter and the message's compact length.
  static constexpr int32_t kDataFrameFixedHeaderLength = 12;
  static constexpr int32_t kStreamSplitterLength = 2;

  // Largest number of stream bytes in one data frame: the most that lets a data frame carrying
  // an acknowledgement, framed for the datagram path, stay within one datagram of
  // CNetConfig::MtuLength payload bytes (1282 with the default MTU of 1300); at least 1.
  static int32_t GetFrameLength();
  // (GetFrameLength() - 10) / 5, at least 10.
  static int32_t GetMaxAckCountInOneFrame();
  // Frames in 10 MiB of stream: the largest sender window, and how far ahead of the next
  // expected frame a receiver keeps frames.
  static int32_t GetMaxSendSpeedInFrameCount();
};

}  // namespace Net
