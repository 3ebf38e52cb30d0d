#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "tutorial/TutorialScript.h"

// The loaded tutorial scripts: the text deposit and the tutorials by id. Loading reports every
// script error in a message box (engine::messageBox) and drops only the tutorial it affects;
// the deposit and the other tutorials stay usable.
//
// File layout (XML):
//   xml_root
//     deposit (optional)  text id="N">text</text> …   first element named "text", then any name
//     scripts (required)  tutorial id="N"> …           first element named "tutorial", then any
//       node id="N" type="<node type>" hasnext="true|false"> per-type children </node> …
// Ids are 16-bit; a first entry of an id wins over later ones (texts, tutorials and nodes).
class CTutorialScripts {
 public:
  // Replaces what was loaded by the document's scripts. False (and no scripts) when the bytes
  // do not parse (the message names `path`), without "xml_root" or without "scripts".
  bool Load(const char* bytes, size_t size, const std::string& path);
  void Clear();

  // The deposit text, or the empty text.
  const std::string& GetString(uint16_t id) const;
  bool HasString(uint16_t id) const { return deposit_.count(id) != 0; }
  // Null when the tutorial is not loaded.
  const _sTutorial* Find(uint16_t tutorial) const;

  const std::map<uint16_t, std::string>& Deposit() const { return deposit_; }
  const std::map<uint16_t, _sTutorial>& Tutorials() const { return tutorials_; }

 private:
  std::map<uint16_t, std::string> deposit_;
  std::map<uint16_t, _sTutorial> tutorials_;
};
