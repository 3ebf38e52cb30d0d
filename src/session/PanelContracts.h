#pragma once

#include <cstdint>
#include <string>

class CSceneBase;
class ICallBackHandler;

// What the session calls on panels, found as the scene layer's child of their tag or made
// through the panel registry; each panel library implements its contract.

// CPanelOperationArea (400065).
class IPanelOperationArea {
 public:
  static constexpr int kTag = 400065;
  virtual ~IPanelOperationArea() = default;
  // Redraws the area; cellsLost is the number of occupied cells lost, 0 on a gain.
  virtual void RefreshOperationArea(uint16_t cellsLost) = 0;
};

// CPanelSelectEventBattle (400095).
class IPanelSelectEventBattle {
 public:
  static constexpr int kTag = 400095;
  virtual ~IPanelSelectEventBattle() = default;
  virtual void UpdateEventBattleList() = 0;
};

// CPanelPopup_Option, the coupon popup (400072).
class IPanelPopupOption {
 public:
  static constexpr int kTag = 400072;
  virtual ~IPanelPopupOption() = default;
  virtual void RegistrationComplete(const std::string& rewardText) = 0;
  virtual void RegistrationFailed(int code) = 0;  // codes 8 to 10
};

// CPanelChat (400098).
class IPanelChat {
 public:
  static constexpr int kTag = 400098;
  virtual ~IPanelChat() = default;
  virtual void EnterMyGroupChannel() = 0;
  virtual void ExitGroupChannel() = 0;
};

// CPanelPopup_UnitUpgrade, made through the registry under kRegistryTag.
class IPanelPopupUnitUpgrade {
 public:
  static constexpr int kRegistryTag = 400200;
  virtual ~IPanelPopupUnitUpgrade() = default;
  virtual void OpenPopup_ImpossibleUpgrade(const char* text, unsigned long callbackId,
                                           ICallBackHandler* handler) = 0;
  // The museum's reward: the gold gained.
  virtual void OpenPopup_MuseumReward(uint32_t gold, unsigned long callbackId,
                                      ICallBackHandler* handler) = 0;
};

// CPanelPopup_Clan, made through the registry under kRegistryTag.
class IPanelPopupClan {
 public:
  static constexpr int kRegistryTag = 400201;
  static constexpr uint8_t kClanName = 1, kIntroduction = 2, kNotice = 4;
  virtual ~IPanelPopupClan() = default;
  // Names the texts whose bit is set as holding a forbidden word.
  virtual void OpenCannotUseWord(uint8_t bits) = 0;
};

// The alliance-war panel (400103) takes the session's reports through its CallbackMethod:
// id 1 (the battle cannot start) and 2 (no opponent).
constexpr int kAllianceWarPanelTag = 400103;
