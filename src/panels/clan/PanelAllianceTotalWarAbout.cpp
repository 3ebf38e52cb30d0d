/*
 * Builds a scrollable explanation from pairs of title and body texts. Setup gives the scroll view
 * an empty container of its own size, then adds three blocks through AddItem. Each addition grows
 * the container when needed and places all blocks anew, so they stay stacked from the top in the
 * order they were added.
 */
#include "panels/clan/PanelAllianceTotalWarAbout.h"

#include "engine/ScrollView.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"

namespace {
constexpr int kFirstTitle = 13256;  // UI; bodies follow their titles, blocks two ids apart
constexpr _tagRGBA kTitleColor{242, 217, 119, 255}, kBodyColor{235, 235, 235, 255};
}  // namespace

CPanelAllianceTotalWarAbout* CPanelAllianceTotalWarAbout::create(CSceneBase* scene) {
  auto* panel = new CPanelAllianceTotalWarAbout;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelAllianceTotalWarAbout::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  if (auto* view = FindAs<engine::ScrollView>(this, {eContent, eView})) {
    engine::Node* container = engine::Node::create();
    container->setContentSize(view->getViewSize());
    view->setContainer(container);
  }
  // Titles take ids 13256, 13258 and 13260, and their bodies 13257, 13259 and 13261.
  for (int i = 0; i < 3; ++i) AddItem(UiText(kFirstTitle + 2 * i), UiText(kFirstTitle + 1 + 2 * i));
  return true;
}

void CPanelAllianceTotalWarAbout::HandlerRegisterStep() {
  RegisterHandler(eOk, engine::menuSelector(&CPanelAllianceTotalWarAbout::OnOk));
}

void CPanelAllianceTotalWarAbout::AddItem(const std::string& title, const std::string& body) {
  auto* view = FindAs<engine::ScrollView>(this, {eContent, eView});
  if (view == nullptr) return;
  engine::Node* container = view->getContainer();
  // Covers a view that has no container yet, so the method does not depend on the setup having
  // made one.
  if (container == nullptr) {
    container = engine::Node::create();
    container->setContentSize(view->getViewSize());
    view->setContainer(container);
  }
  engine::Node* block = StretchablePanel(1, 710, 168);
  if (block == nullptr) return;
  block->setAnchorPoint({0.5f, 0});
  block->setPositionX(container->getContentSize().width * 0.5f);
  AddWideLabel(block, title, 50, 73, 50, 0, 694, 22, kTitleColor, engine::TextHAlignment::Left,
               engine::TextVAlignment::Bottom);
  AddWideLabel(block, body, 50, 70, 50, 100, 694, 22, kBodyColor, engine::TextHAlignment::Left,
               engine::TextVAlignment::Top);
  container->addChild(block);
  const auto& blocks = container->getChildren();
  engine::Size size = container->getContentSize();
  const float needed = static_cast<float>(blocks.size()) * kBlockHeight;
  // The container grows but does not shrink: three blocks need 3 * 178 = 534, and a taller view
  // keeps its own height.
  if (needed > size.height) {
    size.height = needed;
    container->setContentSize(size);
  }
  float k = 1;
  // Positions count from the bottom, and a taller container moves its top, so earlier blocks are
  // placed again too. At height 534 the three sit at 356, 178 and 0.
  for (engine::Node* child : blocks) child->setPositionY(size.height - k++ * kBlockHeight);
  view->setContainer(container);
  view->setContentOffset({0, -0.5f * size.height}, false);
}
