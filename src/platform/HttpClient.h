#pragma once
#include <cstddef>
#include <string>

namespace tarvex {

// A host with an optional port, as "example.org" or "127.0.0.1:8765".
struct HttpRequest {
  std::string host;
  std::string path;          // starts with "/", query already encoded
  std::string extraHeader;   // one added header line without line end, or empty
  std::size_t maxBytes = 0;  // the answer is cut to this size
};

// The HTTP client of the quote loaders. Every call ends: connection and whole-request time-outs
// turn a dead or slow host into an empty answer.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // GET the path from the host; the body (at most maxBytes) or empty on any failure.
  virtual std::string Get(const HttpRequest& request) = 0;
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
