// For the service tests: a one-request HTTP server on 127.0.0.1 that records
// the request it receives and answers with a fixture, and the plain client
// that fetches a request path from it, as the host application does. The
// body of the answer goes back to the codec; the head is the host's.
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

}  // namespace detail

// Sends "GET path" to a server that answers with `body` (Content-Length and
// Connection: close), and returns what the server received and the answer's body.
inline Exchange Fetch(const std::string& path, const std::string& body) {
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
    detail::SetTimeout(connection);
    exchange.request = detail::ReadAll(connection, true);
    detail::SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    close(connection);
  });
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  detail::SetTimeout(client);
  std::string answer;
  if (client >= 0 && connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    detail::SendAll(client, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    answer = detail::ReadAll(client, false);
  }
  if (client >= 0) close(client);
  shutdown(listener, SHUT_RDWR);
  server.join();
  close(listener);
  const size_t head = answer.find("\r\n\r\n");
  exchange.body = head == std::string::npos ? "" : answer.substr(head + 4);
  return exchange;
}

}  // namespace loopback
