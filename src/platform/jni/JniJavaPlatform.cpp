/*
 * Calls static Java methods described by a class path, a name and a JNI signature. Call first
 * checks the arguments against the signature, then looks up class and method, converts the values,
 * and picks the JNI call by the return type. An empty optional means that Java was not called;
 * once the method has been invoked a value comes back, even after an exception.
 */
#include "platform/jni/JniJavaPlatform.h"

#include <cstring>
#include <string>
#include <vector>

#include "system/PlatformLog.h"

namespace {

constexpr const char* kLogTag = "JniJavaPlatform";
constexpr const char* kStringType = "Ljava/lang/String;";

JNIEnv* EnvOfThisThread(JavaVM* vm) {
  void* env = nullptr;
  const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
  if (state == JNI_EDETACHED && vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
  // After a successful attach, state still holds JNI_EDETACHED, which is why that value passes
  // here too.
  if (state != JNI_OK && state != JNI_EDETACHED) return nullptr;
  return static_cast<JNIEnv*>(env);
}

// The parameter type letters of a signature ('L' for a string), or false for a type this
// bridge does not pass.
bool ParameterTypes(const char* signature, std::string& types) {
  // Reads "(ILjava/lang/String;Z)V" as "ILZ". Arrays, other classes and further primitive types
  // make it fail.
  if (*signature++ != '(') return false;
  while (*signature && *signature != ')') {
    if (std::strncmp(signature, kStringType, std::strlen(kStringType)) == 0) {
      types += 'L';
      signature += std::strlen(kStringType);
    } else if (*signature == 'I' || *signature == 'Z' || *signature == 'J') {
      types += *signature++;
    } else {
      return false;
    }
  }
  // The loop also ends at the end of the text, so this tells a closed parameter list from a
  // cut-off one.
  return *signature == ')';
}

// The first letter after the parenthesis is enough: "(I)Z" gives 'Z', and a String return gives
// 'L'.
char ReturnType(const char* signature) {
  const char* close = std::strchr(signature, ')');
  return close ? close[1] : '\0';
}

// Must run after a JNI call that can throw and before the next ordinary one, as most JNI functions
// may not be called with an exception pending.
bool ClearException(JNIEnv* env, const JavaMethodRow& method, const char* what) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  engine::platformLogf(engine::LogPriority::Warn, kLogTag, "%s %s.%s%s", what, method.classPath,
                       method.name, method.signature);
  return true;
}

}  // namespace

std::u16string JavaStringToUtf16(JNIEnv* env, jstring text) {
  if (!text) return {};
  // The length counts UTF-16 units, not characters, so a surrogate pair takes two places.
  // GetStringRegion copies into the buffer, and nothing has to be released afterwards.
  std::u16string out(static_cast<size_t>(env->GetStringLength(text)), u'\0');
  env->GetStringRegion(text, 0, static_cast<jsize>(out.size()), reinterpret_cast<jchar*>(out.data()));
  return out;
}

std::optional<JavaValue> CJniJavaPlatform::Call(const JavaMethodRow& method,
                                                std::span<const JavaValue> args) {
  JNIEnv* env = EnvOfThisThread(vm_);
  std::string types;
  if (!env || !ParameterTypes(method.signature, types) || types.size() != args.size()) {
    engine::platformLogf(engine::LogPriority::Warn, kLogTag, "bad call of %s%s", method.name,
                         method.signature);
    return std::nullopt;
  }
  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    const JavaValue& arg = args[i];
    // A jvalue is a union without a type tag, so Java would misread a wrong alternative. Checking
    // every argument before the first reference is created lets this return go without cleanup.
    const bool fits = (types[i] == 'I' && std::holds_alternative<int32_t>(arg)) ||
                      (types[i] == 'Z' && std::holds_alternative<bool>(arg)) ||
                      (types[i] == 'J' && std::holds_alternative<int64_t>(arg)) ||
                      (types[i] == 'L' && std::holds_alternative<std::u16string>(arg));
    if (!fits) {
      engine::platformLogf(engine::LogPriority::Warn, kLogTag, "argument %zu of %s%s does not fit",
                           i, method.name, method.signature);
      return std::nullopt;
    }
  }

  jclass type = env->FindClass(method.classPath);
  if (!type) {
    ClearException(env, method, "no class for");
    return std::nullopt;
  }
  const jmethodID id = env->GetStaticMethodID(type, method.name, method.signature);
  if (!id) {
    ClearException(env, method, "no method");
    env->DeleteLocalRef(type);
    return std::nullopt;
  }
  // Collects the strings made for this call so that they can be released at the end; otherwise
  // they would stay until control returns to Java.
  std::vector<jobject> locals;
  for (size_t i = 0; i < args.size(); ++i) {
    const JavaValue& arg = args[i];
    if (const auto* text = std::get_if<std::u16string>(&arg)) {
      // The length is passed along, so a text with a zero unit inside crosses whole.
      jstring string = env->NewString(reinterpret_cast<const jchar*>(text->data()),
                                      static_cast<jsize>(text->size()));
      locals.push_back(string);
      values[i].l = string;
    } else if (const int32_t* number = std::get_if<int32_t>(&arg)) {
      values[i].i = *number;
    } else if (const int64_t* wide = std::get_if<int64_t>(&arg)) {
      values[i].j = *wide;
    } else {
      values[i].z = std::get<bool>(arg) ? JNI_TRUE : JNI_FALSE;
    }
  }

  JavaValue result;
  switch (ReturnType(method.signature)) {
    case 'Z':
      result = env->CallStaticBooleanMethodA(type, id, values.data()) == JNI_TRUE;
      break;
    case 'I':
      result = static_cast<int32_t>(env->CallStaticIntMethodA(type, id, values.data()));
      break;
    case 'J':
      result = static_cast<int64_t>(env->CallStaticLongMethodA(type, id, values.data()));
      break;
    case 'L': {
      auto text = static_cast<jstring>(env->CallStaticObjectMethodA(type, id, values.data()));
      // After an exception the returned reference must not be used, and reading a string is not
      // allowed while it is pending; the text stays empty instead.
      result = env->ExceptionCheck() ? std::u16string() : JavaStringToUtf16(env, text);
      if (text) env->DeleteLocalRef(text);
      break;
    }
    default:
      // A void method leaves result default-constructed, which still tells the caller that the
      // method was found and called.
      env->CallStaticVoidMethodA(type, id, values.data());
      break;
  }
  // The number returned by a call that threw has no meaning, so it is replaced by false or 0 of
  // the same type. A text is already empty at this point.
  if (ClearException(env, method, "exception in")) {
    if (std::holds_alternative<bool>(result)) result = false;
    else if (std::holds_alternative<int32_t>(result)) result = int32_t{0};
    else if (std::holds_alternative<int64_t>(result)) result = int64_t{0};
  }
  for (jobject local : locals) env->DeleteLocalRef(local);
  env->DeleteLocalRef(type);
  return result;
}
