#pragma once

#include <cstdint>

#include "app/BaseCampPanels.h"
#include "app/BaseCampReplyPanels.h"
#include "panels/kit/KitPanel.h"

struct _sBuildingBasicData;
struct _sBuildingBasicInfo;

namespace engine {
class Node;
}

// The panel a building tap opens (tag 400003, layout "ui/xml/panelbuildinginfo.xml", everything
// inside node 1000): title, level and description (2000, 3000), the experience gauge and the
// countdowns (4000), the one action the building's state allows (menu 5000, items 1 to 5 by
// control id), the building's operation group of function buttons (the child of 6000 tagged
// with the building) and the two building resources (7000). It re-derives the state every
// second, so an ended development or special effect switches the button without a reply.
// Touches reach the panel only on its direct children (the base camp stays tappable around
// it); the back key closes it. Every action is a request under the session's lock; the base camp's
// replies call back in.
//
// The panel keeps the building's index, its state record inside the client state (read again
// on every refresh, never the reply's copy) and its data record; the stored level is clamped
// to 1–15 wherever it is read.
class CPanelBuildingInformation : public CKitPanel,
                                  public IPanelBuildingInformation,
                                  public IPanelBuildingUpdates {
 public:
  static constexpr int kTag = 400003;
  static constexpr int kDevelopmentTag = 400004;
  static constexpr int kLevelUpEffectTag = 400022;
  static constexpr const char* kLayout = "ui/xml/panelbuildinginfo.xml";
  // Popup callback ids.
  enum eCallback : unsigned long { eInstantComplete = 1, eSpecialEffect = 2, eTutorialOffer = 3 };

  static CPanelBuildingInformation* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  // Binds the panel to building 0 to 8 of the client state; false for another index.
  bool SetBuilding(uint8_t building, const _sBuildingBasicInfo& info,
                   const _sBuildingBasicData& row) override;
  // After a level-up reply: the state is read again from the client state.
  void SetBilding(const _sBuildingBasicInfo& building) override;
  void UpdateBuildingInfo() override;
  void UpdateResources() override;
  void UpdateExp(int animate) override;
  void ResetExpGauge() override;
  void RunBuildingLevelUpEffect() override;
  void EndBuildingLevelUpEffect();

  uint8_t GetStatus() const;
  void ChangeBuildingOperation(uint8_t building);
  void UpdateProfile(uint8_t building, uint8_t level, uint8_t status);
  void UpdateUpgradeInfo(uint8_t status);
  void ChangeButtonStatus(uint8_t status, bool enable);
  // The 1.0 s refresh.
  void update(float dt) override;

  void OnOpenDevelopmentPanel(engine::Ref*);
  void OnClickLevelUp(engine::Ref*);
  void OnActiveSpecialEffect(engine::Ref*);
  void OnClickDevelopInstant(engine::Ref*);
  void OnClickDevelopComplete(engine::Ref*);
  void OnOpenDescriptionPopup(engine::Ref* sender);
  void OnOpenAchievement(engine::Ref*);
  // The function buttons: each opens its panel in the scene and closes this one, once the
  // headquarters level (and for some a finished tutorial) allows it.
  void OnOpenBCSetting(engine::Ref*) { OpenFunction(9); }
  void OnOpenUnitList(engine::Ref*) { OpenFunction(11); }
  void OnOpenSellUnit(engine::Ref*) { OpenFunction(12); }
  void OnOpenEnhance(engine::Ref*) { OpenFunction(13); }
  void OnOpenCombatSupport(engine::Ref*) { OpenFunction(14); }
  void OnOpenFriendList(engine::Ref*) { OpenFunction(15); }
  void OnOpenResearchUnit(engine::Ref*) { OpenFunction(16); }
  void OnOpenTrainingMission(engine::Ref*) { OpenFunction(17); }
  void OnOpenIntelligenceAgency(engine::Ref*) { OpenFunction(18); }
  void OnOpenReceiveSupply(engine::Ref*) { OpenFunction(19); }
  void OnOpenConvertResource(engine::Ref*) { OpenFunction(20); }
  void OnOpenLimitRaise(engine::Ref*) { OpenFunction(21); }
  void OnOpenMeseum(engine::Ref*) { OpenFunction(22); }
  void OnOpenUnitTypeList(engine::Ref*) { OpenFunction(23); }
  // The function button of that control id.
  void OpenFunction(int control);

  // 1 confirms instant completion, 2 the special effect, 3 answers the tutorial offer; only OK
  // (1) acts, except the offer, whose Cancel finishes the tutorial.
  void CallbackMethod(unsigned long id, void* data) override;
  // The tutorial's targets: 11 the develop button; 16, 39, 44, 52, 55, 61, 62, 68, 74 the
  // function buttons of the buildings' groups.
  engine::Node* FindChild(int target) override;

  // The building's tutorial offer, or the next step of a running tutorial.
  void onEnterTransitionDidFinish() override;

 private:
  void OfferTutorial();
  void SendBuildingRequest(int request) const;
  const _sBuildingBasicInfo* State() const;
  engine::Node* Root() const;

  uint8_t building_ = 0;
  const _sBuildingBasicInfo* state_ = nullptr;  // inside the client state
  const _sBuildingBasicData* data_ = nullptr;   // inside the data tables
};
