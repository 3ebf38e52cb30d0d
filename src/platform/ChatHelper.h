#pragma once

#include <deque>
#include <string>

struct ChatMessage {
  int type = 0;  // 2: an open (server-wide) message
  std::string first;
  std::string second;
  std::string text;
};

// The chat panel, told of the chat service's connection events.
class IChatCallback {
 public:
  virtual ~IChatCallback() = default;
  virtual void OnConnectionResult(int result) = 0;
  virtual void OnEnterChannelResult(int result) = 0;
  virtual void OnDisconnected() = 0;
};

// The chat service of the app's Java part (reached as singleton<CChatHelper>; main thread only:
// the exports post the Java part's events to the main thread). It keeps the received messages
// in two queues and shows open messages as a toast on the running scene.
class CChatHelper {
 public:
  enum eState { eDisconnected = 0, eConnecting = 1, eConnected = 2 };

  static constexpr int kToastTag = 600017;
  static constexpr float kToastSeconds = 5.0f;
  static constexpr float kToastFadeSeconds = 0.2f;

  // Only while disconnected; connecting after.
  void Connect(const std::string& user, const std::string& nickname);
  // Only while a listener is set; connecting after.
  void Reconnect();
  // Disconnected, then the listener's OnDisconnected.
  void Disconnect();
  void EnterChannel(const std::string& channel, int number);
  void UpdateNickName(const std::string& name);
  void SendGroupMessage(const std::string& text);

  // The Java part's events.
  void ConnectionResult(int result);
  void EnterChannelResult(int result);
  void ReceiveGroupMessage(ChatMessage message) { group_.push_back(std::move(message)); }
  void ReceiveOpenMessage(ChatMessage message);

  // Shows the oldest open message as a toast on the running scene, replacing the toast before;
  // nothing when no open message waits or no scene runs.
  void Update();

  void SetListener(IChatCallback* listener) { listener_ = listener; }
  void WithdrawListener(const IChatCallback* listener) {
    if (listener_ == listener) listener_ = nullptr;
  }
  int GetState() const { return state_; }
  std::deque<ChatMessage>& GroupMessages() { return group_; }
  const std::deque<ChatMessage>& OpenMessages() const { return open_; }

 private:
  IChatCallback* listener_ = nullptr;  // not owned
  int state_ = eDisconnected;
  std::deque<ChatMessage> group_;
  std::deque<ChatMessage> open_;
};
