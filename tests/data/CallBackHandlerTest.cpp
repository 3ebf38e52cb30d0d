/*
 * Calls and then destroys a two-base object through its second base, checking that CallbackMethod
 * and the destructor both reach the whole Panel.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/CallBackHandler.h"

namespace {

// A secondary base, as in every implementer: reporters hold the interface part.
class Recorder {
 public:
  virtual ~Recorder() = default;
  int filler = 0;
};

class Panel : public Recorder, public ICallBackHandler {
 public:
  explicit Panel(bool* destroyed) : destroyed_(destroyed) {}
  ~Panel() override { *destroyed_ = true; }
  void CallbackMethod(unsigned long eventId, void* data) override {
    // The payload is read as an int for event 100 alone; the later background event passes null
    // and must leave result unchanged.
    if (eventId == 100 && data != nullptr) result = *static_cast<int*>(data);
  }
  int result = 0;

 private:
  bool* destroyed_;
};

TEST(CallBackHandlerTest, ReportsReachTheImplementerThroughItsInterfacePart) {
  bool destroyed = false;
  std::unique_ptr<ICallBackHandler> handler = std::make_unique<Panel>(&destroyed);
  int cancel = ePopupResult_Cancel;
  handler->CallbackMethod(100, &cancel);
  handler->CallbackMethod(CB_APP_BACKGROUND, nullptr);
  EXPECT_EQ(dynamic_cast<Panel&>(*handler).result, ePopupResult_Cancel);
  handler.reset();
  EXPECT_TRUE(destroyed);
}

}  // namespace
