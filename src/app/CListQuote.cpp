#include "app/CListQuote.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QUrl>

#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "settings/QuoteHosts.h"

namespace tarvex {

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

const CListQuote::Column kColumnTable[CListQuote::kColumns] = {
    {"股票代码", kCentre, 80},      {"股票名称", kLeft, 80},
    {"成交时间", kRight, 90},       {"最新股价", kRight, 80},
    {"涨跌额(幅)", kRight, 120},    {"买入价", kRight, 110},
    {"卖出价", kRight, 110},        {"成交量", kRight, 90},
    {"平均成交量", kRight, 90},     {"新闻", kRight, 0},
    {"开盘价", kRight, 80},         {"上次收盘价", kRight, 80},
    {"最低~最高价", kRight, 150},   {"一年股价幅度", kRight, 150},
    {"持股获利", kRight, 120},      {"达到设定股价", kCentre, 120},
    {"一年预期股价  ", kRight, 90}, {"市值", kRight, 0},
    {"市盈率", kRight, 0},          {"每股收益", kRight, 0},
    {"股利和股息", kRight, 0},
};

const QColor kFigureBlue(0, 0, 255);
const QColor kRisingRed(255, 0, 0);
const QColor kEvenRowGrey(218, 218, 218);
const QColor kSelectedRow(189, 189, 8);

}  // namespace

const CListQuote::Column& CListQuote::ColumnAt(int k) {
  return kColumnTable[k];
}

namespace {

// The name column shows the name the quotes or the tracking file give, otherwise the label the
// list gives its code ("name(code)").
std::string ListCell(const CListHolder& lists, int row, int column) {
  const std::string& cell = lists.m_displayRows[row][column];
  if (column != CListQuote::kNameColumn || !cell.empty()) return cell;
  const std::string& code = lists.m_displayRows[row][0];
  const std::string& label = lists.m_slotLabels[row];
  return code.empty() || label == code ? std::string() : label;
}

}  // namespace

CListQuote::Input CListQuote::InputOf(const CZorvanDoc& doc) {
  Input input;
  const CListHolder& lists = doc.lists;
  const int list = lists.m_listNumber;
  input.title = "List " + std::to_string(list);
  if (list >= 1 && list <= kListCount && !lists.m_listNames[list - 1].empty())
    input.title += " " + lists.m_listNames[list - 1];
  input.newsHost = QuoteHostFor(doc, QuoteHostRole::kNews);
  for (int row = 0; row < kRows; ++row)
    for (int k = 0; k < kColumns; ++k) input.cells[row][k] = ListCell(lists, row, k);
  return input;
}

CListQuote::CListQuote(const Input& input, QWidget* parent)
    : QTableWidget(kRows, kColumns, parent), newsHost_(QString::fromStdString(input.newsHost)) {
  openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  QPalette p = palette();
  p.setColor(QPalette::Highlight, kSelectedRow);
  p.setColor(QPalette::HighlightedText, kFigureBlue);
  setPalette(p);
  SetupColumns();
  // The printed title names the list the rows come from.
  printer_.title = QString::fromStdString(input.title);
  LoadRows([&input](int row, int column) { return input.cells[row][column]; });
  connect(this, &QTableWidget::cellClicked, this,
          [this](int row, int column) { OnCellClicked(row, column); });
}

void CListQuote::SetupColumns() {
  horizontalHeader()->setMinimumSectionSize(0);
  for (int k = 0; k < kColumns; ++k) {
    auto* header = new QTableWidgetItem(QString::fromUtf8(kColumnTable[k].heading));
    header->setTextAlignment(kColumnTable[k].align);
    setHorizontalHeaderItem(k, header);
    // A zero width hides the column but keeps it, so the user can still drag it open.
    horizontalHeader()->resizeSection(k, kColumnTable[k].width);
  }
}

void CListQuote::LoadRows(const CellSource& cell) {
  for (int row = 0; row < kRows; ++row) {
    for (int k = 0; k < kColumns; ++k) {
      const std::string text = cell ? cell(row, k) : std::string();
      auto* item = new QTableWidgetItem(QString::fromUtf8(text.data(), text.size()));
      item->setTextAlignment(kColumnTable[k].align);
      item->setForeground(text.find('+') != std::string::npos ? kRisingRed : kFigureBlue);
      setItem(row, k, item);
    }
    ShadeRow(row);
  }
}

// Even rows are grey, odd rows keep the window colour.
void CListQuote::ShadeRow(int row) {
  const QBrush brush = row % 2 == 0 ? QBrush(kEvenRowGrey) : palette().brush(QPalette::Base);
  for (int k = 0; k < kColumns; ++k)
    if (QTableWidgetItem* it = item(row, k)) it->setBackground(brush);
}

QUrl CListQuote::NewsPage(int row) const {
  const QTableWidgetItem* codeItem = item(row, 0);
  const QString code = codeItem ? codeItem->text() : QString();
  if (code.isEmpty()) return QUrl();
  QUrl url;
  url.setScheme("http");
  const QString& host = newsHost_;
  const int colon = host.lastIndexOf(':');
  url.setHost(colon > 0 ? host.left(colon) : host);
  if (colon > 0) url.setPort(host.mid(colon + 1).toInt());
  // The code is one path segment: a slash or "?" in it is encoded and cannot change the path.
  auto segment = [](const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
  url.setPath("/n/" + segment(code.left(1)) + "/" + segment(code) + ".html", QUrl::StrictMode);
  return url;
}

void CListQuote::OnCellClicked(int row, int column) {
  if (column != kNewsColumn) return;
  const QUrl url = NewsPage(row);
  if (!url.isEmpty() && openUrl) openUrl(url);
}

}  // namespace tarvex
