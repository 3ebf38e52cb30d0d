#pragma once

// Helpers for tests of code that runs on the engine.
namespace test_support {

// Puts the engine back to its start-up state when made and again when gone (scenes, actions,
// timers, input handlers, caches, clock and view), so every test starts from a clean engine and
// leaves nothing behind for the leak checker.
class EngineSandbox {
 public:
  EngineSandbox();
  ~EngineSandbox();
  EngineSandbox(const EngineSandbox&) = delete;
  EngineSandbox& operator=(const EngineSandbox&) = delete;
};

}  // namespace test_support
