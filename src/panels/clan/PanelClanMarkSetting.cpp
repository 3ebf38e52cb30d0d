/*
 * Lets the player put together a clan mark from three image layers. The given mark is copied into
 * chosen_, which the preview and the rows of buttons both start from. A press changes that copy
 * and the preview; the settings panel learns of it when OnConfirm hands over the three choices.
 * Row and button tags carry the layer and the image id, so they must match what OnSelectedMarkItem
 * reads back.
 */
#include "panels/clan/PanelClanMarkSetting.h"

#include <cstdio>

#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/clan/ClanRoads.h"
#include "panels/clan/PanelClanInfoSetting.h"
#include "panels/kit/TagPath.h"
#include "ui/SceneBase.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"
#include "ui/rows/ClanMark.h"

namespace {

constexpr const char* kButtonStem = "image_basecamp_ui_clan_panel_clanmark";
constexpr const char* kSelectionFrame = "image_basecamp_ui_clan_panel_clanmark_select.png";
constexpr float kLayerImageSize = 86;  // layers 0 and 1 are scaled to it; layer 2 keeps its own
constexpr int kPreviewZ = 100;

// The id is padded to three digits: layer 1 with id 7 gives
// image_common_clanmark_clanmark_1_007.png. A name of that form has 40 characters and fits the
// buffer.
std::string LayerFrame(int layer, int id) {
  char frame[64];
  std::snprintf(frame, sizeof frame, "image_common_clanmark_clanmark_%d_%03d.png", layer, id);
  return frame;
}

}  // namespace

CPanelClanMarkSetting* CPanelClanMarkSetting::create(CSceneBase* scene, const _sClanMarkInfo& mark) {
  auto* panel = new CPanelClanMarkSetting;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, mark));
}

bool CPanelClanMarkSetting::initWithSceneBase(CSceneBase* scene, const _sClanMarkInfo& mark) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  // Comes before the list, which reads chosen_ to decide which button in a row starts out
  // selected.
  InitClanMark(mark);
  InitClanMarkList();
  return true;
}

void CPanelClanMarkSetting::HandlerRegisterStep() {
  RegisterHandler(eClose, engine::menuSelector(&CPanelClanMarkSetting::OnClose));
  RegisterHandler(eConfirm, engine::menuSelector(&CPanelClanMarkSetting::OnConfirm));
  RegisterHandler(eMarkItem, engine::menuSelector(&CPanelClanMarkSetting::OnSelectedMarkItem));
}

// The choices are copied even when the group is missing, so the rows and OnConfirm still have a
// mark to work with. The preview is created once and afterwards changed layer by layer.
void CPanelClanMarkSetting::InitClanMark(const _sClanMarkInfo& mark) {
  for (int layer = 0; layer < kLayers; ++layer) chosen_[layer] = mark.Layers[layer];
  engine::Node* group = FindByTagPath(this, {eContent, eGroup});
  if (group == nullptr || preview_) return;
  preview_ = CClanMark::create(chosen_[0], chosen_[1], chosen_[2]);
  if (preview_ == nullptr) return;
  if (engine::Node* place = group->getChildByTag(ePreviewPlace)) preview_->setPosition(place->getPosition());
  group->addChild(preview_, kPreviewZ);
}

// Accepts a null button, which happens when a row holds no button for the former choice.
void CPanelClanMarkSetting::ShowSelection(engine::Node* button, bool shown) {
  if (engine::Node* selection = button ? button->getChildByTag(eSelection) : nullptr) selection->setVisible(shown);
}

void CPanelClanMarkSetting::InitClanMarkList() {
  for (int layer = 0; layer < kLayers; ++layer) {
    auto* row = FindAs<CCScrollMenu>(this, {eContent, eGroup, eFirstRow + layer});
    if (row == nullptr) continue;
    const float size = layer < 2 ? kLayerImageSize : 0;
    for (int id = 0; id < kChoices; ++id) {
      // The generator places in percent of the parent: the images sit in the button's middle.
      engine::MenuItemSprite* button =
          CUIGenerator::CreateButton(row, id, 0, 0, 0, 0, 50, 50, kButtonStem, this,
                                     engine::menuSelector(&CPanelClanMarkSetting::OnSelectedMarkItem), nullptr, 0, {});
      if (button == nullptr) continue;
      if (engine::Sprite* image = CUIGenerator::CreateSprite(button, id, 50, 50, size, size, 50, 50,
                                                             LayerFrame(layer, id).c_str())) {
        button->addChild(image);
      }
      if (engine::Sprite* selection = CUIGenerator::CreateSprite(button, eSelection, 50, 50, 0, 0, 50, 50, kSelectionFrame)) {
        button->addChild(selection);
      }
      // The tag is the image id, from which a press is turned back into a choice.
      row->addChild(button, 0, id);
      ShowSelection(button, id == chosen_[layer]);
    }
    row->setScrollOffset(0);
  }
}

// The layer comes from the row's tag and the id from the button's: button 14 in row eFirstRow + 2
// sets chosen_[2] to 14. A sender outside the rows gives a layer out of range and is ignored.
void CPanelClanMarkSetting::OnSelectedMarkItem(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  engine::Node* row = button ? button->getParent() : nullptr;
  const int layer = row ? row->getTag() - eFirstRow : -1;
  if (layer < 0 || layer >= kLayers) return;
  // Looked up before chosen_ changes, since the old id is the only way to find the former button.
  engine::Node* old = row->getChildByTag(chosen_[layer]);
  chosen_[layer] = static_cast<uint16_t>(button->getTag());
  if (preview_) preview_->RefreshClanMark(layer, chosen_[layer]);
  // Hiding comes before showing, so pressing the button already chosen leaves it marked.
  ShowSelection(old, false);
  ShowSelection(button, true);
}

// If the settings panel is not found, the choice is dropped and this panel still closes.
void CPanelClanMarkSetting::OnConfirm(engine::Ref*) {
  if (auto* settings = OpenClanPanel<CPanelClanInfoSetting>(GetSceneBase(), IPanelClanInfoSetting::kTag)) {
    settings->SetClanMark(static_cast<uint8_t>(chosen_[0]), static_cast<uint8_t>(chosen_[1]),
                          static_cast<uint8_t>(chosen_[2]));
  }
  Close();
}
