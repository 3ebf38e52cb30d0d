#pragma once

// The program's one callback interface. A reporter (animation, battle unit, effect, popup,
// modal, updater, session manager, application) keeps a plain non-owning pointer to its
// handler, skips the report when that pointer is null, and calls it synchronously on the main
// thread. The handler switches on the event id and ignores ids it does not know; the data
// pointer's meaning belongs to the id and lives only during the call.
class ICallBackHandler {
 public:
  virtual ~ICallBackHandler() = default;
  virtual void CallbackMethod(unsigned long eventId, void* data) = 0;
};

// Program-wide event ids; all other ids are private to the pair that set a callback up.
enum eCallbackEvent : unsigned long {
  // An animation node's non-looping play or a battle unit's last animation or move ended;
  // data is the reporter.
  eEvent_CompleteAction = 1,
  // The on-demand resource update of the in-place updater modal ended; data is the modal.
  CB_UPDATE_COMPLETE = 9999,
  // Joining a server succeeded; data is null.
  CB_SERVER_JOINED = 10000,
  // The server answered the retransmit request after a connection restore: redo the last step.
  CB_RETRANSMIT_DONE = 10003,
  // The application went to the background, or came back to the foreground.
  CB_APP_BACKGROUND = 10004,
  CB_APP_FOREGROUND = 10005
};

// The integer result that popups and confirmations report with their opener's id.
enum ePopupResult { ePopupResult_OK = 1, ePopupResult_Cancel = 2 };
