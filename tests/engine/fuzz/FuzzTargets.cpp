/*
 * Runs one input through each dictionary reader in turn, with the XML document reader's result as
 * the reference.
 */
#include "FuzzTargets.h"

#include <string_view>

#include "engine/PlistReader.h"
#include "engine/PlistReaderPlain.h"
#include "engine/SpriteSheet.h"
#include "support/FuzzCheck.h"
#include "system/PlatformLog.h"

namespace fuzz_targets {

void FuzzPlists(const uint8_t* data, size_t size) {
  engine::LogCapture quiet;
  const char* text = reinterpret_cast<const char*>(data);
  const auto xml = engine::readPlistXml(text, size);
  // Declining is allowed, but accepting text that the XML reader rejects fails the check.
  if (const auto plain = engine::readPlainPlist(std::string_view(text, size))) {
    FUZZ_CHECK(plain == xml);
  }
  FUZZ_CHECK(engine::readPlistText(text, size) == xml);
  // With no dictionary, the sheet reader must return nothing too.
  FUZZ_CHECK(engine::readSpriteSheetText(text, size) ==
             (xml ? engine::readSpriteSheet(*xml) : std::nullopt));
}

}  // namespace fuzz_targets
