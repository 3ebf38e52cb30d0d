/*
 * Looks for the entry scene among the running scene's children and taps at most one button per
 * step, on the language menu first and then on the quality panel. Each panel has its own flag, set
 * right after the tap, which keeps later steps from tapping it again. A step that finds nothing
 * ready changes nothing, so the caller can simply call again.
 */
#include "ChoiceAnswerer.h"

#include "NodeCast.h"
#include "Touches.h"
#include "app/EntryScene.h"
#include "engine/MenuItem.h"
#include "panels/kit/TagPath.h"
#include "panels/options/PanelSelectGraphicQuality.h"
#include "panels/options/PanelSelectLanguage.h"
#include "platform/popups/PanelPopupSimple.h"

namespace {

// The enabled, visible button, or null.
engine::MenuItem* Usable(engine::Node* node) {
  // The cast gives null for a null node too, so a lookup that found nothing can be passed straight
  // in.
  auto* button = dynamic_cast<engine::MenuItem*>(node);
  return button && button->isEnabled() && button->isVisible() ? button : nullptr;
}

}  // namespace

std::string CChoiceAnswerer::Step(engine::Node* running) {
  CEntryScene* entry = nullptr;
  for (engine::Node* child : running ? running->getChildren() : std::vector<engine::Node*>{}) {
    if (auto* found = NodeAs<CEntryScene>(child)) entry = found;
  }
  // A confirmation up is the popup answerer's; the touch waits for the panel alone.
  if (entry == nullptr || entry->getChildByTag(CPanelPopupSimple::kTag)) return "";
  if (auto* menu = dynamic_cast<CPanelSelectLanguage*>(entry->getChildByTag(ILanguageChoicePanel::kTag))) {
    // While the touched menu is still up, the step ends here and the quality panel is not looked
    // at.
    if (languageTouched_) return "";
    engine::Node* items = FindByTagPath(menu, {CPanelSelectLanguage::eContent, CPanelSelectLanguage::eMenu});
    engine::MenuItem* button = items && menu->isRunning() ? Usable(items->getChildByTag(language_)) : nullptr;
    if (button == nullptr) return "";
    touches::Tap(*button);
    languageTouched_ = true;
    return "entry: language " + std::to_string(language_) + " touched on the language menu";
  }
  auto* panel = dynamic_cast<CPanelSelectGraphicQuality*>(entry->getChildByTag(IGraphicQualityChoicePanel::kTag));
  if (panel == nullptr || !panel->isRunning() || qualityTouched_) return "";
  // The button tags count up from eFirstButton: quality 2 is looked up at eFirstButton + 2.
  engine::MenuItem* button = Usable(FindByTagPath(
      panel, {CPanelSelectGraphicQuality::eContent, CPanelSelectGraphicQuality::eButtons,
              CPanelSelectGraphicQuality::eFirstButton + quality_}));
  if (button == nullptr) return "";
  touches::Tap(*button);
  qualityTouched_ = true;
  return "entry: quality " + std::to_string(quality_) + " touched on the quality panel";
}

std::string CChoiceAnswerer::Summary() const {
  if (!languageTouched_ || !qualityTouched_) return "";
  return "language " + std::to_string(language_) + ", quality " + std::to_string(quality_);
}
