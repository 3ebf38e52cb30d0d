package com.kelmworks.tarvesh;

// The app's runtime bridge as the test plays it: every method records its call and gives a
// fixed answer; the sign-in answers from a thread of its own.
public final class RuntimeBridge {
  static native void nativeRecreate();
  static native void nativeIABResultReady();
  static native void nativeIABResult(int code, boolean ok, String receipt, String signature);
  static native void nativeAuthorizeResult(int target, int code, String a, String b);

  public static void registerAlram(int id, int delay, String text) {
    Recorder.record("registerAlram(" + id + ", " + delay + ", \"" + text + "\")");
  }

  public static void registerFixedAlram(int id, int second, String text) {
    Recorder.record("registerFixedAlram(" + id + ", " + second + ", \"" + text + "\")");
  }

  public static String getTextInClipboard() {
    Recorder.record("getTextInClipboard()");
    return "clip \uD83D\uDE00 \u00E9";
  }

  public static boolean Authorize(int target) throws InterruptedException {
    Recorder.record("Authorize(" + target + ")");
    Thread answer = new Thread(() -> nativeAuthorizeResult(target, 0, "\u00EFd \uD83D\uDE00", "tok"));
    answer.start();
    answer.join();
    return true;
  }

  public static void setApplicationKill() {
    Recorder.record("setApplicationKill()");
  }

  public static void IABItem(int kind, int item) {
    Recorder.record("IABItem(" + kind + ", " + item + ")");
    nativeIABResultReady();
    nativeIABResult(7, true, "receipt", "sig");
  }

  public static void GetIABResult() {
    Recorder.record("GetIABResult()");
  }

  public static void SetPushID(String id) {
    if (id.equals("throw")) throw new IllegalStateException("refused");
    Recorder.record("SetPushID(\"" + id + "\") " + id.length());
  }

  public static void SetPushStatus(boolean on) {
    Recorder.record("SetPushStatus(" + on + ")");
  }

  public static void ReportAdbrixActivity(int a, int b, int c) {
    Recorder.record("ReportAdbrixActivity(" + a + ", " + b + ", " + c + ")");
  }

  public static void ClientApkUpdate() {
    Recorder.record("ClientApkUpdate()");
    nativeRecreate();
  }

  public static void OpenNaverCafe(int tab, int language) {
    Recorder.record("OpenNaverCafe(" + tab + ", " + language + ")");
  }

  public static boolean IsGPGSAvaliable() {
    Recorder.record("IsGPGSAvaliable()");
    return true;
  }

  public static void ShowGoogleLeaderboards() {
    Recorder.record("ShowGoogleLeaderboards()");
  }

  public static void ShowGoogleArchievements() {
    Recorder.record("ShowGoogleArchievements()");
  }

  public static void GoogleAchievements(int id, int steps, boolean incremental) {
    Recorder.record("GoogleAchievements(" + id + ", " + steps + ", " + incremental + ")");
  }

  public static String GetInAppPrice(int item) {
    Recorder.record("GetInAppPrice(" + item + ")");
    return item == 0 ? null : "\u20A9" + item;
  }

  public static String GetCountry() {
    Recorder.record("GetCountry()");
    return "KR";
  }

  public static long GetCurrentTime() {
    Recorder.record("GetCurrentTime()");
    return 1700000000123L;
  }

  public static int GetAppStoreType() {
    Recorder.record("GetAppStoreType()");
    return 4;
  }

  private RuntimeBridge() {}
}
