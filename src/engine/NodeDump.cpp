/*
 * Renders a node tree as text by walking it depth first, parent before children, with every call
 * appending to one shared string. A line joins the runtime type name, fixed geometry values and
 * whatever the node's own appendDumpDetails adds.
 */
#include "engine/NodeDump.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/Node.h"

namespace engine {
namespace {

std::string className(const Node& node) {
  const char* mangled = typeid(node).name();
  int status = 0;
  // The demangler returns a malloc'ed buffer, hence free as the deleter; if it fails, the mangled
  // name is printed instead.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  constexpr std::string_view kOwn = "engine::";
  if (name.compare(0, kOwn.size(), kOwn) == 0) name.erase(0, kOwn.size());
  return name;
}

void dumpInto(const Node& node, int depth, std::string& out) {
  char geometry[160];
  // Output is cut at 159 characters plus the terminator, so extreme values cannot overrun the
  // buffer.
  std::snprintf(geometry, sizeof geometry, " tag=%d pos=(%g,%g) size=(%g,%g) visible=%d",
                node.getTag(), node.getPositionX(), node.getPositionY(),
                node.getContentSize().width, node.getContentSize().height,
                node.isVisible() ? 1 : 0);
  std::string line(static_cast<size_t>(depth) * 2, ' ');
  line += className(node);
  line += geometry;
  node.appendDumpDetails(line);
  out += line;
  out += '\n';
  for (const Node* child : node.getChildren()) dumpInto(*child, depth + 1, out);
}

}  // namespace

std::string dumpNodeTree(const Node& root) {
  std::string out;
  dumpInto(root, 0, out);
  return out;
}

// For example, a"b comes out as "a\"b", and a line feed becomes backslash and n, which keeps one
// node on one line.
std::string quotedForDump(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

}  // namespace engine
