#pragma once
#include <QTextBrowser>
#include <functional>
#include <string>

namespace tarvex {

class HttpClient;

// Decodes the bytes of a page by the character set it declares: gb2312, gbk and gb18030 pages
// are converted from GBK, windows-1252 and iso-8859-1 pages from Latin-1, anything else is read
// as UTF-8. A page that declares nothing and is no valid UTF-8 is read as GBK.
QString DecodePage(const std::string& bytes);

// The browser view of a document: shows the local report pages the program writes, with back,
// forward, refresh and stop. Addresses on the web go to the system's browser.
class CHtmView : public QTextBrowser {
 public:
  explicit CHtmView(QWidget* parent = nullptr);

  // The program's start page, opened on the first initial update.
  static QUrl StartPage();
  // Shows a local file or address; web addresses open in the system's browser.
  void Navigate(const QString& address);
  void GoBack() { backward(); }
  void GoForward() { forward(); }
  void Refresh() { reload(); }
  // Pages are read from local files in one synchronous step, so there is never a load to stop.
  void Stop() {}

  // Called with the page's title (its address when it has none) whenever the page changes.
  std::function<void(const QString&)> onTitleChanged;
  // Fetches the web images of local pages (the intraday chart pages); none without it.
  HttpClient* http = nullptr;

 protected:
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  void FollowLink(const QUrl& url);
  QVariant LoadWebImage(const QUrl& url);
};

}  // namespace tarvex
