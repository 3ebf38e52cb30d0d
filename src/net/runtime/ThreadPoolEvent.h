#pragma once

#include <functional>
#include <utility>

namespace Net {

// Told on each worker thread itself when it begins and when it ends.
class IThreadPoolEvent {
 public:
  virtual ~IThreadPoolEvent() = default;
  virtual void OnThreadBegin() = 0;
  virtual void OnThreadEnd() = 0;
};

// A sink made of two optional functions; an unset one is not called.
class CThreadPoolEventFunctional : public IThreadPoolEvent {
 public:
  CThreadPoolEventFunctional(std::function<void()> onBegin, std::function<void()> onEnd)
      : m_onBegin(std::move(onBegin)), m_onEnd(std::move(onEnd)) {}

  void OnThreadBegin() override {
    if (m_onBegin) m_onBegin();
  }
  void OnThreadEnd() override {
    if (m_onEnd) m_onEnd();
  }

 private:
  std::function<void()> m_onBegin;
  std::function<void()> m_onEnd;
};

}  // namespace Net
