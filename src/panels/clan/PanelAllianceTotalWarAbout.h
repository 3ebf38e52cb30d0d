#pragma once

#include <cstdint>
#include <string>

#include "panels/clan/WarTexts.h"
#include "panels/kit/KitPanel.h"

// The alliance war explained in three titled blocks, one under another from the top of a scroll
// view. It sends nothing; OK and back close it.
class CPanelAllianceTotalWarAbout : public CKitPanel {
 public:
  static constexpr int kTag = kAboutTag;
  static constexpr const char* kLayout = "ui/xml/panelalliancetotalwarabout.xml";
  enum eTagId : int { eContent = 1000, eView = 1100 };
  enum eControl : uint16_t { eOk = 1 };
  static constexpr float kBlockHeight = 178;

  static CPanelAllianceTotalWarAbout* create(CSceneBase* scene);
  using CKitPanel::initWithSceneBase;
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void keyBackClicked() override { Close(); }
  void OnOk(engine::Ref*) { Close(); }
  // Adds a block under those there, the container grown to hold them all.
  void AddItem(const std::string& title, const std::string& body);
};
