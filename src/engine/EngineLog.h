#pragma once

// The engine's own debug log: lines go to the platform log at debug priority under the tag
// "engine" (game code writes its "engine log" lines through it too).
namespace engine {

inline constexpr const char* kEngineLogTag = "engine";

void engineLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
