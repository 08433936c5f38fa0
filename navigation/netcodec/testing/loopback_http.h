// For the service tests: a one-request HTTP server on 127.0.0.1 that records
// the request it receives and answers with a fixture, and the plain client
// that fetches a request path or posts a body to it, as the host application
// does. The body of the answer goes back to the codec (or the whole raw
// answer, for the codecs that take one).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace loopback {

struct Exchange {
  std::string request;  // everything the server received
  std::string body;     // the body of its answer, as the client read it
  std::string raw;      // the whole answer, head included
};

namespace detail {

inline void SetTimeout(int fd) {
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

inline void SendAll(int fd, const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// Reads until the peer closes, or (server side) the end of the request head.
inline std::string ReadAll(int fd, bool untilHeadEnd) {
  std::string data;
  char buffer[4096];
  for (;;) {
    if (untilHeadEnd && data.find("\r\n\r\n") != std::string::npos) break;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  return data;
}

inline size_t ContentLength(const std::string& head) {
  const size_t at = head.find("Content-Length: ");
  return at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
}

// Sends `request` to a server that answers with `body` (with a Date header in
// GMT, Content-Length when asked and Connection: close) after reading the
// request's head and its Content-Length bytes of body.
inline Exchange Transfer(const std::string& request, const std::string& body, bool withContentLength) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener >= 0) close(listener);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  Exchange exchange;
  std::thread server([&] {
    const int connection = accept(listener, nullptr, nullptr);
    if (connection < 0) return;
    SetTimeout(connection);
    exchange.request = ReadAll(connection, true);
    const size_t headEnd = exchange.request.find("\r\n\r\n") + 4;
    const size_t wanted = headEnd + ContentLength(exchange.request.substr(0, headEnd));
    char buffer[4096];
    while (exchange.request.size() < wanted) {
      const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      exchange.request.append(buffer, static_cast<size_t>(n));
    }
    SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n" +
                            (withContentLength ? "Content-Length: " + std::to_string(body.size()) + "\r\n"
                                               : std::string()) +
                            "Connection: close\r\nDate: Mon, 14 Dec 2026 07:30:00 GMT\r\n\r\n" + body);
    close(connection);
  });
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  SetTimeout(client);
  if (client >= 0 && connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    SendAll(client, request);
    exchange.raw = ReadAll(client, false);
  }
  if (client >= 0) close(client);
  shutdown(listener, SHUT_RDWR);
  server.join();
  close(listener);
  const size_t head = exchange.raw.find("\r\n\r\n");
  exchange.body = head == std::string::npos ? "" : exchange.raw.substr(head + 4);
  return exchange;
}

}  // namespace detail

// Sends "GET path" to a server that answers with `body`, and returns what the
// server received and the answer's body.
inline Exchange Fetch(const std::string& path, const std::string& body) {
  return detail::Transfer("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", body, true);
}

// Sends "POST path" with a body of that content type; as Fetch. The answer
// carries a Content-Length only when asked.
inline Exchange Post(const std::string& path, const std::string& contentType, const std::string& requestBody,
                     const std::string& body, bool withContentLength = true) {
  return detail::Transfer("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType +
                              "\r\nContent-Length: " + std::to_string(requestBody.size()) +
                              "\r\nConnection: close\r\n\r\n" + requestBody,
                          body, withContentLength);
}

}  // namespace loopback
