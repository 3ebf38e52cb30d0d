/*
 * Declares the bridge between the manager's abstract unit view and the concrete battle unit. The
 * manager holds and calls the view, the adapter passes the call to the unit, and Fire uses Unit()
 * to get from a target's view back to its unit.
 */
#pragma once

#include "battlescene/scene/BattleUnitView.h"
#include "engine/RefPtr.h"

class CBattleUnit;

// A battle unit on screen as the manager drives it; keeps the node alive while the manager may
// still reach it.
class CBattleUnitAdapter : public IBattleUnitView {
 public:
  explicit CBattleUnitAdapter(CBattleUnit* unit);
  ~CBattleUnitAdapter() override;

  void Deploy(int32_t maxDurability, int32_t durability, uint8_t side, int style,
              bool fast) override;
  void Fire(IBattleUnitView* target) override;
  void Hit(int result, int32_t amount, int look) override;
  void PersistentDmg(int result, int32_t amount, int buffAnimation) override;
  void Destroy() override;
  void WaitRealignment(bool report) override;
  void Look(int facing) override;
  void Move(bool run) override;
  void StandBy() override;
  void AttachBuff(int buffId) override;
  void DetachBuff(int buffId) override;
  void SetBuffIcon(const CBattleUnitRevision& revision) override;
  void SetPreviewDamage(const CBattleUnitRevision* attacker) override;
  void SetUnitUI(int state) override;
  int EffectClass() const override;

  // A borrowed pointer: whoever keeps it beyond the adapter's life needs a reference of its own.
  CBattleUnit* Unit() const { return m_unit.get(); }

 private:
  engine::RefPtr<CBattleUnit> m_unit;
};
