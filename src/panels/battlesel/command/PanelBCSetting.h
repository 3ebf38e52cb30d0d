#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/kit/KitPanel.h"

// The battle-command trees of the headquarters (tag 400057, layout "ui/xml/panelbcsetting.xml"):
// below 2 > 1000 the tree menus 1 to 3 (buttons made here: command (n + 1) × 100, improvements
// + 1..3), the free points 1001 and the tabs 1100 > 1..3 (spent points 1101); below 2 > 2000 the
// selected button's description and its condition or learned layers 2100 to 2400; the learn
// button 2 > 3000 > 3100 > 3110 and the reset 2 > 3001.
class CPanelBCSetting : public CKitPanel, public IPanelBCSetting {
 public:
  static constexpr int kTag = IPanelBCSetting::kTag;
  static constexpr const char* kLayout = "ui/xml/panelbcsetting.xml";
  enum eControl { eCommandButton = 1, eTab = 2, eLearn = 3, eReset = 4 };
  enum eCallback : unsigned long { eLearnConfirmed = 100, eResetConfirmed = 101, eToShop = 102, eEffectEnd = 103 };
  static constexpr int kEffectTag = 400022;
  static constexpr float kEffectSeconds = 1.9f;

  static CPanelBCSetting* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;
  engine::Node* FindChild(int id) override;
  void onEnter() override;
  void onExit() override;
  void keyBackClicked() override { removeFromParent(); }

  // The learning asked for was confirmed with the free points left: that (t, n, l) is marked,
  // whatever is selected by now.
  void BCActiveComplete(uint16_t freePoints) override;
  void BCTreeResetComplete(unsigned int items, unsigned int points) override;

  void ShowBCTab(uint8_t tab);
  uint8_t GetTab() const { return tab_; }
  void Select(uint8_t command, uint8_t level);

  void OnBCBtnClicked(engine::Ref* sender);
  void OnBCTabClicked(engine::Ref* sender);
  void OnBCLearn(engine::Ref*);
  void OnBCInitialize(engine::Ref*);

 private:
  void InitBCButton();
  void InitBCInfo();
  void RefreshBCPoint();
  void RefreshBCDescript();
  void RefreshBCInfo();
  void RefreshEdges();
  void SetBCControllMenu(bool learn, bool enable);
  void RunBCLearnEffect(uint8_t tree, uint8_t command, uint8_t level);

  uint8_t tab_ = 0;
  uint8_t tree_ = 0, command_ = 0, level_ = 0;
  bool selected_ = false;
  // The (t, n, l) whose learning is out, answered by BCActiveComplete.
  struct Asked {
    uint8_t tree, command, level;
  } asked_{};
  bool learnOut_ = false;
};
