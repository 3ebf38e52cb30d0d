/*
 * Keeps the application object in one static slot; a filled slot marks start-up as done.
 */
#include "client/AppEntry.h"

#include <memory>

#include "client/InstallClient.h"
#include "engine/Director.h"

namespace {
std::unique_ptr<AppDelegate>& TheApplication() {
  static std::unique_ptr<AppDelegate> application;
  return application;
}
}  // namespace

namespace AppEntry {

void RendererInit(int width, int height, const ClientWiring& wiring) {
  std::unique_ptr<AppDelegate>& application = TheApplication();
  if (application) return;
  InstallClient(wiring);
  engine::Director::instance().view().setFrameSize(
      {static_cast<float>(width), static_cast<float>(height)});
  application = std::make_unique<AppDelegate>();
  // The object is stored before it runs, so Application() already answers for code called from
  // run().
  application->run();
}

AppDelegate* Application() { return TheApplication().get(); }

void Exit() {
  // Destroyed first, while the client's wiring is still in place.
  TheApplication().reset();
  UninstallClient();
}

}  // namespace AppEntry
