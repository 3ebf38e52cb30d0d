#pragma once

#include <cstdint>
#include <string>

#include "engine/Geometry.h"
#include "panels/kit/KitPanel.h"

class CUnitCard;

// The player's full-screen sheet (tag 400023): rank, nickname, level and experience, units
// against slots, ranking figure, clan, the main unit, three item counts and the five boosters.
// Layout "ui/xml/panelplayerinfo.xml", everything under the root node 1000. Controls: 1 the
// nickname change (400036, this stays), 2 the main unit change (400024, this closes), 3 an item
// and 4 a booster, each with its description bubble. Missing nodes and records are skipped.
class CPanelPlayerInfo : public CKitPanel {
 public:
  static constexpr int kTag = 400023;
  static constexpr int kNickNameChangeTag = 400036;
  static constexpr int kMainUnitChangeTag = 400024;
  static constexpr const char* kLayout = "ui/xml/panelplayerinfo.xml";
  static constexpr int kBoosters = 5;
  enum eNode {
    eRoot = 1000, eRank = 1100, eNickName = 1101, eLevel = 1102, eExperience = 1103,
    eExpGauge = 1104, eUnits = 1105, eRanking = 1106, eClan = 1107, eTutorialNode = 1108,
    eMaxLevel = 1109, eItems = 1200, eUnitArt = 1300, eFlag = 1301, eUnitName = 1302,
    eGrade = 1303, eLimitRaise = 1304, eUnitType = 1305, eUnitLevel = 1306, eBoosterMenu = 1400,
    eFirstBooster = 1401, eFirstBoosterLabel = 1410
  };

  static CPanelPlayerInfo* create(CSceneBase* scene);
  // The layout, then the main unit, items, player and boosters in that order.
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  void SetUserInfo();
  void SetMainUnitInfo();
  void UpdateItemInfo();
  void UpdateBoosterInfo();
  void UpdateNickName();
  void UpdateClanName();
  // Booster 0 to 4; others are ignored.
  void SetBoosterBtnState(int booster, bool enabled);
  bool GetBoosterBtnState(int booster) const;
  // The description bubble at a point given in fractions of the 1280 × 720 screen.
  void PopupDescription(engine::Vec2 relativePoint, const std::string& title, const std::string& text);

  void OnNickNameChange(engine::Ref* sender);
  void OnMainUnitChange(engine::Ref* sender);
  void OnItem(engine::Ref* sender);
  void OnBooster(engine::Ref* sender);

  // 78: the first child of node 1108 (the tutorial's target); other targets none.
  engine::Node* FindChild(int target) override;
  void CallbackMethod(unsigned long, void*) override {}
  // Hides the bottom menu's extra row (shown again on leaving) and advances a running tutorial.
  void onEnter() override;

 private:
  engine::Node* Root() const;
  // One mirrored gauge per limit raise of the card in the holder, right to left.
  static void SetLimitRaiseGauges(engine::Node* holder, const CUnitCard& card);
  // The VIP bonus of booster 0 (experience) or 1 (credit), in whole percent; -1 without a VIP
  // record of the grade.
  int VipBonus(int booster) const;

  uint8_t boosterOn_[kBoosters] = {};
};
