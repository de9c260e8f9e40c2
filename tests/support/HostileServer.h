#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tarvex::test {

// A quote host on an ephemeral loopback port that answers every request the same hostile way.
// It runs on its own threads for the lifetime of the object; stopping it ends every connection.
class HostileServer {
 public:
  enum class Behaviour {
    kResetMidAnswer,  // promises a long body, sends part of it, then resets the connection
    kEndlessBody,     // sends lines of `line` without end
    kOversizedBody,   // a complete answer of several megabytes of `line`
    kGarbage,         // bytes that are no HTTP answer at all
    kNeverAnswers,    // reads the request and keeps the connection open, silent
    kDripFeed,        // a header, then one byte of the body now and then, without end
  };

  HostileServer(Behaviour behaviour, std::string line)
      : behaviour_(behaviour), line_(std::move(line)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listen_ < 0 ||
        ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_, 16) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot listen on a loopback port");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  ~HostileServer() {
    stopping_ = true;
    acceptor_.join();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (int fd : clients_) ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : connections_) t.join();
    for (int fd : clients_) ::close(fd);
    ::close(listen_);
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  int connections() const { return accepted_.load(); }

 private:
  // Waits until `fd` is readable or the server stops; false when it stops.
  bool WaitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (!stopping_) {
      if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }

  void AcceptLoop() {
    while (WaitReadable(listen_)) {
      const int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      ++accepted_;
      std::lock_guard<std::mutex> lock(mutex_);
      clients_.push_back(fd);
      connections_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  // Sends all of `bytes`; false once the peer is gone.
  bool Send(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0 || stopping_) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  void ReadRequest(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(fd)) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
  }

  std::string Lines(std::size_t bytes) const {
    std::string text;
    while (text.size() < bytes) text += line_;
    return text;
  }

  void Serve(int fd) {
    ReadRequest(fd);
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
    switch (behaviour_) {
      case Behaviour::kResetMidAnswer: {
        Send(fd, ok + "Content-Length: 1000000\r\n\r\n" + Lines(20000));
        linger reset{1, 0};  // closing now sends a reset instead of the end of the answer
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::shutdown(fd, SHUT_RDWR);
        break;
      }
      case Behaviour::kEndlessBody: {
        const std::string chunk = Lines(16384);
        if (Send(fd, ok + "Connection: close\r\n\r\n"))
          while (Send(fd, chunk)) {
          }
        break;
      }
      case Behaviour::kOversizedBody: {
        const std::string body = Lines(3 * 1024 * 1024);
        Send(fd, ok + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        break;
      }
      case Behaviour::kGarbage: {
        std::string noise(65536, '\0');
        unsigned state = 12345;
        for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
        Send(fd, noise);
        break;
      }
      case Behaviour::kNeverAnswers: {
        char buffer[256];
        while (WaitReadable(fd) && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
        break;
      }
      case Behaviour::kDripFeed: {
        if (!Send(fd, ok + "Content-Length: 1000000\r\n\r\n")) break;
        while (!stopping_ && Send(fd, line_.substr(0, 1)))
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        break;
      }
    }
    ::shutdown(fd, SHUT_WR);
  }

  const Behaviour behaviour_;
  const std::string line_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<int> clients_;
  std::vector<std::thread> connections_;
};

}  // namespace tarvex::test
