#pragma once

#include "data/CallBackHandler.h"

namespace engine {
class Ref;
}

// Calls the handler's CallbackMethod (id, data), nothing for a null handler. The reporter and,
// when it is an engine object, the handler are kept alive during the call, so the report may
// remove either from the tree that holds it.
void ReportToHandler(engine::Ref* reporter, ICallBackHandler* handler, unsigned long id,
                     void* data);
