#pragma once

#include <cstdint>
#include <string>

#include "panels/kit/KitPanel.h"

// The battle commands' confirmation (tag 400059 where the tree opens it), layout
// "ui/xml/panelpopup_bcsetting.xml": one child per style 1 to 4 with the title 100 and the text
// 120; style 1 the command box 110 (icon 111 with its BAP 112, name 113, sub-title 114, point
// cost 115), style 3 the number text 121. OK (control 1) reports 1, Cancel (2) and the back key
// report 2 to the handler with the id.
class CPanelPopup_BCSetting : public CKitPanel {
 public:
  static constexpr int kTag = 400059;
  static constexpr const char* kLayout = "ui/xml/panelpopup_bcsetting.xml";

  static CPanelPopup_BCSetting* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void onEnter() override;
  void onExit() override;
  void keyBackClicked() override { OnCancel(nullptr); }

  void SetPopupStyle(uint8_t style);
  // The command (t, n, l) to learn, the text format filled with its name (style 1).
  void OpenPopupPanel(const std::string& title, const std::string& textFormat, uint8_t tree, uint8_t command,
                      uint8_t level, unsigned long id, ICallBackHandler* handler);
  void OpenPopupPanel(const std::string& title, const std::string& text, unsigned long id, ICallBackHandler* handler,
                      uint8_t style);
  // The number format filled with the value (style 3).
  void OpenPopupPanel(const std::string& title, const std::string& text, const std::string& numberFormat, int value,
                      unsigned long id, ICallBackHandler* handler);
  // False keeps the popup open after OK (until its opener's answer removes it).
  void SetCloseOnOk(bool close) { closeOnOk_ = close; }
  engine::Node* FindChild(int id) override;

  void OnOk(engine::Ref*);
  void OnCancel(engine::Ref*);

 private:
  engine::Node* Shown() const;
  void Answer(int result, bool close);

  ICallBackHandler* handler_ = nullptr;
  unsigned long id_ = 0;
  bool closeOnOk_ = true;
  uint8_t style_ = 0;
};

// The sub-title of a command or an improvement: "tree n + 1" or "improvement of <command>".
std::string BattleCommandSubTitle(uint8_t tree, uint8_t command, uint8_t level);
// "image_common_button_battlecommand_%02d_%02d_%02d" + suffix.
std::string BattleCommandArt(uint8_t tree, uint8_t command, uint8_t level, const char* suffix);
