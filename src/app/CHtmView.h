#pragma once
#include <QTextBrowser>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace tarvex {

// Decodes the bytes of a page by the character set it declares: gb2312, gbk and gb18030 pages
// are converted from GBK, windows-1252 and iso-8859-1 pages from Latin-1, anything else is read
// as UTF-8. A page that declares nothing and is no valid UTF-8 is read as GBK.
QString DecodePage(const std::string& bytes);

// The browser view of a document: shows the local report pages the program writes, with back,
// forward, refresh and stop. Addresses on the web go to the system's browser.
class CHtmView : public QTextBrowser {
 public:
  explicit CHtmView(QWidget* parent = nullptr);
  ~CHtmView() override;

  // The program's start page, opened on the first initial update.
  static QUrl StartPage();
  // Shows a local file or address; web addresses open in the system's browser.
  void Navigate(const QString& address);
  void GoBack() { backward(); }
  void GoForward() { forward(); }
  // Reloads the page; images that could not be fetched are asked for again.
  void Refresh();
  // Pages are read from local files in one step; what can be stopped is the fetching of their
  // web images: those still to come are not fetched.
  void Stop();

  // The web images of local pages (the intraday chart pages) are fetched beside the window, one
  // after another, so that a slow host never holds the window; each shows when it has come, and
  // one that cannot be fetched stays a missing image. The number asked for and not come yet:
  int PendingImages() const { return static_cast<int>(pending_.size()); }

  // Called with the page's title (its address when it has none) whenever the page changes.
  std::function<void(const QString&)> onTitleChanged;

 protected:
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  class ImageFetcher;
  void FollowLink(const QUrl& url);
  QVariant LoadWebImage(const QUrl& url);
  void ImageArrived(const std::string& url, const std::string& bytes);

  std::set<std::string> pending_;
  std::set<std::string> failed_;
  std::unique_ptr<ImageFetcher> fetcher_;
};

}  // namespace tarvex
