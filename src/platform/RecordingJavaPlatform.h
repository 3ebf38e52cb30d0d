#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/JavaPlatform.h"

// The app's Java part as the headless program and the tests see it: every call is recorded,
// a scripted answer (or the return type's zero) comes back, chosen methods are reported
// missing, and the exports can be fired as the Java part would fire them.
class CRecordingJavaPlatform : public IJavaPlatform {
 public:
  struct RecordedCall {
    eJavaMethod method;
    std::vector<JavaValue> args;
  };

  std::optional<JavaValue> Call(const JavaMethodRow& method,
                                std::span<const JavaValue> args) override;

  void SetAnswer(eJavaMethod method, JavaValue answer) { answers_[method] = std::move(answer); }
  void SetMissing(eJavaMethod method, bool missing = true);
  const std::vector<RecordedCall>& Calls() const { return calls_; }
  // One line per call: "name(arg, arg)"; texts in quotes as UTF-8.
  std::vector<std::string> CallLines() const;
  void ClearCalls() { calls_.clear(); }

  // Fires an export with arguments of its signature; false when they do not match it.
  static bool Fire(eJavaExport exported, std::initializer_list<JavaValue> args);

 private:
  std::map<eJavaMethod, JavaValue> answers_;
  std::set<eJavaMethod> missing_;
  std::vector<RecordedCall> calls_;
};
