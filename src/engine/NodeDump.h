#pragma once

#include <string>

namespace engine {

class Node;

// A text picture of a node tree, one line per node, children indented by two blanks under
// their parent in child order:
//   <class> tag=<tag> pos=(<x>,<y>) size=(<w>,<h>) visible=<0|1>[ <details>]
// The class is the node's dynamic class (without the engine's namespace); details are what the
// node adds (a label's text, a sprite's frame name, a colour layer's colour).
std::string dumpNodeTree(const Node& root);

// `text` in double quotes, with quotes, backslashes and line feeds escaped.
std::string quotedForDump(const std::string& text);

}  // namespace engine
