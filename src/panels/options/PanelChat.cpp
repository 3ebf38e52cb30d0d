/*
 * Shows the clan chat as a bar with a short-lived message tray and a larger chat layer that opens
 * and closes over the scene. The panel listens to the chat helper while it is in the node tree: a
 * good connection leads to entering the clan's channel, and the result of that either shows the
 * group tab or sets off an invite request. Messages are not handled in those callbacks; update
 * drains the helper's queue into list rows and the tray. Typed text is checked for width on each
 * change, and what is sent is input_, the last text that fitted.
 */
#include "panels/options/PanelChat.h"

#include <cstring>

#include "data/Singleton.h"
#include "engine/EngineLog.h"
#include "engine/LabelTTF.h"
#include "engine/ScrollView.h"
#include "engine/Touch.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "panels/options/MessageBoxNode.h"
#include "platform/Macro.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/NodeUtils.h"
#include "ui/UIXmlParser.h"

namespace {

constexpr int kPlaceholderText = 8000;
constexpr float kInputShare = 0.95f;
constexpr float kTrayShare = 0.9f;
constexpr size_t kFirstTrayCut = 30;  // bytes
constexpr size_t kTrayEllipsisBack = 4;
constexpr engine::Color3B kMemberColor{66, 253, 255};
constexpr engine::Color3B kOwnColor{255, 244, 66};

CChatHelper& Chat() { return *singleton<CChatHelper>::InstancePtr(); }

float RightEdge(const engine::Node* label) { return label->getPositionX() + label->getContentSize().width; }

}  // namespace

CPanelChat* CPanelChat::create(CSceneBase* scene) {
  auto* panel = new CPanelChat;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelChat::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) {
    return false;
  }
  ignoreAnchorPointForPosition(false);
  // The lookups have to follow the layout, which makes the nodes. Without the list in the layout
  // list_ stays null and AddMessage adds nothing.
  list_ = FindAs<engine::ScrollView>(this, {eChatLayer, eList});
  raise_ = CEditBoxRaise(getChildByTag(eChatLayer), kRise, 0);
  ShowNode({eBar, eTray}, false);
  ShowNode({eBar, eTabs, eGroupTab}, false);
  RegistEditBox();
  SetChatNotify(false);
  SetChatLayer(false);
  return true;
}

void CPanelChat::HandlerRegisterStep() {
  RegisterHandler(eOpenControl, engine::menuSelector(&CPanelChat::OnOpen));
  RegisterHandler(eCloseControl, engine::menuSelector(&CPanelChat::OnClose));
}

void CPanelChat::RegistEditBox() {
  EditBoxStyle style;
  style.fontSize = 20;
  style.placeholderColor = engine::kWhite;
  style.placeholder = SystemText(kPlaceholderText);
  style.maxLength = -1;
  edit_ = SetUpEditBox(this, {eChatLayer, eEdit}, style, this);
}

void CPanelChat::ShowNode(std::initializer_list<int> path, bool shown) {
  if (engine::Node* node = FindByTagPath(this, path)) node->setVisible(shown);
}

// The plain layer's entry and exit: the chat bar is no panel of the scene's stack.
void CPanelChat::onEnter() {
  engine::LayerColor::onEnter();
  Chat().SetListener(this);
}

void CPanelChat::onExit() {
  // Undoes the registration of onEnter, so the helper does not keep as listener a panel that has
  // left the tree.
  Chat().WithdrawListener(this);
  engine::LayerColor::onExit();
}

void CPanelChat::OnOpen(engine::Ref*) {
  setOpacity(128);
  SetChatLayer(true);
  SetChatNotify(false);
}

void CPanelChat::OnClose(engine::Ref*) {
  setOpacity(0);
  SetChatLayer(false);
}

void CPanelChat::keyBackClicked() { OnClose(nullptr); }

bool CPanelChat::IsChatPanelOpened() const {
  const engine::Node* layer = getChildByTag(eChatLayer);
  return layer && layer->isVisible();
}

bool CPanelChat::ccTouchBegan(engine::Touch* touch, engine::Event*) {
  // Open, the chat takes the whole screen, whatever size its layout gives the panel.
  if (IsChatPanelOpened()) return isVisible();
  // Closed, the panel claims just the touches on its bar and leaves the others to the scene.
  const engine::Node* bar = getChildByTag(eBar);
  return bar && isVisible() && IntersectPoint(bar, touch->getLocation());
}

// The badge is a descendant of the group tab, so it can be seen only while that tab is shown as
// well.
void CPanelChat::SetChatNotify(bool shown) { ShowNode({eBar, eTabs, eGroupTab, eBadge}, shown); }
void CPanelChat::SetChatLayer(bool shown) { ShowNode({eChatLayer}, shown); }

void CPanelChat::OnConnectionResult(int result) {
  if (result == 0) EnterMyGroupChannel();
}

void CPanelChat::EnterMyGroupChannel() {
  const CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  // Once the channel is entered, a further connection result does not enter it again.
  if (inGroup_ || user.clanJoinStatus != 1) return;
  const char* field = user.clanMain.Basic.ChannelURL;
  // strnlen keeps the read inside the fixed array even when the field is filled to its last byte
  // without a terminator.
  const std::string address(field, strnlen(field, sizeof user.clanMain.Basic.ChannelURL));
  engine::engineLog("ChannelUrl : %s", address.c_str());
  Chat().EnterChannel(address, kChannelNumber);
}

void CPanelChat::OnEnterChannelResult(int result) {
  inGroup_ = result == 0;
  // Any failure to enter arms the invite request that update sends; a success disarms it.
  invitePending_ = !inGroup_;
  if (inGroup_) {
    for (CMessageBoxNode* row : rows_) row->removeFromParent();
    rows_.clear();
    // AddMessage only ever enlarges the content, so the emptied list has to be shrunk back here.
    if (list_) list_->setContentSize(list_->getViewSize());
  }
  ShowNode({eBar, eTabs, eGroupTab}, inGroup_);
}

void CPanelChat::OnDisconnected() {
  OnClose(nullptr);
  ExitGroupChannel();
}

void CPanelChat::ExitGroupChannel() {
  // Only the panel's own state changes here: the rows stay until a channel is entered again, and
  // the cleared flag lets the next connection enter one.
  inGroup_ = false;
  ShowNode({eBar, eTabs, eGroupTab}, false);
}

void CPanelChat::update(float dt) {
  std::deque<ChatMessage>& queue = Chat().GroupMessages();
  while (!queue.empty()) {
    const ChatMessage message = std::move(queue.front());
    queue.pop_front();
    // Just the newest message reaches the tray: with three waiting, three rows are added but the
    // tray is written once.
    if (queue.empty()) SetTrayMessage(message.type, message.second, message.text);
    AddMessage(message);
  }
  if (trayTimer_ > 0) {
    trayTimer_ -= dt;
  } else {
    trayTimer_ = 0;
    ShowNode({eBar, eTray}, false);
  }
  if (invitePending_ && !singleton<CNetworkMgr>::InstancePtr()->IsLock()) {
    // The flag stays set while the network is locked or the request is refused, so the invite is
    // tried again on later updates.
    invitePending_ = !SendGameRequest(&C2GS::Proxy::RQ_ClanChannelInvite);
  }
}

void CPanelChat::AddMessage(const ChatMessage& message) {
  if (!list_ || !list_->getContainer()) return;
  // Dropping the oldest row first keeps the list at kMaxRows rows at most.
  if (rows_.size() >= kMaxRows) {
    rows_.front()->removeFromParent();
    rows_.pop_front();
  }
  CMessageBoxNode* row = CMessageBoxNode::create(list_, message);
  if (!row) return;
  // The newest row sits at the bottom, at y 0, and every older one moves up by its height plus the
  // gap. The same loop sums up the height all rows need.
  const float rise = row->getContentSize().height + kRowGap;
  float height = row->getContentSize().height;
  for (CMessageBoxNode* old : rows_) {
    old->setPositionY(old->getPositionY() + rise);
    height += old->getContentSize().height + kRowGap;
  }
  if (height > list_->getContentSize().height) {
    list_->setContentSize({list_->getContentSize().width, height});
  }
  row->setAnchorPoint({0, 0});
  row->setPosition({0, 0});
  list_->getContainer()->addChild(row);
  rows_.push_back(row);
}

void CPanelChat::SetTrayMessage(int type, const std::string& sender, const std::string& text) {
  engine::Node* tray = FindByTagPath(this, {eBar, eTray});
  auto* name = FindAs<engine::LabelTTF>(this, {eBar, eTray, eTraySender});
  auto* shown = FindAs<engine::LabelTTF>(this, {eBar, eTray, eTrayText});
  if (!tray || !name || !shown) return;
  // Both grow to the right from their left edges, the text right after the sender.
  name->setAnchorPoint({0, name->getAnchorPoint().y});
  shown->setAnchorPoint({0, shown->getAnchorPoint().y});
  name->setString(sender + " : ");
  name->setColor(type != 0 ? kMemberColor : kOwnColor);
  // The sender's text must be set before this, since its width decides where the message starts.
  shown->setPositionX(RightEdge(name));
  shown->setString(text);
  // The tray's own width bounds the text, in the tray's space.
  const float limit = tray->getContentSize().width * kTrayShare;
  if (RightEdge(shown) > limit) {
    // Tries longer and longer prefixes until one is too wide, then steps back 4 bytes to make room
    // for the dots: if 41 bytes are the first too many, at most 37 are shown before them. The
    // trial prefixes may split a character, as they serve for measuring. A text under 30 bytes
    // skips the loop and stays whole.
    for (size_t i = kFirstTrayCut; i <= text.size(); ++i) {
      shown->setString(text.substr(0, i));
      if (RightEdge(shown) > limit) {
        // Cut on a character boundary: a split character would show as garbage.
        shown->setString(Utf8Prefix(text, i < kTrayEllipsisBack ? 0 : i - kTrayEllipsisBack) + "...");
        break;
      }
      if (i == text.size()) shown->setString(text);
    }
  }
  tray->setVisible(true);
  trayTimer_ = kTraySeconds;
  // With the chat open the message is already in view, so no badge is raised.
  if (!IsChatPanelOpened()) SetChatNotify(true);
}

void CPanelChat::editBoxEditingDidBegin(engine::EditBox*) { raise_.Raise(); }

// Measures the text on a separate label, since the edit box itself is not asked how wide its text
// is. A text that fits becomes input_; one wider than 95% of the box, such as 381 in a box 400
// wide, is replaced in label and box by the last that fitted.
bool CPanelChat::KeepInput(const std::string& text) {
  auto* measure = FindAs<engine::LabelTTF>(this, {eChatLayer, eMeasure});
  if (!measure || !edit_) return true;
  measure->setString(text);
  if (measure->getContentSize().width > edit_->getContentSize().width * kInputShare) {
    measure->setString(input_);
    edit_->setText(input_);
    return false;
  }
  input_ = text;
  return true;
}

void CPanelChat::editBoxTextChanged(engine::EditBox*, const std::string& text) { KeepInput(text); }

void CPanelChat::editBoxReturn(engine::EditBox*) {
  if (!edit_) return;
  KeepInput(edit_->getText());  // a text too wide is sent as it last fitted
  if (!input_.empty()) Chat().SendGroupMessage(input_);
  edit_->setText("");
  // Passes the box's new content through the same check, so that input_ and the measuring label
  // follow it and the sent text is not kept as input.
  KeepInput("");
  raise_.Lower();
}
