#pragma once

#include <cstdint>
#include <string>

#include "panels/kit/KitPanel.h"

// The supply depot's popup (layout "ui/xml/panelsupplydepotpopup.xml"): its children 1 to 7 are
// the styles, one shown at a time. Styles 1 and 2 a message (title 100, text 200); 6 the
// supplies just received (title 100, per slot i the icon 4001 + i, the cover 4006 + i and the
// amount 4011 + i). OK (control 1) reports the count (1 for these styles) to the handler and closes; cancel (control 2) and
// the back key report 0 and close.
class CPanelSupplyDepotPopup : public CKitPanel {
 public:
  static constexpr int kTag = 400034;
  static constexpr const char* kLayout = "ui/xml/panelsupplydepotpopup.xml";
  enum eStyle : uint8_t { eMessage = 1, eMessageCancel = 2, eVpConvert = 3, eResourceConvert = 5, eReceived = 6 };
  static constexpr int kSlots = 5;

  static CPanelSupplyDepotPopup* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}

  void OpenSupplyDepotPopup(uint8_t style, const std::string& title, std::string text, unsigned long id,
                            ICallBackHandler* handler);
  // The gains of the slots in order (slot 0 credit, slots 1 to 3 unit upgrade resources of the
  // kinds' categories at grade i - 1, slot 4 a building resource); the first zero gain ends the
  // list, the slots after it stay covered.
  void OpenReceiveResPopup(unsigned long id, ICallBackHandler* handler, const uint32_t (&kinds)[kSlots],
                           const uint32_t (&gains)[kSlots]);

  void OnOk(engine::Ref*);
  void OnCancel(engine::Ref*);
  void keyBackClicked() override { OnCancel(nullptr); }

  uint8_t GetStyle() const { return style_; }
  engine::Node* GetStyleNode() const { return styleNode_; }

 private:
  // Shows the child of the style's tag, hides the other styles; false without that child.
  bool SetPopupPanel(uint8_t style);

  ICallBackHandler* handler_ = nullptr;  // not owned
  engine::Node* styleNode_ = nullptr;
  unsigned long callbackId_ = 0;
  uint8_t style_ = 0;
  uint16_t count_ = 1;  // what OK reports
  int result_ = 0;      // the value of the report under way
};
