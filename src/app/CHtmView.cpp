#include "app/CHtmView.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "app/UiCallQueue.h"
#include "platform/CurlHttpClient.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"

namespace tarvex {

namespace {

constexpr const char* kStartScheme = "tarvex";
constexpr std::size_t kMaxPageBytes = 32 * 1024 * 1024;
// A chart image is a few kilobytes; anything past this is cut off and fails to decode.
constexpr std::size_t kMaxImageBytes = 4 * 1024 * 1024;

const char* kStartPage =
    "<html><head><title>Tarvex</title></head><body>"
    "<h2>Tarvex</h2>"
    "<p>在 \"股票代码\" 框中输入股票代码 (例如 000001.SS) 并按 Enter 键下载并分析行情。</p>"
    "<p>Type a symbol into the symbol box and press Enter to download and analyse its quotes; "
    "the reports the program writes open on this page.</p>"
    "</body></html>";

bool IsWebAddress(const QUrl& url) {
  return url.scheme() == "http" || url.scheme() == "https";
}

// The character set a page declares in its head ("charset=gb2312"), lower case; empty if none.
std::string DeclaredCharset(const std::string& bytes) {
  const QString head = QString::fromLatin1(bytes.data(), std::min<qsizetype>(bytes.size(), 4096));
  static const QRegularExpression re(R"(charset\s*=\s*["']?([A-Za-z0-9_\-]+))",
                                     QRegularExpression::CaseInsensitiveOption);
  const auto match = re.match(head);
  return match.hasMatch() ? match.captured(1).toLower().toStdString() : std::string();
}

QString FromGbk(const std::string& bytes) {
  const std::string utf8 = GbkToUtf8(bytes);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

QString DecodePage(const std::string& bytes) {
  const std::string charset = DeclaredCharset(bytes);
  if (charset == "gb2312" || charset == "gbk" || charset == "gb18030") return FromGbk(bytes);
  if (charset == "windows-1252" || charset == "iso-8859-1" || charset == "latin1")
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // The program's own GBK pages (the TA summary, Multi-AIO) declare no character set: a page
  // without a declaration that is no valid UTF-8 is read as GBK, as a Chinese system reads it.
  if (charset.empty() && utf8.hasError()) return FromGbk(bytes);
  return text;
}

CHtmView::CHtmView(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { FollowLink(url); });
  connect(this, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    if (!onTitleChanged) return;
    const QString title = documentTitle();
    onTitleChanged(title.isEmpty() ? url.toString(QUrl::PreferLocalFile) : title);
  });
}

QUrl CHtmView::StartPage() {
  QUrl url;
  url.setScheme(kStartScheme);
  url.setPath("start");
  return url;
}

void CHtmView::Navigate(const QString& address) {
  QUrl url = QUrl::fromUserInput(address, QString(), QUrl::AssumeLocalFile);
  if (url.scheme() == kStartScheme) url = StartPage();
  if (IsWebAddress(url)) {
    QDesktopServices::openUrl(url);
    return;
  }
  setSource(url, QTextDocument::HtmlResource);
}

void CHtmView::FollowLink(const QUrl& link) {
  const QUrl url = source().resolved(link);
  if (IsWebAddress(url)) {
    QDesktopServices::openUrl(url);
    return;
  }
  setSource(url, QTextDocument::HtmlResource);
}

// Fetches web images one after another on its own thread with its own HTTP client, and hands
// each answer to the view through the user-interface thread's call queue. Stop drops what is
// queued and aborts the fetch in progress.
class CHtmView::ImageFetcher {
 public:
  explicit ImageFetcher(CHtmView& view) : view_(view) {
    http_.SetCancelCheck([this] { return stopping_ || fetching_ != generation_; });
  }
  ~ImageFetcher() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    answers_.Close();
    if (thread_.joinable()) thread_.join();
  }

  void Fetch(const std::string& url, HttpRequest request) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(Item{url, std::move(request), generation_});
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_all();
  }

  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    ++generation_;
  }

 private:
  struct Item {
    std::string url;
    HttpRequest request;
    int generation = 0;
  };

  void Run() {
    for (;;) {
      Item item;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        item = std::move(queue_.front());
        queue_.pop_front();
      }
      fetching_ = item.generation;
      const std::string bytes = http_.Get(item.request);
      answers_.Post([view = &view_, url = item.url, bytes] { view->ImageArrived(url, bytes); });
    }
  }

  CHtmView& view_;
  CurlHttpClient http_;
  UiCallQueue answers_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Item> queue_;             // guarded by mutex_
  std::atomic<bool> stopping_{false};  // written under mutex_
  std::atomic<int> generation_{0};     // written under mutex_
  std::atomic<int> fetching_{0};
};

CHtmView::~CHtmView() = default;

void CHtmView::Refresh() {
  failed_.clear();
  reload();
}

// The images stopped stay missing until the page is refreshed.
void CHtmView::Stop() {
  if (fetcher_) fetcher_->Stop();
  failed_.insert(pending_.begin(), pending_.end());
  pending_.clear();
}

// A web image of a page: asked for once and shown when it comes (an empty variant, drawn as a
// missing image, until then and after a failure).
QVariant CHtmView::LoadWebImage(const QUrl& url) {
  if (url.scheme() != "http" || url.host().isEmpty()) return {};
  const std::string key = url.toString().toStdString();
  if (pending_.count(key) || failed_.count(key)) return {};
  HttpRequest request;
  request.host = url.host().toStdString();
  if (url.port() > 0) request.host += ":" + std::to_string(url.port());
  const QByteArray pathAndQuery =
      url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
  request.path = pathAndQuery.isEmpty() ? std::string("/") : pathAndQuery.toStdString();
  request.maxBytes = kMaxImageBytes;
  if (!fetcher_) fetcher_ = std::make_unique<ImageFetcher>(*this);
  pending_.insert(key);
  fetcher_->Fetch(key, std::move(request));
  return {};
}

void CHtmView::ImageArrived(const std::string& url, const std::string& bytes) {
  pending_.erase(url);
  QImage image;
  if (bytes.empty() || !image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                           static_cast<int>(bytes.size()))) {
    failed_.insert(url);
    return;
  }
  document()->addResource(QTextDocument::ImageResource, QUrl(QString::fromStdString(url)), image);
  // The page is laid out again with the image in place.
  document()->markContentsDirty(0, document()->characterCount());
  viewport()->update();
}

// Pages are read here so that their declared character set decides the decoding; web images
// come through the view's image fetcher, since the text browser fetches only local files; other
// images and style sheets go through the default loader.
QVariant CHtmView::loadResource(int type, const QUrl& name) {
  if (type == QTextDocument::ImageResource && IsWebAddress(name)) return LoadWebImage(name);
  if (type != QTextDocument::HtmlResource) return QTextBrowser::loadResource(type, name);
  if (name.scheme() == kStartScheme) return QString::fromUtf8(kStartPage);
  if (!name.isLocalFile()) return QString();
  std::string bytes;
  if (!ReadFilePrefix(name.toLocalFile().toStdString(), kMaxPageBytes, bytes))
    return QString("<html><body><p>Cannot open %1</p></body></html>")
        .arg(name.toLocalFile().toHtmlEscaped());
  return DecodePage(bytes);
}

}  // namespace tarvex
