#pragma once

#include <array>
#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/kit/KitPanel.h"

// One training slot's set-up (layout "ui/xml/paneltrainingunitdeploy.xml", tag 400038), made
// for the slot by the mission list, its listener (told 3 and 4 as it hides and shows for the
// unit selection). Under node 1000: the type tabs 1100 (items 1..4, control 1), the time tabs
// 1200 (1..3, control 2), the unit menus 1300 > type + 1 with unit buttons 1..3 (control 3), the
// reward 1400 (after gauges 1401..1403, now gauges 1404..1406, credit 1407), the countdown
// 1500 > 1510, the progress gauge 1600, the confirm 1700 (control 4), the cancel 1800 (control
// 5), the close (control 6), the notices 2000 and the VIP bonus 1001 > 1002, 1003 beside 1005.
// A ready slot starts a training with as many units as the time option asks for and the centre
// level allows; a running one shows its countdown and offers to cancel it.
class CTrainingUnitDeploy : public CKitPanel, public ITrainingUnitDeploy {
 public:
  static constexpr int kTag = ITrainingUnitDeploy::kTag;
  static constexpr int kSelectTag = 400039;
  static constexpr const char* kLayout = "ui/xml/paneltrainingunitdeploy.xml";
  static constexpr uint8_t kNoSlot = 255;
  enum eCallback : unsigned long { eChosen = 2, eHide = 3, eShow = 4, eCancelAnswer = 5 };

  static CTrainingUnitDeploy* create(CSceneBase* scene, uint8_t slot);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void keyBackClicked() override;
  void update(float dt) override;
  engine::Node* FindChild(int id) override;

  // ITrainingUnitDeploy.
  uint8_t GetSlot() const override { return slot_; }
  _sTrainingInfo GetTraining() const override;

  void SetListener(ICallBackHandler* listener) { listener_ = listener; }
  ICallBackHandler* GetListener() const { return listener_; }
  void SetMissionIndex(uint8_t slot);
  void SelectType(uint8_t type);
  void SelectTime(uint8_t time);
  bool IsRunning() const { return running_; }
  // The units the time option asks for that the centre level allows.
  unsigned UsablePositions() const;

  void OnTypeSelected(engine::Ref* item);
  void OnTimeSelected(engine::Ref* item);
  void OnSelectedUnit(engine::Ref* item);
  void OnConfirm(engine::Ref* item);
  void OnCancel(engine::Ref* item);
  void OnClose(engine::Ref*) { Close(); }

 private:
  void UpdateInfo();
  void UpdateUnit();
  void UpdateReward();
  void SetVipBonus();
  void SetListenerVisible(bool visible);
  void ClearUnits() { units_ = {}; }

  ICallBackHandler* listener_ = nullptr;  // not owned
  uint8_t slot_ = kNoSlot;
  uint8_t type_ = 0;
  uint8_t time_ = 0;
  bool running_ = false;
  std::array<uint64_t, 3> units_{};
  engine::Node* typeTabs_ = nullptr;  // the layout's, not owned
  engine::Node* timeTabs_ = nullptr;
  engine::Node* unitMenus_ = nullptr;
  engine::Node* reward_ = nullptr;
};
