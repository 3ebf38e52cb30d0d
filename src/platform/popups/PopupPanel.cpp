#include "platform/popups/PopupPanel.h"

#include "engine/RefPtr.h"

void CPopupPanel::Answer(int result) {
  if (answered_ || !isVisible()) return;
  answered_ = true;
  engine::RefPtr<CPopupPanel> keepAlive(this);
  Close();
  if (handler_) ReportTo(handler_, callbackId_, &result);
}

void CPopupPanel::Dismiss() {
  answered_ = true;
  Close();
}
