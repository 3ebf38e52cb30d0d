/*
 * Shows one numbered view of the clan dialog at a time and turns the player's tap into an answer
 * for the opener. ShowView also sets the view that the text, icon and OK helpers write into, so an
 * opener has to show before it fills. Join type and level limit go straight to the settings panel
 * found in the scene, while a chosen grade stays in the dialog for the opener to read. OK and
 * Cancel both end in Answer, which closes and reports. The two typed confirmations keep OK
 * disabled until the text matches.
 */
#include "panels/clan/PanelPopupClan.h"

#include <algorithm>
#include <iterator>

#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "panels/clan/ClanJoinRules.h"
#include "panels/clan/ClanMainRules.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/Macro.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/rows/ClanUserMenuItem.h"

namespace {

constexpr int kLevelFormat = 11604;        // UI: "Lv.%d"
// Taps 1 to 3 give the ids 12004 to 12006.
constexpr int kJoinTypeTexts = 12003;      // system: + tap
// Taps 1 to 5 give 12031 to 12035; the base id 12030 is itself shown as a text by the grade
// confirmation.
constexpr int kGradeTapTexts = 12030;      // system: + grade
constexpr int kTypedBreakText = 12989;     // UI: what disbanding asks to be typed
constexpr int kTypedMandateText = 12990;   // UI: what entrusting asks to be typed
constexpr float kRise = 20;
constexpr float kRiseSeconds = 0.5f;
// Takes the index into kLevelSteps, 0 to 5, not the level itself.
constexpr const char* kLimitFrame = "image_basecamp_ui_clan_button_check_long_%d_s.png";
constexpr const char* kClanPointIcon = "image_common_icon_icon_clan_point.png";

struct Grade {
  int text;
  engine::Color3B color;
};
// Stored at grade - 1, as grade 0 has no entry: grade 2 reads the second one, text 612.
constexpr Grade kGrades[] = {{611, {150, 255, 0}}, {612, {0, 198, 255}}, {613, {255, 255, 255}},
                             {614, {255, 255, 255}}, {615, {255, 255, 255}}};

std::string Number(long long value) { return std::to_string(value); }

// Works on its own copy, because XmlStringSymbolCorrect changes the string in place.
std::string Corrected(std::string text) {
  CMacro::XmlStringSymbolCorrect(text);
  return text;
}

// Kinds 3 to 6 map to resource icons 0 to 3, so kind 5 gives "..._unit_res_2_0.png". An unknown
// kind gives an empty name, which SetTextWithIcon takes as no icon.
std::string RewardIcon(uint8_t kind) {
  switch (kind) {
    case 1: return "image_common_icon_icon_rp.png";
    case 2: return "image_common_icon_icon_credit.png";
    case 3: case 4: case 5: case 6:
      return "image_common_icon_icon_unit_res_" + Number(kind - 3) + "_0.png";
    case 7: return "image_common_icon_icon_construct.png";
    default: return "";
  }
}

// The tag of the tapped item, 0 for another sender.
int TapTag(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  return item ? item->getTag() : 0;
}

}  // namespace

CPanelPopup_Clan* CPanelPopup_Clan::create(CSceneBase* scene, unsigned long callbackId,
                                           ICallBackHandler* handler) {
  auto* popup = new CPanelPopup_Clan;
  return engine::finishCreate(popup, popup->initWithSceneBase(scene, callbackId, handler));
}

bool CPanelPopup_Clan::initWithSceneBase(CSceneBase* scene, unsigned long callbackId,
                                         ICallBackHandler* handler) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetAnswer(callbackId, handler);
  return true;
}

void CPanelPopup_Clan::HandlerRegisterStep() {
  RegisterHandler(eConfirm, engine::menuSelector(&CPanelPopup_Clan::OnConfirm));
  RegisterHandler(eCancel, engine::menuSelector(&CPanelPopup_Clan::OnCancel));
  RegisterHandler(eJoinCondition, engine::menuSelector(&CPanelPopup_Clan::OnSelectedJoinCondition));
  RegisterHandler(eLevelLimit, engine::menuSelector(&CPanelPopup_Clan::OnSelectedLevelLimit));
  RegisterHandler(eGrade, engine::menuSelector(&CPanelPopup_Clan::OnSelectedGrade));
}

void CPanelPopup_Clan::SetAnswer(unsigned long callbackId, ICallBackHandler* handler) {
  callbackId_ = callbackId;
  handler_ = handler;
}

std::string CPanelPopup_Clan::GradeText(uint8_t grade) {
  if (grade < 1 || grade > std::size(kGrades)) return "";
  return UiText(kGrades[grade - 1].text);
}

// Grades outside 1 to 5 get white, the colour grades 3 to 5 have as well, so the colour alone does
// not tell a valid grade.
engine::Color3B CPanelPopup_Clan::GradeColor(uint8_t grade) {
  if (grade < 1 || grade > std::size(kGrades)) return engine::kWhite;
  return kGrades[grade - 1].color;
}

std::string CPanelPopup_Clan::JoinedByBits(uint8_t bits, std::initializer_list<int> uiTexts,
                                           const char* separator) {
  std::string joined;
  int bit = 0;
  for (int text : uiTexts) {
    // The bit advances for every text, set or not, which keeps texts and bits in step. With bits 5
    // and three texts, the first and third are joined; bits beyond the list are ignored.
    if (bits & (1u << bit++)) {
      if (!joined.empty()) joined += separator;
      joined += UiText(text);
    }
  }
  return joined;
}

// An unknown view number leaves view_ null. SetText and EnableOk then do nothing, but an opener
// that uses the view directly must check it first.
engine::Node* CPanelPopup_Clan::ShowView(int view) {
  CMacro::SelectComboItem(this, view);
  view_ = getChildByTag(view);
  return view_;
}

void CPanelPopup_Clan::SetText(int label, const std::string& text) {
  if (view_) SetLabelAt(view_, {label}, text);
}

void CPanelPopup_Clan::SetTextWithIcon(int label, const std::string& text, const std::string& frame) {
  SetText(label, text);
  // The icon becomes a child of the label, so it moves with it. A missing label, an empty frame
  // name or a frame that cannot be made leaves just the text.
  engine::Node* node = view_ ? view_->getChildByTag(label) : nullptr;
  if (node == nullptr || frame.empty()) return;
  if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(frame)) node->addChild(icon);
}

void CPanelPopup_Clan::EnableOk(bool enabled) {
  // The button is looked up inside the shown view, so only that view's OK changes.
  if (auto* ok = view_ ? FindAs<engine::MenuItem>(view_, {eButtons, eOkButton}) : nullptr) {
    ok->setEnabled(enabled);
  }
}

// Needs the view to be shown already, since the box is searched in view_. The dialog makes itself
// the box's delegate, which is how editBoxReturn gets to hear of the typed text.
void CPanelPopup_Clan::SetUpConfirmation(int editTag) {
  EditBoxStyle style;
  style.fontColor = {235, 235, 235};
  engine::EditBox* box = view_ ? SetUpEditBox(view_, {editTag}, style, this) : nullptr;
  (editTag == eMandateEdit ? mandateEdit_ : breakEdit_) = box;
  // Nothing has been confirmed yet, so OK stays off until editBoxReturn finds the expected text.
  EnableOk(false);
}

void CPanelPopup_Clan::editBoxEditingDidBegin(engine::EditBox* box) {
  // Raises the box's parent, not the box alone. The raise is kept in a member because
  // editBoxReturn has to lower the same node again.
  raise_ = CEditBoxRaise(box->getParent(), kRise, kRiseSeconds);
  raise_.Raise();
}

void CPanelPopup_Clan::editBoxReturn(engine::EditBox* box) {
  if (raise_.IsRaised()) raise_.Lower();
  engine::Node* parent = box->getParent();
  // The parent's tag is the view number, and it decides which text is expected. The box must
  // therefore stay a direct child of its view.
  const int view = parent ? parent->getTag() : 0;
  if (view != eClanBreakConfirm && view != eMasterMandate) return;
  const std::string expected = UiText(view == eClanBreakConfirm ? kTypedBreakText : kTypedMandateText);
  // A missing text asks for nothing that can be typed: OK stays disabled.
  EnableOk(!expected.empty() && box->getText() == expected);
}

void CPanelPopup_Clan::Answer(int answer) {
  // A hidden dialog gives no answer, whichever button or key asked for one.
  if (!isVisible()) return;
  // The handler gets a pointer to this local value, so it has to read the answer during the call
  // and must not keep the pointer.
  CloseAndReport(handler_, callbackId_, &answer);
}

void CPanelPopup_Clan::OnConfirm(engine::Ref*) { Answer(eOk); }
void CPanelPopup_Clan::OnCancel(engine::Ref*) { Answer(eCancelAnswer); }

// Looked up anew on each tap instead of being stored, so a settings panel that has gone gives
// null, not a stale pointer. Another kind of node under the same tag gives null too.
IClanJoinConditionTarget* CPanelPopup_Clan::Settings() const {
  CSceneBase* scene = GetSceneBase();
  return scene ? dynamic_cast<IClanJoinConditionTarget*>(scene->getChildByTag(kSettingsTag)) : nullptr;
}

void CPanelPopup_Clan::ShowLevelLimitFrame() {
  if (!view_) return;
  // The frame sits inside the second limit tap. Index 3, level 30, shows "..._long_3_s.png".
  SetFrameAt(view_, {eLimitTaps, 2, 2}, FormatText(kLimitFrame, {int(levelLimitIndex_)}));
}

void CPanelPopup_Clan::OpenAboutClan() {
  ShowView(eAboutClan);
  SetText(eLabel1, Corrected(SystemText(12002)));
}

void CPanelPopup_Clan::OpenJoinSetting(uint8_t joinType, uint8_t levelLimit) {
  engine::Node* view = ShowView(eJoinSetting);
  if (!view) return;
  for (int tap = 1; tap <= 3; ++tap) SetLabelAt(view, {eTaps, tap, eLabel1}, SystemText(kJoinTypeTexts + tap));
  // Join types 0, 1 and 2 are taps 1, 2 and 3, the reverse of the tap - 1 in
  // OnSelectedJoinCondition. An unknown type falls back to tap 1.
  CMacro::SelectTapItem(view->getChildByTag(eTaps), joinType == 1 ? 2 : joinType == 2 ? 3 : 1);
  // Limit 0 means no limit, which is the first tap; the step index is not touched.
  if (levelLimit == 0) {
    CMacro::SelectTapItem(view->getChildByTag(eLimitTaps), 1);
    return;
  }
  const auto* step = std::find(std::begin(kLevelSteps), std::end(kLevelSteps), levelLimit);
  // Level 20 gives index 2. A level that is not one of the steps keeps the index the dialog
  // already has.
  if (step != std::end(kLevelSteps)) levelLimitIndex_ = static_cast<uint8_t>(step - std::begin(kLevelSteps));
  ShowLevelLimitFrame();
  CMacro::SelectTapItem(view->getChildByTag(eLimitTaps), 2);
}

void CPanelPopup_Clan::OnSelectedJoinCondition(engine::Ref* sender) {
  const int tap = TapTag(sender);
  if (tap < 1 || !view_) return;
  if (IClanJoinConditionTarget* settings = Settings()) settings->SetJoinType(static_cast<uint8_t>(tap - 1));
  CMacro::SelectTapItem(view_->getChildByTag(eTaps), tap);
}

void CPanelPopup_Clan::OnSelectedLevelLimit(engine::Ref* sender) {
  const int tap = TapTag(sender);
  if (tap < 1 || !view_) return;
  IClanJoinConditionTarget* settings = Settings();
  if (tap == 1) {
    // Going back to no limit also restarts the steps, so the next tap on the second item begins at
    // level 5.
    levelLimitIndex_ = 0;
    if (settings) settings->SetLevelLimit(0);
  } else if (settings) {
    settings->SetLevelLimit(kLevelSteps[levelLimitIndex_]);
  }
  // Drawn before the index moves on, so the frame matches the step just sent.
  ShowLevelLimitFrame();
  // The index is left at the step the next tap will send. From index 0, repeated taps send 5, 10,
  // 20, 30, 40, 50 and then 5 again.
  if (tap == 2) levelLimitIndex_ = static_cast<uint8_t>((levelLimitIndex_ + 1) % std::size(kLevelSteps));
  CMacro::SelectTapItem(view_->getChildByTag(eLimitTaps), tap);
}

void CPanelPopup_Clan::OpenClanCreateApply() {
  ShowView(eCreateApply);
  SetText(eLabel1, Corrected(SystemText(12007)));
  SetText(102, SystemText(12008));
  SetText(103, FormatUiText(12952, {clan_join_text::kCreationFee}));
}

void CPanelPopup_Clan::OpenMemberGradeChange(uint8_t grade, uint8_t level, const std::string& name) {
  engine::Node* view = ShowView(eGradeChange);
  if (!view) return;
  engine::Node* taps = view->getChildByTag(eTaps);
  for (int tap = 1; tap <= 5; ++tap) SetLabelAt(view, {eTaps, tap, 103}, SystemText(kGradeTapTexts + tap));
  CMacro::SelectTapItem(taps, grade);
  // Starts from the member's present grade, so SelectedGrade() returns that one if the player taps
  // nothing.
  selectedGrade_ = grade;
  SetText(eLabel1, FormatUiText(kLevelFormat, {int(level)}));
  SetText(102, name);
  // Only grades below the player's own may be given; without an own record none may.
  const _sClanMemberInfo* me = OwnClanMember();
  // Taps 1 up to the player's own grade are disabled: grade 2 leaves 3, 4 and 5, and the master's
  // grade 0 leaves all five.
  const int disabledUpTo = me ? me->Grade : 5;
  for (int tap = 1; tap <= disabledUpTo && tap <= 5; ++tap) {
    if (auto* item = FindAs<engine::MenuItem>(view, {eTaps, tap})) item->setEnabled(false);
  }
}

void CPanelPopup_Clan::OnSelectedGrade(engine::Ref* sender) {
  const int tap = TapTag(sender);
  // Keeps selectedGrade_ within 1 to 5, the range GradeText and GradeColor have entries for.
  if (tap < 1 || tap > 5 || !view_) return;
  CMacro::SelectTapItem(view_->getChildByTag(eTaps), tap);
  selectedGrade_ = static_cast<uint8_t>(tap);
}

// The new grade is not a parameter but selectedGrade_. On a fresh dialog the opener has to call
// SetSelectedGrade first, otherwise it is 0 and the new grade's label is empty.
void CPanelPopup_Clan::OpenMemberGradeChangeConfirm(uint8_t oldGrade, uint8_t level, const std::string& name) {
  ShowView(eGradeChangeConfirm);
  SetText(eLabel1, FormatUiText(kLevelFormat, {int(level)}));
  SetText(102, name);
  if (!view_) return;
  SetLabelAt(view_, {103}, GradeText(oldGrade), GradeColor(oldGrade));
  SetLabelAt(view_, {104}, GradeText(selectedGrade_), GradeColor(selectedGrade_));
  SetText(105, SystemText(12030));
}

void CPanelPopup_Clan::OpenApplyConfirm(const std::string& title, uint16_t level, const std::string& name,
                                        const std::string& message) {
  ShowView(eApplyConfirm);
  SetText(eTitle, title);
  SetText(eLabel1, FormatUiText(kLevelFormat, {int(level)}));
  SetText(102, name);
  SetText(103, Corrected(message));
}

void CPanelPopup_Clan::OpenMemberBanConfirm(const Net::Guid& member, _sClanMemberInfo info) {
  engine::Node* view = ShowView(eMemberBan);
  if (!view) return;
  engine::Node* anchor = view->getChildByTag(eRowAnchor);
  if (CClanUserMenuItem* row = CClanUserMenuItem::create(member, info, nullptr, nullptr)) {
    // The row is added to the view, not to the anchor, so it takes over the anchor's position,
    // which is in the same coordinates. Without an anchor it keeps its own.
    if (anchor) row->setPosition(anchor->getPosition());
    view->addChild(row, 10);
  }
  SetText(eLabel1, SystemText(12020));
}

void CPanelPopup_Clan::OpenClanMasterMandate(uint8_t level, const std::string& name) {
  ShowView(eMasterMandate);
  // Has to follow ShowView, and leaves OK disabled until the text for entrusting is typed.
  SetUpConfirmation(eMandateEdit);
  SetText(eLabel1, FormatUiText(kLevelFormat, {int(level)}));
  SetText(102, name);
  SetText(103, SystemText(12022));
  SetText(104, Corrected(SystemText(12023)));
}

void CPanelPopup_Clan::OpenClanBreak() {
  ShowView(eClanBreak);
  SetText(eLabel1, SystemText(12027));
  SetText(102, Corrected(SystemText(12028)));
  SetText(103, SystemText(12029));
}

void CPanelPopup_Clan::OpenClanBreakConfirm() {
  ShowView(eClanBreakConfirm);
  SetUpConfirmation(eBreakEdit);
  SetText(eLabel1, Corrected(SystemText(12026)));
}

void CPanelPopup_Clan::OpenCannotUseWord(uint8_t bits) {
  ShowView(eCannotUseWord);
  SetText(eLabel1, Corrected(SystemText(12011)));
  // Bit 0 is text 12909, bit 1 is 12903 and bit 2 is 12904.
  SetText(102, JoinedByBits(bits, {12909, 12903, 12904}, ", "));
}

void CPanelPopup_Clan::OpenClanSecession() {
  ShowView(eSecession);
  SetText(eLabel1, SystemText(12041));
  SetText(102, Corrected(SystemText(12042)));
  SetText(103, SystemText(12043));
}

void CPanelPopup_Clan::OpenAttendanceCheck(uint16_t contribution, uint16_t clanPoints, uint8_t rewardKind,
                                           uint16_t reward, uint16_t attendanceCount,
                                           uint8_t attendanceColumn, uint16_t bonus) {
  ShowView(eAttendance);
  SetText(eLabel1, Number(contribution));
  SetTextWithIcon(102, Number(clanPoints), kClanPointIcon);
  // Only this icon depends on the reward's kind; the clan points and the bonus both use the clan
  // point icon.
  SetTextWithIcon(103, Number(reward), RewardIcon(rewardKind));
  SetText(104, FormatUiText(12992, {int(attendanceCount)}));
  SetText(105, FormatUiText(12973, {int(attendanceColumn)}));
  SetTextWithIcon(106, Number(bonus), kClanPointIcon);
}

void CPanelPopup_Clan::OpenNotEnoughClanCreateCost(uint32_t fee) {
  ShowView(eNotEnoughCreateCost);
  SetText(eTitle, UiText(12993));
  SetText(eLabel1, SystemText(12058));
  SetText(102, UiText(12923));
  SetText(103, Number(fee));
}

void CPanelPopup_Clan::OpenClanInfoChangeConfirm(uint8_t bits) {
  ShowView(eInfoChangeConfirm);
  // Bit 0 is 12905 here, unlike in OpenCannotUseWord, and bit 3 adds 12906: bits 9 join 12905 and
  // 12906.
  SetText(103, JoinedByBits(bits, {12905, 12903, 12904, 12906}, ","));
}
