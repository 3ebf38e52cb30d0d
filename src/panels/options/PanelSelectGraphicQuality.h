#pragma once

#include <cstdint>
#include <vector>

#include "app/ChoicePanels.h"
#include "panels/kit/KitPanel.h"

namespace engine {
class MenuItem;
}

// The two graphic-quality buttons, built from the packaged layout and strings. In first-start
// mode it cannot be closed and a confirmed choice is saved and reported to the handler; from the
// options a confirmed change is saved and restarts the client at a new entry scene, and the
// saved quality chosen again does nothing.
class CPanelSelectGraphicQuality : public CKitPanel, public IGraphicQualityChoicePanel {
 public:
  static constexpr const char* kLayout = "internalui/panelselectgraphicquality.xml";
  enum eTag {
    eContent = 1000,
    eTitle = 1100,
    eText = 1200,
    eButtons = 1300,
    eFirstButton = 1301,
    eCloseRow = 1400,
    eClose = 1401
  };
  enum eControl : uint16_t { eSelect = 1, eCloseControl = 2 };
  static constexpr int kFirstButtonTag = 21;  // the buttons' own tags: 21 + quality
  static constexpr unsigned long kConfirmAnswered = 1;
  static constexpr unsigned long kNoticeAnswered = 2;

  static CPanelSelectGraphicQuality* create(CSceneBase* scene, unsigned long callbackId,
                                            ICallBackHandler* handler, bool firstStart);
  bool initWithSceneBase(CSceneBase* scene, unsigned long callbackId, ICallBackHandler* handler,
                         bool firstStart);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void SetChoiceHandler(unsigned long callbackId, ICallBackHandler* handler, bool firstStart) override;

  // Button 1301 + i selected exactly when i is the quality; above 1 changes nothing.
  void SetGraphicQualitySeleted(uint8_t quality);
  void OnSelectGraphicQuality(engine::Ref* sender);
  void OnClose(engine::Ref* sender);
  void CallbackMethod(unsigned long id, void* data) override;
  void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void keyBackClicked() override;

  uint8_t Chosen() const { return chosen_; }

 private:
  void InitView();
  // The two quality buttons (null where the layout lacks one).
  std::vector<engine::MenuItem*> Buttons();
  void ShowSelectConfirmPopup();
  void ShowNotice();

  uint8_t chosen_ = 0;
  bool firstStart_ = false;
  unsigned long callbackId_ = 0;
  ICallBackHandler* handler_ = nullptr;  // not owned
};
