#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <set>

#include "app/CHtmView.h"
#include "app/CListQuote.h"
#include "app/ModelDialog.h"
#include "app/QtCanvas.h"
#include "document/CZorvanDoc.h"
#include "platform/TextEncoding.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

QColor PixelAt(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

TEST(AppQtCanvas, OneUnitIsAHundredthOfAnInchOfTheDevice) {
  QImage image(300, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QtCanvas canvas(painter, 200.0);  // 2 device pixels per unit
    canvas.FillRect(10, 20, 30, 40, Rgb{0, 0, 255});
    canvas.Line(0, 100, 140, 100, Rgb{255, 0, 0});
  }
  EXPECT_EQ(PixelAt(image, 40, 60), QColor(0, 0, 255));  // inside 20..60 x 40..80
  EXPECT_EQ(PixelAt(image, 19, 60), QColor(Qt::white));
  EXPECT_EQ(PixelAt(image, 61, 60), QColor(Qt::white));
  EXPECT_EQ(PixelAt(image, 40, 81), QColor(Qt::white));
  // The line runs at y = 200 device pixels, to x = 280.
  EXPECT_EQ(PixelAt(image, 150, 200).red(), 255);
  EXPECT_LT(PixelAt(image, 150, 200).green(), 128);
  EXPECT_EQ(PixelAt(image, 290, 200), QColor(Qt::white));
  EXPECT_EQ(QtCanvas::ToDevice(400, 96.0), 384);
}

TEST(AppQtCanvas, TextIsPlacedByItsTopLeftCorner) {
  QImage image(400, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QtCanvas canvas(painter, 100.0);
    canvas.Text(50, 60, "股票 Tarvex", Rgb{0, 0, 255});
  }
  int left = 400, top = 200;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x)
      if (PixelAt(image, x, y) != QColor(Qt::white)) {
        left = std::min(left, x);
        top = std::min(top, y);
      }
  EXPECT_GE(left, 50);
  EXPECT_LT(left, 56);
  EXPECT_GE(top, 60);
  EXPECT_LT(top, 68);
}

TEST(AppBrowser, PagesAreDecodedByTheirDeclaredCharacterSet) {
  const std::string body = "<p>涨跌额(幅)</p>";
  const std::string gbk = Utf8ToGbk(
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
      "</head><body>" +
      body + "</body></html>");
  ASSERT_EQ(gbk.find(body), std::string::npos);  // really converted
  EXPECT_TRUE(DecodePage(gbk).contains(QString::fromUtf8("涨跌额(幅)")));
  EXPECT_TRUE(DecodePage("<html><body>" + body + "</body></html>")
                  .contains(QString::fromUtf8("涨跌额(幅)")));
  EXPECT_TRUE(DecodePage("<meta charset='windows-1252'><p>Gr\xfc\xdf"
                         "e</p>")
                  .contains(QString::fromUtf8("Grüße")));
}

// The TA summary and Multi-AIO pages are written in GBK and declare no character set.
TEST(AppBrowser, APageWithoutDeclarationThatIsNoUtf8IsReadAsGbk) {
  test::TempDataFolder folder;
  const std::string cell = "<td>1.涨.</td><td>.<font color=\"#ff0000\">跌</font>.1</td>";
  folder.Write("TAsummary.html",
               Utf8ToGbk("<html> <head> <title>TA Summary</title></head><body><table><tr>" + cell +
                         "</tr></table></body></html>"));
  CHtmView view;
  view.Navigate(QString::fromStdString(folder.File("TAsummary.html")));
  const QString shown = view.toPlainText();
  EXPECT_TRUE(shown.contains(QString::fromUtf8("1.涨."))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QString::fromUtf8("跌"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QChar(0xFFFD))) << shown.toStdString();
  // A declared character set still decides, even when the bytes would read as GBK.
  EXPECT_TRUE(DecodePage("<meta charset=\"utf-8\">" + Utf8ToGbk("涨")).contains(QChar(0xFFFD)));
}

TEST(AppBrowser, ShowsAGbkReportFileAndWalksItsHistory) {
  test::TempDataFolder folder;
  folder.Write("CandleList.html",
               Utf8ToGbk("<html><head><meta charset=\"gb2312\"><title>蜡烛图</title></head>"
                         "<body>看涨吞没</body></html>"));
  CHtmView view;
  QString title;
  view.onTitleChanged = [&](const QString& t) { title = t; };
  view.Navigate(CHtmView::StartPage().toString());
  view.Navigate(QString::fromStdString(folder.File("CandleList.html")));
  EXPECT_TRUE(view.toPlainText().contains(QString::fromUtf8("看涨吞没")));
  EXPECT_EQ(title, QString::fromUtf8("蜡烛图"));
  view.GoBack();
  EXPECT_TRUE(view.toPlainText().contains("Tarvex"));
  view.GoForward();
  view.Refresh();
  EXPECT_TRUE(view.toPlainText().contains(QString::fromUtf8("看涨吞没")));
}

TEST(AppQuoteList, ColumnsWidthsAlignmentsShadingAndColours) {
  test::TestDocument t;
  CListQuote list(CListQuote::InputOf(*t.doc));
  ASSERT_EQ(list.columnCount(), 21);
  ASSERT_EQ(list.rowCount(), 40);
  EXPECT_EQ(list.horizontalHeaderItem(0)->text(), QString::fromUtf8("股票代码"));
  EXPECT_EQ(list.horizontalHeaderItem(16)->text(), QString::fromUtf8("一年预期股价  "));
  EXPECT_EQ(list.horizontalHeader()->sectionSize(12), 150);
  EXPECT_EQ(list.horizontalHeader()->sectionSize(9), 0);  // hidden news column
  EXPECT_EQ(list.horizontalHeader()->sectionSize(20), 0);
  list.LoadRows([](int row, int column) -> std::string {
    if (row == 1) return {};  // an empty slot
    if (column == 0) return "000001.SS";
    if (column == 4) return row == 0 ? "+12.5 (+0.4%)" : "-3.1 (-0.1%)";
    if (column == 18) return "15.2";
    return "x";
  });
  EXPECT_EQ(list.item(0, 0)->textAlignment(), Qt::AlignHCenter | Qt::AlignVCenter);
  EXPECT_EQ(list.item(0, 1)->textAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_EQ(list.item(0, 3)->textAlignment(), Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_EQ(list.item(0, 4)->foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(list.item(2, 4)->foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(list.item(0, 3)->foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(list.item(0, 2)->background().color(), QColor(218, 218, 218));
  EXPECT_EQ(list.item(1, 2)->background().color(), list.palette().color(QPalette::Base));
  // Hidden columns keep their data.
  EXPECT_EQ(list.item(0, 18)->text(), "15.2");
  // An empty slot keeps its shading.
  EXPECT_EQ(list.item(2, 0)->background().color(), QColor(218, 218, 218));
}

TEST(AppQuoteList, NewsCellOpensTheSymbolsNewsPageExceptOnEmptyRows) {
  test::TestDocument t;
  t.doc->m_quoteHostOverride = "127.0.0.1:8765";
  CListQuote list(CListQuote::InputOf(*t.doc));
  list.LoadRows([](int row, int column) -> std::string {
    if (row == 1 && column == 0) return "600011.SS";
    if (row == 2 && column == 0) return "a/b?c";
    return {};
  });
  std::vector<QUrl> opened;
  list.openUrl = [&](const QUrl& url) { opened.push_back(url); };
  list.cellClicked(0, CListQuote::kNewsColumn);  // empty row
  list.cellClicked(1, 3);                        // not the news column
  EXPECT_TRUE(opened.empty());
  list.cellClicked(1, CListQuote::kNewsColumn);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), "http://127.0.0.1:8765/n/6/600011.SS.html");
  // A code is one path segment: its slash and question mark stay inside it.
  EXPECT_EQ(list.NewsPage(2).path(QUrl::FullyEncoded), "/n/a/a%2Fb%3Fc.html");
  EXPECT_TRUE(list.NewsPage(2).query().isEmpty());
}

DialogModel SampleModel() {
  DialogModel model("测试");
  model.AddInteger("ma-1", "MA 1", "Moving averages", 1, 399).value = "12";
  model.AddReal("percent", "Percent", "", -70, 70).value = "2";
  DialogField choice;
  choice.name = "period";
  choice.label = "Period";
  choice.kind = FieldKind::Choice;
  choice.choices = {"Daily", "Weekly"};
  choice.value = "Daily";
  choice.maxChars = 8;
  model.Add(choice);
  DialogField check;
  check.name = "flag";
  check.label = "Use it";
  check.kind = FieldKind::Check;
  check.value = "0";
  model.Add(check);
  DialogField radio;
  radio.name = "side";
  radio.label = "Side";
  radio.group = "Trades";
  radio.kind = FieldKind::Radio;
  radio.choices = {"Both", "Long", "Short"};
  radio.value = "0";
  model.Add(radio);
  DialogField fixed;
  fixed.name = "fixed";
  fixed.label = "Fixed";
  fixed.group = "Moving averages";
  fixed.value = "1";
  fixed.enabled = false;
  model.Add(fixed);
  model.Notes().push_back("Example: 1,2,3");
  return model;
}

TEST(AppModelDialog, BuildsTheWidgetsTheModelNames) {
  DialogModel model = SampleModel();
  ModelDialog dialog(model);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("测试"));
  ASSERT_NE(dynamic_cast<QLineEdit*>(dialog.FieldWidget("ma-1")), nullptr);
  auto* combo = dynamic_cast<QComboBox*>(dialog.FieldWidget("period"));
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->isEditable());
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->lineEdit()->maxLength(), 8);
  ASSERT_NE(dynamic_cast<QCheckBox*>(dialog.FieldWidget("flag")), nullptr);
  EXPECT_EQ(dialog.findChildren<QRadioButton*>().size(), 3);
  EXPECT_FALSE(dialog.FieldWidget("fixed")->isEnabled());
  QStringList groups;
  for (auto* g : dialog.findChildren<QGroupBox*>()) groups << g->title();
  EXPECT_TRUE(groups.contains("Moving averages"));
  EXPECT_TRUE(groups.contains("Trades"));
  bool noteShown = false;
  for (auto* l : dialog.findChildren<QLabel*>()) noteShown |= l->text() == "Example: 1,2,3";
  EXPECT_TRUE(noteShown);
}

TEST(AppModelDialog, OkWritesBackOnlyAcceptableValues) {
  DialogModel model = SampleModel();
  ModelDialog dialog(model);
  std::vector<std::string> shown;
  dialog.showMessage = [&](const std::string& m) { shown.push_back(m); };
  dynamic_cast<QLineEdit*>(dialog.FieldWidget("ma-1"))->setText("400");
  dynamic_cast<QCheckBox*>(dialog.FieldWidget("flag"))->setChecked(true);
  dialog.accept();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("399"), std::string::npos) << shown[0];
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(model.Value("ma-1"), "12");  // a refused dialog leaves the model alone
  EXPECT_EQ(model.Value("flag"), "0");

  dynamic_cast<QLineEdit*>(dialog.FieldWidget("ma-1"))->setText("30");
  dialog.findChild<QRadioButton*>("side#2")->setChecked(true);
  dynamic_cast<QComboBox*>(dialog.FieldWidget("period"))->setEditText("Weekly");
  dialog.accept();
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(model.Value("ma-1"), "30");
  EXPECT_EQ(model.Value("flag"), "1");
  EXPECT_EQ(model.Value("side"), "2");
  EXPECT_EQ(model.Value("period"), "Weekly");
  EXPECT_EQ(model.Value("fixed"), "1");
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

// The list picker's twenty choices stand in a grid of four rows of five, and the list editor's
// codes go into a box of several lines whose line ends read back as blanks.
TEST(AppModelDialog, ManyChoicesFormAGridAndLongTextsABoxOfLines) {
  // The list editor's two dialogs, as it asks for them.
  test::TestDocument t;
  std::vector<DialogModel> asked;
  t.ui.onDialog = [&](DialogModel& model) { asked.push_back(model); };
  t.doc->lists.m_listNumber = 7;
  t.doc->lists.EditLists(t.doc->ui(), t.doc->dataFolder());
  ASSERT_EQ(asked.size(), 2u);

  DialogModel& picker = asked[0];
  ModelDialog choose(picker);
  choose.show();
  std::set<int> rows, columns;
  for (QRadioButton* radio : choose.findChildren<QRadioButton*>()) {
    rows.insert(radio->y());
    columns.insert(radio->x());
  }
  EXPECT_EQ(rows.size(), 4u);
  EXPECT_EQ(columns.size(), 5u);
  EXPECT_LT(choose.width(), 640);
  EXPECT_TRUE(choose.findChild<QRadioButton*>("list#6")->isChecked());
  choose.findChild<QRadioButton*>("list#19")->setChecked(true);
  choose.accept();
  EXPECT_EQ(picker.Value("list"), "20");

  DialogModel& editor = asked[1];
  editor.SetValue("codes", "600000.SS 600004.SS");
  ModelDialog edit(editor);
  auto* box = dynamic_cast<QPlainTextEdit*>(edit.FieldWidget("codes"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->toPlainText(), "600000.SS 600004.SS");
  box->setPlainText("600000.SS\n600004.SS 000001.SZ");
  edit.accept();
  EXPECT_EQ(editor.Value("codes"), "600000.SS 600004.SS 000001.SZ");
}

}  // namespace
}  // namespace tarvex
