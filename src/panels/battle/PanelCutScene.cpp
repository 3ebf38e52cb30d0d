/*
 * Plays one unit's cut scene and tells the caller when it is over. Play stores who to notify,
 * InitCutScene picks the holder and starts the generated animation, and the animation's end calls
 * EndCutScene, which reports and closes the panel. If Play answers false, nothing was started and
 * no report follows, so the caller has to carry on by itself.
 */
#include "panels/battle/PanelCutScene.h"

#include "battlescene/cutscene/CutSceneNodeGenerator.h"
#include "battlescene/scene/BattleScene.h"
#include "data/DataFileLoader.h"
#include "engine/RefPtr.h"
#include "panels/battle/PanelNodes.h"

using battle_panels::FindNode;

CPanelCutScene* CPanelCutScene::create(CSceneBase* scene) {
  auto* panel = new CPanelCutScene;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelCutScene::initWithSceneBase(CSceneBase* scene) {
  m_scene = battle_panels::InitFromLayout(*this, scene, kLayout);
  if (!m_scene) return false;
  return true;
}

bool CPanelCutScene::Play(ICallBackHandler* handler, unsigned long callbackId, uint16_t a,
                          uint16_t b, uint16_t) {
  m_handler = handler;
  m_callbackId = callbackId;
  return InitCutScene(a, b != 0);
}

bool CPanelCutScene::InitCutScene(uint16_t unitSpecId, bool firstHolder) {
  engine::Node* root = FindNode(this, eRoot);
  engine::Node* holders = FindNode(root, eHolders);
  engine::Node* holder = FindNode(holders, firstHolder ? eFirstHolder : eSecondHolder);
  // The unused holder is hidden even when the lookup below fails.
  if (engine::Node* other = FindNode(holders, firstHolder ? eSecondHolder : eFirstHolder)) {
    other->setVisible(false);
  }
  const CDataFileLoader* loader = m_scene->Services().loader;
  const _sUnit_Spec_Data* spec = loader ? loader->GetUnitSpecData(unitSpecId) : nullptr;
  if (!spec || !holder) return false;
  const engine::RefPtr<CCutSceneNodeGenerator> generator = CCutSceneNodeGenerator::create();
  // The end is scheduled whatever the art: the answer only says whether the flash was found.
  generator->GenerateCutScene(root, holder, *spec, this,
                              engine::menuSelector(&CPanelCutScene::EndCutScene));
  m_playing = true;
  return true;
}

void CPanelCutScene::EndCutScene(engine::Ref*) {
  // Only the first call after a successful start reports; clearing the flag before the report also
  // stops a nested call from reporting twice.
  if (!m_playing) return;
  m_playing = false;
  retain();  // the report may remove this panel
  ReportTo(m_handler, m_callbackId, nullptr);
  Close();
  release();
}
