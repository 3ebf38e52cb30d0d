#include "FuzzTargets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/Singleton.h"
#include "engine/AutoreleasePool.h"
#include "engine/RefPtr.h"
#include "support/FuzzCheck.h"
#include "system/FileUtils.h"
#include "ui/ControlLayer.h"
#include "ui/ResourceFileManager.h"
#include "ui/UIXmlParser.h"

namespace fuzz_targets {
namespace {

// A panel with handlers for control ids 1 to 3, so that layouts bind some of their buttons.
class FuzzLayer : public CControlLayer {
 public:
  static FuzzLayer* create() {
    auto* layer = new FuzzLayer;
    return engine::finishCreate(layer, layer->init());
  }
  void HandlerRegisterStep() override {
    for (uint16_t id = 1; id <= 3; ++id) RegisterHandler(id, engine::menuSelector(&FuzzLayer::On));
  }
  void On(engine::Ref*) {}
};

// A folder of this process for the layout file, made once.
const std::string& folder() {
  static const std::string path = [] {
    char name[] = "/tmp/ui-layout-fuzz-XXXXXX";
    const char* made = mkdtemp(name);
    FUZZ_CHECK(made != nullptr);
    return std::string(made);
  }();
  return path;
}

bool hasCapitals(const uint8_t* data, size_t size) {
  return std::any_of(data, data + size, [](uint8_t c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

void FuzzLayout(const uint8_t* data, size_t size) {
  const std::string path = folder() + "/layout.xml";
  FILE* file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
  std::fclose(file);

  engine::FileUtils& files = engine::FileUtils::instance();
  const std::string assets = files.assetRoot();
  const std::string writable = files.getWritablePath();
  files.setAssetRoot(folder());
  files.setWritableRoot(folder());
  {
    engine::RefPtr<FuzzLayer> asWritten(FuzzLayer::create());
    engine::RefPtr<FuzzLayer> lowered(FuzzLayer::create());
    const bool built = CUIXmlParser::UIGenerateFromXml(asWritten.get(), path.c_str());
    const bool builtLowered = CUIXmlParser::UIGenerateFromBuffer(lowered.get(), path.c_str());
    // Without capitals the two entry points read the same document (an empty file excepted,
    // which the buffer refuses before parsing).
    if (!hasCapitals(data, size) && size > 0) FUZZ_CHECK(built == builtLowered);
  }
  engine::AutoreleasePool::instance().drain();
  singleton<CResourceFileManager>::InstancePtr()->UnLoadUnusedSpriteCache();
  files.setAssetRoot(assets);
  files.setWritableRoot(writable);
}

}  // namespace fuzz_targets
