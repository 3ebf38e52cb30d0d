#pragma once

#include <cstdint>
#include <string>

#include "data/records/ClanRecords.h"
#include "engine/EditBox.h"
#include "net/Guid.h"
#include "panels/kit/EditBoxes.h"
#include "panels/kit/KitPanel.h"
#include "session/PanelContracts.h"

// What the join-setting view writes into the open clan settings panel (found by its tag).
class IClanJoinConditionTarget {
 public:
  virtual ~IClanJoinConditionTarget() = default;
  virtual void SetJoinType(uint8_t joinType) = 0;
  virtual void SetLevelLimit(uint8_t levelLimit) = 0;
};

// The clan's one dialog of confirmations and notices: one numbered view per kind, each opener
// shows its view and fills it. OK reports 1, Cancel (and the back key) 2, to the opener's
// handler with its callback id, after the dialog has left its parent.
class CPanelPopup_Clan : public CKitPanel, public IPanelPopupClan, public engine::EditBoxDelegate {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_clan.xml";
  // The tag openers give the dialog when they must find it again while it is open.
  static constexpr int kFindTag = 400085;
  static constexpr int kSettingsTag = 400083;
  enum eView : int {
    eAboutClan = 1, eJoinSetting, eCreateApply, eGradeChange = 5, eGradeChangeConfirm, eApplyConfirm,
    eMemberBan, eMasterMandate, eClanBreak, eClanBreakConfirm, eCannotUseWord, eSecession, eAttendance,
    eNotEnoughCreateCost, eInfoChangeConfirm
  };
  enum eTag : int { eTitle = 100, eLabel1 = 101, eTaps = 200, eLimitTaps = 201, eMandateEdit = 300,
                    eBreakEdit = 301, eRowAnchor = 400, eButtons = 500, eOkButton = 2 };
  enum eControl : uint16_t { eConfirm = 1, eCancel, eJoinCondition, eLevelLimit, eGrade };
  enum eAnswer : int { eOk = 1, eCancelAnswer = 2 };
  static constexpr uint8_t kLevelSteps[6] = {5, 10, 20, 30, 40, 50};

  static CPanelPopup_Clan* create(CSceneBase* scene, unsigned long callbackId, ICallBackHandler* handler);
  bool initWithSceneBase(CSceneBase* scene, unsigned long callbackId, ICallBackHandler* handler);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  // The opener's answer, for a dialog the registry made.
  void SetAnswer(unsigned long callbackId, ICallBackHandler* handler);

  void OpenAboutClan();
  void OpenJoinSetting(uint8_t joinType, uint8_t levelLimit);
  void OpenClanCreateApply();
  void OpenMemberGradeChange(uint8_t grade, uint8_t level, const std::string& name);
  void OpenMemberGradeChangeConfirm(uint8_t oldGrade, uint8_t level, const std::string& name);
  void OpenApplyConfirm(const std::string& title, uint16_t level, const std::string& name,
                        const std::string& message);
  void OpenMemberBanConfirm(const Net::Guid& member, _sClanMemberInfo info);
  void OpenClanMasterMandate(uint8_t level, const std::string& name);
  void OpenClanBreak();
  void OpenClanBreakConfirm();
  void OpenCannotUseWord(uint8_t bits) override;
  void OpenClanSecession();
  void OpenAttendanceCheck(uint16_t contribution, uint16_t clanPoints, uint8_t rewardKind,
                           uint16_t reward, uint16_t attendanceCount, uint8_t attendanceColumn,
                           uint16_t bonus);
  void OpenNotEnoughClanCreateCost(uint32_t fee);
  void OpenClanInfoChangeConfirm(uint8_t bits);

  void OnConfirm(engine::Ref* sender);
  void OnCancel(engine::Ref* sender);
  void OnSelectedJoinCondition(engine::Ref* sender);
  void OnSelectedLevelLimit(engine::Ref* sender);
  void OnSelectedGrade(engine::Ref* sender);
  void keyBackClicked() override { OnCancel(nullptr); }
  void CallbackMethod(unsigned long, void*) override {}

  void editBoxEditingDidBegin(engine::EditBox* box) override;
  void editBoxReturn(engine::EditBox* box) override;

  uint8_t SelectedGrade() const { return selectedGrade_; }
  void SetSelectedGrade(uint8_t grade) { selectedGrade_ = grade; }
  uint8_t LevelLimitIndex() const { return levelLimitIndex_; }

  // The grade's text and colour; grade 0 (the master) and unknown grades give an empty text.
  static std::string GradeText(uint8_t grade);
  static engine::Color3B GradeColor(uint8_t grade);
  // The parts of the texts whose bit is set (bit 0 first), joined by the separator.
  static std::string JoinedByBits(uint8_t bits, std::initializer_list<int> uiTexts, const char* separator);

 private:
  engine::Node* ShowView(int view);
  void SetText(int label, const std::string& text);
  void SetTextWithIcon(int label, const std::string& text, const std::string& frame);
  void SetUpConfirmation(int editTag);
  void EnableOk(bool enabled);
  void ShowLevelLimitFrame();
  void Answer(int answer);
  IClanJoinConditionTarget* Settings() const;

  unsigned long callbackId_ = 0;
  ICallBackHandler* handler_ = nullptr;  // not owned
  uint8_t levelLimitIndex_ = 0;          // into kLevelSteps
  uint8_t selectedGrade_ = 0;
  engine::Node* view_ = nullptr;         // the shown view
  engine::EditBox* mandateEdit_ = nullptr;
  engine::EditBox* breakEdit_ = nullptr;
  CEditBoxRaise raise_{nullptr, 0, 0};
};
