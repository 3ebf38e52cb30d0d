/*
 * Finds the message popups in a node tree, collects the label texts of each and presses its OK.
 * AnswerAll first gathers the popups through FindPopups, then for each one reads the texts with
 * CollectTexts before answering, since the answer may take the popup and its labels away.
 */
#include "PopupAnswerer.h"

#include "NodeCast.h"
#include "engine/LabelProtocol.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "platform/popups/PanelPopup.h"
#include "platform/popups/PanelPopupSimple.h"

namespace {

// The labels below node that show something, joined by " | ".
void CollectTexts(engine::Node* node, std::string& out) {
  // A hidden node hides its whole subtree here, so labels under it are skipped even if visible
  // themselves.
  if (!node->isVisible()) return;
  if (auto* label = dynamic_cast<engine::LabelProtocol*>(node)) {
    const std::string& text = label->getString();
    if (!text.empty()) out += (out.empty() ? "" : " | ") + text;
  }
  for (engine::Node* child : node->getChildren()) CollectTexts(child, out);
}

void FindPopups(engine::Node* node, std::vector<engine::RefPtr<engine::Node>>& found) {
  if (NodeAs<CPanelPopup>(node) || NodeAs<CPanelPopupSimple>(node)) {
    found.emplace_back(node);
    // The search stops at a popup, so one nested inside another is not listed by itself.
    return;
  }
  for (engine::Node* child : node->getChildren()) FindPopups(child, found);
}

}  // namespace

std::vector<std::string> CPopupAnswerer::AnswerAll(engine::Node* root) {
  std::vector<std::string> texts;
  if (!root) return texts;
  // Answering changes the tree: the popups are found first and kept alive while answered.
  std::vector<engine::RefPtr<engine::Node>> popups;
  FindPopups(root, popups);
  for (const auto& node : popups) {
    if (!node->getParent()) continue;  // an earlier answer removed it
    std::string text;
    CollectTexts(node.get(), text);
    texts.push_back(text);
    if (auto* popup = dynamic_cast<CPanelPopup*>(node.get())) {
      popup->onOk(nullptr);
    } else if (auto* simple = dynamic_cast<CPanelPopupSimple*>(node.get())) {
      simple->OnOk(nullptr);
    }
  }
  return texts;
}
