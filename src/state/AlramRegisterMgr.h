#pragma once

#include <cstdint>
#include <string>

// Local notifications scheduled from the player state when the app goes to the background
// (reached as singleton<CAlramRegisterMgr>), through the notification hooks. Nothing is
// scheduled until the base camp has loaded the whole player state and enabled it.
class CAlramRegisterMgr {
 public:
  enum eNotification {
    eNotification_Building = 1,
    eNotification_Training = 2,
    eNotification_SupplyDepot = 3,
    eNotification_Intelligence = 4,
    eNotification_OperationArea = 5,
    eNotification_TacticPoint = 6,
    eNotification_CommandPoint = 7,
    eNotification_NewUser = 8,
    eNotification_Daily12 = 9,
    eNotification_Daily18 = 10,
    eNotification_Daily2058 = 11
  };

  static constexpr int64_t kSupplyDepotFullSeconds = 18000;

  void SetEnabled(bool on) { enabled_ = on; }
  bool IsEnabled() const { return enabled_; }

  // Every check below in order, when enabled.
  void AutoRegisterNotifications();
  // Straight to the hooks, when enabled. Delays are clamped to 32 bits.
  void RegisterAlram(eNotification kind, int64_t delaySeconds, const std::string& text);
  void ClearAlram();

  void CheckBuildingDevelopment();
  void CheckTrainningCenter();
  void CheckIntelligenceAgency();
  void CheckSupplyDepot();
  void CheckOperationArea();
  void CheckBattlePoint();
  void CheckNewUserAlram();
  void CheckDailySupport();

 private:
  void RegisterFixed(eNotification kind, int secondOfDay, unsigned short textId);

  bool enabled_ = false;
};
