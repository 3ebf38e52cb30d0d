#pragma once

#include <cstdint>

#include "engine/MenuItemSprite.h"
#include "panels/kit/KitPanel.h"

class CCScrollMenu;

// The unit type guide (tag 400115, layout "ui/xml/panelunittypeinfolist.xml", full screen): the
// group tabs 1000 > 1200 > 1210 > 1..4 (control 1) over a grid 1000 > 1200 > 1220 of twelve
// sub type buttons, tags 1..12 (control 2), each opening that sub type's page (400116).
class CPanelUnitTypeInfoList : public CKitPanel {
 public:
  static constexpr int kTag = 400115;
  static constexpr int kDetailTag = 400116;
  static constexpr const char* kLayout = "ui/xml/panelunittypeinfolist.xml";
  static constexpr uint8_t kTutorial = 12;

  // One place of the grid: a picture button with a decoration node of its size showing the
  // title background 1000, the title 1100 and the picture 1200 of its sub type.
  class CUnitTypeInfoItem : public engine::MenuItemSprite {
   public:
    static constexpr int kDecoration = 1;
    // Null when the button's pictures are not cached.
    static CUnitTypeInfoItem* create(engine::Ref* target, engine::MenuHandler handler);
    // A negative sub type removes the decorations and disables the button.
    void setButtonImg(int subType);
    int GetSubType() const { return subType_; }

   private:
    int subType_ = -1;
  };

  // Null when the layout or its grid is missing.
  static CPanelUnitTypeInfoList* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void onEnterTransitionDidFinish() override;

  void OnUnitType(engine::Ref* sender);
  void OnUnitSubType(engine::Ref* sender);

 private:
  void SelectGroup(int tab);

  CCScrollMenu* grid_ = nullptr;  // a descendant
};
