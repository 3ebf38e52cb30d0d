#pragma once

#include "panels/kit/KitPanel.h"

// The page of one unit sub type (tag 400116, layout "ui/xml/panelunittypedetailinfo.xml"):
// under node 1000 the title 1100 and picture 1200, the description 1300 > 1310, the related
// sub types' names 1400 > 1410..1412, the target priority picture 1500 and text 1600, the
// deployment picture 1700, the in-game picture 1800 and its caption 1900 > 1910. A negative
// sub type shows the layout only. Control 1 and the back key close it.
class CPanelUnitTypeDetailInfo : public CKitPanel {
 public:
  static constexpr int kTag = 400116;
  static constexpr const char* kLayout = "ui/xml/panelunittypedetailinfo.xml";

  static CPanelUnitTypeDetailInfo* create(CSceneBase* scene, int subType);
  bool initWithSubType(CSceneBase* scene, int subType);
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void OnClose(engine::Ref*) { Close(); }

 private:
  void Fill(int subType);
};
