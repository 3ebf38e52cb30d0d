#pragma once

#include <cstdint>

#include "app/BaseCampPanels.h"
#include "panels/kit/KitPanel.h"

// The beginner event pages the base camp shows at entry: page 1, and page 2 as well until the
// prologue was seen; the back key turns the page, and after the last one the panel goes and
// reports callback 6 to its handler (the scene that made it, unless set otherwise).
class CPanelBeginnerEvent : public CKitPanel, public IPanelBeginnerEvent {
 public:
  static constexpr const char* kLayout = "ui/xml/panelbeginnerevent.xml";
  enum eControl : uint16_t { eCloseControl = 1 };
  enum eTag : int { eContent = 1000, ePage = 1001 };
  static constexpr unsigned long kClosedId = 6;
  static constexpr uint8_t kPages = 2;

  static CPanelBeginnerEvent* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  void SetResultHandler(ICallBackHandler* handler) { handler_ = handler; }
  void RefreshBanner();
  void OnClose(engine::Ref*) { keyBackClicked(); }
  void keyBackClicked() override;
  void CallbackMethod(unsigned long, void*) override {}

  uint8_t Page() const { return page_; }

 private:
  ICallBackHandler* handler_ = nullptr;  // not owned
  uint8_t page_ = 1;
  bool paging_ = false;
};
