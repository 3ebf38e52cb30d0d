package com.kelmworks.tarvesh;

import java.util.ArrayList;
import java.util.List;

// What the native side called, one line per call, for the test to take.
public final class Recorder {
  private static final List<String> calls = new ArrayList<>();

  static synchronized void record(String line) {
    calls.add(line);
  }

  public static synchronized String[] take() {
    String[] taken = calls.toArray(new String[0]);
    calls.clear();
    return taken;
  }

  // Four threads deliver chat messages and a connection result at once, as the chat service
  // would; returns when all have finished.
  public static void fireChatFromThreads(int threads, int each) throws InterruptedException {
    List<Thread> started = new ArrayList<>();
    for (int t = 0; t < threads; ++t) {
      final int type = t;
      Thread thread = new Thread(() -> {
        for (int i = 0; i < each; ++i) {
          ChatHelper.nativeReceiveGroupMessage(type, "from", "ch", Integer.toString(i));
        }
        ChatHelper.nativeConnectionResult(0);
      });
      thread.start();
      started.add(thread);
    }
    for (Thread thread : started) thread.join();
  }

  private Recorder() {}
}
