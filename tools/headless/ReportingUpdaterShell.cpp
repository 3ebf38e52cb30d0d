/*
 * Writes a report line for update steps and passes each call on to the wrapped screens, the line
 * coming first. A failure is stored as text for Failure() instead of being reported.
 */
#include "ReportingUpdaterShell.h"

void CReportingUpdaterShell::BeginUpdate(eUpdateMode mode, ICallBackHandler* handler) {
  report_("update: mode " + std::to_string(mode));
  screens_.BeginUpdate(mode, handler);
}

void CReportingUpdaterShell::ShowProgress(uint32_t done, uint32_t total) {
  // Counts calls rather than taking done, so it runs on across updates.
  ++files_;
  report_("update: files " + std::to_string(done) + "/" + std::to_string(total));
  screens_.ShowProgress(done, total);
}

void CReportingUpdaterShell::DownloadsEnded(eUpdateMode mode) {
  report_("update: downloads ended");
  screens_.DownloadsEnded(mode);
}

void CReportingUpdaterShell::EndUpdate(eUpdateMode mode) {
  report_("update: done");
  screens_.EndUpdate(mode);
}

void CReportingUpdaterShell::ShowFailure(eUpdateFailure failure) {
  failure_ = failure == eUpdateFailure::Connection ? "the connection failed" : "a file cannot be written";
  screens_.ShowFailure(failure);
}
