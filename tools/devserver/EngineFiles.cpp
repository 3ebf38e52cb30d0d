/*
 * Builds small art files in memory as strings: the start of a PNG, a sprite-sheet property list
 * and a text bitmap font. The caller writes the bytes to disk. Text is inserted as given, so frame
 * and file names must already be valid inside XML.
 */
#include "devserver/EngineFiles.h"

#include <zlib.h>

#include <cstdio>

namespace test_support {

namespace {

void putBigEndian(std::string& out, uint32_t value) {
  // Highest byte first, as PNG demands: 1280 becomes 00 00 05 00.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

std::string number(float value) {
  char text[32];
  // "%g" drops needless zeros, so 64.0 is written "64" and 0.5 "0.5"; it keeps six significant
  // digits.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Appended to a string, not a literal: gcc 12 warns falsely about "literal" + std::string.
std::string pair(float a, float b) {
  return std::string("{").append(number(a)) + "," + number(b) + "}";
}

}  // namespace

std::string pngHeaderBytes(uint32_t width, uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string chunk = "IHDR";
  putBigEndian(chunk, width);
  putBigEndian(chunk, height);
  // The length is given explicitly because the bytes contain zeros, at which a plain literal would
  // end.
  chunk += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  // 13 counts the data alone: four bytes of width, four of height and these five. The chunk's name
  // and checksum are not included.
  putBigEndian(png, 13);
  png += chunk;
  // The checksum covers the chunk's name and data but not the length before them, which is why the
  // chunk is built apart from the file.
  putBigEndian(png, static_cast<uint32_t>(
                        crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size())));
  return png;
}

std::string spriteSheetPlist(const std::string& textureFile, const engine::Size& textureSize,
                             const std::vector<SheetFrameEntry>& frames) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
  for (const SheetFrameEntry& f : frames) {
    xml += "<key>" + f.name + "</key>\n<dict>\n";
    // The second 64-pixel frame of a row comes out as "{{64,0},{64,64}}".
    xml += "<key>frame</key><string>{" + pair(f.rect.origin.x, f.rect.origin.y) + "," +
           pair(f.rect.size.width, f.rect.size.height) + "}</string>\n";
    xml += "<key>offset</key><string>" + pair(f.offset.x, f.offset.y) + "</string>\n";
    xml += std::string("<key>rotated</key>") + (f.rotated ? "<true/>" : "<false/>") + "\n";
    xml += "<key>sourceSize</key><string>" + pair(f.sourceSize.width, f.sourceSize.height) +
           "</string>\n</dict>\n";
  }
  xml += "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n";
  xml += "<key>size</key><string>" + pair(textureSize.width, textureSize.height) + "</string>\n";
  xml += "<key>textureFileName</key><string>" + textureFile + "</string>\n";
  xml += "</dict>\n</dict>\n</plist>\n";
  return xml;
}

std::string bitmapFontFile(int lineHeight, const std::vector<std::pair<char32_t, int>>& advances) {
  std::string fnt = "info face=\"Test Font\" size=32\n";
  fnt += "common lineHeight=" + std::to_string(lineHeight) + " base=26 scaleW=256 scaleH=256\n";
  fnt += "page id=0 file=\"font.png\"\n";
  fnt += "chars count=" + std::to_string(advances.size()) + "\n";
  for (const auto& [c, advance] : advances) {
    // All characters share one 10 × 10 glyph at the texture's corner; only the code and the
    // advance differ, which is what text measuring depends on.
    fnt += "char id=" + std::to_string(static_cast<uint32_t>(c)) +
           " x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=" + std::to_string(advance) +
           " page=0 chnl=0\n";
  }
  return fnt;
}

}  // namespace test_support
