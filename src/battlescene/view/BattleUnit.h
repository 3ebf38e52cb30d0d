#pragma once

#include <cstdint>
#include <vector>

#include "battlescene/view/UnitViewData.h"
#include "data/CallBackHandler.h"
#include "engine/Node.h"

struct _sUnit_Spec_Data;
class CBattleUnitRevision;
class CCScrollMenu;
class CEffect;
class CGaugeBar;

// The on-screen unit of one battle slot. The battle manager creates it for a deploy node and
// drives it through the action nodes; each action plays the state's frame animation and its
// effects. The unit counts the animations and moves a node waits for and reports
// eEvent_CompleteAction as its callback id (with itself as data) to its handler when the last
// one ends: every deploy and every fire, hit, damage over time and destroy reports exactly once.
// Stand-by and move never hold work. Durations are divided by a process-wide play speed.
// Main thread only.
class CBattleUnit : public engine::Node, public ICallBackHandler {
 public:
  // Null without a spec or without the unit's view data.
  static CBattleUnit* create(const _sUnit_Spec_Data* spec, uint8_t level, uint8_t limitRaise,
                             unsigned long callbackId, ICallBackHandler* handler);
  // As above, with the plates, gauges and buff row built (InitUI) for the plate mode.
  static CBattleUnit* create(const _sUnit_Spec_Data* spec, uint8_t level, uint8_t limitRaise,
                             int plateMode, unsigned long callbackId, ICallBackHandler* handler,
                             bool targetFlag);
  bool initWithSpec(const _sUnit_Spec_Data* spec, uint8_t level, uint8_t limitRaise,
                    unsigned long callbackId, ICallBackHandler* handler);
  ~CBattleUnit() override;

  // Shows the unit: mode 0 at once, 1 walking in while fading in over 1 s, 2 running in from
  // 640 points off (0.2 s when fast, else 1 s), 3 standing (appearing after 1 s unless its spec
  // shows it at once). Any other mode is taken as 0. Reports once.
  bool Deploy(int32_t maxDurability, int32_t durability, uint8_t side, int mode, bool fast);
  void Move(bool run);
  void StandBy();
  // Flying units (unit type 3) also fly to the target and on past it, then back to their place.
  void Fire(CBattleUnit* target);
  // Kinds 1 and 3 heal (capped at the maximum) with the heal animation; others damage (not
  // below 0). The hit action starts 0.25 s later.
  void Hit(int kind, int32_t amount, int attackerEffect);
  // Damage over time: never heals, whatever the kind.
  void PersistentDmg(int kind, int32_t amount);
  // As above, shown with a buff animation (RunBuffAnimation), the burn's for one.
  void PersistentDmg(int kind, int32_t amount, int buffAnimation);
  void Destroy();
  void WaitRealignment(bool report);
  // Only unit types 1 and 3 turn.
  void Look(int facing);

  void CallbackMethod(unsigned long eventId, void* data) override;

  // Builds the durability and damage gauges and the buff row in the overlay layer; false
  // without one.
  bool InitUI(int plateMode, bool targetFlag);
  // 0 hides both plates, 1 shows the name plate, 2 the information plate; others nothing.
  void setUnitUI(int state);
  // With an attacker, the durability gauge shows what its average damage would leave; null
  // returns the gauge to the durability when a preview is shown.
  void SetPreviewDamage(const CBattleUnitRevision* attacker);
  // The preview of an attack doing `minimum`..`maximum` damage.
  void SetPreviewDamageRange(uint32_t minimum, uint32_t maximum);
  // The revision's buffs into the buff row, soonest to expire first.
  void SetBuffIcon(const CBattleUnitRevision& revision);
  // Replaces the buff row's icon of that id.
  void AddBuffIcon(int buffId);
  void DetachBuff(int buffId);
  // The large icon flips in, the rising or falling sprites play, then the icon joins the row.
  void AttachBuff(int buffId);
  // Kind 3 fades the body, 4 shows the hide sprites, 6 the heal, 7 the hunt sign, 8 the burn;
  // others nothing. Each run
  // removes only its own sprites when its last one ends.
  void RunBuffAnimation(int kind);
  CGaugeBar* GetDurabilityGauge() const { return hpGauge_; }
  CCScrollMenu* GetBuffMenu() const { return buffMenu_; }

  engine::Vec2 GetWorldPosition() const;
  int GetEffectInfo() const;

  // Factors of 0 or less (and not-a-number) are ignored.
  static void SetAnimationSpeed(float speed);
  static float GetAnimationSpeed() { return s_fPlaySpeed; }

  int32_t GetDurability() const { return durability_; }
  int32_t GetMaxDurability() const { return maxDurability_; }
  int32_t GetGaugePercent() const { return gaugePercent_; }
  bool IsHidden() const { return hidden_; }
  int GetWorking() const { return working_; }
  int GetState() const { return state_; }
  engine::Node* GetMainLayer() const { return main_; }
  engine::Node* GetBodyLayer() const { return body_; }
  engine::Node* GetOverlayLayer() const { return overlay_; }
  const _sUnitViewData& GetViewData() const { return view_; }

 private:
  void InitRenderScene();
  void IncreaseWorking() { ++working_; }
  void DecreaseWorking();
  // The gauge percentage and, once built, both gauges: at once, or moving there (the
  // durability gauge animates, on the virtual clock). Either ends a preview.
  void ShowDurability(bool move = false);
  // Starts the state's plays; `counted`: the unit reports when they end (the work is taken
  // unless `preCounted` says the caller took it already).
  void OnActionStart(bool counted, bool preCounted = false);
  bool StateProcess();
  void RunAction();
  void SelectAnimation();
  void ActionEnded();
  void MoveEnd();
  void HitActionDelay();
  void DestoryEnd();
  void ApplyDamage(int kind, int32_t amount, int attackerEffect, bool persistent);
  void StopMoveEffects();
  // The state's effects played once each after their delay; the play time of the last that has
  // one.
  float PlayStateEffects(eUnitActionState state, uint16_t typeBase);
  void ActionMoveEffects();
  void FlyThrough(CBattleUnit* target);

  const _sUnit_Spec_Data* spec_ = nullptr;
  uint8_t level_ = 0;
  uint8_t limitRaise_ = 0;
  int32_t maxDurability_ = 0;
  int32_t durability_ = 0;
  int32_t gaugePercent_ = 0;
  bool hidden_ = true;
  int working_ = 0;
  bool actionCounted_ = false;  // the running action holds one of `working_`
  engine::Node* main_ = nullptr;     // children: the layers
  engine::Node* body_ = nullptr;
  engine::Node* overlay_ = nullptr;
  int state_ = eUnitActionState_Standby;
  _sUnitViewData view_;
  CAnimationNode* current_ = nullptr;
  unsigned long callbackId_ = 0;
  ICallBackHandler* handler_ = nullptr;
  bool run_ = false;
  std::vector<CEffect*> moveEffects_;  // retained
  float moveEffectSpeed_ = 1.0f;
  int hitKind_ = 0;
  int32_t hitAmount_ = 0;
  int attackerEffect_ = 0;
  int facing_ = 0;
  bool mirrored_ = false;
  CGaugeBar* hpGauge_ = nullptr;   // overlay children
  CGaugeBar* dmgGauge_ = nullptr;
  CCScrollMenu* buffMenu_ = nullptr;
  bool previewShown_ = false;

  inline static float s_fPlaySpeed = 1.0f;
};
