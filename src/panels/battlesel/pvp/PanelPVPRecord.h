#pragma once

#include "panels/kit/KitPanel.h"

// The player's recent PvP battles, newest first (tag 400060, layout "ui/xml/panelpvpinfolist.xml"):
// the frame 1000 with the record picture at its top-left and the scroll list 1000 > 1100 of
// battle-record rows; close is control 1. Opened by the operation information once its art is in.
class CPanelPVPRecord : public CKitPanel {
 public:
  static constexpr int kTag = 400060;
  static constexpr const char* kLayout = "ui/xml/panelpvpinfolist.xml";
  static constexpr const char* kRecordPicture = "image_basecamp_ui_operationarea_ui_pvp_record.png";

  static CPanelPVPRecord* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}

  void OnClose(engine::Ref*) { Close(); }

 private:
  // One row per record of the player's battle record map, highest key (the latest) first; an
  // empty map leaves the list as the layout has it.
  void SetPVPRecord();
};
