#pragma once

#include <cstdint>

#include "data/records/ClanRecords.h"
#include "panels/kit/KitPanel.h"

// One clan of a list in detail, in two tabs: its row and notice, and its six building levels.
// It keeps a copy of the clan's record: the list underneath may be rebuilt while it is open.
class CPanelClanInfo : public CKitPanel {
 public:
  static constexpr int kTag = 400082;
  static constexpr const char* kLayout = "ui/xml/panelclaninfo.xml";
  enum eTab : uint8_t { eClanTab = 1, eBenefitTab = 2 };
  enum eTagId : int { eContent = 1000, eTabs = 1001, eClanGroup = 1100, eRowPlace = 1101, eNoticeBox = 1102,
                      eNotice = 1103, eBenefitGroup = 1200, eLevelBox = 1202, eLevels = 1203 };
  enum eControl : uint16_t { eClose = 1, eConfirm, eTab };

  static CPanelClanInfo* create(CSceneBase* scene, const _sClanMainInfo& clan);
  bool initWithSceneBase(CSceneBase* scene, const _sClanMainInfo& clan);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void keyBackClicked() override { Close(); }

  void OnClose(engine::Ref*) { Close(); }
  void OnConfirm(engine::Ref*) { Close(); }
  // The tab of the tapped button's tag.
  void OnSelectedTab(engine::Ref* sender);
  // Shows the group of the tab; another value changes nothing.
  void SetInfoView();

  uint8_t Tab() const { return tab_; }

 private:
  void InitClanInfo();
  void SetClanBenefit(engine::Node* holder);

  uint8_t tab_ = eClanTab;
  _sClanMainInfo clan_;
};
