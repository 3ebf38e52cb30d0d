/*
 * Takes a snapshot of process memory and of the sizes of caches, nodes and listeners, and turns it
 * into one line of text. GatherRunFigures reads each count from its owner at the moment of the
 * call and keeps nothing between calls, so growth shows only by comparing two snapshots.
 * FiguresText works on the struct alone.
 */
#include "RunFigures.h"

#include <unistd.h>

#include <fstream>

#include "data/Singleton.h"
#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"
#include "state/StateHooks.h"
#include "state/UnitCardWatch.h"
#include "ui/ResourceFileManager.h"

namespace {

// The second field of /proc/self/statm is the resident size in pages.
uint64_t ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0;
  uint64_t resident = 0;
  if (!(statm >> size >> resident)) return 0;
  const long page = sysconf(_SC_PAGESIZE);
  // Multiplies before dividing, so no remainder is lost early: 20000 pages of 4096 bytes give
  // 80000 KiB. A page size that sysconf cannot tell gives 0.
  return page > 0 ? resident * static_cast<uint64_t>(page) / 1024 : 0;
}

}  // namespace

RunFigures GatherRunFigures() {
  engine::Director& director = engine::Director::instance();
  RunFigures figures;
  figures.residentKiB = ResidentKiB();
  figures.spriteFrames = engine::SpriteFrameCache::instance().size();
  figures.textures = engine::TextureCache::instance().size();
  figures.textureBytes = engine::TextureCache::instance().bytes();
  // Reads the instance pointer itself, which may be null; both sheet counts then keep their
  // default of 0.
  if (const CResourceFileManager* sheets = singleton<CResourceFileManager>::s_Instance) {
    figures.keptSheets = sheets->GetKeptSheets().size();
    figures.temporarySheets = sheets->GetTemporarySheets().size();
  }
  figures.liveNodes = engine::Node::liveCount();
  figures.scheduled = director.scheduler().scheduledCount();
  figures.touchDelegates = director.touchDispatcher().delegateCount();
  figures.keypadDelegates = director.keypadDispatcher().delegateCount();
  figures.cardWatches = CUnitCardWatch::LiveCount();
  figures.pointSubscriptions = stateHooks().restartPointTimer.Count();
  return figures;
}

std::string FiguresText(const RunFigures& f) {
  // The order here is the order of the text; a new figure needs its own entry or it is not
  // printed.
  const std::pair<const char*, uint64_t> named[] = {
      {"resident KiB", f.residentKiB},       {"sprite frames", f.spriteFrames},
      {"textures", f.textures},              {"texture bytes", f.textureBytes},
      {"kept sheets", f.keptSheets},         {"temporary sheets", f.temporarySheets},
      {"live nodes", f.liveNodes},           {"scheduled callbacks", f.scheduled},
      {"touch delegates", f.touchDelegates}, {"keypad delegates", f.keypadDelegates},
      {"card watches", f.cardWatches},       {"point-timer subscriptions", f.pointSubscriptions}};
  std::string text;
  for (const auto& [name, value] : named) {
    if (!text.empty()) text += ", ";
    text += std::string(name) + " " + std::to_string(value);
  }
  return text;
}
