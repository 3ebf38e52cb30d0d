#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "state/Macro.h"
#include "ui/NodeUtils.h"

namespace engine {
class Node;
}

// The small helpers of the whole game. The escapes of XML texts and the countdown text come
// from the client state (state/Macro.h), the node selection and the point-to-inch conversion
// from the UI toolkit; this header adds the rest to the same namespace.
namespace CMacro {

// A packaged asset's full path, as the engine's file utilities resolve it.
std::string GetFileFullPath(const char* name);
// The writable folder, ending in '/'.
std::string GetApplicationPath();
// The writable folder followed by the name (no separator is inserted).
std::string GetAppicationFileFullPath(const char* name);

// Creates or truncates the file under the writable folder and writes the bytes; false (and
// the log "Can not Create File - %s") when it cannot be written, and for a name that is
// empty, absolute or has a ".." component.
bool WriteFile(const std::string& name, const uint8_t* data, long length);
// The file under the writable folder, followed by one zero byte that `length` does not count;
// null (and the log "Can not Open File - %s") when it cannot be read or the name is refused as
// by WriteFile.
std::unique_ptr<uint8_t[]> ReadFile(const std::string& name, long& length);

// Every occurrence of `from` replaced by `to`; the search goes on after the inserted text, so
// a `to` that contains `from` is inserted once per occurrence. An empty `from` changes nothing.
std::string ReplaceString(const std::string& text, const std::string& from, const std::string& to);
// Only the first occurrence.
std::string ReplaceStringOnce(const std::string& text, const std::string& from,
                              const std::string& to);

// The number of UTF-8 characters; −1 for a bad lead or continuation byte; a character cut off
// by the end of the text is not counted. Each fault is logged.
int GetUTF8TextActualLength(const std::string& text);

// The engine's packed colour: red in the low byte, then green, blue and alpha.
uint32_t Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

inline float convertDistanceFromPointToInch(float points) {
  return ::ConvertDistanceFromPointToInch(points);
}
inline void SelectComboItem(engine::Node* node, int value) { ::SelectComboItem(node, value); }
// When the node is a scroll menu: selects its item with the tag (none when it has none).
void SelectTapItem(engine::Node* node, int tag);

// One store's price in the other store's units; 0 for a price the table does not hold.
float GetIOSPriceByAndroidPrice(int price);

}  // namespace CMacro
