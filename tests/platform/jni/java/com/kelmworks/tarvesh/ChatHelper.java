package com.kelmworks.tarvesh;

// The chat service as the test plays it: calls are recorded; a connect is answered at once.
public final class ChatHelper {
  static native void nativeConnectionResult(int result);
  static native void nativeEnterChannelResult(int result);
  static native void nativeReceiveGroupMessage(int type, String a, String b, String c);
  static native void nativeReceiveOpenMessage(String a, String b, String c);

  public static void nativeCalledConnenct(String user, String nickname) {
    Recorder.record("nativeCalledConnenct(\"" + user + "\", \"" + nickname + "\")");
    nativeConnectionResult(0);
  }

  public static void nativeCalledReconnect() {
    Recorder.record("nativeCalledReconnect()");
  }

  public static void nativeCalledDisconnenct() {
    Recorder.record("nativeCalledDisconnenct()");
  }

  public static void nativeCalledEnterChannel(String channel, int number) {
    Recorder.record("nativeCalledEnterChannel(\"" + channel + "\", " + number + ")");
    nativeEnterChannelResult(number);
    nativeReceiveOpenMessage("sys", "all", "open \uD83D\uDE00");
  }

  public static void nativeCalledUpdateNickname(String name) {
    Recorder.record("nativeCalledUpdateNickname(\"" + name + "\")");
  }

  public static void nativeCalledSendMessage(String text) {
    Recorder.record("nativeCalledSendMessage(\"" + text + "\")");
  }

  private ChatHelper() {}
}
