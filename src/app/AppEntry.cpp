/*
 * Keeps the process's one application object in a function-local static: the first RendererInit
 * stores it before running it, later calls return early while it exists, and after Exit a new
 * RendererInit would build another.
 */
#include "app/AppEntry.h"

#include <memory>

#include "engine/Director.h"

namespace {
std::unique_ptr<AppDelegate>& TheApplication() {
  static std::unique_ptr<AppDelegate> application;
  return application;
}
}  // namespace

namespace AppEntry {

void RendererInit(int width, int height, const AppConfig& config) {
  std::unique_ptr<AppDelegate>& application = TheApplication();
  if (application) return;
  engine::Director::instance().view().setFrameSize(
      {static_cast<float>(width), static_cast<float>(height)});
  application = std::make_unique<AppDelegate>(config);
  application->run();
}

AppDelegate* Application() { return TheApplication().get(); }

void Exit() { TheApplication().reset(); }

}  // namespace AppEntry
