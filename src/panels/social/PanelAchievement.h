#pragma once

#include <cstdint>
#include <vector>

#include "app/BaseCampReplyPanels.h"
#include "engine/RefPtr.h"
#include "panels/kit/KitPanel.h"
#include "ui/rows/AchievementMenuItem.h"

// The 105 achievements in four tabs (player, unit, base camp, battle), takeable ones first and
// complete ones last, each level's reward taken on its row; and the point gauge whose seven
// steps of every 100 points are taken together. Full screen: the bottom menu's extra row hides
// while it is open.
class CPanelAchievement : public CKitPanel, public IPanelAchievement {
 public:
  static constexpr const char* kLayout = "ui/xml/panelachievement.xml";
  enum eControl : uint16_t { ePlayerTab = 1, eUnitTab, eBaseCampTab, eBattleTab, eTotalRewardControl, eHelpControl,
                             eRowControl = 7 };
  // In the content node: the tab covers (1 to 4), the badges (1210 + tab), the lists (1301 +
  // tab), the points label and step sprites (1700, 1700 + step), the step labels (1720 + step),
  // the total-reward button, the gauge and the complete count.
  enum eTag : int { eContent = 1000, eTabs = 1100, eBadge = 1210, eLists = 1300, eFirstList = 1301,
                    ePoints = 1700, eStepLabel = 1720, eTotalMenu = 1750, eTotalButton = 1751, eGauge = 1800,
                    eCompleteCount = 1900 };
  enum eCallback : unsigned long { eLevelQuestion = 1, eTotalNotice = 2 };
  static constexpr int kTabs = 4;
  static constexpr uint8_t kAchievements = 105;

  static CPanelAchievement* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  void ShowAchievementTabAtIndex(int tab);
  void UpdateSortList();
  void UpdateNotify();
  void InitAchievementGauge();
  void RefreshAchievementGauge() override;
  void CompleteAchievementReward(uint8_t achievement, uint16_t item, uint32_t total) override;

  void OnOpenTab(engine::Ref* sender);
  void OnTakeTotalReward(engine::Ref* sender);
  void OnOpenHelp(engine::Ref* sender);
  // The reward button of a row (the row is tagged with its achievement index).
  void OnAchievementItemSelected(engine::Ref* sender);
  void CallbackMethod(unsigned long id, void* data) override;

  // A tab's rows in list order.
  std::vector<CAchievementMenuItem*> Rows(int tab) const;
  CAchievementMenuItem* Selected() const { return selected_.get(); }

 private:
  void LoadAchievementListInfo();

  std::vector<engine::RefPtr<CAchievementMenuItem>> lists_[kTabs];  // held while the menus are refilled
  engine::RefPtr<CAchievementMenuItem> selected_;
};
