#include "platform/net/http.h"

#include <curl/curl.h>

#include <mutex>

namespace sk::net {

namespace {
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
bool IsWebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}
}  // namespace

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, HttpLimits limits) {
  std::shared_ptr<HttpRequest> r(new HttpRequest(std::move(url), limits));
  if (!IsWebAddress(r->url_)) {
    r->error_ = "only http and https addresses are fetched";
    r->done_.store(true, std::memory_order_release);
    return r;
  }
  GlobalInit();
  r->worker_ = std::thread([raw = r.get()] { raw->Run(); });
  return r;
}

HttpRequest::~HttpRequest() {
  cancel_.store(true);
  if (worker_.joinable()) worker_.join();
}

size_t HttpRequest::OnData(char* data, size_t size, size_t count, void* self) {
  auto* r = static_cast<HttpRequest*>(self);
  size_t n = size * count;
  if (r->body_.size() + n > r->limits_.maxBytes) {
    r->tooLarge_ = true;
    return 0;  // ends the transfer
  }
  r->body_.insert(r->body_.end(), data, data + n);
  return n;
}

int HttpRequest::OnProgress(void* self, int64_t, int64_t, int64_t, int64_t) {
  return static_cast<HttpRequest*>(self)->cancel_.load() ? 1 : 0;
}

void HttpRequest::Run() {
  CURL* curl = curl_easy_init();
  if (!curl) {
    error_ = "could not start a transfer";
    done_.store(true, std::memory_order_release);
    return;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(limits_.timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(limits_.timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits_.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpRequest::OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpRequest::OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "SpotKick/1");
  CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status_);
  if (tooLarge_ || rc == CURLE_FILESIZE_EXCEEDED) {
    error_ = "the answer is larger than " + std::to_string(limits_.maxBytes) + " bytes";
  } else if (rc != CURLE_OK) {
    error_ = curl_easy_strerror(rc);
  } else if (status_ < 200 || status_ >= 300) {
    error_ = "HTTP " + std::to_string(status_);
  }
  if (!error_.empty()) body_.clear();
  curl_easy_cleanup(curl);
  done_.store(true, std::memory_order_release);
}

}  // namespace sk::net
