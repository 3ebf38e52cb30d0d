/*
 * Carries each event of the Java part from the thread that raised it to the main thread. Every
 * function packs its arguments by value into a task, posts it and returns; the task later looks up
 * the bridge or chat singleton and calls the matching method. A caller gets no result and can't
 * assume on return that the event was handled.
 */
#include "platform/JavaExports.h"

#include <utility>

#include "data/Singleton.h"
#include "engine/MainThreadQueue.h"
#include "platform/ChatHelper.h"
#include "platform/RuntimeBridge.h"
#include "platform/Utf16.h"

namespace JavaExports {
namespace {

void Post(engine::MainThreadQueue::Task task) {
  engine::MainThreadQueue::instance().post(std::move(task));
}

CRuntimeBridge& Bridge() { return *singleton<CRuntimeBridge>::InstancePtr(); }
CChatHelper& Chat() { return *singleton<CChatHelper>::InstancePtr(); }

}  // namespace

void RuntimeBridgeRecreate() {
  Post([] { Bridge().gotoEntryScene(); });
}

void RuntimeBridgeIABResultReady() {
  Post([] { Bridge().IABItemResultReady(); });
}

void RuntimeBridgeIABResult(int code, bool ok, std::u16string_view receipt,
                            std::u16string_view signature) {
  // The views may point into buffers that end with this call, so the captures build owned UTF-8
  // strings now, before the task is queued.
  Post([code, ok, receipt = Utf16ToUtf8(receipt), signature = Utf16ToUtf8(signature)] {
    Bridge().IABItemResult(code, ok, receipt, signature);
  });
}

void RuntimeBridgeAuthorizeResult(int target, int code, std::u16string_view first,
                                  std::u16string_view second) {
  Post([target, code, first = Utf16ToUtf8(first), second = Utf16ToUtf8(second)] {
    Bridge().AuthorizeResult(target, code, first, second);
  });
}

void ChatConnectionResult(int result) {
  Post([result] { Chat().ConnectionResult(result); });
}

void ChatEnterChannelResult(int result) {
  Post([result] { Chat().EnterChannelResult(result); });
}

void ChatReceiveGroupMessage(int type, std::u16string_view first, std::u16string_view second,
                             std::u16string_view text) {
  // The braces fill the fields in declaration order. The captured message is const inside the
  // task, so the by-value parameter receives a copy.
  Post([message = ChatMessage{type, Utf16ToUtf8(first), Utf16ToUtf8(second), Utf16ToUtf8(text)}] {
    Chat().ReceiveGroupMessage(message);
  });
}

void ChatReceiveOpenMessage(std::u16string_view first, std::u16string_view second,
                            std::u16string_view text) {
  // Java passes no type for this event; the fixed 2 marks the message as open.
  Post([message = ChatMessage{2, Utf16ToUtf8(first), Utf16ToUtf8(second), Utf16ToUtf8(text)}] {
    Chat().ReceiveOpenMessage(message);
  });
}

}  // namespace JavaExports
