/*
 * Runs the clan form in its creation and settings modes on shared state. mark_, chosen_ and
 * pending_ are working copies; the user's clan record changes only in the methods that complete a
 * change. In settings mode, edits raise flags in changed_, OnConfirm copies these to done_, and
 * RequestClanInfoChangeFromServer sends one flagged setting per call until none is left, then
 * shows the summary from done_. In creation mode, OnConfirm checks the name's width and asks for
 * confirmation, and CallbackMethod then sends everything in one request. Typed text passes through
 * TakeTyped, which measures it in a label.
 */
#include "panels/clan/PanelClanInfoSetting.h"

#include <algorithm>

#include "data/Singleton.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"
#include "panels/clan/ClanMainRules.h"
#include "panels/clan/ClanRoads.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/clan/PanelClanMarkSetting.h"
#include "panels/kit/EditBoxes.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/rows/ClanMark.h"

namespace {

constexpr engine::Color3B kEditColor{150, 255, 0};
constexpr engine::Color3B kLevelColor{255, 252, 0};
constexpr int kNamePlaceholder = 12000, kTextHint = 12001;  // system
constexpr int kNameTooWide = 12063;                         // system
constexpr int kNoticeTitle = 2, kLevelFormat = 12912, kNoLevelLimit = 109;  // UI
constexpr int kMaxTyped = 200;  // characters of each box
constexpr int kMarkZ = 100;
// Where node 1000 goes, from its resting place, while a box types.
constexpr float kNameOffset = -85, kIntroductionOffset = 50, kNoticeOffset = 183;

// How one join mode is drawn: its icon, the id of its text and the text's colour.
struct JoinMode {
  const char* icon;
  int text;  // UI
  engine::Color3B color;
};
// Indexed by the JoinMode value itself, so the order of the entries matters; the last one also
// serves values beyond the table, for example 7 becomes index 2.
constexpr JoinMode kJoinModes[] = {{"image_common_icon_icon_join_all.png", 620, {36, 255, 0}},
                                   {"image_common_icon_icon_join_condition.png", 621, {0, 162, 255}},
                                   {"image_common_icon_icon_join_locked.png", 622, {255, 30, 0}}};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// Marks are equal when all their layers match in order.
bool SameMark(const _sClanMarkInfo& a, const _sClanMarkInfo& b) {
  return std::equal(std::begin(a.Layers), std::end(a.Layers), std::begin(b.Layers));
}
bool SameCondition(const _sClanJoinConditionInfo& a, const _sClanJoinConditionInfo& b) {
  return a.JoinMode == b.JoinMode && a.ConditionValue == b.ConditionValue;
}

// A mode past the known ones (from the server) shows as closed.
const JoinMode& JoinModeOf(uint8_t mode) { return kJoinModes[std::min<size_t>(mode, std::size(kJoinModes) - 1)]; }

// A missing node measures zero, so the width and height limits never reject a text whose label is
// absent.
engine::Size SizeOf(engine::Node* node) { return node ? node->getContentSize() : engine::Size(); }

}  // namespace

CPanelClanInfoSetting* CPanelClanInfoSetting::create(CSceneBase* scene, bool creation) {
  auto* panel = new CPanelClanInfoSetting;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, creation));
}

bool CPanelClanInfoSetting::initWithSceneBase(CSceneBase* scene, bool creation) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(100);
  creation_ = creation;
  // Taken before a box can move the node; MoveContent counts its offsets from this value.
  if (engine::Node* content = getChildByTag(eContent)) restingY_ = content->getPositionY();
  // The order matters: InitPanel sets mark_, creates the mark node and clears the flags,
  // InitClanInfo builds on these, and SetPanelType comes last because it hides the boxes that
  // RegistEditBox finds.
  InitPanel();
  if (creation_) {
    // Stays disabled until the name box has been edited once; editBoxReturn enables it.
    SetClanCreateBtnState(false);
    SetClanJoinSetting(false);
  } else {
    InitClanInfo();
  }
  RegistEditBox();
  SetPanelType();
  return true;
}

void CPanelClanInfoSetting::HandlerRegisterStep() {
  RegisterHandler(eClose, engine::menuSelector(&CPanelClanInfoSetting::OnClose));
  RegisterHandler(eConfirm, engine::menuSelector(&CPanelClanInfoSetting::OnConfirm));
  RegisterHandler(eChangeGreetings, engine::menuSelector(&CPanelClanInfoSetting::OnChangeGreetings));
  RegisterHandler(eChangeNotice, engine::menuSelector(&CPanelClanInfoSetting::OnChangeNotice));
  RegisterHandler(eChangeMark, engine::menuSelector(&CPanelClanInfoSetting::OnChangeMark));
  RegisterHandler(eChangeJoinSetting, engine::menuSelector(&CPanelClanInfoSetting::OnChangeJoinSetting));
}

engine::Node* CPanelClanInfoSetting::Form() { return FindByTagPath(this, {eContent, eForm}); }

void CPanelClanInfoSetting::InitPanel() {
  engine::Node* form = Form();
  SetLabelAt(form, {eIntroductionCaption}, "2." + UiText(12903));
  SetLabelAt(form, {eNoticeCaption}, "3." + UiText(12904));
  SetLabelAt(form, {eMarkCaption}, "4." + UiText(12905));
  SetLabelAt(form, {eJoinCaption}, "5." + UiText(12906));
  // A working copy: choosing another mark leaves the user's record alone until
  // ClanMarkChangeComplete. In creation mode mark_ keeps its initial value.
  if (!creation_) mark_ = User().clanMain.Mark;
  // The check on markNode_ keeps a repeated call from adding a second mark.
  if (form && !markNode_) {
    markNode_ = CClanMark::create(mark_.Layers[0], mark_.Layers[1], mark_.Layers[2]);
    if (markNode_) {
      if (engine::Node* place = form->getChildByTag(eMarkPlace)) markNode_->setPosition(place->getPosition());
      form->addChild(markNode_, kMarkZ, eMark);
    }
  }
  std::fill(std::begin(changed_), std::end(changed_), false);
  std::fill(std::begin(done_), std::end(done_), false);
  // Only the master changes the mark; a member without a record of its own is not the master.
  const _sClanMemberInfo* me = OwnClanMember();
  // Grade 0 is the master's. Creation skips the test, so a founder can choose a mark without
  // having a member record.
  if (!creation_ && (me == nullptr || me->Grade != 0)) {
    if (auto* menu = FindAs<engine::Menu>(form, {eMarkMenu})) menu->setEnabled(false);
  }
}

void CPanelClanInfoSetting::InitClanInfo() {
  const _sClanMainInfo& clan = User().clanMain;
  engine::Node* form = Form();
  SetLabelAt(form, {eNameLabel}, ClanText(clan.Basic.Name));
  // The two copies serve different ends: the stored text is what editBoxReturn compares with to
  // detect a change, typed_ is what a box is refilled with.
  storedIntroduction_ = typed_[1] = ClanText(clan.Basic.Introduction);
  storedNotice_ = typed_[2] = ClanText(clan.Basic.Notice);
  SetLabelAt(form, {eIntroductionLabel}, storedIntroduction_);
  SetLabelAt(form, {eNoticeLabel}, storedNotice_);
  if (markNode_) markNode_->RefreshClanMark(mark_.Layers[0], mark_.Layers[1], mark_.Layers[2]);
  // Both start equal, so the SetClanJoinSetting(true) below draws the condition without flagging
  // it as changed.
  saved_ = pending_ = clan.JoinCondition;
  SetClanJoinSetting(true);
}

// One style is reused and altered between the calls, so their order counts: the name box is set up
// while the placeholder is still there, the two text boxes after it is cleared and single-line
// input is chosen.
void CPanelClanInfoSetting::RegistEditBox() {
  engine::Node* form = Form();
  EditBoxStyle style;
  style.fontSize = 28;
  style.fontColor = kEditColor;
  style.placeholderColor = kEditColor;
  style.maxLength = kMaxTyped;
  style.placeholder = SystemText(kNamePlaceholder);
  nameEdit_ = SetUpEditBox(form, {eNameEdit}, style, this);
  style.placeholder.clear();
  style.inputMode = engine::EditBoxInputMode::SingleLine;
  introductionEdit_ = SetUpEditBox(form, {eIntroductionEdit}, style, this);
  noticeEdit_ = SetUpEditBox(form, {eNoticeEdit}, style, this);
}

void CPanelClanInfoSetting::SetPanelType() {
  engine::Node* content = getChildByTag(eContent);
  if (content == nullptr) return;
  if (engine::Node* group = content->getChildByTag(eCreationGroup)) group->setVisible(creation_);
  if (engine::Node* group = content->getChildByTag(eSettingsGroup)) group->setVisible(!creation_);
  if (nameEdit_) nameEdit_->setVisible(creation_);
  if (engine::Node* name = FindByTagPath(Form(), {eNameLabel})) name->setVisible(!creation_);
  // The labels show the texts; the boxes come out only to be tapped (ccTouchBegan).
  if (introductionEdit_) introductionEdit_->setVisible(false);
  if (noticeEdit_) noticeEdit_->setVisible(false);
  if (creation_) {
    SetLabelAt(Form(), {eIntroductionLabel}, SystemText(kTextHint));
    SetLabelAt(Form(), {eNoticeLabel}, SystemText(kTextHint));
  }
}

void CPanelClanInfoSetting::SetClanCreateBtnState(bool enabled) {
  if (auto* button = FindAs<engine::MenuItem>(this, {eContent, eButtons, eCreateButton})) button->setEnabled(enabled);
}

// With apply, the pending condition becomes the chosen one and is flagged if it differs from
// saved_. Without it, chosen_ stays as it is, and unless clanJoinStatus is 1 the form shows mode 0
// with no limit. For example, pending mode 1 with value 30 gives text 621 and the level format
// filled with 30, while value 0 gives the "no limit" text.
void CPanelClanInfoSetting::SetClanJoinSetting(bool apply) {
  if (apply) {
    if (!SameCondition(pending_, saved_)) changed_[kJoinCondition] = true;
    chosen_ = pending_;
  }
  const bool shown = apply || User().clanJoinStatus == 1;
  const JoinMode& mode = JoinModeOf(shown ? chosen_.JoinMode : 0);
  const uint8_t limit = shown ? chosen_.ConditionValue : 0;
  engine::Node* form = Form();
  SetLabelAt(form, {eJoinModeText}, UiText(mode.text), mode.color);
  if (limit == 0) {
    SetLabelAt(form, {eJoinLevelText}, UiText(kNoLevelLimit), kEditColor);
  } else {
    SetLabelAt(form, {eJoinLevelText}, FormatUiText(kLevelFormat, {int(limit)}), kLevelColor);
  }
  SetFrameAt(form, {eJoinIcon}, mode.icon);
}

// The mark is compared with the one in the user's record, not with the previous choice: with 1, 2,
// 3 stored, choosing 1, 2, 4 raises the flag.
void CPanelClanInfoSetting::SetClanMark(uint8_t layer0, uint8_t layer1, uint8_t layer2) {
  if (markNode_) markNode_->RefreshClanMark(layer0, layer1, layer2);
  mark_.Layers[0] = layer0;
  mark_.Layers[1] = layer1;
  mark_.Layers[2] = layer2;
  if (!SameMark(mark_, User().clanMain.Mark)) changed_[kMarkSetting] = true;
}

// Maps each flag by name because the array order and the bit order differ: the introduction is
// index 0 but bit 2, the mark index 2 but bit 1. Introduction and notice together give 2 | 4 = 6.
uint8_t CPanelClanInfoSetting::BitsOf(const bool (&flags)[kSettingCount]) {
  return static_cast<uint8_t>((flags[kMarkSetting] ? kMarkBit : 0) | (flags[kIntroduction] ? kIntroductionBit : 0) |
                              (flags[kNotice] ? kNoticeBit : 0) | (flags[kJoinCondition] ? kJoinConditionBit : 0));
}

// The id comes back in CallbackMethod, where it tells which question was answered. Null means
// there was no scene or no dialog, so callers test the result before opening a view in it.
CPanelPopup_Clan* CPanelClanInfoSetting::OpenClanDialog(unsigned long callbackId) {
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return nullptr;
  CPanelPopup_Clan* dialog = CPanelPopup_Clan::create(scene, callbackId, this);
  if (dialog) scene->addChild(dialog);
  return dialog;
}

void CPanelClanInfoSetting::OnChangeMark(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  // Starts from the working copy, so reopening the choice continues from the last mark picked,
  // sent or not.
  if (CPanelClanMarkSetting* choice = scene ? CPanelClanMarkSetting::create(scene, mark_) : nullptr) {
    scene->addChild(choice, 0, CPanelClanMarkSetting::kTag);
  }
}

void CPanelClanInfoSetting::OnChangeJoinSetting(engine::Ref*) {
  if (CPanelPopup_Clan* dialog = OpenClanDialog(kJoinSettingId)) {
    dialog->OpenJoinSetting(pending_.JoinMode, pending_.ConditionValue);
  }
}

void CPanelClanInfoSetting::OnConfirm(engine::Ref*) {
  if (!creation_) {
    // Taken before the first request, because each completed change clears its flag in changed_
    // and the summary at the end still has to name them all.
    std::copy(std::begin(changed_), std::end(changed_), std::begin(done_));
    RequestClanInfoChangeFromServer();
    return;
  }
  engine::Node* name = FindByTagPath(Form(), {eNameLabel});
  // The name label is hidden in creation mode but still serves as a ruler: the text is put in it
  // and its width read. 280 points pass, 281 bring up the notice and no dialog.
  SetLabelAt(Form(), {eNameLabel}, nameEdit_ ? nameEdit_->getText() : "");
  if (SizeOf(name).width > kNameWidth) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kNoticeTitle), SystemText(kNameTooWide),
              nullptr, 0, nullptr);
    return;
  }
  if (CPanelPopup_Clan* dialog = OpenClanDialog(kCreateApplyId)) dialog->OpenClanCreateApply();
}

// Runs once the creation dialog is answered with OK. The button is enabled by the end of a name
// edit, whatever was typed, so an empty name is stopped here.
void CPanelClanInfoSetting::SendCreation() {
  const std::string name = nameEdit_ ? nameEdit_->getText() : "";
  if (name.empty()) return;
  SendGameRequest(&C2GS::Proxy::RQ_ClanCreate, name, introductionEdit_ ? introductionEdit_->getText() : "",
                  noticeEdit_ ? noticeEdit_->getText() : "", mark_, chosen_);
}

// Sends at most one change per call, in the order introduction, notice, mark, join condition. The
// matching completion method clears the flag, so the next call moves on; a flag that was not
// cleared is sent again. With introduction and mark changed, the first call sends the
// introduction, the second the mark, and the third opens the summary with 2 | 1 = 3. If nothing
// was changed at the confirmation, the panel closes without a summary.
void CPanelClanInfoSetting::RequestClanInfoChangeFromServer() {
  // Changes follow one another from a press or a success reply: a change that meets another
  // request waits for it instead of being lost.
  if (changed_[kIntroduction]) {
    request_.Send(GameRequestOf(&C2GS::Proxy::RQ_ClanIntroductionChange, introductionEdit_->getText()));
  } else if (changed_[kNotice]) {
    request_.Send(GameRequestOf(&C2GS::Proxy::RQ_ClanNoticeChange, noticeEdit_->getText()));
  } else if (changed_[kMarkSetting]) {
    request_.Send(GameRequestOf(&C2GS::Proxy::RQ_ClanMarkChange, mark_));
  } else if (changed_[kJoinCondition]) {
    request_.Send(GameRequestOf(&C2GS::Proxy::RQ_ClanJoinConditionChange, chosen_));
  } else if (BitsOf(done_) == 0) {
    Close();
  } else if (CPanelPopup_Clan* dialog = OpenClanDialog(kSummaryId)) {
    dialog->OpenClanInfoChangeConfirm(BitsOf(done_));
  }
}

// Brings the clan main up to date after a change: just its notice, or its clan information as a
// whole. Without a clan main there is nothing to do.
void CPanelClanInfoSetting::RefreshClanMain(bool noticeOnly) {
  auto* main = OpenClanPanel<CPanelClanMain>(GetSceneBase(), IPanelClanMain::kTag);
  if (main == nullptr) return;
  if (noticeOnly) {
    main->SetClanNotice();
  } else {
    main->SetClanInfo();
  }
}

void CPanelClanInfoSetting::IntroductionChangeComplete() {
  changed_[kIntroduction] = false;
  // The accepted text becomes the new baseline for editBoxReturn, and it also goes into the user's
  // record, from which InitClanInfo fills the form.
  storedIntroduction_ = introductionEdit_ ? introductionEdit_->getText() : "";
  StoreClanText(User().clanMain.Basic.Introduction, storedIntroduction_);
}

void CPanelClanInfoSetting::NoticeChangeComplete() {
  changed_[kNotice] = false;
  storedNotice_ = noticeEdit_ ? noticeEdit_->getText() : "";
  StoreClanText(User().clanMain.Basic.Notice, storedNotice_);
  // Comes after the record is written, so the clan main is refreshed when the new notice is
  // already there.
  RefreshClanMain(true);
}

void CPanelClanInfoSetting::ClanMarkChangeComplete() {
  changed_[kMarkSetting] = false;
  User().SetClanMarkInfo(mark_);
  RefreshClanMain(false);
}

void CPanelClanInfoSetting::JoinConditionChangeComplete() {
  changed_[kJoinCondition] = false;
  User().clanMain.JoinCondition = chosen_;
  RefreshClanMain(false);
  // Later join settings are compared with the condition just accepted, so applying it again raises
  // no flag.
  saved_ = chosen_;
}

void CPanelClanInfoSetting::CallbackMethod(unsigned long id, void* data) {
  // An answer without data counts as 0.
  const int result = data ? *static_cast<int*>(data) : 0;
  switch (id) {
    case kJoinSettingId:
      if (result == CPanelPopup_Clan::eOk) {
        SetClanJoinSetting(true);
      } else if (result == CPanelPopup_Clan::eCancelAnswer) {
        // Drops what SetJoinType and SetLevelLimit wrote while the dialog was open; otherwise it
        // would reopen with the abandoned values.
        pending_ = creation_ ? chosen_ : User().clanMain.JoinCondition;
      }
      break;
    case kCreateApplyId:
      if (result == CPanelPopup_Clan::eOk) SendCreation();
      break;
    // The summary ends the settings flow, so the panel closes whatever the answer was.
    case kSummaryId: Close(); break;
    default: break;
  }
}

// Sets an absolute position from the resting one, so offsets don't add up: going from the name box
// to the introduction ends at +50, not at -85 + 50 = -35.
void CPanelClanInfoSetting::MoveContent(float offset) {
  if (engine::Node* content = getChildByTag(eContent)) content->setPositionY(restingY_ + offset);
}

void CPanelClanInfoSetting::editBoxEditingDidBegin(engine::EditBox* box) {
  if (box == nameEdit_) MoveContent(kNameOffset);
  if (box == introductionEdit_) MoveContent(kIntroductionOffset);
  if (box == noticeEdit_) MoveContent(kNoticeOffset);
}

// Shared by the change buttons and by taps on the text areas. A box other than the introduction's
// is taken to be the notice's, slot 2.
void CPanelClanInfoSetting::EditText(engine::EditBox* box) {
  if (box == nullptr) return;
  box->setText(typed_[box == introductionEdit_ ? 1 : 2]);
  box->openKeyboard();
}

// Accepts a text or puts the last accepted one back, by setting it in the label and measuring
// that. The name is limited by width; the introduction and notice by height: at 131 points, over
// the limit of 130, both label and box return to typed_[slot], while 130 is kept.
void CPanelClanInfoSetting::TakeTyped(engine::EditBox* box, const std::string& text) {
  engine::Node* form = Form();
  if (box == nameEdit_) {
    SetLabelAt(form, {eNameLabel}, text);
    if (SizeOf(FindByTagPath(form, {eNameLabel})).width > kNameWidth) {
      SetLabelAt(form, {eNameLabel}, typed_[0]);
      box->setText(typed_[0]);
      return;
    }
    typed_[0] = text;
    return;
  }
  const int slot = box == introductionEdit_ ? 1 : 2;
  const int labelTag = slot == 1 ? eIntroductionLabel : eNoticeLabel;
  engine::Node* label = FindByTagPath(form, {labelTag});
  // Label and box take turns: an empty text hides the label and shows the box, any other text does
  // the reverse.
  if (text.empty()) {
    typed_[slot].clear();
    if (label) label->setVisible(false);
    box->setVisible(true);
    return;
  }
  box->setVisible(false);
  SetLabelAt(form, {labelTag}, text);
  if (SizeOf(label).height > kTextHeight) {
    SetLabelAt(form, {labelTag}, typed_[slot]);
    box->setText(typed_[slot]);
  } else {
    typed_[slot] = text;
  }
  if (label) label->setVisible(true);
}

void CPanelClanInfoSetting::editBoxTextChanged(engine::EditBox* box, const std::string& text) {
  // TakeTyped treats any box it doesn't recognise as the notice box, so others must be kept out
  // here.
  if (box == nameEdit_ || box == introductionEdit_ || box == noticeEdit_) TakeTyped(box, text);
}

void CPanelClanInfoSetting::editBoxReturn(engine::EditBox* box) {
  if (box == nameEdit_) {
    TakeTyped(box, box->getText());
    SetClanCreateBtnState(true);
  } else if (!creation_ && !box->getText().empty()) {
    // The flag follows the comparison both ways: typing the stored text back in withdraws the
    // change.
    if (box == introductionEdit_) changed_[kIntroduction] = box->getText() != storedIntroduction_;
    if (box == noticeEdit_) changed_[kNotice] = box->getText() != storedNotice_;
  }
  // Undoes the shift made when editing began, for whichever box it was.
  MoveContent(0);
}

// Turns a tap on a text area into an edit. The base class decides first, and a touch it doesn't
// take changes nothing here. The boxes are tested by their bounds, so a hidden one can still be
// hit.
bool CPanelClanInfoSetting::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
  const bool taken = CKitPanel::ccTouchBegan(touch, event);
  if (!taken || touch == nullptr) return taken;
  for (engine::EditBox* box : {introductionEdit_, noticeEdit_}) {
    // The bounding box is in the parent's coordinates, so the touch has to be converted to the
    // parent's space and not to the box's own.
    if (box && box->getParent() &&
        box->boundingBox().containsPoint(box->getParent()->convertToNodeSpace(touch->getLocation()))) {
      EditText(box);
      break;
    }
  }
  // Both boxes are hidden after any taken touch, even the one just opened for typing; TakeTyped
  // shows a box again when its text becomes empty.
  if (introductionEdit_) introductionEdit_->setVisible(false);
  if (noticeEdit_) noticeEdit_->setVisible(false);
  return taken;
}
