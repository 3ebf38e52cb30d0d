/*
 * Fills a confirmation popup and reports the player's answer. Each OpenPopupPanel overload picks a
 * style, stores the id and the handler, then writes its labels below the layout child of that
 * style. Both buttons and the back key end in Answer, which hands the result with the stored id to
 * the handler. The two free functions build a command's picture name and sub-title from the same
 * tree, command and level.
 */
#include "panels/battlesel/command/PanelPopupBCSetting.h"

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "data/tables/BattleRecords.h"
#include "engine/RefPtr.h"
#include "panels/battlesel/command/BattleCommandRules.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"

namespace {

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
std::string Text(const char* text) { return text ? text : ""; }
// Taken by value because the correction works on the string in place.
std::string Corrected(std::string text) {
  CMacro::XmlStringSymbolCorrect(text);
  return text;
}

}  // namespace

// Each number is padded to two digits: (1, 2, 0, "_n.png") gives
// "image_common_button_battlecommand_01_02_00_n.png".
std::string BattleCommandArt(uint8_t tree, uint8_t command, uint8_t level, const char* suffix) {
  return FormatText("image_common_button_battlecommand_%02d_%02d_%02d", {int(tree), int(command), int(level)}) + suffix;
}

// An improvement (level above 0) is named after its command, the level 0 record. A command takes
// the text of its tree and counts from 1: tree 1 with command 4 gives text 11214 with the number
// 5. A tree out of range falls back to text 11213.
std::string BattleCommandSubTitle(uint8_t tree, uint8_t command, uint8_t level) {
  if (level > 0) return FormatUiText(11216, {Text(Data().GetBattleCommandName(tree, command, 0))});
  return FormatUiText(11213 + (tree < kCommandTrees ? tree : 0), {int(command) + 1});
}

CPanelPopup_BCSetting* CPanelPopup_BCSetting::create(CSceneBase* scene) {
  auto* panel = new CPanelPopup_BCSetting;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelPopup_BCSetting::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  setOpacity(100);
  return true;
}

void CPanelPopup_BCSetting::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopup_BCSetting::OnOk));
  RegisterHandler(2, engine::menuSelector(&CPanelPopup_BCSetting::OnCancel));
}

void CPanelPopup_BCSetting::onEnter() {
  CKitPanel::onEnter();
  TutorialHook::NextStepIfRunning(1);
}

void CPanelPopup_BCSetting::onExit() {
  CKitPanel::onExit();
  TutorialHook::NextStepIfRunning(1);
}

void CPanelPopup_BCSetting::SetPopupStyle(uint8_t style) {
  // Shown() looks the child up by this value, so the style must be set before any label is
  // written.
  style_ = style;
  CMacro::SelectComboItem(this, style);
}

engine::Node* CPanelPopup_BCSetting::Shown() const { return getChildByTag(style_); }

void CPanelPopup_BCSetting::OpenPopupPanel(const std::string& title, const std::string& textFormat, uint8_t tree,
                                           uint8_t command, uint8_t level, unsigned long id,
                                           ICallBackHandler* handler) {
  SetPopupStyle(1);
  id_ = id;
  handler_ = handler;
  engine::Node* shown = Shown();
  const CDataFileLoader& data = Data();
  const std::string name = Text(data.GetBattleCommandName(tree, command, level));
  SetLabelAt(shown, {100}, title);
  SetLabelAt(shown, {110, 113}, name);
  SetLabelAt(shown, {110, 114}, BattleCommandSubTitle(tree, command, level));
  // A command without a record shows 0 points instead of reading through null.
  const _sBattleCommandData* record = data.GetBattleCommandData(tree, command, level);
  SetLabelAt(shown, {110, 115}, std::to_string(record ? record->requiredTotalPoints : 0));
  SetFrameAt(shown, {110, 111}, BattleCommandArt(tree, command, level, "_n.png"));
  // The BAP cost comes from the level 0 record and is hidden for improvements.
  const _sBattleCommandData* base = data.GetBattleCommandData(tree, command, 0);
  SetLabelAt(shown, {110, 111, 112}, std::to_string(base ? base->bapCost : 0));
  if (engine::Node* bap = FindByTagPath(shown, {110, 111, 112})) bap->setVisible(level == 0);
  // The symbols are corrected after the name is put in, so those inside the name are covered too.
  SetLabelAt(shown, {120}, Corrected(FormatText(textFormat.c_str(), {name})));
}

void CPanelPopup_BCSetting::OpenPopupPanel(const std::string& title, const std::string& text, unsigned long id,
                                           ICallBackHandler* handler, uint8_t style) {
  SetPopupStyle(style);
  id_ = id;
  handler_ = handler;
  SetLabelAt(Shown(), {100}, title);
  SetLabelAt(Shown(), {120}, Corrected(text));
}

void CPanelPopup_BCSetting::OpenPopupPanel(const std::string& title, const std::string& text,
                                           const std::string& numberFormat, int value, unsigned long id,
                                           ICallBackHandler* handler) {
  SetPopupStyle(3);
  id_ = id;
  handler_ = handler;
  SetLabelAt(Shown(), {100}, title);
  SetLabelAt(Shown(), {120}, text);
  SetLabelAt(Shown(), {121}, FormatText(numberFormat.c_str(), {value}));
}

// Only id 19 is known, and it leads to the style 1 child whichever style is shown.
engine::Node* CPanelPopup_BCSetting::FindChild(int id) { return id == 19 ? FindByTagPath(this, {1, 130, 2}) : nullptr; }

void CPanelPopup_BCSetting::Answer(int result, bool close) {
  if (!isVisible()) return;
  // Removing the popup can drop its last reference, yet handler_ and id_ are read afterwards; keep
  // holds it until the method returns.
  const engine::RefPtr<CPanelPopup_BCSetting> keep(this);
  if (close) removeFromParent();
  // The result is a local variable, so the handler must read it during the call and not keep the
  // pointer.
  if (handler_) handler_->CallbackMethod(id_, &result);
}

void CPanelPopup_BCSetting::OnOk(engine::Ref*) { Answer(1, closeOnOk_); }

void CPanelPopup_BCSetting::OnCancel(engine::Ref*) { Answer(2, true); }
