/*
 * Turns plain art descriptions into files for the battle: XML text joined by hand, layout trees,
 * sprite-sheet plists and their textures. Each public writer works from its arguments alone and
 * keeps nothing between calls. The sheet writers gather frame entries in a list, leave out what
 * the description omits, and then write the list as a plist beside a texture of the same stated
 * size.
 */
#include "devserver/BattleArtWriter.h"

#include <cstdio>

#include "devserver/EngineFiles.h"
#include "devserver/LayoutFileWriter.h"
#include "devserver/SharedSheets.h"

namespace test_support {
namespace {

constexpr float kFrameSide = 32;  // pixels, every unit frame

std::string unitName(uint16_t specId) {
  char name[16];
  std::snprintf(name, sizeof name, "unit_%05u", static_cast<unsigned>(specId));
  return name;
}

// Attributes of one element, each left out when the art names it.
class Attributes {
 public:
  // Keeps a reference to the art, so an object must not outlive it; here each one is used up
  // within a single expression.
  explicit Attributes(const UnitArt& art) : art_(art) {}
  Attributes& add(const char* name, const std::string& value) {
    // The name alone decides, whichever element is being written: omitting x takes it from the
    // actions and the effects alike. The value goes in as it stands, so it must already be valid
    // attribute text.
    if (!art_.omittedAttributes.count(name)) text_ += std::string(" ") + name + "=\"" + value + "\"";
    return *this;
  }
  Attributes& add(const char* name, float value) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", static_cast<double>(value));
    return add(name, std::string(number));
  }
  const std::string& text() const { return text_; }

 private:
  const UnitArt& art_;
  std::string text_;
};

}  // namespace

// Builds the text from the inside out: the two sections go into the body first and the wrappers
// are put around it at the end, so leaving out a wrapper keeps what was inside it.
std::string unitPropertiesXml(const UnitArt& art) {
  std::string body;
  if (art.writeAnimation) {
    // The temporary Attributes lives until the end of the statement, so the reference from text()
    // is still valid while the string is joined.
    body += "<animation" + Attributes(art).add("width", art.width).add("height", art.height).text() + ">\n";
    for (const UnitArtAnimation& a : art.animations) {
      body += "<action" + Attributes(art)
                              .add("name", a.name)
                              .add("frame", static_cast<float>(a.frames))
                              .add("repeat", static_cast<float>(a.repeat))
                              .add("x", a.x)
                              .add("y", a.y)
                              .add("anchorx", a.anchorX)
                              .add("anchory", a.anchorY)
                              .text() +
              "/>\n";
    }
    body += "</animation>\n";
  }
  if (art.writeStateTransform) {
    body += "<statetransform>\n";
    for (const UnitArtState& state : art.states) {
      body += "<state" + Attributes(art).add("name", state.name).text() + ">\n";
      // The zOrder value is written under the name zoder, and the omitted set must use that
      // spelling to leave it out.
      for (const UnitArtEffect& e : state.effects) {
        body += "<effect" + Attributes(art)
                                .add("typeid", static_cast<float>(e.typeId))
                                .add("index", static_cast<float>(e.index))
                                .add("x", e.x)
                                .add("y", e.y)
                                .add("scalex", e.scaleX)
                                .add("scaley", e.scaleY)
                                .add("degree", e.degree)
                                .add("zoder", e.zOrder)
                                .add("delayframe", static_cast<float>(e.delayFrame))
                                .add("used", std::string(e.used ? "true" : "false"))
                                .text() +
                "/>\n";
      }
      body += "</state>\n";
    }
    body += "</statetransform>\n";
  }
  if (art.writeProperty) body = "<properties>\n" + body + "</properties>\n";
  if (art.writeRoot) body = "<xml_root>\n" + body + "</xml_root>\n";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body;
}

void writeUnitArt(const TempDir& root, const UnitArt& art) {
  const std::string name = unitName(art.specId);
  const std::string folder = "unit/" + name + "/";
  if (art.writeProperties) root.write(folder + "properties.xml", unitPropertiesXml(art));
  if (!art.writeSheet) return;
  std::vector<SheetFrameEntry> frames;
  for (const UnitArtAnimation& a : art.animations) {
    // A negative count stands for all frames, while 0 puts none in the sheet though properties.xml
    // still states them. Frames 5 with framesInSheet 3 gives the names ending in _01 to _03.
    const int count = a.framesInSheet < 0 ? a.frames : a.framesInSheet;
    for (int i = 1; i <= count; ++i) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "_%02d.png", i);
      // The number of frames already stored picks the cell, counted across all animations, 16
      // cells of 32 pixels to a row. The default art has 22 frames, so the last, with 21 before
      // it, lies at x 160, y 32. The 512 square has room for 256.
      const float x = static_cast<float>(frames.size() % 16) * kFrameSide;
      const float y = static_cast<float>(frames.size() / 16) * kFrameSide;
      frames.push_back({name + "_" + a.name + suffix, engine::Rect(x, y, kFrameSide, kFrameSide),
                        false, {}, engine::Size(kFrameSide, kFrameSide)});
    }
  }
  root.write(folder + "unit_animation.plist",
             spriteSheetPlist("unit_animation.png", engine::Size(512, 512), frames));
  root.write(folder + "unit_animation.png", pngHeaderBytes(512, 512));
}

void writeBattleUiArt(const TempDir& root, const BattleUiArt& art) {
  // Stands before the early return, so the font does not depend on writeSheet, whereas the screen
  // effects' sheet further down does. Twelve glyphs of 24 × 36 run from '.' to '9' in ASCII order
  // and make the image 288 × 36.
  if (art.writeNumberFont)
    root.write("ui/image/common/font/number/image_common_font_number_dmg_nor.png",
               pngHeaderBytes(24 * 12, 36));
  if (!art.writeSheet) return;
  std::vector<SheetFrameEntry> frames;
  // Captures the frame list by reference and serves both sheets of this function. Each rectangle
  // starts at the origin, so the frames overlap in the texture and can be told apart by name and
  // size, not by place.
  const auto add = [&](const std::string& name, const engine::Size& size) {
    if (!art.omittedFrames.count(name))
      frames.push_back({name, engine::Rect(0, 0, size.width, size.height), false, {}, size});
  };
  for (const char* word : {"back", "miss", "critical", "block", "defence", "ricochet"})
    add(std::string("image_battle_ui_main_damage_popup_") + word + ".png", engine::Size(120, 40));
  for (const char* word : {"target", "info_name_bg", "info_bg", "info_status_ai", "info_status_friend"})
    add(std::string("image_battle_ui_main_unit_") + word + ".png", engine::Size(100, 20));
  for (const char* word : {"speed_n", "speed_s", "autoplay_0", "autoplay_1", "autoplay_2",
                           "gauge_bg", "gauge_bar", "gauge_cover"})
    add(std::string("image_battle_ui_main_") + word + ".png", engine::Size(80, 60));
  for (int side = 0; side < 2; ++side) {
    // The slot splits into two numbers from 1 to 3, the faster running one first: side 0, slot 5,
    // image 2 gives 5 % 3 + 1 = 3 and 5 / 3 + 1 = 2, so image_battle_ui_tile_0_3_2_2.png. In all
    // there are 2 × 9 × 5 = 90 names.
    for (int slot = 0; slot < 9; ++slot) {
      for (int image = 0; image < 5; ++image) {
        char name[64];
        std::snprintf(name, sizeof name, "image_battle_ui_tile_%d_%d_%d_%d.png", side,
                      slot % 3 + 1, slot / 3 + 1, image);
        add(name, engine::Size(100, 60));
      }
    }
  }
  root.write("ui/image/battle/ui/main.plist",
             spriteSheetPlist("main.png", engine::Size(512, 512), frames));
  root.write("ui/image/battle/ui/main.png", pngHeaderBytes(512, 512));
  // The main sheet is already written; without emptying the list its frames would appear in the
  // screen sheet too.
  frames.clear();
  add("image_common_effect_screen_warning.png", engine::Size(320, 180));
  // The name is spelled effeect here, and an entry in the omitted set must match it letter by
  // letter.
  add("image_common_effeect_screen_aircraftshadow.png", engine::Size(200, 120));
  root.write("ui/image/common/effect/screen.plist",
             spriteSheetPlist("screen.png", engine::Size(512, 512), frames));
  root.write("ui/image/common/effect/screen.png", pngHeaderBytes(512, 512));
}

void writeBattleUnitUiArt(const TempDir& root, const BattleUnitUiArt& art) {
  const auto sheet = [&](const std::string& folder, const std::string& base,
                         const std::vector<std::string>& names, const engine::Size& size) {
    std::vector<SheetFrameEntry> frames;
    for (const std::string& name : names)
      if (!art.omittedFrames.count(name))
        frames.push_back({name, engine::Rect(0, 0, size.width, size.height), false, {}, size});
    root.write(folder + base + ".plist",
               spriteSheetPlist(base + ".png", engine::Size(512, 512), frames));
    root.write(folder + base + ".png", pngHeaderBytes(512, 512));
  };
  // The shared sheets get the same omitted set as the buff sheet, so one list of names covers all
  // four.
  writeGaugeSheet(root, art.omittedFrames);
  writeIconSheet(root, art.omittedFrames);
  // One buffer serves the names below, since push_back copies the text into a string before the
  // next snprintf overwrites it.
  char name[64];
  writeNormalFlagSheet(root, art.omittedFrames);
  std::vector<std::string> buffs = {"battle_effect_buff_heal.png", "battle_effect_buff_hunt.png"};
  for (int id = 0; id < 12; ++id) {
    for (const char* kind : {"icon_small", "icon_large", "large", "small"}) {
      std::snprintf(name, sizeof name, "battle_effect_buff_%s_%02d.png", kind, id);
      buffs.push_back(name);
    }
  }
  for (int frame = 1; frame <= 18; ++frame) {
    std::snprintf(name, sizeof name, "battle_effect_buff_fire_%02d.png", frame);
    buffs.push_back(name);
    if (frame > 3) continue;
    std::snprintf(name, sizeof name, "battle_effect_buff_hide_%02d.png", frame);
    buffs.push_back(name);
  }
  sheet("battle/effect/buff/", "buff", buffs, engine::Size(20, 20));
}

namespace {

std::string effectName(uint16_t id) {
  char name[16];
  std::snprintf(name, sizeof name, "effect_%03u", static_cast<unsigned>(id));
  return name;
}

// The extra text is joined straight behind the type's closing quote, so it must be empty or begin
// with a space. An empty sound leaves the attribute out.
std::string effectNodeXml(uint16_t id, const char* type, const std::string& extra,
                          const std::string& sound) {
  std::string text = "<node id=\"" + std::to_string(id) + "\" type=\"" + type + "\"" + extra;
  if (!sound.empty()) text += " sound=\"" + sound + "\"";
  return text + "/>";
}

std::string particleFile(const EffectArt& art) {
  const auto real = [](const char* key, float value) {
    char entry[96];
    std::snprintf(entry, sizeof entry, "<key>%s</key><real>%g</real>\n", key, static_cast<double>(value));
    return std::string(entry);
  };
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
         real("maxParticles", 100) + real("duration", art.particleDuration) +
         real("particleLifespan", art.particleLife) + real("emissionRate", art.emissionRate) +
         real("speed", 60) + "</dict>\n</plist>\n";
}

}  // namespace

void writeEffectArt(const TempDir& root, const EffectArt& art) {
  const std::string folder = "battle/effect/unit/";
  if (art.writeCatalogue) {
    // Six significant digits turn the float 0.05f back into 0.05 instead of its longer double
    // value.
    char gap[32];
    std::snprintf(gap, sizeof gap, "%g", static_cast<double>(art.frameGap));
    std::string text = "<xml_root><body><nodeset>";
    text += effectNodeXml(art.spriteId, "sprite",
                          " frame=\"" + std::to_string(art.spriteFrames) + "\" framegap=\"" + gap + "\"",
                          art.spriteSound);
    text += effectNodeXml(art.particleId, "particle", "", art.particleSound);
    text += effectNodeXml(art.soundId, "sound", "", art.soundOnlySound);
    text += "</nodeset><typeSet>";
    // A type takes the id of its one node, so the three ids must differ or entries would repeat.
    for (uint16_t id : {art.spriteId, art.particleId, art.soundId})
      text += "<type id=\"" + std::to_string(id) + "\" nodecount=\"1\"><n id=\"" + std::to_string(id) + "\"/></type>";
    root.write(folder + "generate.xml", text + "</typeSet></body></xml_root>");
  }
  if (art.writeSpriteSheet) {
    const std::string name = effectName(art.spriteId);
    std::vector<SheetFrameEntry> frames;
    for (int i = 0; i < art.spriteFrames; ++i) {
      char frame[32];
      std::snprintf(frame, sizeof frame, "_%03d.png", i);
      if (art.omittedFrames.count(name + frame)) continue;
      // The place comes from i, not from the list's length, so an omitted frame leaves a hole and
      // the rest stay put. The 512 × 32 texture holds one row of 16; frame 16 starts again at x 0.
      const float x = static_cast<float>(i % 16) * kFrameSide;
      frames.push_back({name + frame, engine::Rect(x, 0, kFrameSide, kFrameSide), false, {},
                        engine::Size(kFrameSide, kFrameSide)});
    }
    root.write(folder + name + ".plist", spriteSheetPlist(name + ".png", engine::Size(512, 32), frames));
    root.write(folder + name + ".png", pngHeaderBytes(512, 32));
  }
  // The name has the same form as the sprite sheet's plist in the same folder, so equal particle
  // and sprite ids would send both writes to one path.
  if (art.writeParticle) root.write(folder + effectName(art.particleId) + ".plist", particleFile(art));
}

void writeBattleSceneLayout(const TempDir& root, bool spread) {
  // Cells advance 10 percent in x within a row of three and 20 percent in y from row to row: slot
  // 4 of group 1200, which starts at 60, lies at x 70, y 40.
  const auto grid = [spread](int uid, float x) {
    std::vector<XmlElement> cells;
    for (int slot = 0; slot < 9; ++slot) {
      cells.push_back(layoutWidget("layer", {{"uid", std::to_string(slot + 1)},
                                             {"x", std::to_string(x + 10 * float(slot % 3))},
                                             {"y", std::to_string(20 + 20 * (slot / 3))},
                                             {"width", "100"},
                                             {"height", "60"},
                                             {"alpha", "0"}}));
    }
    LayoutAttributes group = {{"uid", std::to_string(uid)}, {"alpha", "0"}};
    if (spread) group.insert(group.end(), {{"width", "1280"}, {"height", "720"}});
    return layoutWidget("layer", group, cells);
  };
  const auto plain = [](int uid) { return layoutWidget("layer", {{"uid", std::to_string(uid)}}); };
  // Groups 1100 and 1300 start at the same x, as do 1200 and 1400, so each slot cell falls on the
  // tile cell of the same number.
  const XmlElement field = layoutWidget(
      "layer", {{"uid", "1000"}, {"width", "1280"}, {"height", "720"}},
      {grid(1100, 10), grid(1200, 60), grid(1300, 10), grid(1400, 60),
       layoutWidget("layer", {{"uid", "1500"}, {"alpha", "0"}},
                    {plain(1501), plain(1502), plain(1503)})});
  root.write("ui/xml/battlescene.xml",
             layoutFile(layoutHead({{"anchorx", "0"}, {"anchory", "0"}},
                                   {{"ui/image/battle/ui/main.plist"}}),
                        {field}));
}

}  // namespace test_support
