#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "devserver/TempDir.h"

// Writers of the battle's art for tests and the headless program: each writes the smallest
// complete set a reader needs, with switches that leave out a file, a frame or an attribute so
// that every failure path can be reached.
namespace test_support {

// One `animation` child of a unit's properties.xml, and how many of its frames the sheet holds.
struct UnitArtAnimation {
  std::string name;       // as written; frame images use it unchanged
  int frames = 1;         // attribute `frame`
  int repeat = 1;         // attribute `repeat`
  int framesInSheet = -1; // frames 1..n written to the sheet; −1: all of `frames`
  float x = 0, y = 0, anchorX = 0, anchorY = 0;  // points; anchor as a fraction
};

// One `effect` of a `statetransform` state.
struct UnitArtEffect {
  uint16_t typeId = 1;
  uint16_t index = 0;
  float x = 0, y = 0, scaleX = 1, scaleY = 1, degree = 0, zOrder = 0;
  int delayFrame = 0;
  bool used = true;
};

struct UnitArtState {
  std::string name;
  std::vector<UnitArtEffect> effects;
};

// A unit folder "unit/unit_%05d": properties.xml and the sheet unit_animation.plist with its
// texture. The default is a unit whose five states each have frames and no effects.
struct UnitArt {
  uint16_t specId = 1;
  float width = 120, height = 80;  // points, the `animation` element's size
  std::vector<UnitArtAnimation> animations = {
      {"standby", 4, -1}, {"move", 4, -1}, {"fire", 5, 1}, {"hit", 3, 1}, {"destroy", 6, 1}};
  std::vector<UnitArtState> states;
  // Switches: leave out a file, an element, or attributes (by name, on every element).
  bool writeProperties = true;
  bool writeSheet = true;
  bool writeRoot = true;           // `xml_root`
  bool writeProperty = true;       // `properties`
  bool writeAnimation = true;      // `animation`
  bool writeStateTransform = true; // `statetransform`
  std::set<std::string> omittedAttributes;
};

// The text of the unit's properties.xml.
std::string unitPropertiesXml(const UnitArt& art);
// Writes the unit folder below `root` (the writable folder).
void writeUnitArt(const TempDir& root, const UnitArt& art);

// The battle UI sheet "ui/image/battle/ui/main.plist" with the damage pop-up's back, miss,
// critical, block, defence and ricochet images, the unit's target sign, plate backs and AI and
// friend marks, the control bar's speed (_n, _s) and auto-play (0 to 2) pictures, the
// dashboard's objective gauge ("image_battle_ui_main_gauge" _bg, _bar, _cover), and the five
// images of each of the 18 tiles (each left out when named in `omittedFrames`), and the damage
// number font (24 × 36 glyphs from '.'); beside it the screen effects' sheet
// "ui/image/common/effect/screen.plist" with the warning flash and the aircraft shadow.
struct BattleUiArt {
  bool writeSheet = true;
  bool writeNumberFont = true;
  std::set<std::string> omittedFrames;
};
void writeBattleUiArt(const TempDir& root, const BattleUiArt& art);

// The unit overlay's sheets: the shared gauge and icon sheets (SharedSheets.h: the battle unit's
// durability and damage bars, the grade, small grade and limit-raise icons 0 to 9 among the
// others' frames), the shared flag sheet of nations 0 to 68, and "battle/effect/buff/buff.plist" with, for buff ids
// 0 to 11, the small and large icons and the large and small rising or falling sprites, the
// hide images 1 to 3, the heal and hunt sprites and the burn frames 1 to 18 (each left out
// when named in `omittedFrames`).
struct BattleUnitUiArt {
  std::set<std::string> omittedFrames;
};
void writeBattleUnitUiArt(const TempDir& root, const BattleUnitUiArt& art);

// The effect catalogue "battle/effect/unit/generate.xml" with one node of each kind, each the
// only node of its own type (type id = node id), and their art: the sprite node's sheet
// "effect_%03d.plist" with frames "effect_%03d_000.png" on, the particle node's particle file.
struct EffectArt {
  uint16_t spriteId = 1;
  int spriteFrames = 4;
  float frameGap = 0.05f;                        // seconds per frame
  std::string spriteSound = "sound/effect/hit.mp3";  // relative; empty: none
  uint16_t particleId = 2;
  float particleDuration = 0.2f, particleLife = 0.3f, emissionRate = 50;  // seconds, per second
  std::string particleSound;
  uint16_t soundId = 3;
  std::string soundOnlySound = "sound/effect/move.mp3";
  // Switches: leave out a file or sheet frames (by name).
  bool writeCatalogue = true;
  bool writeSpriteSheet = true;
  bool writeParticle = true;
  std::set<std::string> omittedFrames;
};
void writeEffectArt(const TempDir& root, const EffectArt& art);
// The battle scene's layout "ui/xml/battlescene.xml": the field layer 1000 with the tile groups
// 1100 and 1200 and the slot groups 1300 and 1400 (nine cells each, tags 1 to 9) and the
// warning group 1500 with 1501 to 1503, over the battle UI sheet. The groups have no size, so
// their cells' positions (in percent of the group) put every tile on one point, unless spread:
// then the groups take the field's size and the tiles lie apart, for touches at their places.
void writeBattleSceneLayout(const TempDir& root, bool spread = false);

}  // namespace test_support
