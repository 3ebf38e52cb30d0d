/*
 * Shows one popup layout in one of three forms: a message, a shortage or the special effect. Each
 * open method first goes through Begin, which stores who gets the answer and then picks the
 * background, buttons, body and title; only then are the labels of the chosen body filled in. The
 * choice of body also decides whether the VIP box and extra percent are visible, so both are set
 * again on each opening.
 */
#include "panels/basecamp/PanelPopupBuilding.h"

#include <cstdio>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "panels/basecamp/BuildingRules.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"
#include "state/UserInfoMgr.h"
#include "ui/UIXmlParser.h"

namespace {

// Takes the text by value because the correction edits its argument in place; the caller's const
// string stays as it was.
std::string Corrected(std::string text) {
  CMacro::XmlStringSymbolCorrect(text);
  return text;
}

void PlayOpenSound(CPanelPopup::ePopupStyle style) {
  singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(style == CPanelPopup::ePopupStyle_Question ? 6 : 5);
}

}  // namespace

CPanelPopup_Building* CPanelPopup_Building::create(CSceneBase* scene) {
  auto* popup = new CPanelPopup_Building;
  return engine::finishCreate(popup, popup->initWithSceneBase(scene));
}

bool CPanelPopup_Building::initWithSceneBase(CSceneBase* scene) {
  if (!CPopupPanel::initWithSceneBase(scene)) return false;
  return CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str());
}

void CPanelPopup_Building::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopup_Building::OnOk));
  RegisterHandler(2, engine::menuSelector(&CPanelPopup_Building::OnCancel));
}

// The search starts at the popup itself, so the path has to name the root before the combo. A
// layout without that combo is left unchanged.
void CPanelPopup_Building::SelectLayerStyle(int comboTag, int index) {
  if (engine::Node* combo = FindByTagPath(this, {eRoot, comboTag})) CMacro::SelectComboItem(combo, index);
}

engine::Node* CPanelPopup_Building::Body(int body) const {
  return FindByTagPath(getChildByTag(eRoot), {eBody, body});
}

// The VIP box and the percent hang directly under the root, not inside the body combo, so
// switching the combo does not touch them. They are hidden here for the other bodies, which need
// no VIP data and return early.
void CPanelPopup_Building::SelectBodyStyle(int body) {
  SelectLayerStyle(eBody, body);
  engine::Node* root = getChildByTag(eRoot);
  const bool effect = body == eBody_SpecialEffect;
  for (int tag : {eVipBox, eExtraPercent}) {
    if (engine::Node* node = FindByTagPath(root, {tag})) node->setVisible(effect);
  }
  if (!effect) return;
  const uint8_t grade = singleton<CUserInfoMgr>::InstancePtr()->vip.VipLevel;
  const _sVIPBenefits* vip = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetVIPBenefitData(grade);
  const int64_t extra = vip ? building_rules::SpecialEffectExtraPercent(vip->specialEffectSeconds) : 0;
  SetLabelAt(root, {eVipBox, eVipGrade}, std::to_string(grade));
  char percent[32];
  // The cast makes the argument match %lld on platforms where int64_t is a plain long. An extra of
  // 25 prints as "+25%", and a missing VIP record as "+0%".
  std::snprintf(percent, sizeof percent, "+%lld%%", static_cast<long long>(extra));
  SetLabelAt(root, {eExtraPercent}, percent);
}

// Runs before any body label is written. SelectBodyStyle also fills the VIP labels, so a special
// effect popup needs nothing more for them.
void CPanelPopup_Building::Begin(CPanelPopup::ePopupStyle style, ePopupBtnStyle buttons, int body,
                                 const std::string& title, unsigned long callbackId, ICallBackHandler* handler) {
  SetAnswer(callbackId, handler);
  SelectBackgroundStyle(style);
  SelectButtonStyle(buttons);
  SelectBodyStyle(body);
  SetLabelAt(getChildByTag(eRoot), {eTitle}, title);
}

void CPanelPopup_Building::OpenPopupSEffect(const std::string& title, const std::string& text, uint32_t first,
                                            uint32_t second, uint32_t third, unsigned long callbackId,
                                            ICallBackHandler* handler) {
  Begin(CPanelPopup::ePopupStyle_Notice, eBtn_Effect, eBody_SpecialEffect, title, callbackId, handler);
  engine::Node* body = Body(eBody_SpecialEffect);
  SetLabelAt(body, {1}, text);
  SetLabelAt(body, {2}, std::to_string(first));
  SetLabelAt(body, {3}, std::to_string(second));
  SetLabelAt(body, {4}, std::to_string(third));
}

void CPanelPopup_Building::OpenPopupMessage(CPanelPopup::ePopupStyle style, ePopupBtnStyle buttons,
                                            const std::string& title, const std::string& text, const char* second,
                                            unsigned long callbackId, ICallBackHandler* handler) {
  Begin(style, buttons, eBody_Message, title, callbackId, handler);
  engine::Node* body = Body(eBody_Message);
  SetLabelAt(body, {1}, Corrected(text));
  // The null check comes before Corrected because building a std::string from a null pointer is
  // undefined. With no second text, label 2 is not written.
  if (second) SetLabelAt(body, {2}, Corrected(second));
  PlayOpenSound(style);
}

// The two texts arrive as UI text ids and are looked up here, while the title and image frame come
// ready from the caller.
void CPanelPopup_Building::OpenPopupNotEnough(CPanelPopup::ePopupStyle style, ePopupBtnStyle buttons,
                                              const std::string& title, const std::string& image, int firstText,
                                              int secondText, unsigned long callbackId, ICallBackHandler* handler) {
  Begin(style, buttons, eBody_NotEnough, title, callbackId, handler);
  engine::Node* body = Body(eBody_NotEnough);
  SetLabelAt(body, {1}, UiText(firstText));
  SetLabelAt(body, {2}, UiText(secondText));
  SetFrameAt(body, {5}, image);
  PlayOpenSound(style);
}
