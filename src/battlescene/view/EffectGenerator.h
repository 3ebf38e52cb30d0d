#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/RandomGenerator.h"

class CEffect;

namespace engine {
class Node;
}

// One effect of the catalogue.
struct EffectNodeProperty {
  enum eKind : uint16_t { None = 0, Sprite = 1, Particle = 2, Sound = 3 };
  uint16_t id = 0;
  uint16_t kind = None;
  uint16_t frameCount = 0;
  float frameGap = 0.0f;  // seconds per frame
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  std::string sound;      // full path under the writable folder; empty for none (held whole)
};

// A set of interchangeable nodes and the order they are handed out in.
struct EffectTypeProperty {
  uint16_t id = 0;
  std::vector<uint16_t> nodeIds;  // as listed, at most `nodecount` of them
  std::vector<uint16_t> order;    // a permutation of 0 .. nodeIds.size() − 1
  int64_t lastUse = 0;            // clock seconds of the last choice; 0 never
  size_t cursor = 0;              // next position in `order`
};

// Where the catalogue takes the time (whole seconds) and its seed from; the wall clock by
// default, a pinned source in tests.
struct EffectClock {
  std::function<int64_t()> nowSeconds;
  std::function<uint32_t()> seed;
  static EffectClock Wall();
};

// The catalogue of battle effects read from "battle/effect/unit/generate.xml" in the writable
// folder (reached as singleton<CEffectGenerator>; main thread only).
class CEffectGenerator {
 public:
  CEffectGenerator() : clock_(EffectClock::Wall()) {}
  explicit CEffectGenerator(EffectClock clock) : clock_(std::move(clock)) {}

  // Loads the catalogue once; true once loaded. The sheets of sprite nodes stay cached.
  bool Initialize();
  // Reads a catalogue file at its full path; false (logged) for an unreadable or unparsable
  // file, a missing `xml_root`, `body`, `nodeset` or `typeSet` (nodes read before stay).
  bool LoadPropertys(const std::string& path);

  // An unplayed effect of a node the type chooses, placed at (x, y) with z order `z`, scaled by
  // (sx, sy) times the node's scale and added to `parent` when there is one. Null for a type
  // without a usable node, a node of no known kind or art that cannot be read.
  CEffect* CreateEffect(engine::Node* parent, uint16_t typeId, float x, float y, int z, float sx,
                        float sy);
  // Unloads the sprite nodes' sheets and forgets the catalogue; Initialize loads it afresh.
  void Finalize();

  // Frame count × frame gap of the node; 0 for an unknown node.
  float GetEffectPlayTime(uint16_t nodeId) const;
  // The node the next effect of the type shows: types of one or two nodes always give their
  // first; bigger ones walk a shuffled order, reshuffled when two seconds or more passed since
  // the type's last use. Null for an unknown type, a type without nodes or an unknown node
  // (each logged).
  const EffectNodeProperty* ChooseNode(uint16_t typeId);

  const std::map<uint16_t, EffectNodeProperty>& Nodes() const { return nodes_; }
  const std::map<uint16_t, EffectTypeProperty>& Types() const { return types_; }
  bool IsLoaded() const { return loaded_; }

 private:
  void CheckNodeRandomNumber(EffectTypeProperty& type, int64_t now);
  // The sheets of the sprite nodes, loaded to stay or unloaded.
  void LoadTextureCache() const;
  void ReleaseTextureCache() const;

  EffectClock clock_;
  CRandomGenerator random_;
  std::map<uint16_t, EffectNodeProperty> nodes_;
  std::map<uint16_t, EffectTypeProperty> types_;
  bool loaded_ = false;
};
