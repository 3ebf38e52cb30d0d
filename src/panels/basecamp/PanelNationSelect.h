#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/BaseCampPanels.h"
#include "panels/kit/KitPanel.h"

// Choosing the player's country (tag 400108, layout "ui/xml/panelnationselect.xml"): under the
// root 1000 the label 1001 and the scroll menu 1100 of 80 flag buttons, the device's own
// country first. A flag asks for confirmation (CPanelPopup_NationSelect) before the choice is
// sent. Controls: 1 about the choice, 2 a flag.
class CPanelNationSelect : public CKitPanel, public IPanelNationSelect {
 public:
  static constexpr int kTag = IPanelNationSelect::kTag;
  static constexpr const char* kLayout = "ui/xml/panelnationselect.xml";
  static constexpr int kCountries = 80;
  static constexpr unsigned long kConfirmed = 1;

  static CPanelNationSelect* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  // The confirmation: 1 sends the chosen country, anything else nothing.
  void CallbackMethod(unsigned long id, void* data) override;

  // The country ids in the order listed for a device of that two-letter code (any case): its
  // country first when the code names one, then the display order without it.
  static std::vector<uint16_t> ListOrder(const std::string& countryCode);

  void InitNation();
  void OnNationClicked(engine::Ref* sender);
  void OnAboutNation(engine::Ref*);
  uint16_t GetChosen() const { return chosen_; }

 private:
  void InsertNationNode(engine::Node* menu, uint16_t id);

  uint16_t chosen_ = 0;
};

// The nation selection's popup (layout "ui/xml/panelpopup_nationselect.xml"): page 1000 asks to
// confirm a country (its flag 1100 > 1101, name 1100 > 1102, question 1200), page 2000 shows a
// message (title 2001, text 2002). Confirm (control 1) reports 1, close (control 2) 2, to the
// handler when there is one, and close; the back key closes without a report.
class CPanelPopup_NationSelect : public CKitPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_nationselect.xml";

  static CPanelPopup_NationSelect* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}

  void OpenSelectNation(uint16_t country, unsigned long callbackId, ICallBackHandler* handler);
  void OpenPopup(const std::string& title, const std::string& text, unsigned long callbackId,
                 ICallBackHandler* handler);
  void OnConfirm(engine::Ref*) { Answer(1); }
  void OnClose(engine::Ref*) { Answer(2); }

 private:
  void Answer(int answer);

  ICallBackHandler* handler_ = nullptr;  // not owned
  unsigned long callbackId_ = 0;
  int answer_ = 0;
};
