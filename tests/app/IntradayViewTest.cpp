#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <memory>
#include <vector>

#include "AppSupport.h"
#include "QuoteService.h"
#include "SampleData.h"
#include "ServedWindow.h"
#include "app/CChildFrame.h"
#include "app/CHtmView.h"
#include "app/CListPrinter.h"
#include "app/CListQuote.h"
#include "app/CMainFrame.h"
#include "commands/CommandContext.h"
#include "commands/IntradayPageCommands.h"
#include "document/CZorvanDoc.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// The main window against the quote service on loopback, serving the sample histories.
class AppIntradayPages : public test::ServedWindow {
 protected:
  bool LoadServedData() override {
    data_ = quoted::GenerateSampleData(quoted::Date{2006, 3, 3});
    return true;
  }

  void RunIntraday(int id) {
    std::vector<Command> table;
    AddIntradayPageCommands(table);
    for (const Command& command : table)
      if (command.id == id) return command.run(child_->context());
    FAIL() << "no command " << id;
  }
};

TEST_F(AppIntradayPages, MicroChartsPageShowsTheServicesChartImages) {
  CZorvanDoc& doc = child_->doc();
  const char* codes[] = {"600000.SS", "000001.SZ", "NOSUCH.SS"};
  for (int i = 0; i < 3; ++i) {
    doc.lists.m_slotLabels[i] = codes[i];
    doc.lists.m_slotRows[i][0] = codes[i];
  }
  child_->context().EnsureChartView();  // the command brings the browser back
  RunIntraday(32824);
  EXPECT_EQ(child_->ShowingView(), 2);
  CHtmView* browser = child_->browserView();
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(test::ImagesCame(*browser));
  // The page shows the title bar (HTML folds the title's double space when it is drawn).
  EXPECT_TRUE(browser->toPlainText().contains("Intraday MicroCharts"));
  QTextDocument& page = *browser->document();
  const std::vector<QString> names = test::ImageNames(page);
  ASSERT_EQ(names.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(names[i].startsWith("http://" + QString::fromStdString(server_.host())));
    const QImage image =
        page.resource(QTextDocument::ImageResource, QUrl(names[i])).value<QImage>();
    EXPECT_EQ(image.size(),
              QSize(quoted::QuoteService::kChartWidth, quoted::QuoteService::kChartHeight))
        << names[i].toStdString();
  }
  // The service does not know the third code: no image, and no failure either.
  EXPECT_TRUE(page.resource(QTextDocument::ImageResource, QUrl(names[2])).value<QImage>().isNull());

  // Painting the view draws the charts: red or green price lines show up on screen.
  const QImage shot = browser->grab().toImage();
  int coloured = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if ((c.red() > 200 && c.green() < 40 && c.blue() < 40) ||
          (c.green() > 120 && c.red() < 40 && c.blue() < 40))
        ++coloured;
    }
  EXPECT_GT(coloured, 100);
}

TEST_F(AppIntradayPages, IndicatorPageLoadsOneImagePerKind) {
  child_->context().symbolBox = "600036.SS";
  RunIntraday(32868);
  ASSERT_TRUE(test::ImagesCame(*child_->browserView()));
  QTextDocument& page = *child_->browserView()->document();
  const std::vector<QString> names = test::ImageNames(page);
  ASSERT_EQ(names.size(), quoted::QuoteService::IndicatorKinds().size());
  for (const QString& name : names)
    EXPECT_FALSE(page.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().isNull())
        << name.toStdString();
}

// The number of pages of a PDF file, from its page objects.
int PdfPages(const QString& file) {
  QFile pdf(file);
  if (!pdf.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = pdf.readAll();
  if (!bytes.startsWith("%PDF")) return -1;
  int pages = 0;
  for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0;
       at = bytes.indexOf("/Type /Page", at + 1))
    if (bytes.mid(at + 11, 1) != "s") ++pages;
  return pages;
}

TEST(AppListPrinter, PageCountIsRowsOverRowsPerPagePlusOne) {
  EXPECT_EQ(CListPrinter::PageCount(40, 50), 1);
  EXPECT_EQ(CListPrinter::PageCount(40, 15), 3);
  EXPECT_EQ(CListPrinter::PageCount(40, 20), 3);  // an exact fit ends on a page without rows
  EXPECT_EQ(CListPrinter::PageCount(0, 20), 1);
  EXPECT_EQ(CListPrinter::PageCount(40, 0), 41);  // never divides by zero
}

// The horizontal bands of a page image that hold ink: one per printed line of text.
int InkBands(const QImage& image) {
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < image.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < image.width() && !ink; ++x) ink = qGray(image.pixel(x, y)) < 128;
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  return bands;
}

TEST(AppListPrinter, EveryRowIsPrintedOnceAcrossThePages) {
  test::TestDocument t;
  CListQuote list(CListQuote::InputOf(*t.doc));
  QFont font = list.font();
  font.setPixelSize(20);
  list.setFont(font);
  list.LoadRows([](int row, int column) {
    return column == 0 ? "C" + std::to_string(row) : std::to_string(row * 100 + column);
  });
  QImage image(700, 900, QImage::Format_RGB32);
  const QRect page(20, 20, 660, 860);
  const int perPage = list.listPrinter().RowsPerPage(page, &image, list);
  ASSERT_GT(perPage, 5);
  ASSERT_LT(perPage, CListQuote::kRows);
  const int pages = CListPrinter::PageCount(CListQuote::kRows, perPage);
  int printed = 0;
  for (int number = 1; number <= pages; ++number) {
    image.fill(Qt::gray);
    QPainter painter(&image);
    const int rows = list.listPrinter().PaintPage(painter, page, number, list);
    painter.end();
    EXPECT_EQ(rows, number < pages ? perPage : CListQuote::kRows - (pages - 1) * perPage);
    // The title, the headings, the rows and the footer each make a band of ink; the page is
    // white, the margin keeps the device's own colour.
    EXPECT_EQ(InkBands(image.copy(page)), rows + 3) << "page " << number;
    EXPECT_EQ(image.pixelColor(page.center().x(), page.bottom() - 2), QColor(Qt::white));
    printed += rows;
  }
  EXPECT_EQ(printed, CListQuote::kRows);
}

TEST(AppListPrinter, QuoteListPrintsEveryRowToPdf) {
  test::TempDataFolder folder;
  test::TestDocument t;
  CListQuote list(CListQuote::InputOf(*t.doc));
  QFont font = list.font();
  font.setPixelSize(24);  // large rows, so that the list needs several pages
  list.setFont(font);
  list.LoadRows([](int row, int column) {
    return column == 0 ? "C" + std::to_string(row) : std::to_string(row * 100 + column);
  });
  EXPECT_EQ(list.listPrinter().title, "List 1");

  const QString file = QString::fromStdString(folder.File("list.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setPageSize(QPageSize(QPageSize::A5));
  const int perPage = list.listPrinter().RowsPerPage(printer, list);
  ASSERT_GT(perPage, 1);
  ASSERT_LT(perPage, CListQuote::kRows);
  const int pages = list.Print(printer);
  EXPECT_EQ(pages, CListQuote::kRows / perPage + 1);
  EXPECT_EQ(PdfPages(file), pages);

  // A small font fits the whole list on one page.
  font.setPixelSize(6);
  list.setFont(font);
  QPrinter single(QPrinter::HighResolution);
  single.setOutputFormat(QPrinter::PdfFormat);
  single.setOutputFileName(QString::fromStdString(folder.File("one.pdf")));
  single.setPageSize(QPageSize(QPageSize::A3));
  ASSERT_GE(list.listPrinter().RowsPerPage(single, list), CListQuote::kRows + 1);
  EXPECT_EQ(list.Print(single), 1);
  EXPECT_EQ(PdfPages(QString::fromStdString(folder.File("one.pdf"))), 1);
}

}  // namespace
}  // namespace tarvex
