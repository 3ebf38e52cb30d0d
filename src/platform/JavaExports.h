#pragma once

#include <string>

// The native functions the app's Java part calls, with C++ arguments (the JNI adapter's
// exported symbols, named in the Java table, convert and forward to these). They may be called
// on any thread: each posts its work to the engine's main-thread queue, which runs it at the
// start of the next frame, and converts its texts from UTF-16 first.
namespace JavaExports {

// Replaces the running scene by a new entry scene.
void RuntimeBridgeRecreate();
void RuntimeBridgeIABResultReady();
void RuntimeBridgeIABResult(int code, bool ok, std::u16string_view receipt,
                            std::u16string_view signature);
void RuntimeBridgeAuthorizeResult(int target, int code, std::u16string_view first,
                                  std::u16string_view second);
void ChatConnectionResult(int result);
void ChatEnterChannelResult(int result);
void ChatReceiveGroupMessage(int type, std::u16string_view first, std::u16string_view second,
                             std::u16string_view text);
void ChatReceiveOpenMessage(std::u16string_view first, std::u16string_view second,
                            std::u16string_view text);

}  // namespace JavaExports
