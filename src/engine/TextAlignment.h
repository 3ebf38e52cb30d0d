#pragma once

namespace engine {

// The engine's text-alignment values (layout files and game code use the numbers).
enum class TextHAlignment { Left = 0, Center = 1, Right = 2 };
enum class TextVAlignment { Top = 0, Center = 1, Bottom = 2 };

}  // namespace engine
