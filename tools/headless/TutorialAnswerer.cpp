/*
 * Writes the tutorial files the client reads and then, called once per step, compares the running
 * tutorial and its overlay with what it saw last, tapping at most once per call. When the tutorial
 * changes, the old one's touch count goes into the summary before the counter and the held overlay
 * are reset. An overlay not yet touched is then tapped on its first hole or, without holes, on its
 * screen.
 */
#include "TutorialAnswerer.h"

#include <cstdio>

#include "Touches.h"
#include "data/Singleton.h"
#include "devserver/TempDir.h"
#include "devserver/TutorialScriptWriter.h"
#include "devserver/TutorialViewLayout.h"
#include "engine/Menu.h"
#include "tutorial/TutorialMgr.h"

void CTutorialAnswerer::Prepare(const test_support::TempDir& assets, const std::string& writable) {
  const std::string script = test_support::basicTutorialFile();
  for (int language = 0; language < 6; ++language) {  // every language's file, as packaged
    char name[32];
    std::snprintf(name, sizeof name, "tutorial/tutorial_%02d.xml", language);
    assets.write(name, script);
  }
  test_support::writeTutorialViewLayout(test_support::TempDir(writable));  // kept: given by path
}

std::string CTutorialAnswerer::Step() {
  const CTutorialMgr* engine = singleton<CTutorialMgr>::s_Instance;
  // -1 stands for a missing engine as well as for no running tutorial, so engine is known to be
  // set wherever running is 0 or more.
  const int running = engine && engine->IsRunning() ? engine->CurrentTutorial() : -1;
  std::string line;
  if (running != running_ && running_ >= 0) {
    const std::string ended = "tutorial " + std::to_string(running_) + " to its end in " + std::to_string(touches_) +
                              " touches";
    summary_ += (summary_.empty() ? "" : ", ") + ended;
    line = "tutorial: " + ended;
  }
  if (running != running_) {
    touches_ = 0;
    touched_ = nullptr;  // not held past its tutorial
  }
  running_ = running;
  CPanelTutorialView* view = running >= 0 ? engine->GetView() : nullptr;
  if (view == nullptr || !view->isRunning()) return line;
  if (view == touched_.get()) return line;
  auto* screen = dynamic_cast<engine::Menu*>(view->getChildByTag(CPanelTutorialView::eScreenTouch));
  const bool pressable = screen && screen->isVisible() && screen->isEnabled();
  // An overlay that offers nothing to touch yet is not remembered in touched_, so the next call
  // looks at it again.
  const std::vector<engine::Node*>& holes = view->GetHoles()->getChildren();
  if (holes.empty() && !pressable) return line;
  // The touch moves the tutorial on, which replaces the overlay: what the line names is read first.
  touched_ = view;
  const std::string did = "tutorial " + std::to_string(running) + ": step " + std::to_string(engine->GetStep()) +
                          (holes.empty() ? ", the screen touched" : ", the highlighted hole touched");
  if (holes.empty()) {
    touches::Tap(*screen);
  } else {
    touches::Tap(*holes.front());
  }
  ++touches_;
  return did;
}
