// HTTP GETs off the main thread, with a time limit and a size limit. A request runs on its
// own worker; the main thread polls done() (a routine waits a frame at a time) and then reads
// the result. Only http and https addresses are fetched, redirects included.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sk::net {

struct HttpLimits {
  double timeoutSeconds = 10;
  size_t maxBytes = 4u << 20;
};

class HttpRequest {
 public:
  /// Starts a GET now.
  static std::shared_ptr<HttpRequest> Get(std::string url, HttpLimits limits = {});
  ~HttpRequest();  // stops a transfer still running and waits for its worker
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  bool done() const { return done_.load(std::memory_order_acquire); }
  // Read only once done():
  /// True for a 2xx answer whose whole body arrived within the limits.
  bool ok() const { return done() && error_.empty(); }
  long status() const { return status_; }
  /// Empty on success; otherwise what went wrong, for the log.
  const std::string& error() const { return error_; }
  const std::vector<uint8_t>& body() const { return body_; }
  const std::string& url() const { return url_; }

 private:
  HttpRequest(std::string url, HttpLimits limits) : url_(std::move(url)), limits_(limits) {}
  void Run();
  static size_t OnData(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, int64_t, int64_t, int64_t, int64_t);

  std::string url_;
  HttpLimits limits_;
  std::thread worker_;
  std::atomic<bool> done_{false};
  std::atomic<bool> cancel_{false};
  long status_ = 0;
  std::string error_;
  std::vector<uint8_t> body_;
  bool tooLarge_ = false;
};

}  // namespace sk::net
