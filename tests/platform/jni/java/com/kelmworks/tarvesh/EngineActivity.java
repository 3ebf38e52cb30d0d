package com.kelmworks.tarvesh;

// The engine's activity, which opens addresses.
public final class EngineActivity {
  public static void openURL(String url) {
    Recorder.record("openURL(\"" + url + "\")");
  }

  private EngineActivity() {}
}
