#pragma once

#include <cstdint>
#include <string>

#include "app/BaseCampReplyPanels.h"
#include "data/records/PlayerRecords.h"
#include "panels/kit/KitPanel.h"

// The intelligence agency's own popup (layout "ui/xml/panelpopupintelligenceagency.xml"; its
// openers tag it 400043): the confirmations of a normal or advanced analysis and the three
// failed-analysis results. One child per style, tagged with it: title 100, contents 101 to 106,
// the buttons in 130 (OK 1 for control 1, Cancel 2 for control 2).
class CPanelPopupIntelligenceAgency : public CKitPanel {
 public:
  static constexpr int kTag = IPanelIntelligenceAgency::kStartPopupTag;
  static constexpr const char* kLayout = "ui/xml/panelpopupintelligenceagency.xml";
  enum eIntelligenceAgencyPopupStlye : uint8_t {
    eNormalAnalysis = 1,
    eAdvancedAnalysis = 2,
    eFailed1 = 3,
    eFailed2 = 4,  // hands out the resource record
    eFailed3 = 5,
  };
  enum eResult : int { eOk = 1, eCancel = 2 };

  static CPanelPopupIntelligenceAgency* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void onEnterTransitionDidFinish() override;
  void keyBackClicked() override { OnCancel(nullptr); }
  engine::Node* FindChild(int id) override;

  // Styles 1, 2: first = the analysis minutes, second = its credit or gold cost. Styles 3 to 5:
  // first = the attempts left, `flag` shows the failures' gauge note (102, or 103 without it);
  // style 4 names the resource handed out, its gain over the held amount (0 when below) and
  // the new amount, and stores that amount.
  void OpenPopupPanel(uint8_t style, const std::string& title, uint32_t callbackId,
                      ICallBackHandler* handler, uint32_t first, uint32_t second, bool flag,
                      const _sUpgradeResourceInfo* resource);
  // The confirmations stay on OK until the reply removes them.
  void SetCloseOnOk(bool close) { closeOnOk_ = close; }

  ICallBackHandler* GetHandler() const { return handler_; }

  void OnOk(engine::Ref*);
  void OnCancel(engine::Ref*);

 private:
  void ShowFailure(engine::Node* child, uint8_t style, uint32_t attemptsLeft, bool flag,
                   const _sUpgradeResourceInfo* resource);
  uint32_t callbackId_ = 0;
  ICallBackHandler* handler_ = nullptr;  // not owned
  bool closeOnOk_ = true;
  int result_ = 0;
};

// Removes the popups on the scene (this one and the message popups) that answer to `opener`: a
// leaving opener takes them along, since a reply (a discard, a close-all) may close it under them.
void CloseAgencyPopupsOf(CSceneBase* scene, const ICallBackHandler* opener);
