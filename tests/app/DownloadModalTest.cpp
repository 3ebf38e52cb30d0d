#include <gtest/gtest.h>

#include <vector>

#include "support/app/AppTestEnv.h"
#include "app/BaseCampPanels.h"
#include "engine/Scene.h"
#include "platform/popups/PanelModal.h"

namespace app_test {
namespace {

using DownloadModalTest = AppTest;

// A panel that waits for the download's end; its reports outlive it in a vector of the test.
class WaitingPanel : public CPanelBase {
 public:
  static WaitingPanel* create(CSceneBase* scene, std::vector<unsigned long>* reports) {
    auto* panel = new WaitingPanel;
    panel->reports_ = reports;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long id, void*) override { reports_->push_back(id); }

 private:
  std::vector<unsigned long>* reports_ = nullptr;
};

CPanelModal* OpenModal(CSceneBase* layer, ICallBackHandler* handler) {
  CPanelModal* modal = CPanelModal::create(layer);
  modal->setTag(kUpdaterModalTag);
  modal->SetEvent(CB_UPDATE_COMPLETE, handler, true);
  layer->addChild(modal);
  return modal;
}

TEST_F(DownloadModalTest, ReportsTheEndOnceThoughAScenePushedOverItLeavesAgain) {
  RecordingSceneLayer* layer = RecordingSceneLayer::create();
  RunScene(layer);
  OpenModal(layer, layer);
  director.pushScene(engine::Scene::create());
  director.step();
  director.popScene();
  director.step();
  layer->removeChildByTag(kUpdaterModalTag);
  EXPECT_EQ(layer->reports, (std::vector<unsigned long>{CB_UPDATE_COMPLETE}));
}

TEST_F(DownloadModalTest, APanelClosedDuringTheDownloadStillHearsItsEnd) {
  RecordingSceneLayer* layer = RecordingSceneLayer::create();
  RunScene(layer);
  std::vector<unsigned long> reports;
  WaitingPanel* panel = WaitingPanel::create(layer, &reports);
  layer->addChild(panel);
  OpenModal(layer, panel);
  panel->removeFromParent();  // a reply closes the panel while the files still come
  director.step();            // the frame's end lets go of what nobody holds
  layer->removeChildByTag(kUpdaterModalTag);
  EXPECT_EQ(reports, (std::vector<unsigned long>{CB_UPDATE_COMPLETE}));
}

}  // namespace
}  // namespace app_test
