#pragma once

#include <cstdint>

class CSceneBase;
struct _sStampEventHeader;

// Bytes of a stamp event header's values: where it is shown (4: the attendance flow), a flag,
// whether it opens at base camp entry (1), and its stamp count.
constexpr int kStampLocation = 0, kStampFlag = 1, kStampAtEntry = 2, kStampCount = 3;
constexpr uint8_t kAttendanceLocation = 4;

// Whether the event belongs to the attendance flow and runs at server time `now`.
bool IsRunningAttendanceStamp(const _sStampEventHeader& header, int64_t now);
// The first running stamp event of the attendance flow (in location order) opened as a board
// with tag 400114 without its animation; false (nothing opened) when none runs or it cannot be
// made.
bool OpenRunningStampEvent(CSceneBase* scene);
