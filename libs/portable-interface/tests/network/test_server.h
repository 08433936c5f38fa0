// A scripted HTTP server on 127.0.0.1 for the request tests: it takes one
// connection at a time, reads one request (head and Content-Length body),
// records it and answers what the script says for it. Bounded: it serves at
// most kMaxConnections connections and waits at most five seconds for bytes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace httptest {

// Reads one request from a connection: its head, then as many bytes of body
// as its Content-Length names; what came when the peer stops sending early.
inline std::string ReadRequest(int connection) {
  std::string data;
  char piece[4096];
  size_t wanted = std::string::npos;
  while (wanted == std::string::npos || data.size() < wanted) {
    const ssize_t n = recv(connection, piece, sizeof piece, 0);
    if (n <= 0) break;
    data.append(piece, static_cast<size_t>(n));
    const size_t end = data.find("\r\n\r\n");
    if (wanted == std::string::npos && end != std::string::npos) {
      wanted = end + 4;
      const size_t at = data.find("Content-Length: ");
      if (at != std::string::npos && at < end) wanted += std::stoul(data.substr(at + 16));
    }
  }
  return data;
}

struct Reply {
  std::string bytes;    // sent as they are
  bool stall = false;   // send `bytes`, then hold the connection open until the server stops
  int dripMs = 0;       // when set, `bytes` go one at a time, this many ms apart, until the server stops
};

class TestServer {
 public:
  static constexpr int kMaxConnections = 32;
  using Script = std::function<Reply(const std::string& request, int index)>;

  explicit TestServer(Script script) : script_(std::move(script)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }

  ~TestServer() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      stopping_ = true;
    }
    released_.notify_all();
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }

  int port() const { return port_; }
  std::string Url(const std::string& target) const { return "http://127.0.0.1:" + std::to_string(port_) + target; }

  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
  }

 private:
  void Serve() {
    for (int index = 0; index < kMaxConnections; ++index) {
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      timeval wait = {5, 0};
      setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
      const std::string request = ReadRequest(connection);
      {
        std::lock_guard<std::mutex> guard(lock_);
        requests_.push_back(request);
      }
      const Reply reply = script_(request, index);
      for (size_t sent = 0; sent < reply.bytes.size();) {
        const size_t piece = reply.dripMs > 0 ? 1 : reply.bytes.size() - sent;
        const ssize_t n = send(connection, reply.bytes.data() + sent, piece, MSG_NOSIGNAL);
        if (n <= 0 || (reply.dripMs > 0 && Pause(reply.dripMs))) break;
        sent += static_cast<size_t>(n);
      }
      if (reply.stall) {
        std::unique_lock<std::mutex> guard(lock_);
        released_.wait_for(guard, std::chrono::seconds(10), [this] { return stopping_; });
      }
      close(connection);
    }
  }

  // Waits, true when the server is stopping.
  bool Pause(int ms) {
    std::unique_lock<std::mutex> guard(lock_);
    return released_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stopping_; });
  }

  Script script_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex lock_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::vector<std::string> requests_;
};

// A peer on 127.0.0.1 that takes one connection and reads it slowly (a small
// receive buffer, 256 bytes every 20 ms) and never answers. Bounded: it stops
// when destroyed, when the connection ends, or after a minute.
class SlowReader {
 public:
  SlowReader() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    const int buffer = 4096;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer) != 0 ||
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }

  ~SlowReader() {
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
  }

  std::string Url(const std::string& target) const { return "http://127.0.0.1:" + std::to_string(port_) + target; }
  size_t BytesRead() const { return read_.load(); }

 private:
  void Serve() {
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    timeval wait = {0, 20000};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char piece[256];
    for (int round = 0; round < 3000 && !stopping_.load(); ++round) {
      const ssize_t n = recv(connection, piece, sizeof piece, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) break;
      if (n > 0) read_ += static_cast<size_t>(n);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(connection);
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<size_t> read_{0};
  std::thread thread_;
};

// A complete answer with a Content-Length body.
inline std::string Answer(int status, const std::string& reason, const std::string& body,
                          const std::string& extraHeaders = "") {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n" + extraHeaders + "\r\n" + body;
}

}  // namespace httptest
