// The lobby's opponent picture fetched over HTTP from a small server of the test's own on the
// loopback address: a good PNG shows, a 404, a body that is no image, a picture too large and an
// answer past the size limit leave the picture as it was.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stb_image_write.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "frontend/menu_harness.h"
#include "platform/asset/image_decode.h"
#include "platform/net/http.h"

namespace sk {
namespace {

// Answers every connection with one fixed response, until destroyed.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::string response) : response_(std::move(response)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    ::listen(fd_, 8);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string Url(const std::string& path = "/avatar.png") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  static std::string Answer(int status, const std::string& type, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
  }

 private:
  void Serve() {
    while (!stop_) {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[4096];
      (void)::recv(c, buf, sizeof buf, 0);  // the request line and headers
      size_t sent = 0;
      while (sent < response_.size()) {
        ssize_t n = ::send(c, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
      }
      ::close(c);
    }
  }
  std::string response_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

std::string Png(int w, int h) {
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 200);
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size_t(size));
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

class AvatarDownloadTest : public MenuTest {
 protected:
  Image* Avatar() { return ScreenChild(1, {1, 4, 0})->GetComponent<Image>(); }
  /// Starts the download and runs frames until the fetch has come back (at most 5 s).
  void Download(const std::string& url) {
    menu().DownloadUserAvatar(url);
    for (int i = 0; i < 300 && Avatar()->sprite == before; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Frames(2);
  }
  SpritePtr before;
};

TEST_F(AvatarDownloadTest, AGoodPictureShowsAndEveryBadAnswerLeavesThePictureAsItWas) {
  Load();
  before = Avatar()->sprite;
  {
    LoopbackServer server(LoopbackServer::Answer(200, "image/png", Png(64, 48)));
    Download(server.Url());
    ASSERT_NE(Avatar()->sprite, before);
    EXPECT_TRUE(Avatar()->enabled());
    ASSERT_TRUE(Avatar()->sprite->texture);
    EXPECT_EQ(Avatar()->sprite->texture->width(), 64);
    EXPECT_EQ(Avatar()->sprite->texture->height(), 48);
  }
  before = Avatar()->sprite;
  struct Case {
    const char* what;
    std::string response;
  };
  const std::string big(3u << 20, 'x');
  for (const Case& c : {
           Case{"404", LoopbackServer::Answer(404, "text/html", "<h1>Not Found</h1>")},
           Case{"not an image", LoopbackServer::Answer(200, "image/png", "GIF89a not really")},
           Case{"too many pixels", LoopbackServer::Answer(200, "image/png", Png(4000, 2))},
           Case{"past the size limit", LoopbackServer::Answer(200, "image/png", big)},
       }) {
    SCOPED_TRACE(c.what);
    LoopbackServer server(c.response);
    menu().DownloadUserAvatar(server.Url());
    Frames(120);  // the fetch and its end, then more
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Frames(10);
    EXPECT_EQ(Avatar()->sprite, before);
  }
  // Nothing but web addresses is fetched.
  menu().DownloadUserAvatar("file:///etc/passwd");
  Frames(5);
  EXPECT_EQ(Avatar()->sprite, before);
}

TEST(HttpRequestTest, ANoServerAddressFailsWithinItsTimeLimit) {
  // Port 9 on loopback: nothing listens, the connection is refused at once.
  auto r = net::HttpRequest::Get("http://127.0.0.1:9/x", {2, 1024});
  for (int i = 0; i < 400 && !r->done(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(r->done());
  EXPECT_FALSE(r->ok());
  EXPECT_FALSE(r->error().empty());
}

TEST(ImageDecodeTest, OnlyPngAndJpegOfSaneSizeAreDecoded) {
  auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  EXPECT_TRUE(DecodeImage(bytes(Png(8, 8))).texture);
  EXPECT_FALSE(DecodeImage(bytes(Png(3000, 1)), 2048).texture);
  EXPECT_FALSE(DecodeImage(bytes("BM not a bitmap")).texture);
  std::string cut = Png(8, 8).substr(0, 40);  // the signature right, the rest cut short
  EXPECT_FALSE(DecodeImage(bytes(cut)).texture);
  EXPECT_FALSE(DecodeImage({}).texture);
}

}  // namespace
}  // namespace sk
