/*
 * Passes chat requests to the Java side and shows open messages as a toast. Requests go out
 * through CallJava; the answers arrive in separate calls such as ConnectionResult, which settles
 * state_ and tells the listener if there is one. Open messages go into a queue, and Update takes
 * one from its front per call and shows it on the running scene, so it has to be called regularly
 * for messages to appear.
 */
#include "platform/ChatHelper.h"

#include <algorithm>

#include "data/Singleton.h"
#include "engine/ActionColor.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstant.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "platform/JavaPlatform.h"
#include "platform/Utf16.h"
#include "ui/ResourceFileManager.h"

namespace {

constexpr const char* kIconSheet = "ui/image/common/icon/icon.plist";
constexpr const char* kIconFrame = "image_common_icon_icon_open_message_notice.png";

// True when CallJava gave a result back, whatever its value; the state changes below depend on it.
bool Call(eJavaMethod method, std::initializer_list<JavaValue> args = {}) {
  return CallJava(method, args).has_value();
}

JavaValue Text(const std::string& text) { return Utf8ToUtf16(text); }

}  // namespace

void CChatHelper::Connect(const std::string& user, const std::string& nickname) {
  // A second call while connecting or connected does nothing, and a failed request leaves the
  // state free for another try.
  if (state_ != eDisconnected) return;
  if (Call(eJavaMethod::ChatConnect, {Text(user), Text(nickname)})) state_ = eConnecting;
}

void CChatHelper::Reconnect() {
  if (!listener_) return;
  if (Call(eJavaMethod::ChatReconnect)) state_ = eConnecting;
}

void CChatHelper::Disconnect() {
  // If the call fails, the state stays as it was and the listener hears nothing.
  if (!Call(eJavaMethod::ChatDisconnect)) return;
  state_ = eDisconnected;
  if (listener_) listener_->OnDisconnected();
}

void CChatHelper::EnterChannel(const std::string& channel, int number) {
  Call(eJavaMethod::ChatEnterChannel, {Text(channel), number});
}

void CChatHelper::UpdateNickName(const std::string& name) {
  Call(eJavaMethod::ChatUpdateNickname, {Text(name)});
}

void CChatHelper::SendGroupMessage(const std::string& text) {
  Call(eJavaMethod::ChatSendMessage, {Text(text)});
}

void CChatHelper::ConnectionResult(int result) {
  state_ = result == 0 ? eConnected : eDisconnected;
  if (listener_) listener_->OnConnectionResult(result);
}

void CChatHelper::EnterChannelResult(int result) {
  if (listener_) listener_->OnEnterChannelResult(result);
}

void CChatHelper::ReceiveOpenMessage(ChatMessage message) {
  message.type = 2;
  open_.push_back(std::move(message));
}

void CChatHelper::Update() {
  if (open_.empty()) return;
  engine::Scene* scene = engine::Director::instance().getRunningScene();
  // Returns before the queue is touched, so a message waits until there is a scene.
  if (!scene) return;
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
      kIconSheet, eSheetSource::External, eSheetKeep::Temporary);
  // One toast at a time: the next message cuts short the one still shown.
  scene->removeChildByTag(kToastTag);
  const ChatMessage message = std::move(open_.front());
  open_.pop_front();

  // Scenes are as large as the window.
  const engine::Size sceneSize = engine::Director::instance().getWinSize();
  auto* toast = engine::LayerColor::create(engine::Color4B{0, 0, 0, 204});
  toast->ignoreAnchorPointForPosition(false);
  toast->setAnchorPoint({0.5f, 0.5f});
  toast->setTag(kToastTag);
  engine::Sprite* icon = singleton<CResourceFileManager>::InstancePtr()->GetSprite(kIconFrame);
  auto* label = engine::LabelTTF::create(message.text, "Droid sans", 24);
  label->setColor(engine::Color3B{255, 240, 0});
  label->setAnchorPoint({0, 0.5f});
  // In a window 1000 wide, a label of 950 is over 900 and wraps at 700; height 0 lets it grow with
  // its lines. The label's size is therefore read after this step.
  if (label->getContentSize().width > sceneSize.width * 0.9f) {
    label->setDimensions(engine::Size(sceneSize.width * 0.7f, 0));
  }
  const engine::Size iconSize = icon ? icon->getContentSize() : engine::Size();
  const engine::Size labelSize = label->getContentSize();
  // The 45 is three gaps of 15: before the icon, between icon and text, and after the text. Icon
  // 40 and text 200 give 285, with the text from 70 to 270.
  const engine::Size size(iconSize.width + labelSize.width + 45, labelSize.height + 24);
  toast->setContentSize(size);
  toast->setPosition(sceneSize.width * 0.5f, sceneSize.height * 0.2f);
  float labelX = 15;
  if (icon) {
    icon->setAnchorPoint({0, 0.5f});
    icon->setPosition(15, size.height / 2);
    toast->addChild(icon);
    labelX = 15 + iconSize.width + 15;
  }
  label->setPosition(labelX, size.height / 2);
  toast->addChild(label);
  toast->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kToastSeconds), engine::FadeOut::create(kToastFadeSeconds),
       engine::CallFuncN::create([](engine::Node* node) { node->removeFromParent(); })}));
  scene->addChild(toast);
}
