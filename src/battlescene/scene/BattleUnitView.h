#pragma once

#include <cstdint>

class CBattleUnitRevision;

// The on-screen unit of one slot as the battle manager drives it. Every Deploy, Fire, Hit,
// PersistentDmg and Destroy reports eEvent_CompleteAction exactly once to the handler the unit
// was created with; WaitRealignment(true) reports inside the call; the other operations hold
// no work.
class IBattleUnitView {
 public:
  virtual ~IBattleUnitView() = default;

  // style: 0 at once, 1 walking in, 2 running in (fast: quicker), 3 standing.
  virtual void Deploy(int32_t maxDurability, int32_t durability, uint8_t side, int style,
                      bool fast) = 0;
  virtual void Fire(IBattleUnitView* target) = 0;
  virtual void Hit(int result, int32_t amount, int look) = 0;
  virtual void PersistentDmg(int result, int32_t amount, int buffAnimation) = 0;
  virtual void Destroy() = 0;
  virtual void WaitRealignment(bool report) = 0;
  virtual void Look(int facing) = 0;  // 0 forward, 1 away
  virtual void Move(bool run) = 0;
  virtual void StandBy() = 0;
  virtual void AttachBuff(int buffId) = 0;
  virtual void DetachBuff(int buffId) = 0;
  virtual void SetBuffIcon(const CBattleUnitRevision& revision) = 0;
  // Null removes the preview.
  virtual void SetPreviewDamage(const CBattleUnitRevision* attacker) = 0;
  // 0 no plate, 1 the name plate, 2 the information plate.
  virtual void SetUnitUI(int state) = 0;
  // The effect class a hit by this unit's shot plays.
  virtual int EffectClass() const = 0;
};
