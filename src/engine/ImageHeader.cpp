/*
 * Reads the width and height from the first 24 bytes of a PNG without decoding any pixels.
 */
#include "engine/ImageHeader.h"

#include <cstring>

namespace engine {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, chunk length, "IHDR", width, height.
constexpr size_t kHeaderEnd = 8 + 4 + 4 + 4 + 4;

// Most significant byte first: 0, 0, 1, 44 gives 1 * 256 + 44 = 300. Each byte is widened before
// its shift, so the top one cannot overflow a signed int.
uint32_t bigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

std::optional<Size> readPngSize(const uint8_t* data, size_t length) {
  // This must come first, as the reads below reach up to byte 23.
  if (!data || length < kHeaderEnd) return std::nullopt;
  if (std::memcmp(data, kSignature, sizeof kSignature) != 0) return std::nullopt;
  if (std::memcmp(data + 12, "IHDR", 4) != 0) return std::nullopt;
  const uint32_t width = bigEndian32(data + 16);
  const uint32_t height = bigEndian32(data + 20);
  // PNG limits both to 2^31 − 1; zero is not an image.
  if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
    return std::nullopt;
  }
  return Size(static_cast<float>(width), static_cast<float>(height));
}

}  // namespace engine
