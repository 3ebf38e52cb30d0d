#pragma once

#include <cstdint>

#include "app/ChoicePanels.h"
#include "panels/kit/KitPanel.h"

class CCScrollMenu;

// The language menu, built from the packaged layout and strings so that it works before any
// download. On the first start (no language set) it cannot be closed and a confirmed choice is
// saved and reported to the handler; later a confirmed change, once the notice is accepted, is
// saved and restarts the client at a new entry scene.
class CPanelSelectLanguage : public CKitPanel, public ILanguageChoicePanel {
 public:
  static constexpr const char* kLayout = "internalui/panelselectlanguage.xml";
  enum eTag { eContent = 1000, eMenu = 1200, eName = 1201, eCloseRow = 1300, eClose = 1301 };
  enum eControl : uint16_t { eSelect = 1, eCloseControl = 2 };
  // The popups' callback ids: the confirmation, the restart notice.
  static constexpr unsigned long kConfirmAnswered = 1;
  static constexpr unsigned long kNoticeAnswered = 2;
  // The menu's order of the language numbers.
  static constexpr uint16_t kMenuOrder[] = {2, 4, 1, 3, 5};

  static CPanelSelectLanguage* create(CSceneBase* scene, unsigned long callbackId,
                                      ICallBackHandler* handler);
  bool initWithSceneBase(CSceneBase* scene, unsigned long callbackId, ICallBackHandler* handler);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void SetChoiceHandler(unsigned long callbackId, ICallBackHandler* handler) override;

  // Closable exactly when a language is set; the chosen one becomes the set one.
  void UpdateView();
  // Shows the menu item of the language selected and the others not; 0 changes nothing.
  void SetLanguageSeleted(uint16_t language);
  void OnSelectLanguage(engine::Ref* sender);
  void OnClose(engine::Ref* sender);
  void CallbackMethod(unsigned long id, void* data) override;
  void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void keyBackClicked() override;

  uint16_t Chosen() const { return chosen_; }

 private:
  void InitView();
  void ShowSelectConfirmPopup(uint16_t language);
  CCScrollMenu* Menu();

  uint16_t chosen_ = 0;
  bool closable_ = false;
  unsigned long callbackId_ = 0;
  ICallBackHandler* handler_ = nullptr;  // not owned
};
