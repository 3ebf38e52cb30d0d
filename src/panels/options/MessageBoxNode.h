#pragma once

#include "engine/LayerColor.h"
#include "platform/ChatHelper.h"

namespace engine {
class ScrollView;
}

// One row of the clan chat: the message in a bubble, the sender and the note above it; type 1
// sits on the left in the member colour, any other type on the right. As wide as the list's
// view and as high as its texts.
class CMessageBoxNode : public engine::LayerColor {
 public:
  static constexpr const char* kSheet = "ui/image/basecamp/ui/main/panel.plist";
  static constexpr const char* kLeftBubble = "image_basecamp_ui_main_panel_chat_message_bg_2.png";
  static constexpr const char* kRightBubble = "image_basecamp_ui_main_panel_chat_message_bg_1.png";
  enum eTag { eBubble = 1, eTexts = 2, eText = 10, eSender = 11, eNote = 12 };

  static CMessageBoxNode* create(const engine::ScrollView* list, const ChatMessage& message);
  bool initRow(const engine::ScrollView* list, const ChatMessage& message);
};
