#pragma once

#include <cstdint>
#include <string>

#include "app/BaseCampReplyPanels.h"
#include "engine/EditBox.h"
#include "panels/kit/EditBoxes.h"
#include "panels/kit/KitPanel.h"

// The nickname change, opened from the player information. While the name is typed its length
// and its displayed width (in label 1500's font) are checked; the game server decides the rest
// and answers through the base camp scene (NickNameChangeComplete, SetChangeState).
class CPanelNickNameChange : public CKitPanel, public IPanelNickNameChange, public engine::EditBoxDelegate {
 public:
  static constexpr const char* kLayout = "ui/xml/panelnicknamechange.xml";
  enum eTag {
    eContent = 1000,
    eEdit = 2000,
    eState = 1200,
    eCurrent = 1300,
    eNotice = 1400,
    eMeasure = 1500,
    eButtons = 3000,
    eGuestButton = 3002,
    eChangeButton = 3003
  };
  enum eControl : uint16_t { eCloseControl = 1, eConfirmControl = 2, eChangeControl = 3 };
  static constexpr float kMaxWidth = 280;    // design pixels of label 1500
  static constexpr size_t kMaxBytes = 63;    // what the player state keeps of a name
  static constexpr unsigned long kGoldShortageAnswered = 1;
  static constexpr unsigned long kSuccessAnswered = 2;
  static constexpr int kTutorialEditTarget = 79;

  static CPanelNickNameChange* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  void editBoxEditingDidBegin(engine::EditBox* box) override;
  void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
  void editBoxReturn(engine::EditBox* box) override;

  void OnClose(engine::Ref* sender);
  void OnConfirm(engine::Ref* sender);
  void OnChange(engine::Ref* sender);
  void SetChangeState(uint8_t state) override;
  void NickNameChangeComplete() override;
  void CallbackMethod(unsigned long id, void* data) override;
  engine::Node* FindChild(int id) override;

  uint8_t GetChangeState() const { return state_; }
  bool IsGuest() const { return guest_; }

 private:
  void InitPanel();
  std::string Measured() const;
  void Send(const std::string& name);

  engine::EditBox* edit_ = nullptr;
  CEditBoxRaise raise_{nullptr, 0, 0};
  uint8_t state_ = 0;
  bool guest_ = false;
  bool tooLong_ = false;
  bool tooShort_ = false;
};
