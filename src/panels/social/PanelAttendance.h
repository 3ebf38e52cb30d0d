#pragma once

#include <cstdint>

#include "app/BaseCampPanels.h"
#include "panels/kit/KitPanel.h"

struct _sItemData;

// The attendance rewards: the beginner board (10 days, node 2000) or the regular board (28 days
// of one of two reward sets, node 1000), the attended days stamped. Opened at base camp entry
// with today's stamp it continues the entry sequence as it closes; opened from the bottom menu
// the beginner board leads to the regular one and the regular one to the running stamp event.
class CPanelAttendance : public CKitPanel, public IPanelAttendance {
 public:
  static constexpr const char* kLayout = "ui/xml/panelattendance.xml";
  enum eControl : uint16_t { eCloseControl = 1 };
  enum eTag : int { eRegularBoard = 1000, eBeginnerBoard = 2000, eTitle = 1100, eText = 1101, eMenu = 1200,
                    eDayLabel = 1, eAmountLabel = 2, eIcon = 6 };
  static constexpr uint16_t kBeginnerBase = 10201;
  static constexpr uint16_t kRegularBases[2] = {10001, 10101};
  static constexpr int kBeginnerDays = 10, kRegularDays = 28;

  static CPanelAttendance* create(CSceneBase* scene, bool beginner);
  bool initWithSceneBase(CSceneBase* scene, bool beginner);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;

  // Rebuilds the board of the kind (the registry makes the regular one).
  void SetBeginnerAttendance(bool beginner) override;
  void RunAttendanceAni() override;
  void EndAttendanceAni();
  void OnClose(engine::Ref*) { keyBackClicked(); }
  void keyBackClicked() override;
  void CallbackMethod(unsigned long, void*) override {}

  bool IsBeginner() const { return beginner_; }
  bool IsAnimating() const { return animating_; }
  engine::Node* Board() const { return board_; }
  // The reward of slot n (1-based) on the board shown; null for none (missing, kind 0, or a
  // board index without rewards).
  const _sItemData* RewardOfSlot(int n) const;

 private:
  void initAttendanceList();
  void initAttendDay();
  uint8_t Days() const;

  engine::Node* board_ = nullptr;  // a child
  bool beginner_ = false;
  bool started_ = false;    // opened with today's stamp
  bool animating_ = false;
};
