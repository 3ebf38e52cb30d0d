#pragma once

#include <cstdint>
#include <string>

#include "app/BaseCampClanPanels.h"
#include "data/records/ClanRecords.h"
#include "engine/EditBox.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPanel.h"

class CClanMark;

// One form in two modes. Creation: the player names a new clan, writes its introduction and
// notice, chooses its mark and join condition and asks the server to create it. Settings: a
// member edits the own clan's introduction, notice, mark and join condition; confirming sends
// the changed settings one at a time, each after the previous one succeeded, and shows a
// summary of what changed at the end. Found by its tag (400083) by the clan dialog's
// join-setting view and by the mark choice.
class CPanelClanInfoSetting : public CKitPanel,
                              public IPanelClanInfoSetting,
                              public IClanJoinConditionTarget,
                              public engine::EditBoxDelegate {
 public:
  static constexpr const char* kLayout = "ui/xml/panelclaninfosetting.xml";
  enum eTag : int {
    eContent = 1000, eCreationGroup = 1001, eSettingsGroup = 1002, eForm = 1100, eNameEdit = 1101,
    eNameLabel = 1102, eIntroductionEdit = 1111, eIntroductionLabel = 1112, eIntroductionCaption = 1113,
    eNoticeEdit = 1121, eNoticeLabel = 1122, eNoticeCaption = 1123, eMarkPlace = 1130, eMark = 1131,
    eMarkCaption = 1132, eMarkMenu = 1133, eJoinIcon = 1140, eJoinModeText = 1141, eJoinLevelText = 1142,
    eJoinCaption = 1143, eButtons = 1200, eCreateButton = 1202
  };
  enum eControl : uint16_t { eClose = 1, eConfirm, eChangeGreetings, eChangeNotice, eChangeMark, eChangeJoinSetting };
  // The clan dialog's callback ids.
  enum eCallback : unsigned long { kJoinSettingId = 1, kCreateApplyId = 2, kSummaryId = 3 };
  static constexpr float kNameWidth = 280, kTextHeight = 130;  // points a typed text may take
  // The changed settings' bits in the summary.
  enum eChanged : uint8_t { kMarkBit = 1, kIntroductionBit = 2, kNoticeBit = 4, kJoinConditionBit = 8 };

  static CPanelClanInfoSetting* create(CSceneBase* scene, bool creation);
  bool initWithSceneBase(CSceneBase* scene, bool creation);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void keyBackClicked() override { Close(); }
  void CallbackMethod(unsigned long id, void* data) override;
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  void InitPanel();
  void InitClanInfo();
  void RegistEditBox();
  void SetPanelType();
  void SetClanCreateBtnState(bool enabled);
  void SetClanJoinSetting(bool apply);
  // From the mark choice.
  void SetClanMark(uint8_t layer0, uint8_t layer1, uint8_t layer2);

  // IClanJoinConditionTarget: the join-setting view edits the pending condition.
  void SetJoinType(uint8_t joinType) override { pending_.JoinMode = joinType; }
  void SetLevelLimit(uint8_t levelLimit) override { pending_.ConditionValue = levelLimit; }

  void IntroductionChangeComplete() override;
  void NoticeChangeComplete() override;
  void ClanMarkChangeComplete() override;
  void JoinConditionChangeComplete() override;
  void RequestClanInfoChangeFromServer() override;

  void OnClose(engine::Ref*) { Close(); }
  void OnConfirm(engine::Ref* sender);
  void OnChangeGreetings(engine::Ref*) { EditText(introductionEdit_); }
  void OnChangeNotice(engine::Ref*) { EditText(noticeEdit_); }
  void OnChangeMark(engine::Ref* sender);
  void OnChangeJoinSetting(engine::Ref* sender);

  void editBoxEditingDidBegin(engine::EditBox* box) override;
  void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
  void editBoxReturn(engine::EditBox* box) override;

  bool IsCreation() const { return creation_; }
  const _sClanMarkInfo& Mark() const { return mark_; }
  const _sClanJoinConditionInfo& ChosenCondition() const { return chosen_; }
  const _sClanJoinConditionInfo& PendingCondition() const { return pending_; }
  // The changed settings' bits (eChanged).
  uint8_t ChangedBits() const { return BitsOf(changed_); }

 private:
  enum eSetting { kIntroduction, kNotice, kMarkSetting, kJoinCondition, kSettingCount };

  static uint8_t BitsOf(const bool (&flags)[kSettingCount]);
  engine::Node* Form();
  CPanelPopup_Clan* OpenClanDialog(unsigned long callbackId);
  // Copies what the box last took into it and opens its keyboard.
  void EditText(engine::EditBox* box);
  void TakeTyped(engine::EditBox* box, const std::string& text);
  void SendCreation();
  void RefreshClanMain(bool noticeOnly);
  void MoveContent(float offset);

  bool creation_ = false;
  engine::EditBox* nameEdit_ = nullptr;          // of the layout, not owned
  engine::EditBox* introductionEdit_ = nullptr;
  engine::EditBox* noticeEdit_ = nullptr;
  CClanMark* markNode_ = nullptr;                // a child
  float restingY_ = 0;                           // of node 1000
  _sClanMarkInfo mark_;
  _sClanJoinConditionInfo chosen_, saved_, pending_;
  bool changed_[kSettingCount] = {};
  bool done_[kSettingCount] = {};
  std::string storedIntroduction_, storedNotice_;
  // What each text box last took (name, introduction, notice): a text that does not fit goes
  // back to it.
  std::string typed_[3];
  CPendingRequest request_{this};
};
