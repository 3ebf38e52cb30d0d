#pragma once

#include <cstdint>
#include <string>

#include "battlescene/scene/BattlePanels.h"
#include "ui/PanelBase.h"

class CBattleScene;
class CDataFileLoader;

// The objective's title and text of a battle kind (UI texts, formatted through FormatText):
// `a` and `b` as the battle manager passes them (a count, the phases or units left).
struct ObjectiveTexts {
  std::string title;
  std::string text;
  bool operator==(const ObjectiveTexts&) const = default;
};
ObjectiveTexts BattleObjectiveTexts(const CDataFileLoader& loader, uint8_t battleKind,
                                    uint8_t objective, uint8_t a, uint8_t b);

// The information board at the top of the battle scene (tag 600001): mode badge, phase, the
// objective and its gauge, the kind's board (gained units, players, scores, multiplier) and the
// status banner. It has no buttons; the scene and its manager push every value.
class CPanelBattleDashboard : public CPanelBase, public IBattleDashboard {
 public:
  static constexpr const char* kLayout = "ui/xml/panelbattledashboard.xml";
  static constexpr uint8_t kMaxGainedIcons = 5;
  enum eNode : int {
    eBadge = 1001,
    ePhase = 1002,
    eGauge = 1003,
    eBoards = 1100,
    eKeptIcon = 1101,
    eFirstGainedIcon = 1110,
    eBonusLabel = 1121,
    eTotalLabel = 1123,
    eAttemptLabel = 1125,
    eMultiplierLabel = 1131,
    ePlayers = 1200,
    eObjectiveTitle = 1301,
    eObjectiveText = 1302,
    eStatus = 1400
  };

  static CPanelBattleDashboard* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override {}

  // IBattleDashboard.
  void InitBattle(uint8_t kind, const _sBattleStartInfomation& info) override;
  void SetPhaseNumber(uint16_t phase) override;
  void SetBattleObject(uint8_t objective, uint8_t a, uint8_t b, float percentage) override;
  void SetBattleStatus(uint8_t status) override;
  void SetGainedUnit(uint16_t unitId) override;
  void UpdateJointOperationInfo() override;
  void UpdateAllianceTotalWar() override;

  void SetPlayerInfo(const std::string& ownName, int ownLevel, const std::string& enemyName,
                     int enemyLevel, bool visible);
  uint8_t GainedIcons() const { return m_gainedIcons; }
  bool IsTargetSelectPlaying() const { return m_targetSelectPlaying; }
  bool IsPhaseEndPlaying() const { return m_phaseEndPlaying; }

 private:
  void ShowBoard(int board);
  void StopStatusAnimations();
  engine::Node* Node(int tag) const;

  CBattleScene* m_scene = nullptr;  // not owned
  uint8_t m_kind = 0;
  uint8_t m_gainedIcons = 0;
  bool m_targetSelectPlaying = false;
  bool m_phaseEndPlaying = false;
};
