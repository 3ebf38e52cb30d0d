/*
 * Turns flat rows of tag paths into a nested layout file and writes matching sprite sheets.
 * tagTableLayout first merges the rows into a tree of TagNodes, walking each parsed path and
 * adding the steps it lacks. Element then converts that tree to XML elements recursively, children
 * before parent. The tree only points at the caller's rows, so both passes happen within one call.
 * writeFrameSheet is separate: it lays out the frames whose names the rows refer to.
 */
#include "devserver/TagTableLayout.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "devserver/EngineFiles.h"

namespace test_support {
namespace {

struct TagNode {
  int tag = 0;
  const TagRow* row = nullptr;  // null: made for the path
  // Held by pointer so that a node's address stays the same when its parent's list grows.
  std::vector<std::unique_ptr<TagNode>> children;
};

std::vector<int> ParsePath(const std::string& path) {
  std::vector<int> tags;
  std::istringstream in(path);
  std::string step;
  while (std::getline(in, step, '>')) {
    const size_t first = step.find_first_not_of(' ');
    const size_t last = step.find_last_not_of(' ');
    const std::string tag = first == std::string::npos ? "" : step.substr(first, last - first + 1);
    // Rejects empty steps, signs, letters and spaces inside a number, so "1 > > 2" and "12 00"
    // both throw. The digits check also keeps std::stoi from stopping halfway through a step.
    if (tag.empty() || tag.find_first_not_of("0123456789") != std::string::npos) {
      throw std::invalid_argument("not a tag path: \"" + path + "\"");
    }
    tags.push_back(std::stoi(tag));
  }
  // std::getline yields no empty last piece, so "1000 >" would pass the loop as plain 1000. It is
  // caught here because its last non-blank character is the last '>'. Without any '>' rfind gives
  // npos, which matches no position in a non-empty path.
  if (tags.empty() || path.find_last_not_of(' ') == path.rfind('>')) {
    throw std::invalid_argument("not a tag path: \"" + path + "\"");
  }
  return tags;
}

// Finds the child with this tag or appends a new one, so rows sharing a path prefix share its
// nodes, and siblings stay in order of first mention.
TagNode& ChildOf(TagNode& parent, int tag) {
  for (auto& child : parent.children) {
    if (child->tag == tag) return *child;
  }
  parent.children.push_back(std::make_unique<TagNode>());
  parent.children.back()->tag = tag;
  return *parent.children.back();
}

const char* KindName(eTagKind kind) {
  switch (kind) {
    case eTagKind::Layer: return "layer";
    case eTagKind::Label: return "label";
    case eTagKind::Button: return "button";
    case eTagKind::Menu: return "menu";
    case eTagKind::Image: return "image";
    case eTagKind::GaugeBar: return "gaugebar";
    case eTagKind::Edit: return "edit";
    case eTagKind::ScrollView: return "scrollview";
    case eTagKind::StepScrollView: return "stepscrollview";
    case eTagKind::TouchScrollView: return "touchscrollview";
    case eTagKind::Toggle: return "toggle";
  }
  return "layer";
}

// Converts the children first, because the kind of a node without a row depends on whether a
// button or toggle lies directly in it.
XmlElement Element(const TagNode& node) {
  std::vector<XmlElement> children;
  bool holdsButton = false;
  for (const auto& child : node.children) {
    children.push_back(Element(*child));
    holdsButton = holdsButton || (child->row && (child->row->kind == eTagKind::Button ||
                                                 child->row->kind == eTagKind::Toggle));
  }
  const TagRow made{"", holdsButton ? eTagKind::Menu : eTagKind::Layer, 0, {1280, 720}, ""};
  const TagRow& row = node.row ? *node.row : made;
  // Keep uid, width and height in the first three places: the toggle code below picks width and
  // height by index.
  LayoutAttributes attributes = {{"uid", std::to_string(node.tag)},
                                 {"width", std::to_string(static_cast<int>(row.size.width))},
                                 {"height", std::to_string(static_cast<int>(row.size.height))}};
  // Both coordinates are written as soon as one is non-zero, so a node at (50, 0) still gets its
  // y.
  if (row.at.x != 0 || row.at.y != 0) {
    attributes.emplace_back("x", std::to_string(row.at.x));
    attributes.emplace_back("y", std::to_string(row.at.y));
  }
  if (!row.align.empty()) {
    attributes.emplace_back("align", row.align);
    attributes.emplace_back(row.align == "vertical" ? "column" : "rows", std::to_string(row.lines));
    attributes.emplace_back("padding", std::to_string(row.padding));
  }
  if (row.control != 0) attributes.emplace_back("event", std::to_string(row.control));
  if (row.animated) attributes.emplace_back("animate", "true");
  if (!row.frame.empty()) {
    if (row.kind == eTagKind::Button) attributes.emplace_back("type", "image");
    attributes.emplace_back("src", row.frame);
  }
  if (row.kind == eTagKind::Toggle) {
    // The two state buttons follow any children that came from rows.
    for (const char* state : {"1", "2"}) {
      children.push_back(layoutWidget("button", {{"uid", state}, attributes[1], attributes[2]}));
    }
  }
  return layoutWidget(KindName(row.kind), attributes, std::move(children));
}

}  // namespace

std::string tagTableLayout(const std::vector<TagRow>& rows, const std::vector<LayoutSheet>& sheets) {
  TagNode body;
  for (const TagRow& row : rows) {
    TagNode* node = &body;
    for (int tag : ParsePath(row.path)) node = &ChildOf(*node, tag);
    // A node made earlier as a step of a longer path has no row yet, so "1 > 2" may come before
    // "1". Only a second row for the same path throws.
    if (node->row != nullptr) throw std::invalid_argument("a tag path named twice: \"" + row.path + "\"");
    node->row = &row;
  }
  std::vector<XmlElement> top;
  // The root stands for the file's body and is not written as an element itself.
  for (const auto& child : body.children) top.push_back(Element(*child));
  return layoutFile(layoutHead({}, sheets), top);
}

void writeTagTableLayout(const TempDir& dir, const std::string& file, const std::vector<TagRow>& rows,
                         const std::vector<LayoutSheet>& sheets) {
  dir.write(file, tagTableLayout(rows, sheets));
}

void writeFrameSheet(const TempDir& dir, const std::string& plist,
                     const std::vector<std::pair<std::string, engine::Size>>& frames) {
  std::vector<SheetFrameEntry> entries;
  float width = 0, height = 0;
  for (const auto& [name, size] : frames) {
    // Frames sit left to right along y = 0: widths 40, 40 and 300 start at x = 0, 40 and 80, in a
    // texture 380 wide and as high as the tallest frame.
    entries.push_back({name, engine::Rect(width, 0, size.width, size.height), false, {}, size});
    width += size.width;
    height = std::max(height, size.height);
  }
  const std::string stem = plist.size() > 6 && plist.ends_with(".plist") ? plist.substr(0, plist.size() - 6) : plist;
  const std::string picture = stem + ".png";
  // "ui/clan.plist" gives the picture "ui/clan.png", named in the sheet as "clan.png". Without a
  // slash, npos + 1 wraps to 0 and the whole name is kept.
  const std::string pictureName = picture.substr(picture.find_last_of('/') + 1);
  // An empty frame list still gives a 1 × 1 texture.
  const engine::Size textureSize(std::max(width, 1.0f), std::max(height, 1.0f));
  dir.write(plist, spriteSheetPlist(pictureName, textureSize, entries));
  dir.write(picture, pngHeaderBytes(static_cast<uint32_t>(textureSize.width), static_cast<uint32_t>(textureSize.height)));
}

void addButtonFrames(std::vector<std::pair<std::string, engine::Size>>& frames, const std::string& stem,
                     engine::Size size) {
  for (const char* state : {"_n.png", "_s.png", "_d.png"}) frames.emplace_back(stem + state, size);
}

}  // namespace test_support
