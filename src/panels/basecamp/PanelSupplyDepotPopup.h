#pragma once

#include <cstdint>
#include <string>

#include "engine/EditBox.h"
#include "panels/kit/EditBoxes.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"

struct _sSupplyDepotData;

// The supply depot's popup (tag 400034 when the conversion panel opens it, layout
// "ui/xml/panelsupplydepotpopup.xml"): its children 1 to 7 are the styles, one shown at a time,
// each with the title 100 and the menu 300 (OK 301, cancel 302).
// - 1 and 2: a message (text 200).
// - 3: VP conversion: the kind buttons 1 to 7 in node 210, the count's edit box 1003 and the VP
//   and gold costs 1001 and 1002.
// - 5: resource conversion of one grade into the next: the icons 3001 (source) and 3003
//   (target), the costs 3004 (units) and 3005 (credit) and the count's edit box 3006.
// - 6: supplies received: per slot i the icon 4001 + i, the cover 4006 + i and the amount
//   4011 + i.
// OK (control 1) reports the count unless the conversion would pass a cap (then the
// resource-limit popup opens and this one stays); cancel (control 2) and the back key report 0;
// both close, OK only while closing after OK is set. Controls 3 and 4 step the count, 5 choose a
// VP kind, 6 a VP kind's help.
class CPanelSupplyDepotPopup : public CKitPanel, public engine::EditBoxDelegate {
 public:
  static constexpr int kTag = 400034;
  static constexpr int kConvertPanelTag = 400033;
  static constexpr int kHelpTag = 400036;
  static constexpr const char* kLayout = "ui/xml/panelsupplydepotpopup.xml";
  enum eStyle : uint8_t { eMessage = 1, eMessageCancel = 2, eVpConvert = 3, eResourceConvert = 5, eReceived = 6 };
  static constexpr int kSlots = 5;
  static constexpr uint8_t kBuildingKind = 4;  // the resource kind of the building resources
  // Excess categories besides the unit resource categories 0 to 3.
  static constexpr int32_t kExcessBuilding = -1, kExcessCredit = 5, kExcessUnits = 6;

  static CPanelSupplyDepotPopup* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  engine::Node* FindChild(int id) override;
  void onEnterTransitionDidFinish() override;

  void OpenSupplyDepotPopup(uint8_t style, const std::string& title, std::string text, unsigned long id,
                            ICallBackHandler* handler);
  // Kind k of category c into kind k + 1; nothing for a category above 3 or a kind above 3.
  void OpenConvertResPopup(unsigned long id, ICallBackHandler* handler, uint8_t category, uint8_t kind);
  // Building resource 0 into building resource 1.
  void OpenConvertBuildingResPopup(unsigned long id, ICallBackHandler* handler);
  void OpenConvertVPPopup(unsigned long id, ICallBackHandler* handler);
  // The gains of the slots in order (slot 0 credit, slots 1 to 3 unit upgrade resources of the
  // kinds' categories at grade i - 1, slot 4 a building resource); the first zero gain ends the
  // list, the slots after it stay covered.
  void OpenReceiveResPopup(unsigned long id, ICallBackHandler* handler, const uint32_t (&kinds)[kSlots],
                           const uint32_t (&gains)[kSlots]);
  void SetCloseAfterOk(bool close) { closeAfterOk_ = close; }

  void OnOk(engine::Ref*);
  void OnCancel(engine::Ref*);
  void OnDecreaseResCount(engine::Ref*);
  void OnIncreaseResCount(engine::Ref*);
  void OnVPConvert(engine::Ref* sender);
  void OnVPConvertHelp(engine::Ref* sender);
  void keyBackClicked() override { OnCancel(nullptr); }

  void editBoxEditingDidBegin(engine::EditBox*) override { raise_.Raise(); }
  void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
  void editBoxReturn(engine::EditBox* box) override;

  uint8_t GetStyle() const { return style_; }
  engine::Node* GetStyleNode() const { return styleNode_; }
  uint16_t GetCount() const { return count_; }
  uint8_t GetVpKind() const { return vpKind_; }
  bool HasExcess() const { return excess_; }
  int32_t GetExcessCategory() const { return excessCategory_; }
  int32_t GetExcessKind() const { return excessKind_; }
  // Typing a count (as the edit box reports it).
  void TypeCount(const std::string& text);

 private:
  // Shows the child of the style's tag, hides the other styles; false without that child.
  bool SetPopupPanel(uint8_t style);
  void RegistEditBox(int tag);
  void OpenConversion(unsigned long id, ICallBackHandler* handler, uint8_t category, uint8_t kind);
  void UpdateConvertResCost();
  void UpdateConvertVP();
  void CheckExcessRescource(int32_t category, int32_t kind);
  void CheckVPCovertExcess();
  void EnableOk(bool enable);
  void ShowCount();
  // The per-unit costs of the pending resource conversion: units, credit.
  uint32_t UnitCost() const;
  uint32_t CreditCost() const;
  uint32_t HeldSource() const;

  ICallBackHandler* handler_ = nullptr;  // not owned
  engine::Node* styleNode_ = nullptr;
  unsigned long callbackId_ = 0;
  bool closeAfterOk_ = true;
  engine::EditBox* box_ = nullptr;
  uint16_t count_ = 1;
  uint8_t category_ = 0;
  uint8_t kind_ = 0;
  bool excess_ = false;
  int32_t excessCategory_ = 0;
  int32_t excessKind_ = 0;
  uint8_t vpKind_ = 0;  // 0 none, 1 to 7
  uint8_t style_ = 0;
  int result_ = 0;  // the value of the report under way
  CEditBoxRaise raise_{nullptr, 160, 0};
  CUnitArtGate art_{this};  // the VP conversion's unit art
};
