#pragma once

#include <cstdint>

#include "data/records/ClanRecords.h"
#include "panels/kit/KitPanel.h"

class CClanMark;

// Composes a clan mark from its three layers: a live preview and a row of ten choices per
// layer. Confirming hands the three ids to the open clan settings form; closing hands nothing.
class CPanelClanMarkSetting : public CKitPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelclanmarksetting.xml";
  static constexpr int kTag = 400080;
  enum eTag : int { eContent = 1000, eGroup = 1100, eFirstRow = 1101, ePreviewPlace = 1110, eSelection = 3000 };
  enum eControl : uint16_t { eClose = 1, eConfirm = 2, eMarkItem = 10 };
  static constexpr int kChoices = 10, kLayers = 3;

  static CPanelClanMarkSetting* create(CSceneBase* scene, const _sClanMarkInfo& mark);
  bool initWithSceneBase(CSceneBase* scene, const _sClanMarkInfo& mark);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void keyBackClicked() override { Close(); }
  void CallbackMethod(unsigned long, void*) override {}

  void InitClanMark(const _sClanMarkInfo& mark);
  void InitClanMarkList();
  void OnClose(engine::Ref*) { Close(); }
  void OnConfirm(engine::Ref* sender);
  void OnSelectedMarkItem(engine::Ref* sender);

  uint16_t ChosenId(int layer) const { return chosen_[layer]; }

 private:
  static void ShowSelection(engine::Node* button, bool shown);

  uint16_t chosen_[kLayers] = {};
  CClanMark* preview_ = nullptr;  // a child
};
