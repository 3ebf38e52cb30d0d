/*
 * Gives derived popups their common layout access, buttons and answer path. A derived class loads
 * the layout, registers its handler through Keep, fills the frame with the setters and finishes
 * through Answer. The nodes are found by tag path under the root, so the layout has to be loaded
 * before they are used.
 */
#include "panels/basecamp/FramedPopup.h"

#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"

namespace {
constexpr int kRoot = 1000, kBackground = 1100, kButtons = 1400, kTitle = 1200, kContent = 1300;
}  // namespace

bool CFramedPopup::LoadLayout(CSceneBase* scene, const char* layout) {
  if (!InitWithLayout(scene, layout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(100);
  return true;
}

void CFramedPopup::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CFramedPopup::OnOk));
  RegisterHandler(2, engine::menuSelector(&CFramedPopup::OnCancel));
}

void CFramedPopup::Keep(unsigned long callbackId, ICallBackHandler* handler) {
  callbackId_ = callbackId;
  handler_ = handler;
}

void CFramedPopup::SelectBG(int child) { CMacro::SelectComboItem(FindByTagPath(this, {kRoot, kBackground}), child); }
void CFramedPopup::SelectBtn(int child) { CMacro::SelectComboItem(FindByTagPath(this, {kRoot, kButtons}), child); }
void CFramedPopup::SetTitle(const std::string& title) { SetLabelAt(this, {kRoot, kTitle}, title); }
engine::Node* CFramedPopup::Content() { return FindByTagPath(this, {kRoot, kContent}); }

void CFramedPopup::Answer(int answer) {
  // Kept in a member because the report receives its address, not a copy.
  answer_ = answer;
  CloseAndReport(handler_, callbackId_, &answer_);
}

void CFramedPopup::OnCancel(engine::Ref*) {
  // A hidden popup ignores cancel and the back key, so it reports nothing.
  if (isVisible()) Answer(2);
}
