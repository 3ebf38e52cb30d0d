#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/BaseCampSession.h"
#include "engine/Ref.h"
#include "support/RmiLoopbackHost.h"
#include "ui/PanelBase.h"

// The server session as the base camp sees it: requests are recorded by their id as the proxy
// writes them, one request holds the lock until Release, and queued ones go out in order as it
// is released.
class RecordingBaseCampSession : public IBaseCampSession {
 public:
  RecordingBaseCampSession() { host.AttachProxy(&proxy); }
  ~RecordingBaseCampSession() override { host.DetachProxy(&proxy); }

  bool IsLock() const override { return locked; }
  size_t QueuedRequestCount() const override { return queued.size(); }
  bool RequestGS(const GameRequest& send) override {
    if (locked) return false;
    Send(send);
    return true;
  }
  void RequestGSWhenUnlocked(GameRequest send) override {
    if (locked) {
      queued.push_back(std::move(send));
    } else {
      Send(send);
    }
  }
  bool RequestAS(const AccountRequest&) override {
    ADD_FAILURE() << "the base camp asks nothing of the account server";
    return false;
  }
  int64_t ServerNow() const override { return serverNow; }
  const Net::Guid& UserGuid() const override { return guid; }
  int64_t LocalSeconds() const override { return localSeconds; }
  std::tm LocalTime() const override { return local; }
  void DisconnectServer() override { calls.push_back("DisconnectServer"); }
  void ReconnectServer() override { calls.push_back("ReconnectServer"); }

  // The reply came: the lock goes and the first queued request follows.
  void Release() {
    locked = false;
    if (queued.empty()) return;
    GameRequest next = std::move(queued.front());
    queued.pop_front();
    Send(next);
  }
  void SetLocalClock(int day, int hour, int minute) {
    local = std::tm{};
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
  }

  std::vector<Net::RmiID> sent;
  // When set, called with each request's id once it is written: a reply that arrives at once.
  std::function<void(Net::RmiID)> answer;
  std::vector<std::string> calls;
  std::deque<GameRequest> queued;
  bool locked = false;
  int64_t serverNow = 1'000'000;
  int64_t localSeconds = 0;
  std::tm local{};
  Net::Guid guid;

 private:
  void Send(const GameRequest& send) {
    locked = true;
    Net::RmiContext context;
    send(proxy, 1, context, ++serial);
    Net::RmiID id = 0;
    if (host.sent.size() >= 3) std::memcpy(&id, host.sent.data() + 1, sizeof id);
    sent.push_back(id);
    if (answer) answer(id);
  }
  test_support::RmiLoopbackHost host;
  C2GS::Proxy proxy;
  uint32_t serial = 0;
};

// A panel that records its calls; its back key closes it unless told otherwise.
class RecordingPanel : public CPanelBase {
 public:
  static RecordingPanel* create(CSceneBase* scene, std::vector<std::string>* log, int tag) {
    return Make<RecordingPanel>(scene, log, tag);
  }
  // A new autoreleased recording panel of a derived class.
  template <class Panel>
  static Panel* Make(CSceneBase* scene, std::vector<std::string>* log, int tag) {
    auto* panel = new Panel;
    panel->Bind(log, tag);
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void keyBackClicked() override {
    Record("back");
    if (closesOnBack) Close();
  }
  void CallbackMethod(unsigned long id, void* data) override {
    Record("callback " + std::to_string(id));
    if (closeOnCallback) Close();
    CPanelBase::CallbackMethod(id, data);
  }
  void Record(const std::string& what) {
    if (log_) log_->push_back(std::to_string(getTag()) + " " + what);
  }
  void Bind(std::vector<std::string>* log, int tag) {
    log_ = log;
    setTag(tag);
  }
  bool closesOnBack = true;
  bool closeOnCallback = false;

 private:
  std::vector<std::string>* log_ = nullptr;
};
