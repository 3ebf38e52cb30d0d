/*
 * Ends a popup with or without a report; either way answered_ silences later answers until
 * SetAnswer clears it.
 */
#include "platform/popups/PopupPanel.h"

#include "engine/RefPtr.h"

void CPopupPanel::Answer(int result, bool evenHidden) {
  if (answered_ || (!evenHidden && !isVisible())) return;
  answered_ = true;
  engine::RefPtr<CPopupPanel> keepAlive(this);
  Close();
  if (handler_) ReportTo(handler_, callbackId_, &result);
}

void CPopupPanel::Dismiss() {
  answered_ = true;
  Close();
}
