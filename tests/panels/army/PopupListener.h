#pragma once

#include <utility>
#include <vector>

#include "data/CallBackHandler.h"
#include "ui/PanelBase.h"

namespace army_test {

// Records each answer (id, the int its data points to, -1 for none) and closes the popup, as
// the handlers of the lists may while the popup reports.
class Listener : public ICallBackHandler {
 public:
  void CallbackMethod(unsigned long id, void* data) override {
    answers.push_back({id, data ? *static_cast<int*>(data) : -1});
    if (popup) popup->Close();
  }
  std::vector<std::pair<unsigned long, int>> answers;
  CPanelBase* popup = nullptr;
};

}  // namespace army_test
