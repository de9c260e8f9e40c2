#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/HttpClient.h"

namespace tarvex {

// True when a text is a plain host with an optional port ("127.0.0.1", "quotes.example:8765"):
// letters, digits, dots and dashes, or a bracketed IPv6 literal, then ":" and 1 to 5 digits of a
// port from 1 to 65535. No path, user info, query, blank or control character can pass, so a
// host taken from a settings file or the command line can never steer a request into a path.
bool IsPlainHostPort(const std::string& text);

// The HTTP client of the program, on libcurl. Plain HTTP, or HTTPS with the server's certificate
// verified where a request asks for it; no redirects, no proxies; every call is bounded by a
// connect time-out and a whole-request time-out, so a dead or slow host ends with an empty
// answer instead of a hanging window.
class CurlHttpClient : public HttpClient {
 public:
  struct Limits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 30000;
    // A file download larger than this fails (nothing is left behind).
    std::size_t maxDownloadBytes = 16 * 1024 * 1024;
    // Requests of this client, from any thread, reuse the connections (and name look-ups and
    // TLS sessions) earlier requests left open, instead of connecting anew each time.
    bool shareConnections = false;
  };

  CurlHttpClient();
  explicit CurlHttpClient(Limits limits);

  // While `cancelled` answers true, every transfer in progress is aborted within about
  // kCancelPollMs and every new one fails at once, so a user who stops a run never waits for a
  // slow or silent host. Set it before the client is shared with another thread.
  void SetCancelCheck(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }
  static constexpr long kCancelPollMs = 50;

  // GET http://host/path (https:// for a secure request) with the added headers. Answers the
  // body of a 2xx answer cut to maxBytes; a failed connection, a refused certificate, a
  // time-out, a broken transfer, another status or an invalid host, path or header all give an
  // empty answer, and Fetch says which it was (with the status, the Retry-After header and,
  // when the request keeps it, the body of an error answer).
  std::string Get(const HttpRequest& request) override;
  HttpAnswer Fetch(const HttpRequest& request) override;
  // Downloads an http:// URL into a temporary file beside `path` and renames it over `path`
  // when the whole answer arrived with a 2xx status; otherwise removes it and answers false.
  bool DownloadToFile(const std::string& url, const std::string& path) override;

 private:
  class ConnectionShare;

  Limits limits_;
  std::function<bool()> cancelled_;
  std::shared_ptr<ConnectionShare> share_;  // set when limits_.shareConnections
};

}  // namespace tarvex
