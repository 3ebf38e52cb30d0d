#pragma once

#include <cstdint>

#include "panels/kit/KitPanel.h"

// The unit lists' warning on a touched unit (layout "ui/xml/panelpopup_meterial_alret.xml",
// added without a tag): an error notice (group 1 > 1001: title 140, message 141) or a caution
// naming its reasons (group 1 > 1000: title 100, line groups 110 to 112 for one to three
// reasons, reason k in label 120 + k > 130). Both buttons leave first and then report 1
// (confirm, control 1) or 2 (close, control 2, the back key too) to the handler, when one is set.
class CPanelPopup_MeterialAlret : public CKitPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_meterial_alret.xml";
  // 0 an error; another value a caution of that kind (1 material, 2 training, 3 sale).
  using AlretType = unsigned;
  // The error numbers: 0 not a base, 1 not a material, 2 training, 3 main unit, 4 sale,
  // 5 support deployment.
  enum ResearchLabAlret_ErrorFlag : int { eNoBase = 0, eNoMaterial = 1, eTraining = 2, eMainUnit = 3, eSale = 4, eSupport = 5 };
  // Caution reasons, bits of the value.
  static constexpr int kLimitRaised = 1, kUnused = 2, kInDeck = 4;

  static CPanelPopup_MeterialAlret* create(CSceneBase* scene, uint32_t callbackId, ICallBackHandler* handler,
                                          AlretType kind, int value);
  bool initWithSceneBase(CSceneBase* scene, uint32_t callbackId, ICallBackHandler* handler, AlretType kind,
                         int value);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void keyBackClicked() override { OnClose(nullptr); }

  void SetError(int error);
  void SetCaution(int reasons, AlretType kind);
  void OnConfirm(engine::Ref*) { Answer(1); }
  void OnClose(engine::Ref*) { Answer(2); }

 private:
  void Answer(int result);
  uint32_t callbackId_ = 0;
  ICallBackHandler* handler_ = nullptr;  // not owned
  int result_ = 0;
};
