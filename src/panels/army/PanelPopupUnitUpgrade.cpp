/*
 * Fills one popup layout with whichever upgrade or reward message is asked for. Each open method
 * first calls Begin, which stores who gets the answer, puts both styles back to 1 and switches to
 * one content group; the method then writes its texts and picture under the node Begin returned.
 * OK and Cancel both end in Answer, which passes the stored handler and id to CloseAndReport. A
 * caller that wants another style has to select it after opening, because Begin resets it each
 * time.
 */
#include "panels/army/PanelPopupUnitUpgrade.h"

#include <cstdio>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/records/UnitRecords.h"
#include "data/tables/UnitRecords.h"
#include "panels/army/UpgradeEffect.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"

namespace {

constexpr int kContent = 1000;
constexpr int kStepText = 11110, kImpossibleHeading = 11115, kMuseumTitle = 11406;
constexpr int kGoldText = 1007;  // system
constexpr int kOpenSound = 5;

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
// A downloaded text, empty when the tables hold none.
std::string Text(const char* text) { return text ? text : ""; }
void Sound(int n) { singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(static_cast<uint8_t>(n)); }

// The number is padded to four digits, so 7 gives image_common_button_upgrade_0007_n.png. Even a
// ten-digit number needs only 45 of the 64 characters.
std::string Icon(unsigned number) {
  char name[64];
  std::snprintf(name, sizeof name, "image_common_button_upgrade_%04u_n.png", number);
  return name;
}

}  // namespace

CPanelPopup_UnitUpgrade* CPanelPopup_UnitUpgrade::create(CSceneBase* scene) {
  auto* panel = new CPanelPopup_UnitUpgrade;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelPopup_UnitUpgrade::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(100);
  return true;
}

void CPanelPopup_UnitUpgrade::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopup_UnitUpgrade::OnOk));
  RegisterHandler(2, engine::menuSelector(&CPanelPopup_UnitUpgrade::OnCancel));
}

// A value outside the two styles leaves the present background as it is.
void CPanelPopup_UnitUpgrade::SelectBgStyle(ePopupStyle style) {
  if (style != ePopupStyle_1 && style != ePopupStyle_2) return;
  CMacro::SelectComboItem(FindByTagPath(this, {kContent, 1100}), 1100 + style);
}

// The button groups lie ten apart: style 1 selects 1310 and style 2 selects 1320.
void CPanelPopup_UnitUpgrade::SelectBtnStyle(ePopupBtnStyle style) {
  if (style != ePopupBtnStyle_1 && style != ePopupBtnStyle_2) return;
  CMacro::SelectComboItem(FindByTagPath(this, {kContent, 1300}), 1300 + 10 * style);
}

// The answer's target is replaced before the content is looked up, so an opening that then fails
// has still dropped the earlier handler and id.
engine::Node* CPanelPopup_UnitUpgrade::Begin(int content, unsigned long callbackId, ICallBackHandler* handler) {
  callbackId_ = callbackId;
  handler_ = handler;
  SelectBgStyle(ePopupStyle_1);
  SelectBtnStyle(ePopupBtnStyle_1);
  engine::Node* contents = FindByTagPath(this, {kContent, 1200});
  if (contents == nullptr) return nullptr;
  CMacro::SelectComboItem(contents, content);
  return contents->getChildByTag(content);
}

void CPanelPopup_UnitUpgrade::OpenPopup(const std::string& text, unsigned long callbackId, ICallBackHandler* handler) {
  engine::Node* content = Begin(1210, callbackId, handler);
  if (content == nullptr) return;
  SetLabelAt(content, {1}, text);
  Sound(kOpenSound);
}

void CPanelPopup_UnitUpgrade::OpenPopup_ImpossibleUpgrade(const char* text, unsigned long callbackId,
                                                         ICallBackHandler* handler) {
  engine::Node* content = Begin(1240, callbackId, handler);
  if (content == nullptr) return;
  SetLabelAt(content, {1}, UiText(kImpossibleHeading));
  SetLabelAt(content, {2}, Text(text));
}

void CPanelPopup_UnitUpgrade::OpenPopup_UpgradeInfo(const _sUpgrade_Spec_Data& upgrade, unsigned long callbackId,
                                                   ICallBackHandler* handler) {
  engine::Node* content = Begin(1230, callbackId, handler);
  if (content == nullptr) return;
  SetLabelAt(content, {1}, Text(Data().GetUpgradeName(upgrade.id)));
  SetFrameAt(content, {2}, Icon(upgrade.iconNumber));
  SetLabelAt(content, {3}, Text(Data().GetUpgradeDescription(upgrade.id)));
  Sound(kOpenSound);
}

void CPanelPopup_UnitUpgrade::OpenPopup(const _sDBUnitInfo& unit, const _sUpgrade_Spec_Data& upgrade, uint8_t step,
                                        unsigned long callbackId, ICallBackHandler* handler) {
  engine::Node* content = Begin(1220, callbackId, handler);
  if (content == nullptr) return;
  const std::string name = Text(Data().GetUpgradeName(upgrade.id));
  // The title joins name, step text and number, with a space only after the name.
  SetLabelAt(content, {1}, name + " " + UiText(kStepText) + std::to_string(step));
  SetFrameAt(content, {2}, Icon(upgrade.iconNumber));
  SetLabelAt(content, {2, 1}, std::to_string(step));
  const _sUnit_Spec_Data* spec = Data().GetUnitSpecData(unit.SpecID);
  // Steps count from 1 and effect records from 0, so step 3 reads record 2. Testing step > 0 first
  // keeps the unsigned subtraction from wrapping at 0. The empty string is written too, so that
  // the effect of an earlier opening does not stay on the label.
  SetLabelAt(content, {3}, step > 0 && spec ? UpgradeEffectLine(unit, *spec, upgrade, step - 1u) : std::string());
  SetLabelAt(content, {4}, Text(Data().GetUpgradeDescription(upgrade.id)));
}

void CPanelPopup_UnitUpgrade::OpenPopup_MuseumReward(uint32_t gold, unsigned long callbackId,
                                                    ICallBackHandler* handler) {
  // Shares group 1230 with the upgrade information. Both methods write all three children, so
  // neither shows what the other left there.
  engine::Node* content = Begin(1230, callbackId, handler);
  if (content == nullptr) return;
  SetLabelAt(content, {1}, UiText(kMuseumTitle));
  SetFrameAt(content, {2}, "image_common_icon_icon_gold.png");
  SetLabelAt(content, {3}, std::to_string(gold) + " " + SystemText(kGoldText));
  Sound(kOpenSound);
}

// Here k is already the record index and is passed on as it is, unlike the step given to
// OpenPopup, which is one higher.
std::string CPanelPopup_UnitUpgrade::GetUpgradeEffectString(const _sDBUnitInfo& unit,
                                                            const _sUpgrade_Spec_Data& upgrade, uint8_t k) {
  const _sUnit_Spec_Data* spec = Data().GetUnitSpecData(unit.SpecID);
  return spec ? UpgradeEffectText(unit, *spec, upgrade, k) : std::string();
}

void CPanelPopup_UnitUpgrade::Answer(int result) {
  if (!isVisible()) return;
  // The result is kept in a member because its address goes out with the report, which comes only
  // after the popup has left; a local variable could be gone by then.
  result_ = result;
  CloseAndReport(handler_, callbackId_, &result_);
}
