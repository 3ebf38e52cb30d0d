#pragma once

#include <array>

#include "engine/Node.h"

// The number or word that jumps out of a unit when it is hit or healed. The unit makes one,
// calls OnDamage, adds it to its overlay and forgets it: the pop-up animates and removes
// itself from its parent. Its durations are divided by a process-wide speed factor (the
// battle speed). Main thread only.
class CDamagePopUp : public engine::Node {
 public:
  // The hit results of the battle's hit node, one variant each.
  static constexpr int kVariantCount = 8;

  static CDamagePopUp* create();
  bool init() override;

  // Shows `amount` as the variant of `kind` (the hit result 0..7) and starts its run. Any
  // other kind has no variant: the pop-up shows nothing and removes itself at the next frame.
  void OnDamage(int amount, int kind);
  // A variant whose art is all missing has nothing to run: the pop-up leaves at the next frame.
  void SelectPopUpAction(int kind);
  // Removes the pop-up from its parent; later calls find it removed and do nothing. Safe from
  // inside the pop-up's own actions: the pop-up lives to the end of the frame.
  void onActionEnd();

  // Factors of 0 or less (and not-a-number) are ignored.
  static void SetSpeedFactor(float factor);
  static float GetSpeedFactor() { return s_SpeedFactor; }

  engine::Node* GetVariant(int kind) const;

 private:
  void RemoveAtNextFrame();

  std::array<engine::Node*, kVariantCount> variants_{};  // children
  inline static float s_SpeedFactor = 1.0f;
};
