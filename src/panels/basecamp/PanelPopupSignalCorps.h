#pragma once

#include <string>

#include "panels/basecamp/FramedPopup.h"

// The signal corps' message popup (on screen 400047, layout "ui/xml/panelpopup_signalcorps.xml"):
// the framed popup with four pages in the content: 1 one text, 2 not enough (labels 1 and 2,
// icon 3), 3 two texts, 4 the friendship description (labels 1 and 2). OK reports 1, cancel
// and the back key 2. Messages play UI sound 6 on background 2 and 5 otherwise.
class CPanelPopup_SignalCorps : public CFramedPopup {
 public:
  static constexpr int kTag = 400047;
  static constexpr const char* kLayout = "ui/xml/panelpopup_signalcorps.xml";
  enum ePopupStyle { ePopupStyle_Normal = 1, ePopupStyle_Loud = 2 };
  enum ePopupBtnStyle { ePopupBtnStyle_One = 1, ePopupBtnStyle_Two = 2 };

  static CPanelPopup_SignalCorps* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override { return LoadLayout(scene, kLayout); }
  void onEnter() override;
  engine::Node* FindChild(int id) override;

  // Background 1101 or 1102, button set 1410 or 1420; other values change nothing.
  void SelectBgStyle(int style);
  void SelectBtnStyle(int style);

  void OpenPopupMessage(int style, int buttons, const std::string& title, const std::string& text, unsigned long id,
                        ICallBackHandler* handler);
  void OpenPopupMessage(int style, int buttons, const std::string& title, const std::string& text,
                        const std::string& subtext, unsigned long id, ICallBackHandler* handler);
  void OpenPopupNotEnough(int style, int buttons, const std::string& title, const std::string& iconFrame,
                          int textId1, int textId2, unsigned long id, ICallBackHandler* handler);
  void OpenFriendShipDescription(const std::string& title, const std::string& text, const std::string& name,
                                 unsigned long id, ICallBackHandler* handler);

  void OnOk(engine::Ref*) override;
  int GetPage() const { return page_; }

 private:
  // Keeps the answer's target, picks the frame and the page, sets the title; the page's node.
  engine::Node* Open(int style, int buttons, const std::string& title, int page, unsigned long id,
                     ICallBackHandler* handler);
  static void PlayFor(int style);

  int page_ = 0;
};
