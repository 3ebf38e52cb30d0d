#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
}

// Answers every message popup of the running scene with OK, the way a patient player would,
// and reports the texts each showed.
class CPopupAnswerer {
 public:
  // The texts ("title | message") of each popup answered this call, in tree order.
  std::vector<std::string> AnswerAll(engine::Node* root);
};
