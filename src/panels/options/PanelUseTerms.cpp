/*
 * Shows two paged texts, the terms and the policy, and in log-in mode collects the player's
 * agreement to both. Each text has a Side with its pages, the current page and its tick; Turn,
 * Agree and Refresh serve either one, given the tags of its nodes. logIn_ decides which buttons
 * work and what confirm does: save the agreement and report it, or go back to the options panel.
 * The pages must be loaded before the first Refresh, which shows nothing for an empty side.
 */
#include "panels/options/PanelUseTerms.h"

#include "app/BaseCampReplyPanels.h"
#include "data/Singleton.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "panels/kit/TagPath.h"
#include "panels/options/TermsPages.h"
#include "platform/Macro.h"
#include "state/Macro.h"
#include "state/SettingInfoMgr.h"
#include "ui/ResourceFileManager.h"
#include "ui/SceneBase.h"

namespace {

// Takes either a single item or a menu: the node itself is switched if it is a menu item, and so
// are its direct children, but nothing deeper. A null node, as from a tag path that finds nothing,
// is ignored.
void EnableItems(engine::Node* node, bool enabled) {
  if (!node) return;
  if (auto* item = dynamic_cast<engine::MenuItem*>(node)) item->setEnabled(enabled);
  for (engine::Node* child : node->getChildren()) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(child)) item->setEnabled(enabled);
  }
}

}  // namespace

CPanelUseTerms* CPanelUseTerms::create(CSceneBase* scene, bool logIn) {
  auto* panel = new CPanelUseTerms;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, logIn));
}

bool CPanelUseTerms::initWithSceneBase(CSceneBase* scene, bool logIn) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(128);
  LoadUseTerms();
  // Set before ApplyMode, which reads it to choose the buttons that work.
  logIn_ = logIn;
  ApplyMode();
  Refresh(terms_, eTermsView, eTermsLabel);
  Refresh(policy_, ePolicyView, ePolicyLabel);
  return true;
}

void CPanelUseTerms::HandlerRegisterStep() {
  RegisterHandler(eTermsPrev, engine::menuSelector(&CPanelUseTerms::OnUseTermsPrev));
  RegisterHandler(eTermsAgreeControl, engine::menuSelector(&CPanelUseTerms::OnUseTermsAgree));
  RegisterHandler(eTermsNext, engine::menuSelector(&CPanelUseTerms::OnUseTermsNext));
  RegisterHandler(ePolicyPrev, engine::menuSelector(&CPanelUseTerms::OnPersnalInfoPolicyPrev));
  RegisterHandler(ePolicyAgreeControl, engine::menuSelector(&CPanelUseTerms::OnPersnalInfoPolicyAgree));
  RegisterHandler(ePolicyNext, engine::menuSelector(&CPanelUseTerms::OnPersnalInfoPolicyNext));
  RegisterHandler(eConfirm, engine::menuSelector(&CPanelUseTerms::OnConfirm));
}

// Switches a panel that is already built, such as one made in options mode, to log-in mode. The
// pages on show stay as they are; only the buttons change.
void CPanelUseTerms::OpenForLogIn(ICallBackHandler* handler) {
  handler_ = handler;
  logIn_ = true;
  ApplyMode();
}

void CPanelUseTerms::ApplyMode() {
  // Log-in mode: confirm waits for both agrees. Options mode: reading only.
  EnableItems(FindByTagPath(this, {eContent, eConfirmMenu}), !logIn_);
  EnableItems(FindByTagPath(this, {eContent, eTermsAgreeRow, eTermsAgree}), logIn_);
  EnableItems(FindByTagPath(this, {eContent, ePolicyAgreeRow, ePolicyAgree}), logIn_);
}

// The policy is read only if the terms gave at least one page. Otherwise both sides stay empty,
// and Refresh and Turn do nothing for them.
void CPanelUseTerms::LoadUseTerms() {
  terms_.pages = ReadTermsPages(kTermsFile);
  if (!terms_.pages.empty()) policy_.pages = ReadTermsPages(kPolicyFile);
}

// Puts the side's current page in its scroll view and goes back to the top of the text. The offset
// is the view's height less the text's: a text 1000 high in a view of 400 gets -600, which brings
// its top level with the view's top.
void CPanelUseTerms::Refresh(const Side& side, int view, int label) {
  auto* scroll = FindAs<engine::ScrollView>(this, {eContent, view});
  if (!scroll || side.pages.empty()) return;
  // A copy, because the symbols are corrected in place and the stored page must stay as read for
  // the next time it is shown.
  std::string text = side.pages[side.page];
  CMacro::XmlStringSymbolCorrect(text);
  auto* shown = dynamic_cast<engine::LabelTTF*>(scroll->getContainer());
  // The label made by an earlier call is known by its tag and only gets new text; any other
  // container is replaced by a new label.
  if (!shown || shown->getTag() != label) {
    shown = engine::LabelTTF::create(text, "Droid sans", 16, engine::Size(scroll->getViewSize().width, 0),
                                     engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    shown->setColor(engine::Color3B{255, 255, 255});
    shown->setAnchorPoint({0, 0});
    shown->setPosition({0, 0});
    shown->setTag(label);
    scroll->setContainer(shown);
  } else {
    shown->setString(text);
  }
  // The start of the text: its top at the top of the view.
  scroll->setContentOffset({scroll->getViewSize().width - shown->getContentSize().width,
                            scroll->getViewSize().height - shown->getContentSize().height});
}

void CPanelUseTerms::Turn(Side& side, int step, int view, int label) {
  if (side.pages.empty()) return;
  // Worked out as an int, so that stepping back from page 0 gives -1 and is refused instead of
  // wrapping round in the uint8_t. With three pages, a step on from page 2 gives 3 and is refused
  // too.
  const int next = side.page + step;
  if (next < 0 || next >= static_cast<int>(side.pages.size())) return;
  side.page = static_cast<uint8_t>(next);
  Refresh(side, view, label);
}

// Each tap flips the tick, so a second tap withdraws the agreement and disables confirm again.
void CPanelUseTerms::Agree(Side& side, int row, int button) {
  side.agreed = !side.agreed;
  if (auto* item = FindAs<engine::MenuItemSprite>(this, {eContent, row, button})) {
    const char* frame = side.agreed ? "useterms_useterms_agree_d.png" : "useterms_useterms_agree_n.png";
    // If the frame is missing the old picture stays, but the agreement still counts.
    if (engine::Sprite* image = singleton<CResourceFileManager>::InstancePtr()->GetSprite(frame)) {
      item->setNormalImage(image);
    }
  }
  EnableItems(FindByTagPath(this, {eContent, eConfirmMenu}), terms_.agreed && policy_.agreed);
}

// Each handler must pass the tags of its own side, or one text would appear in the other's view.
void CPanelUseTerms::OnUseTermsPrev(engine::Ref*) { Turn(terms_, -1, eTermsView, eTermsLabel); }
void CPanelUseTerms::OnUseTermsNext(engine::Ref*) { Turn(terms_, 1, eTermsView, eTermsLabel); }
void CPanelUseTerms::OnPersnalInfoPolicyPrev(engine::Ref*) { Turn(policy_, -1, ePolicyView, ePolicyLabel); }
void CPanelUseTerms::OnPersnalInfoPolicyNext(engine::Ref*) { Turn(policy_, 1, ePolicyView, ePolicyLabel); }
void CPanelUseTerms::OnUseTermsAgree(engine::Ref*) { Agree(terms_, eTermsAgreeRow, eTermsAgree); }
void CPanelUseTerms::OnPersnalInfoPolicyAgree(engine::Ref*) { Agree(policy_, ePolicyAgreeRow, ePolicyAgree); }

// Makes the options panel visible again if the scene has one; without a scene or that panel
// nothing happens.
void CPanelUseTerms::ShowOptions() {
  CSceneBase* scene = GetSceneBase();
  if (engine::Node* options = scene ? scene->getChildByTag(IPanelIntegrate::kTag) : nullptr) {
    options->setVisible(true);
  }
}

void CPanelUseTerms::OnConfirm(engine::Ref*) {
  if (!logIn_) {
    // Comes before Close because it asks this panel for its scene.
    ShowOptions();
    Close();
    return;
  }
  if (!terms_.agreed || !policy_.agreed) return;  // a disabled confirm never answers
  // Saved before the report: the login goes on from it.
  CSettingInfoMgr* settings = singleton<CSettingInfoMgr>::InstancePtr();
  settings->settings.useTerms = true;
  settings->Save();
  CloseAndReport(handler_, kAccepted, nullptr);
}

// In log-in mode the back key is ignored, so the agreement cannot be passed over with it.
void CPanelUseTerms::keyBackClicked() {
  if (logIn_) return;
  ShowOptions();
  Close();
}
