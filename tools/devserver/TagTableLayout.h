#pragma once

#include <string>
#include <utility>
#include <vector>

#include "devserver/LayoutFileWriter.h"
#include "devserver/TempDir.h"
#include "engine/Geometry.h"

// Layout files written from a panel's table of nodes by tag path, as panels describe their
// layouts: one row per node the panel uses; the nodes between are made as they are needed.
namespace test_support {

// The layout vocabulary's kinds that a row can name. A toggle holds two text buttons of the row's
// size, tags 1 (its first state, shown) and 2.
enum class eTagKind {
  Layer, Label, Button, Menu, Image, GaugeBar, Edit, ScrollView, StepScrollView, TouchScrollView, Toggle
};

struct TagRow {
  std::string path;             // tags from the body down, "1000 > 1200 > 1201"
  eTagKind kind = eTagKind::Layer;
  int control = 0;              // a button's or menu's event id; 0 binds none
  engine::Size size{100, 40};   // points
  // A picture: an image's or edit box's frame, a button's frame stem ("<stem>_n.png", "_s.png",
  // "_d.png"; none makes a text button), a gauge's stem ("<stem>_bg.png", "_bar.png",
  // "_cover.png").
  std::string frame;
  bool animated = false;  // a gauge bar that runs to its values
  // The node's place (its centre): percent of its parent's size from the lower left.
  engine::Vec2 at{};
  // A menu that lays its items out: "vertical" (in `lines` columns) or "horizontal" (in
  // `lines` rows), `padding` points apart; empty keeps the items where they are.
  std::string align{};
  unsigned lines = 1;
  int padding = 5;
};

// The layout file of the rows under a head naming the sheets. A path step that no row names is
// a layer (a menu when a button lies directly in it) of 1280 × 720; children keep the order in
// which the rows first name them. Throws std::invalid_argument on a path that is not tags
// joined by '>', or names one tag twice with different rows.
std::string tagTableLayout(const std::vector<TagRow>& rows, const std::vector<LayoutSheet>& sheets);
// Writes it as `file` below the folder ("ui/xml/panelclansearch.xml").
void writeTagTableLayout(const TempDir& dir, const std::string& file, const std::vector<TagRow>& rows,
                         const std::vector<LayoutSheet>& sheets);

// A sprite sheet `plist` ("ui/clan.plist") holding the frames by name and size side by side,
// and its picture beside it (the same name ending in ".png").
void writeFrameSheet(const TempDir& dir, const std::string& plist,
                     const std::vector<std::pair<std::string, engine::Size>>& frames);
// Appends a button's three frames, stem + "_n.png", "_s.png" and "_d.png", each of size.
void addButtonFrames(std::vector<std::pair<std::string, engine::Size>>& frames, const std::string& stem,
                     engine::Size size);

}  // namespace test_support
