#pragma once

namespace engine {

// The application as the platform glue drives it: launched once, then told when the app goes
// to the background and comes back. Main thread only.
class Application {
 public:
  virtual ~Application() = default;

  // Configures the director and runs the first scene; false when the launch failed.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  // The application loop's start: launches the application; 0 on success.
  int run() { return applicationDidFinishLaunching() ? 0 : 1; }
};

}  // namespace engine
