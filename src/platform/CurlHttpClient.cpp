#include "platform/CurlHttpClient.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tarvex {

namespace {

bool IsHostNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

bool IsValidPort(const std::string& text) {
  if (text.empty() || text.size() > 5) return false;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

bool IsValidHostName(const std::string& name) {
  if (name.empty() || name.size() > 253) return false;
  if (name.front() == '[') {
    // An IPv6 literal: hex digits, colons and dots between brackets.
    if (name.size() < 4 || name.back() != ']') return false;
    for (std::size_t i = 1; i + 1 < name.size(); ++i) {
      const char c = name[i];
      const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex && c != ':' && c != '.') return false;
    }
    return true;
  }
  if (name.front() == '-' || name.front() == '.') return false;
  for (char c : name)
    if (!IsHostNameChar(c)) return false;
  return true;
}

// A request path as it goes on the wire: starts with "/", printable ASCII without blanks.
bool IsPlainRequestPath(const std::string& path) {
  if (path.empty() || path.front() != '/') return false;
  for (char c : path)
    if (c <= ' ' || c >= 127) return false;
  return true;
}

// A header line as it may go on the wire: not empty, no line end or other control character.
bool IsPlainHeaderLine(const std::string& line) {
  if (line.empty()) return false;
  for (unsigned char c : line)
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  return true;
}

void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The body of one transfer, cut at `cap` bytes. `overflowFails` says whether reaching the cap
// breaks the transfer as a failure (downloads) or ends it as a complete, capped answer (GET).
struct BodySink {
  std::string* text = nullptr;
  std::FILE* file = nullptr;
  std::size_t cap = 0;
  std::size_t received = 0;
  bool capReached = false;
};

// What an answer's header lines say that a caller acts on. Header lines of an earlier answer of
// the same transfer (a "100 Continue") are forgotten when the next status line arrives.
struct HeaderSink {
  std::string retryAfter;
};

bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
  for (std::size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size()) return false;
    char a = text[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<HeaderSink*>(user);
  const std::size_t bytes = size * count;
  std::string line(data, bytes);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    sink->retryAfter.clear();
  } else if (StartsWithIgnoringCase(line, "retry-after:")) {
    std::size_t start = 12;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    sink->retryAfter = line.substr(start, 64);
  }
  return bytes;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const std::size_t bytes = size * count;
  const std::size_t room = sink->cap > sink->received ? sink->cap - sink->received : 0;
  const std::size_t taken = bytes < room ? bytes : room;
  if (taken > 0) {
    if (sink->text) sink->text->append(data, taken);
    if (sink->file && std::fwrite(data, 1, taken, sink->file) != taken) return 0;
    sink->received += taken;
  }
  if (taken < bytes) {
    // Returning a short count makes libcurl stop reading: nothing beyond the cap is fetched.
    sink->capReached = true;
    return taken;
  }
  return bytes;
}

class CurlHandle {
 public:
  CurlHandle() : handle_(curl_easy_init()) {}
  ~CurlHandle() {
    if (handle_) curl_easy_cleanup(handle_);
    if (headers_) curl_slist_free_all(headers_);
  }
  CurlHandle(const CurlHandle&) = delete;
  CurlHandle& operator=(const CurlHandle&) = delete;

  CURL* get() const { return handle_; }
  void AddHeader(const std::string& line) { headers_ = curl_slist_append(headers_, line.c_str()); }
  curl_slist* headers() const { return headers_; }

 private:
  CURL* handle_;
  curl_slist* headers_ = nullptr;
};

// The options every transfer shares: plain HTTP only, no redirect is followed, no proxy from
// the environment, no signals, and both time-outs.
void SetCommonOptions(CURL* curl, const CurlHttpClient::Limits& limits, BodySink& sink) {
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
}

int AbortWhenCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancelled = static_cast<const std::function<bool()>*>(user);
  return *cancelled && (*cancelled)() ? 1 : 0;
}

// Runs one transfer. libcurl calls the progress callback on every turn of this loop, and a turn
// waits at most kCancelPollMs for the socket (an easy transfer waits up to a second between two
// calls while a host sends nothing), so a cancelled transfer ends within that time, whether it
// is still connecting or waiting for an answer.
CURLcode Perform(CURL* curl, const std::function<bool()>& cancelled) {
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &AbortWhenCancelled);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cancelled);
  CURLM* multi = curl_multi_init();
  if (!multi) return CURLE_OUT_OF_MEMORY;
  CURLcode result = CURLE_FAILED_INIT;
  if (curl_multi_add_handle(multi, curl) == CURLM_OK) {
    int running = 1;
    CURLMcode code = CURLM_OK;
    while (running > 0 && code == CURLM_OK) {
      code = curl_multi_perform(multi, &running);
      if (running > 0 && code == CURLM_OK)
        code = curl_multi_poll(multi, nullptr, 0, CurlHttpClient::kCancelPollMs, nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
      if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
        result = message->data.result;
    curl_multi_remove_handle(multi, curl);
  }
  curl_multi_cleanup(multi);
  return result;
}

// Certificate verification on, against the system's CAs or the named CA file or folder; HTTPS
// only, redirects included.
void SetVerifiedTls(CURL* curl, const std::string& trustedCa) {
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (trustedCa.empty()) return;
  struct stat st {};
  const bool folder = ::stat(trustedCa.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  curl_easy_setopt(curl, folder ? CURLOPT_CAPATH : CURLOPT_CAINFO, trustedCa.c_str());
}

// Why a transfer failed, in words a user can act on, with libcurl's own detail.
std::string FailureText(CURLcode result, const char* detail) {
  const std::string why = detail[0] ? detail : curl_easy_strerror(result);
  switch (result) {
    case CURLE_PEER_FAILED_VERIFICATION:
      return "the server's certificate was refused (" + why + ")";
    case CURLE_SSL_CACERT_BADFILE:
      return "the trusted CA file or folder could not be used (" + why + ")";
    case CURLE_SSL_CONNECT_ERROR:
      return "no secure connection could be made (" + why + ")";
    case CURLE_OPERATION_TIMEDOUT:
      return "the server did not answer in time (" + why + ")";
    case CURLE_ABORTED_BY_CALLBACK:
      return "the request was cancelled";
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
      return "the server could not be reached (" + why + ")";
    default:
      return why;
  }
}

bool Is2xx(CURL* curl) {
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status >= 200 && status < 300;
}

// Splits "http://host[:port]/path?query" and checks both parts; false for anything else.
bool IsPlainHttpUrl(const std::string& url) {
  static constexpr const char* kScheme = "http://";
  if (url.compare(0, 7, kScheme) != 0) return false;
  const std::size_t end = url.find_first_of("/?#", 7);
  const std::string host = url.substr(7, end == std::string::npos ? std::string::npos : end - 7);
  if (!IsPlainHostPort(host)) return false;
  if (end == std::string::npos) return true;
  const std::string rest = url.substr(end);
  return IsPlainRequestPath(rest.front() == '/' ? rest : "/" + rest);
}

}  // namespace

bool IsPlainHostPort(const std::string& text) {
  if (text.empty()) return false;
  std::string name = text;
  const std::size_t closing = text.rfind(']');
  const std::size_t colon = text.rfind(':');
  if (colon != std::string::npos && (closing == std::string::npos || colon > closing)) {
    if (!IsValidPort(text.substr(colon + 1))) return false;
    name = text.substr(0, colon);
  }
  return IsValidHostName(name);
}

// The connection cache (with name look-ups and TLS sessions) that every transfer of a client
// shares; libcurl asks for a lock around each kind of shared data, as transfers run on several
// threads at once.
class CurlHttpClient::ConnectionShare {
 public:
  ConnectionShare() : share_(curl_share_init()) {
    if (!share_) return;
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &Unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  ~ConnectionShare() {
    if (share_) curl_share_cleanup(share_);
  }
  ConnectionShare(const ConnectionShare&) = delete;
  ConnectionShare& operator=(const ConnectionShare&) = delete;

  CURLSH* get() const { return share_; }

 private:
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<ConnectionShare*>(user)->MutexFor(data).lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<ConnectionShare*>(user)->MutexFor(data).unlock();
  }
  std::mutex& MutexFor(curl_lock_data data) {
    const auto index = static_cast<std::size_t>(data);
    return mutexes_[index < kLocks ? index : 0];
  }

  static constexpr std::size_t kLocks = CURL_LOCK_DATA_LAST;
  CURLSH* share_;
  std::mutex mutexes_[kLocks];
};

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Limits{}) {}

CurlHttpClient::CurlHttpClient(Limits limits) : limits_(limits) {
  InitialiseCurlOnce();
  if (limits_.shareConnections) share_ = std::make_shared<ConnectionShare>();
}

std::string CurlHttpClient::Get(const HttpRequest& request) {
  return Fetch(request).body;
}

HttpAnswer CurlHttpClient::Fetch(const HttpRequest& request) {
  HttpAnswer answer;
  if (!IsPlainHostPort(request.host) || !IsPlainRequestPath(request.path)) {
    answer.failure = "the address is not a plain host and path";
    return answer;
  }
  std::string header = request.extraHeader;
  while (!header.empty() && (header.back() == '\n' || header.back() == '\r')) header.pop_back();
  if (header.find_first_of("\r\n") != std::string::npos) {
    answer.failure = "the request header holds a line end";
    return answer;
  }
  for (const std::string& line : request.headers)
    if (!IsPlainHeaderLine(line)) {
      answer.failure = "a request header is empty or holds a line end";
      return answer;
    }

  CurlHandle curl;
  if (!curl.get()) {
    answer.failure = "no transfer could be started";
    return answer;
  }
  BodySink sink{&answer.body, nullptr, request.maxBytes, 0, false};
  SetCommonOptions(curl.get(), limits_, sink);
  HeaderSink headers;
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &ReadHeader);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &headers);
  if (share_ && share_->get()) curl_easy_setopt(curl.get(), CURLOPT_SHARE, share_->get());
  char detail[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, detail);
  if (request.secure) SetVerifiedTls(curl.get(), request.trustedCa);
  const std::string url = (request.secure ? "https://" : "http://") + request.host + request.path;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  if (!header.empty()) curl.AddHeader(header);
  for (const std::string& line : request.headers) curl.AddHeader(line);
  if (curl.headers()) curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, curl.headers());
  const CURLcode result = Perform(curl.get(), cancelled_);
  // Reaching the cap ends the read early on purpose; the answer so far is the answer.
  const bool complete = result == CURLE_OK || (result == CURLE_WRITE_ERROR && sink.capReached);
  answer.capped = sink.capReached;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &answer.status);
  answer.retryAfter = headers.retryAfter;
  bool keepBody = true;
  if (!complete) {
    answer.failure = FailureText(result, detail);
    keepBody = false;
  } else if (!Is2xx(curl.get())) {
    answer.failure = "the server answered with status " + std::to_string(answer.status);
    keepBody = request.keepErrorBody;
  }
  if (!keepBody) answer.body.clear();
  return answer;
}

bool CurlHttpClient::DownloadToFile(const std::string& url, const std::string& path) {
  if (!IsPlainHttpUrl(url) || path.empty()) return false;
  std::string temporary = path + ".partXXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return false;
  fchmod(descriptor, 0644);  // an ordinary data file once it is renamed into place
  std::FILE* file = fdopen(descriptor, "wb");
  if (!file) {
    close(descriptor);
    std::remove(temporary.c_str());
    return false;
  }

  bool ok = false;
  {
    CurlHandle curl;
    if (curl.get()) {
      BodySink sink{nullptr, file, limits_.maxDownloadBytes, 0, false};
      SetCommonOptions(curl.get(), limits_, sink);
      curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
      const CURLcode result = Perform(curl.get(), cancelled_);
      // A download that would exceed the limit is refused as a whole, not kept cut.
      ok = result == CURLE_OK && !sink.capReached && Is2xx(curl.get());
    }
  }
  if (std::fclose(file) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace tarvex
