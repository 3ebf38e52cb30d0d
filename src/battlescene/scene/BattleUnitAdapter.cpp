/*
 * Hands the manager's unit calls on to the on-screen unit it holds and keeps no other state.
 * Completion reports do not pass through here: the unit sends them itself to the handler it was
 * created with.
 */
#include "battlescene/scene/BattleUnitAdapter.h"

#include "battlescene/view/BattleUnit.h"

CBattleUnitAdapter::CBattleUnitAdapter(CBattleUnit* unit) : m_unit(unit) {}

CBattleUnitAdapter::~CBattleUnitAdapter() = default;

void CBattleUnitAdapter::Deploy(int32_t maxDurability, int32_t durability, uint8_t side,
                                int style, bool fast) {
  m_unit->Deploy(maxDurability, durability, side, style, fast);
}

void CBattleUnitAdapter::Fire(IBattleUnitView* target) {
  // The unit works out a flight path from the concrete target, so the view is cast back to this
  // adapter. A null target or another kind of view gives null, and the unit then fires from its
  // place.
  auto* adapter = dynamic_cast<CBattleUnitAdapter*>(target);
  m_unit->Fire(adapter ? adapter->Unit() : nullptr);
}

void CBattleUnitAdapter::Hit(int result, int32_t amount, int look) {
  m_unit->Hit(result, amount, look);
}

void CBattleUnitAdapter::PersistentDmg(int result, int32_t amount, int buffAnimation) {
  // The buff animation starts within this call, while the unit's gauge and hit action follow after
  // its hit delay.
  m_unit->PersistentDmg(result, amount);
  m_unit->RunBuffAnimation(buffAnimation);
}

void CBattleUnitAdapter::Destroy() { m_unit->Destroy(); }
void CBattleUnitAdapter::WaitRealignment(bool report) { m_unit->WaitRealignment(report); }
void CBattleUnitAdapter::Look(int facing) { m_unit->Look(facing); }
void CBattleUnitAdapter::Move(bool run) { m_unit->Move(run); }
void CBattleUnitAdapter::StandBy() { m_unit->StandBy(); }
void CBattleUnitAdapter::AttachBuff(int buffId) { m_unit->AttachBuff(buffId); }
void CBattleUnitAdapter::DetachBuff(int buffId) { m_unit->DetachBuff(buffId); }
void CBattleUnitAdapter::SetBuffIcon(const CBattleUnitRevision& revision) {
  m_unit->SetBuffIcon(revision);
}
void CBattleUnitAdapter::SetPreviewDamage(const CBattleUnitRevision* attacker) {
  m_unit->SetPreviewDamage(attacker);
}
void CBattleUnitAdapter::SetUnitUI(int state) { m_unit->setUnitUI(state); }
int CBattleUnitAdapter::EffectClass() const { return m_unit->GetEffectInfo(); }
