/*
 * Checks the chat helper's connection states and the toast it shows for open messages. Java's
 * replies come in through the exports and take effect on the next director step. Received open
 * messages wait in a list; Update takes one from the front and shows it on the running scene under
 * kToastTag.
 */
#include <gtest/gtest.h>

#include "PlatformTestEnv.h"
#include "engine/LabelTTF.h"
#include "platform/JavaExports.h"
#include "support/platform/RecordingChatListener.h"

namespace {

CChatHelper& Chat() { return *singleton<CChatHelper>::InstancePtr(); }

using Listener = test_support::RecordingChatListener;

TEST(Chat, ConnectOnlyWhileDisconnectedAndReconnectOnlyWithAListener) {
  PlatformTestEnv env;
  Chat().Reconnect();  // no listener: nothing
  EXPECT_TRUE(env.java.Calls().empty());
  Chat().Connect("u", "n");
  EXPECT_EQ(Chat().GetState(), CChatHelper::eConnecting);
  Chat().Connect("u", "n");  // while connecting: nothing
  // Still one recorded call, so the second Connect never reached Java.
  EXPECT_EQ(env.java.Calls().size(), 1u);

  Listener listener;
  Chat().SetListener(&listener);
  JavaExports::ChatConnectionResult(0);
  JavaExports::ChatEnterChannelResult(3);
  engine::Director::instance().step();
  EXPECT_EQ(Chat().GetState(), CChatHelper::eConnected);
  Chat().Connect("u", "n");  // while connected: nothing
  EXPECT_EQ(env.java.Calls().size(), 1u);
  Chat().Disconnect();
  EXPECT_EQ(Chat().GetState(), CChatHelper::eDisconnected);
  // A late failure after Disconnect still reaches the listener, but the state stays disconnected.
  JavaExports::ChatConnectionResult(-1);
  engine::Director::instance().step();
  EXPECT_EQ(Chat().GetState(), CChatHelper::eDisconnected);
  EXPECT_EQ(listener.log,
            (std::vector<std::string>{"connected 0", "entered 3", "disconnected", "connected -1"}));
  Chat().Reconnect();
  EXPECT_EQ(Chat().GetState(), CChatHelper::eConnecting);
  Chat().WithdrawListener(&listener);
}

// Returns the first child that is a label, skipping other kinds of node, or null if there is none.
// The toast itself must not be null.
const engine::LabelTTF* ToastLabel(engine::Node* toast) {
  for (engine::Node* child : toast->getChildren()) {
    if (auto* label = dynamic_cast<const engine::LabelTTF*>(child)) return label;
  }
  return nullptr;
}

TEST(Chat, OpenMessagesShowOnePerUpdateAndTheToastGoesAfterFiveSecondsTwo) {
  PlatformTestEnv env;
  engine::Director& director = engine::Director::instance();
  // Short frames keep runFor close to the times asked for below.
  director.setAnimationInterval(0.05f);
  Chat().Update();  // nothing waits
  EXPECT_EQ(env.scene->getChildByTag(CChatHelper::kToastTag), nullptr);

  JavaExports::ChatReceiveOpenMessage(u"a", u"b", u"first");
  JavaExports::ChatReceiveOpenMessage(u"a", u"b", u"second");
  director.step();
  ASSERT_EQ(Chat().OpenMessages().size(), 2u);
  EXPECT_EQ(Chat().OpenMessages()[0].type, 2);

  Chat().Update();
  engine::Node* toast = env.scene->getChildByTag(CChatHelper::kToastTag);
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(ToastLabel(toast)->getString(), "first");
  EXPECT_EQ(Chat().OpenMessages().size(), 1u);
  const engine::Size size = toast->getContentSize();
  EXPECT_FLOAT_EQ(size.width, ToastLabel(toast)->getContentSize().width + 45);  // no icon sheet
  // The scene is 1280 × 720: half its width is 640 and a fifth of its height is 144.
  EXPECT_FLOAT_EQ(toast->getPosition().x, 640);
  EXPECT_FLOAT_EQ(toast->getPosition().y, 144);

  Chat().Update();
  EXPECT_EQ(env.scene->getChildrenCount(), 1u);  // the second replaced the first
  toast = env.scene->getChildByTag(CChatHelper::kToastTag);
  EXPECT_EQ(ToastLabel(toast)->getString(), "second");
  EXPECT_TRUE(Chat().OpenMessages().empty());

  // The limit is 5.2 seconds: at 5.1 the toast must still be there, and 0.15 later, at 5.25, it
  // must be gone.
  director.runFor(5.1f);
  EXPECT_NE(env.scene->getChildByTag(CChatHelper::kToastTag), nullptr);
  director.runFor(0.15f);
  EXPECT_EQ(env.scene->getChildByTag(CChatHelper::kToastTag), nullptr);
}

TEST(Chat, AMessageWiderThanTheSceneWraps) {
  PlatformTestEnv env;
  JavaExports::ChatReceiveOpenMessage(u"", u"", std::u16string(200, u'w'));  // 2400 points
  engine::Director::instance().step();
  Chat().Update();
  const engine::LabelTTF* label = ToastLabel(env.scene->getChildByTag(CChatHelper::kToastTag));
  ASSERT_NE(label, nullptr);
  // The unwrapped line would be 2400 points wide; wrapping limits it to 70% of the scene, 896
  // points.
  EXPECT_FLOAT_EQ(label->getContentSize().width, 1280 * 0.7f);
}

}  // namespace
