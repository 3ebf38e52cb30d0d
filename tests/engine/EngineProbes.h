/*
 * Gives tests a node, scene or layer that reports its own lifecycle into an event log the test
 * owns. Each hook writes its entry before calling the base class, so the entry comes ahead of
 * whatever the base hook sets off, and the extra code for entering or leaving runs once the base
 * hook has returned.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine_test {

using EventLog = std::vector<std::string>;

// A node of class `Base` that writes "<name>.<hook>" to a log for each lifecycle hook, and can
// run extra code on entering or leaving.
template <class Base>
class Probe : public Base {
 public:
  static Probe* create(std::string name, EventLog* log) {
    auto* probe = new Probe;
    probe->name_ = std::move(name);
    probe->log_ = log;
    return engine::finishCreate(probe, probe->init());
  }

  std::function<void()> whenEntering;
  std::function<void()> whenExiting;

  void onEnter() override {
    record("onEnter");
    Base::onEnter();
    if (whenEntering) whenEntering();
  }
  void onEnterTransitionDidFinish() override {
    record("onEnterTransitionDidFinish");
    Base::onEnterTransitionDidFinish();
  }
  void onExitTransitionDidStart() override {
    record("onExitTransitionDidStart");
    Base::onExitTransitionDidStart();
  }
  void onExit() override {
    record("onExit");
    Base::onExit();
    if (whenExiting) whenExiting();
  }
  void cleanup() override {
    record("cleanup");
    Base::cleanup();
  }
  // Destruction writes to the log too, so the log must outlive every probe that was given it.
  ~Probe() override { record("destroyed"); }

 private:
  void record(const char* hook) {
    if (log_) log_->push_back(name_ + "." + hook);
  }
  std::string name_;
  EventLog* log_ = nullptr;
};

using ProbeNode = Probe<engine::Node>;
using ProbeScene = Probe<engine::Scene>;
using ProbeLayer = Probe<engine::Layer>;

}  // namespace engine_test
