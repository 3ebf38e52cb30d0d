#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/kit/KitPanel.h"

// The last stop before a joint-operation battle (tag 400102, layout
// "ui/xml/paneljointoperationbrief.xml"): the briefing pages below 2 > 1000, the season's gauge
// and the player's figures below 2 > 2000, and the start, which checks the season time, the
// entries made and the gold before it asks the server for the battle.
class CPanelJointOperationBrief : public CKitPanel {
 public:
  static constexpr int kTag = 400102;
  static constexpr const char* kLayout = "ui/xml/paneljointoperationbrief.xml";
  enum eControl { eClose = 1, eNextBrief = 2, eLimitUnitInfo = 3, eBattleStart = 4 };
  // Popup answers: the gold shortage's shop, the paid entry, the season's end.
  static constexpr unsigned long kOpenShop = 10, kPaidStart = 11, kSeasonOver = 12;

  static CPanelJointOperationBrief* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;
  void keyBackClicked() override { removeFromParent(); }

  static uint8_t CheckJointOperationStart();
  const std::vector<std::string>& GetPages() const { return pages_; }
  size_t GetShownPage() const { return page_; }

  void OnClose(engine::Ref*) { removeFromParent(); }
  void OnNextBrief(engine::Ref*);
  void OnLimitUnitInfo(engine::Ref*);
  void OnBattleStart(engine::Ref*);

 private:
  void UpdateView();
  void UpdateMissionBrief();
  void UpdateSuccessGauge();

  std::vector<std::string> pages_;
  size_t page_ = 0;
};
