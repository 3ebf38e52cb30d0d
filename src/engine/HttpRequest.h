#pragma once

#include <string>
#include <vector>

#include "engine/RefPtr.h"

namespace engine {

class HttpClient;
class HttpResponse;

// The HTTP client's completion callback: a member function of an engine object, called on the
// main thread with the client and the response.
using HttpResponseHandler = void (Ref::*)(HttpClient* client, HttpResponse* response);

template <class T>
HttpResponseHandler httpResponseSelector(void (T::*handler)(HttpClient*, HttpResponse*)) {
  return static_cast<HttpResponseHandler>(handler);
}

// One request: a URL, a tag the caller reads back from the response, and the callback. The
// target is retained from `setResponseCallback` until the response has been delivered or the
// request cancelled, so a target released meanwhile still gets its one response.
class HttpRequest : public Ref {
 public:
  // The only kind the client sends.
  enum class Type { Get };

  static HttpRequest* create();

  void setRequestType(Type type) { type_ = type; }
  Type getRequestType() const { return type_; }
  void setUrl(const std::string& url) { url_ = url; }
  const std::string& getUrl() const { return url_; }
  void setTag(const std::string& tag) { tag_ = tag; }
  const std::string& getTag() const { return tag_; }

  void setResponseCallback(Ref* target, HttpResponseHandler handler);
  Ref* getTarget() const { return target_.get(); }
  HttpResponseHandler getHandler() const { return handler_; }
  // Lets go of the target.
  void clearResponseCallback();

 private:
  HttpRequest() = default;

  Type type_ = Type::Get;
  std::string url_;
  std::string tag_;
  RefPtr<Ref> target_;
  HttpResponseHandler handler_ = nullptr;
};

// The outcome of a request, handed to its callback.
class HttpResponse : public Ref {
 public:
  HttpResponse(HttpRequest* request, bool succeeded, long responseCode, std::string errorText,
               std::vector<char> body);

  HttpRequest* getHttpRequest() const { return request_.get(); }
  // The whole body arrived with a 2xx status.
  bool isSucceed() const { return succeeded_; }
  // 0 when no status line arrived (refused, timed out before answering).
  long getResponseCode() const { return responseCode_; }
  // Empty on success.
  const std::string& getErrorBuffer() const { return errorText_; }
  // What arrived, also of a failed request.
  const std::vector<char>& getResponseData() const { return body_; }

 private:
  RefPtr<HttpRequest> request_;
  bool succeeded_;
  long responseCode_;
  std::string errorText_;
  std::vector<char> body_;
};

}  // namespace engine
