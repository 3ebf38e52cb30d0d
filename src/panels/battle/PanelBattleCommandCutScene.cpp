/*
 * Plays one command cut scene at a time on layers that exist only while it runs. Play stores who
 * is to be told, PlayCutScene builds the layers through the node generator and shows the panel,
 * and the title's end calls EndCutScene, which clears up and reports. m_playing links the two
 * ends, so an end without a running play reports nothing.
 */
#include "panels/battle/PanelBattleCommandCutScene.h"

#include "battlescene/cutscene/CutSceneNodeGenerator.h"
#include "data/Singleton.h"
#include "engine/LayerColor.h"
#include "engine/RefPtr.h"
#include "state/SettingInfoMgr.h"

namespace {

constexpr uint16_t kHalfSizeQuality = 1;

engine::LayerColor* CentredLayer(engine::Node* parent, float width, float height) {
  engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, width, height);
  // With the anchor in use and set to the middle, the position means the layer's centre: in a
  // parent 1280 wide it lies at x 640. The caller still has to attach the layer.
  layer->ignoreAnchorPointForPosition(false);
  layer->setAnchorPoint({0.5f, 0.5f});
  const engine::Size size = parent->getContentSize();
  layer->setPosition(size.width * 0.5f, size.height * 0.5f);
  return layer;
}

}  // namespace

CPanelBattleCommandCutScene* CPanelBattleCommandCutScene::create(CSceneBase* scene) {
  auto* panel = new CPanelBattleCommandCutScene;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelBattleCommandCutScene::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  setVisible(false);
  return true;
}

bool CPanelBattleCommandCutScene::Play(ICallBackHandler* handler, unsigned long callbackId,
                                       uint16_t a, uint16_t b, uint16_t c) {
  m_handler = handler;
  m_callbackId = callbackId;
  return PlayCutScene(uint8_t(a), uint8_t(b), uint8_t(c));
}

bool CPanelBattleCommandCutScene::PlayCutScene(uint8_t type, uint8_t index, uint8_t side) {
  // Layers left from an earlier play would otherwise share their tags with the new ones.
  RemoveLayers();
  setVisible(true);
  engine::LayerColor* full = CentredLayer(this, 1280, 580);
  // The generator reads the same setting for its offsets.
  const bool half =
      singleton<CSettingInfoMgr>::InstancePtr()->settings.graphicQualityIndex == kHalfSizeQuality;
  engine::LayerColor* art = half ? CentredLayer(this, 640, 290) : full;
  const engine::RefPtr<CCutSceneNodeGenerator> generator = CCutSceneNodeGenerator::create();
  // The title comes first because it carries the end callback: without it nothing would ever
  // finish the play.
  if (!generator->GenerateTitle(art, type, index, this,
                                engine::menuSelector(&CPanelBattleCommandCutScene::EndCutScene))) {
    setVisible(false);  // the unattached layers go with the autorelease pool
    return false;
  }
  generator->Generate(art, type, index);
  generator->GenerateTurnEffect(full, side);
  if (half) {
    // Doubling 640 × 290 covers the same 1280 × 580 as the full layer, which is added above it so
    // that the turn banner stays in front.
    art->setScale(2.0f);
    addChild(art, 0, kHalfLayer);
  }
  addChild(full, 1, kFullLayer);
  m_playing = true;
  return true;
}

void CPanelBattleCommandCutScene::RemoveLayers() {
  removeChildByTag(kFullLayer);
  removeChildByTag(kHalfLayer);
}

void CPanelBattleCommandCutScene::EndCutScene(engine::Ref*) {
  if (!m_playing) return;
  // Cleared, with layers gone and panel hidden, before the report: the handler may start the next
  // play from inside it, and a later clean-up would destroy that play.
  m_playing = false;
  RemoveLayers();
  setVisible(false);
  ReportTo(m_handler, m_callbackId, nullptr);
}
