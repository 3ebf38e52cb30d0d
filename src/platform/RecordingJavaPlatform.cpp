/*
 * Answers Java calls without a Java side and plays Java events back into the program. Call notes
 * each call and returns a prepared answer or a zero of the right kind; CallLines turns the notes
 * into text. Fire goes the other way: it checks an event's arguments and passes them to the
 * matching export, whose work then waits in the main-thread queue.
 */
#include "platform/RecordingJavaPlatform.h"

#include <cstring>

#include "platform/JavaExports.h"
#include "platform/Utf16.h"

namespace {

// The zero of a signature's return type.
JavaValue Zero(const char* signature) {
  // The character after ')' names the return type: "(I)Ljava/lang/String;" gives 'L' and so an
  // empty text, "()J" a 64-bit zero. A signature without ')' is treated as void.
  const char* type = std::strchr(signature, ')');
  switch (type ? type[1] : 'V') {
    case 'Z': return false;
    case 'I': return int32_t{0};
    case 'J': return int64_t{0};
    // Any object type yields a text, which suits the table, where the only objects returned are
    // strings.
    case 'L': return std::u16string();
    default: return std::monostate();
  }
}

std::string Describe(const JavaValue& value) {
  // Probes the alternatives in turn; what remains is the empty monostate, written as "void".
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const int32_t* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (const int64_t* l = std::get_if<int64_t>(&value)) return std::to_string(*l);
  if (const auto* text = std::get_if<std::u16string>(&value)) return '"' + Utf16ToUtf8(*text) + '"';
  return "void";
}

template <class T>
bool Take(const JavaValue& value, T& out) {
  // The held type must match exactly, as a variant does not convert: an int64_t is refused where
  // int32_t is wanted, and out keeps its value.
  const T* held = std::get_if<T>(&value);
  if (held) out = *held;
  return held != nullptr;
}

}  // namespace

std::optional<JavaValue> CRecordingJavaPlatform::Call(const JavaMethodRow& method,
                                                      std::span<const JavaValue> args) {
  // Tested before recording, so a call to a missing method leaves no trace in the list.
  if (missing_.count(method.method)) return std::nullopt;
  // The arguments are copied because the span ends with the call.
  calls_.push_back({method.method, {args.begin(), args.end()}});
  const auto answer = answers_.find(method.method);
  // A prepared answer is returned as it is, without a check against the signature's return type.
  return answer != answers_.end() ? answer->second : Zero(method.signature);
}

void CRecordingJavaPlatform::SetMissing(eJavaMethod method, bool missing) {
  if (missing) missing_.insert(method);
  else missing_.erase(method);
}

std::vector<std::string> CRecordingJavaPlatform::CallLines() const {
  std::vector<std::string> lines;
  for (const RecordedCall& call : calls_) {
    std::string line = std::string(JavaMethod(call.method).name) + "(";
    // Builds lines such as registerAlram(1, 60, "hi"), with a comma before every argument but the
    // first. Quotes inside a text are not escaped.
    for (size_t i = 0; i < call.args.size(); ++i) line += (i ? ", " : "") + Describe(call.args[i]);
    lines.push_back(line + ")");
  }
  return lines;
}

bool CRecordingJavaPlatform::Fire(eJavaExport exported, std::initializer_list<JavaValue> list) {
  // Copied into a vector because an initializer list has no index operator.
  const std::vector<JavaValue> a(list);
  int32_t i0 = 0, i1 = 0;
  bool ok = false;
  std::u16string t0, t1, t2;
  // Each case checks the count before it reads an element, then the types in the order of the Java
  // signature. True means that the event was posted; its effect shows only once the main-thread
  // queue has run.
  switch (exported) {
    case eJavaExport::RuntimeBridgeRecreate:
      if (!a.empty()) return false;
      JavaExports::RuntimeBridgeRecreate();
      return true;
    case eJavaExport::RuntimeBridgeIABResultReady:
      if (!a.empty()) return false;
      JavaExports::RuntimeBridgeIABResultReady();
      return true;
    case eJavaExport::RuntimeBridgeIABResult:
      if (a.size() != 4 || !Take(a[0], i0) || !Take(a[1], ok) || !Take(a[2], t0) ||
          !Take(a[3], t1)) {
        return false;
      }
      // Passing views of these local texts is enough, since the export converts them before it
      // returns.
      JavaExports::RuntimeBridgeIABResult(i0, ok, t0, t1);
      return true;
    case eJavaExport::RuntimeBridgeAuthorizeResult:
      if (a.size() != 4 || !Take(a[0], i0) || !Take(a[1], i1) || !Take(a[2], t0) ||
          !Take(a[3], t1)) {
        return false;
      }
      JavaExports::RuntimeBridgeAuthorizeResult(i0, i1, t0, t1);
      return true;
    case eJavaExport::ChatConnectionResult:
      if (a.size() != 1 || !Take(a[0], i0)) return false;
      JavaExports::ChatConnectionResult(i0);
      return true;
    case eJavaExport::ChatEnterChannelResult:
      if (a.size() != 1 || !Take(a[0], i0)) return false;
      JavaExports::ChatEnterChannelResult(i0);
      return true;
    case eJavaExport::ChatReceiveGroupMessage:
      if (a.size() != 4 || !Take(a[0], i0) || !Take(a[1], t0) || !Take(a[2], t1) ||
          !Take(a[3], t2)) {
        return false;
      }
      JavaExports::ChatReceiveGroupMessage(i0, t0, t1, t2);
      return true;
    case eJavaExport::ChatReceiveOpenMessage:
      if (a.size() != 3 || !Take(a[0], t0) || !Take(a[1], t1) || !Take(a[2], t2)) return false;
      JavaExports::ChatReceiveOpenMessage(t0, t1, t2);
      return true;
    // Count is no event; it leaves the switch and returns false, as a value outside the enum
    // would.
    case eJavaExport::Count:
      break;
  }
  return false;
}
