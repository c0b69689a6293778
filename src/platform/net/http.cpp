/*
 * Fetches one web address on a thread of its own and leaves the result to be picked up once done_
 * is set. Get checks the address and the library, then starts Run, which makes one blocking
 * transfer; meanwhile libcurl calls OnData with the bytes and OnProgress to ask whether to stop.
 * The worker fills the body, status and error before it sets done_, while cancel_ carries the stop
 * signal the other way.
 */
#include "platform/net/http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <mutex>
#include <string>
#include <type_traits>

namespace sk::net {

namespace {

// libcurl, opened on the first request rather than at start: it brings two dozen libraries
// (TLS, Kerberos, LDAP) that a game which never downloads would load for nothing.
struct Curl {
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  const char* (*easy_strerror)(CURLcode);
  void (*easy_cleanup)(CURL*);
  std::string missing;  // why it could not be opened; empty when it was
};

// The static is initialised once, even with several callers. Get calls this before it starts a
// worker, so the load and curl_global_init are over before any Run. The handle stays open because
// the pointers lead into it.
const Curl& Lib() {
  static const Curl lib = [] {
    Curl c{};
    void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* why = dlerror();
      c.missing = std::string("libcurl cannot be loaded: ") + (why ? why : "not found");
      return c;
    }
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
      if (!fn && c.missing.empty()) c.missing = std::string("libcurl has no ") + name;
    };
    get(c.global_init, "curl_global_init");
    get(c.easy_init, "curl_easy_init");
    get(c.easy_setopt, "curl_easy_setopt");
    get(c.easy_perform, "curl_easy_perform");
    get(c.easy_getinfo, "curl_easy_getinfo");
    get(c.easy_strerror, "curl_easy_strerror");
    get(c.easy_cleanup, "curl_easy_cleanup");
    if (c.missing.empty()) c.global_init(CURL_GLOBAL_DEFAULT);
    return c;
  }();
  return lib;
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
  if (const std::string& missing = Lib().missing; !missing.empty()) {
    r->error_ = missing;
    r->done_.store(true, std::memory_order_release);
    return r;
  }
  // A raw pointer is enough because the destructor joins the worker. A shared_ptr here could make
  // the worker the last owner, and the thread would then join itself.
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
  // With maxBytes 1000 and 900 bytes held, a block of 200 is dropped whole, while one of 100 still
  // fits.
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
  const Curl& lib = Lib();
  CURL* curl = lib.easy_init();
  if (!curl) {
    error_ = "could not start a transfer";
    done_.store(true, std::memory_order_release);
    return;
  }
  lib.easy_setopt(curl, CURLOPT_URL, url_.c_str());
  lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(limits_.timeoutSeconds * 1000));
  lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(limits_.timeoutSeconds * 1000));
  // Stops an answer by its announced length; OnData covers those that announce none.
  lib.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits_.maxBytes));
  lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpRequest::OnData);
  lib.easy_setopt(curl, CURLOPT_WRITEDATA, this);
  lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpRequest::OnProgress);
  lib.easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  // Progress calls are off by default; without this the destructor would wait for the transfer to
  // end or time out.
  lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib.easy_setopt(curl, CURLOPT_USERAGENT, "SpotKick/1");
  CURLcode rc = lib.easy_perform(curl);
  lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status_);
  // Size comes first: a stop from OnData reaches rc as a plain write error.
  if (tooLarge_ || rc == CURLE_FILESIZE_EXCEEDED) {
    error_ = "the answer is larger than " + std::to_string(limits_.maxBytes) + " bytes";
  } else if (rc != CURLE_OK) {
    error_ = lib.easy_strerror(rc);
  } else if (status_ < 200 || status_ >= 300) {
    error_ = "HTTP " + std::to_string(status_);
  }
  // Drops partial data and error pages.
  if (!error_.empty()) body_.clear();
  lib.easy_cleanup(curl);
  // Stored last with release, so a reader that acquires true also sees the finished results.
  done_.store(true, std::memory_order_release);
}

}  // namespace sk::net
