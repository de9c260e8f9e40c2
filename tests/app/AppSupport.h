#pragma once
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <filesystem>
#include <string>
#include <vector>

#include "QuoteService.h"
#include "SampleData.h"
#include "app/CChildFrame.h"
#include "app/CHtmView.h"
#include "support/TestSupport.h"

namespace tarvex::test {

// Commands run on the document's worker: runs the event loop until the document's command has
// ended, as a user waits for it; false when it has not ended within the time-out.
inline bool WaitUntilIdle(const CChildFrame& frame, int timeoutMs = 60000) {
  return QTest::qWaitFor([&frame] { return !frame.Busy(); }, timeoutMs);
}

// The real history of 000001.SS as the quote service serves it to documents whose clock stands
// on 3 March 2006: up to that day. Loaded through a scratch folder inside `folder`.
inline bool Served000001AsOf20060303(const TempDataFolder& folder, quoted::QuoteData& data) {
  namespace fs = std::filesystem;
  const fs::path quotes = fs::path(folder.path()) / "served-quotes";
  fs::create_directories(quotes);
  fs::copy_file(fs::path(QuotesDir()) / "000001.SS.csv", quotes / "000001.SS.csv");
  const bool loaded = quoted::LoadDataFolder(quotes.string(), data);
  fs::remove_all(quotes);
  quoted::KeepUntil(data, quoted::Date{2006, 3, 3});
  return loaded;
}

// The image names a page in the browser view refers to, in page order.
inline std::vector<QString> ImageNames(QTextDocument& document) {
  std::vector<QString> names;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        names.push_back(it.fragment().charFormat().toImageFormat().name());
  return names;
}

// The view asks for a web image when the page needs it (to paint it) and shows it when it has
// come: asks for every image of the page and waits (bounded) until none is still to come.
inline bool ImagesCame(CHtmView& browser) {
  QTextDocument& page = *browser.document();
  for (const QString& name : ImageNames(page)) page.resource(QTextDocument::ImageResource, name);
  return QTest::qWaitFor([&browser] { return browser.PendingImages() == 0; }, 20000);
}

}  // namespace tarvex::test
