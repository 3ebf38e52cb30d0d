#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/EditBox.h"
#include "panels/kit/EditBoxes.h"
#include "platform/ChatHelper.h"
#include "session/PanelContracts.h"
#include "ui/PanelBase.h"

class CMessageBoxNode;
namespace engine {
class ScrollView;
}

// The clan chat of the base camp: a bar with the latest message for a while and an unread
// badge, and, opened, the list of the last 64 messages with the input. It listens to the chat
// service while on screen and drains its group queue every frame; a failed channel entry asks
// the game server for an invitation once the request lock is free.
class CPanelChat : public CPanelBase, public IPanelChat, public IChatCallback, public engine::EditBoxDelegate {
 public:
  static constexpr const char* kLayout = "ui/xml/panelchat.xml";
  static constexpr size_t kMaxRows = 64;
  static constexpr int kChannelNumber = 64;
  static constexpr float kTraySeconds = 10;
  static constexpr float kRise = 260;
  static constexpr float kRowGap = 5;
  enum eTag {
    eBar = 1000, eTabs = 1100, eGroupTab = 1110, eBadge = 1111,
    eTray = 1200, eTraySender = 1210, eTrayText = 1220,
    eChatLayer = 2000, eList = 2100, eEdit = 2200, eMeasure = 2300
  };
  enum eControl : uint16_t { eOpenControl = 1, eCloseControl = 2 };

  static CPanelChat* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void keyBackClicked() override;
  void CallbackMethod(unsigned long, void*) override {}

  void OnOpen(engine::Ref* sender);
  void OnClose(engine::Ref* sender);
  bool IsChatPanelOpened() const;
  bool IsInGroup() const { return inGroup_; }

  void EnterMyGroupChannel() override;
  void ExitGroupChannel() override;
  void OnConnectionResult(int result) override;
  void OnEnterChannelResult(int result) override;
  void OnDisconnected() override;

  void SetChatNotify(bool shown);
  void SetChatLayer(bool shown);
  void AddMessage(const ChatMessage& message);
  void SetTrayMessage(int type, const std::string& sender, const std::string& text);
  const std::deque<CMessageBoxNode*>& Rows() const { return rows_; }

  void editBoxEditingDidBegin(engine::EditBox* box) override;
  void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
  void editBoxReturn(engine::EditBox* box) override;

 private:
  void RegistEditBox();
  void ShowNode(std::initializer_list<int> path, bool shown);
  // The measure label takes the text; false (both back to the previous text) when too wide.
  bool KeepInput(const std::string& text);

  bool inGroup_ = false;
  bool invitePending_ = false;
  std::deque<CMessageBoxNode*> rows_;  // children of the list's container, oldest first
  engine::ScrollView* list_ = nullptr;
  engine::EditBox* edit_ = nullptr;
  std::string input_;  // the last text that fitted
  float trayTimer_ = 0;
  CEditBoxRaise raise_{nullptr, 0, 0};
};
