/*
 * Keeps a request's callback and fills in its response; replacing the target in its `RefPtr` also
 * moves the hold on it.
 */
#include "engine/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() { return finishCreate(new HttpRequest, true); }

void HttpRequest::setResponseCallback(Ref* target, HttpResponseHandler handler) {
  target_ = target;
  handler_ = handler;
}

void HttpRequest::clearResponseCallback() { setResponseCallback(nullptr, nullptr); }

// The text and the body arrive by value and are moved in, so a caller that moves them avoids
// copying a large body.
HttpResponse::HttpResponse(HttpRequest* request, bool succeeded, long responseCode,
                           std::string errorText, std::vector<char> body)
    : request_(request),
      succeeded_(succeeded),
      responseCode_(responseCode),
      errorText_(std::move(errorText)),
      body_(std::move(body)) {}

}  // namespace engine
