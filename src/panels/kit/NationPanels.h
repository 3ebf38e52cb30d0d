#pragma once

// The nation panels of the base camp's family that the battle panels open through the panel
// registry (CPanelRegistry::CreateAs with the contract); the family that builds them registers
// the real ones, tests register stand-ins.

#include <cstdint>
#include <vector>

class ICallBackHandler;

// Registry keys and node tags.
enum eNationPanelTag : int {
  kNationalBonusPanelTag = 400050,
  // Registry key of the barred-nations popup; on screen it carries the generic popup's tag 400047.
  kDisableNationPopupKey = 400202,
  kDisableNationPopupTag = 400047,
  // Registry key of the popup that enables the nations a mission asks for; on screen 400047.
  kEnableNationPopupKey = 400203,
  kEnableNationPopupTag = 400047
};

// The reached national bonus levels as flag buttons with the picture and texts of the chosen one.
class INationalBonusPanel {
 public:
  virtual ~INationalBonusPanel() = default;
  // The whole list of bonus entries (nation << 16 | level); the panel shows the first four.
  virtual void ShowBonusList(const std::vector<uint32_t>& entries) = 0;
};

// The nations a battle bars, each with its flag and name; OK reports 1 and cancel 2 to the
// handler (when there is one) with the callback id, and both close.
class IDisableNationPopup {
 public:
  virtual ~IDisableNationPopup() = default;
  virtual void OpenPopup(const std::vector<uint8_t>& nations, unsigned long callbackId,
                         ICallBackHandler* handler) = 0;
};

// The nations a mission asks for, offered for enabling before its battle; confirming reports 1
// to the handler with the callback id, anything else 2.
class IEnableNationPopup {
 public:
  virtual ~IEnableNationPopup() = default;
  virtual void OpenPopup(uint16_t campaign, uint16_t mission, unsigned long callbackId,
                         ICallBackHandler* handler) = 0;
};
