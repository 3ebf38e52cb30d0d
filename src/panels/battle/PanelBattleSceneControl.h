#pragma once

#include <cstdint>

#include "battlescene/scene/BattlePanels.h"
#include "ui/PanelBase.h"

class CBattleScene;

// The control bar at the bottom of the battle scene (tag 600003): one of four button layers by
// control state (first contact, phase end, battle, auto battle), swapped by sliding the bar out
// and back in; it sends the first-contact and next-phase requests, sets the play speed and auto
// play, and opens the retreat confirmation.
class CPanelBattleSceneControl : public CPanelBase, public IBattleSceneControl {
 public:
  static constexpr const char* kLayout = "ui/xml/panelbattlescenecontrol.xml";
  static constexpr float kSlideSeconds = 0.2f;
  enum eNode : int {
    eBar = 1000,
    eGlow = 1001,
    eFirstContactLayer = 1100,
    eOrderButton = 1110,
    eStartButton = 1120,
    ePhaseEndLayer = 1200,
    ePhaseEndMenu = 1210,
    eRealignmentLabel = 1211,
    eBattleLayer = 1300,
    eRetreatButton = 1310,
    eSpeedButton = 1320,
    eAutoPlayToggle = 1330,
    eAutoBattleLayer = 1400,
    ePlayedLabel = 1401,
    eSeriesLabel = 1402,
    eStopMenu = 1410,
    eStopHolder = 2000,
    eStopIndicator = 2001
  };
  // The callback id of the "no battle command" question.
  static constexpr unsigned long kNoCommandQuestion = 6;

  static CPanelBattleSceneControl* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  void CallbackMethod(unsigned long id, void* data) override;
  engine::Node* FindChild(int id) override;

  // IBattleSceneControl.
  void SetEnable(bool enabled, uint8_t controlState) override;
  void SetControlState(uint8_t controlState) override;
  void SetRepeat(uint8_t done, uint8_t total) override;
  bool IsEableRetreat() const override;
  void OnRetreat() override;
  void OnBattleStart() override;

  // Shows the re-deployments left.
  void Update();
  void BattleStart();
  void SetPlaySpeed(float speed);

  uint8_t ControlState() const { return m_controlState; }
  uint8_t AutoPlayMode() const { return m_autoPlay; }
  bool IsSwapping() const { return m_swapping; }
  bool IsGlowPlaying() const { return m_glowPlaying; }

 private:
  void OnBattleStartButton(engine::Ref*) { OnBattleStart(); }
  void OnOpenBattleOrder(engine::Ref*);
  void OnNextPhase(engine::Ref*);
  void OnRetreatButton(engine::Ref*) { OnRetreat(); }
  void OnSpeed(engine::Ref*);
  void OnAutoPlay(engine::Ref*);
  void OnStopBattle(engine::Ref*);
  void BuildAutoPlayToggle();
  void SwapControlLayer();
  void SwapAnimationEnded();
  void PlayPhaseEndAnimation();
  void StopPhaseEndAnimation();
  bool IsTutorialBattle() const;
  // True in every battle kind but the campaign; there false when the mission fixes or closes a
  // slot.
  bool CheckOOBSaveStatus() const;
  engine::Node* Node(int tag) const;

  CBattleScene* m_scene = nullptr;  // not owned
  uint8_t m_controlState = 1;
  uint8_t m_autoPlay = 0;
  bool m_glowPlaying = false;
  bool m_swapping = false;
};
