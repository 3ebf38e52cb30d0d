#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "devserver/Monitor.h"
#include "net/runtime/ThreadReferrer.h"

// A referrer that records what a pool calls on it; a test may give it code to run in each call
// (set before the probe is registered). It is born with its heart.
class ReferrerProbe : public Net::IThreadReferrer {
 public:
  struct Calls {
    int heartbeats = 0;
    int sendIssues = 0;
    int userTasks = 0;
    std::vector<Net::CustomValueEvent> events;
    std::vector<bool> userTaskCallbacksAllowed;
  };

  ReferrerProbe() { CreateReferrerHeart(); }

  std::function<void()> onHeartbeat;
  std::function<bool()> onIssueSend;
  std::function<void(Net::CWorkResult*)> onUserTask;
  std::function<void(Net::CustomValueEvent)> onCustomEvent;

  // Each call is recorded after its hook has run.
  void ProcessHeartbeat(Net::FavoriteLV&) override {
    if (onHeartbeat) onHeartbeat();
    m_calls.Update([this] { ++m_record.heartbeats; });
  }
  bool EveryRemote_IssueSendOnNeed() override {
    const bool issued = onIssueSend ? onIssueSend() : false;
    m_calls.Update([this] { ++m_record.sendIssues; });
    return issued;
  }
  void DoUserTask(const Net::ThreadPoolProcessParam& param, Net::CWorkResult* result) override {
    if (onUserTask) onUserTask(result);
    m_calls.Update([&] {
      ++m_record.userTasks;
      m_record.userTaskCallbacksAllowed.push_back(param.m_allowUserCallback);
    });
  }
  void OnCustomValueEvent(const Net::ThreadPoolProcessParam&, Net::CWorkResult*,
                          Net::CustomValueEvent value) override {
    if (onCustomEvent) onCustomEvent(value);
    m_calls.Update([&] { m_record.events.push_back(value); });
  }

  Calls Record() {
    return m_calls.Get([this] { return m_record; });
  }
  bool WaitFor(const std::function<bool(const Calls&)>& predicate) {
    return m_calls.WaitUntil([&] { return predicate(m_record); });
  }

 private:
  devserver::Monitor m_calls;
  Calls m_record;
};
