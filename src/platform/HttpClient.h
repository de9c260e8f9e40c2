#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tarvex {

// A host with an optional port, as "example.org" or "127.0.0.1:8765".
struct HttpRequest {
  HttpRequest() = default;
  HttpRequest(std::string host, std::string path, std::string extraHeader, std::size_t maxBytes)
      : host(std::move(host)),
        path(std::move(path)),
        extraHeader(std::move(extraHeader)),
        maxBytes(maxBytes) {}

  std::string host;
  std::string path;          // starts with "/", query already encoded
  std::string extraHeader;   // one added header line without line end, or empty
  std::size_t maxBytes = 0;  // the answer is cut to this size
  // Further header lines ("Authorization: Token ...", "Referer: ..."), each without line end.
  std::vector<std::string> headers;
  // Keeps the body of an answer with a status other than 2xx (a service's own error text)
  // instead of emptying it; `failure` still says that the request failed.
  bool keepErrorBody = false;
  // HTTPS with the server's certificate verified (against `trustedCa` when it names a CA file
  // or a folder of CA files, else against the system's CAs) instead of plain HTTP.
  bool secure = false;
  std::string trustedCa;
};

// The answer to a request: the body, or why there is none.
struct HttpAnswer {
  std::string body;
  std::string failure;     // empty when the request succeeded
  long status = 0;         // the HTTP status, 0 when no answer arrived
  std::string retryAfter;  // the answer's Retry-After header as sent, or empty
  bool capped = false;     // the body was cut at the request's maxBytes
};

// The HTTP client of the quote loaders. Every call ends: connection and whole-request time-outs
// turn a dead or slow host into an empty answer.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // GET the path from the host; the body (at most maxBytes) or empty on any failure.
  virtual std::string Get(const HttpRequest& request) = 0;
  // The same GET, saying why it failed. Clients that cannot tell only say that it did.
  virtual HttpAnswer Fetch(const HttpRequest& request) {
    HttpAnswer answer;
    answer.body = Get(request);
    if (answer.body.empty()) answer.failure = "no answer";
    return answer;
  }
  // Downloads a URL into a file; false on any failure (the file is then not left half-written).
  virtual bool DownloadToFile(const std::string& url, const std::string& path) = 0;
};

// An HTTP client that never reaches anything: every answer is empty. Used where no network
// access is wanted.
class OfflineHttpClient : public HttpClient {
 public:
  std::string Get(const HttpRequest&) override { return {}; }
  bool DownloadToFile(const std::string&, const std::string&) override { return false; }
};

}  // namespace tarvex
