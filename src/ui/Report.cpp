/*
 * Delivers one report while counted references hold both ends; the cross-cast yields null for a
 * handler that is no engine object.
 */
#include "ui/Report.h"

#include "engine/RefPtr.h"

void ReportToHandler(engine::Ref* reporter, ICallBackHandler* handler, unsigned long id,
                     void* data) {
  if (!handler) return;
  engine::RefPtr<engine::Ref> keepReporter(reporter);
  engine::RefPtr<engine::Ref> keepHandler(dynamic_cast<engine::Ref*>(handler));
  handler->CallbackMethod(id, data);
}
