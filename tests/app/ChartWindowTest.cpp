// The chart page in its window: the crosshair following the mouse, zoom, moving around the
// page, the last good page kept, and the list's next and previous symbol from the keyboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "ServedWindow.h"
#include "app/CZVViewWidget.h"
#include "document/CZorvanDoc.h"
#include "quotes/ProviderLoaders.h"
#include "settings/SettingsFile.h"

namespace tarvex {
namespace {

class AppChartWindow : public test::ServedWindow {
 protected:
  // Analyses 000001.SS in a window of the given size and answers its chart view.
  CZVViewWidget& AnalyseIn(QSize window) {
    frame_->resize(window);
    TypeSymbolAndEnter("000001.SS");
    CZVViewWidget* chart = child_->chartView();
    EXPECT_NE(chart, nullptr);
    QApplication::processEvents();
    return *chart;
  }

  static double PixelsPerUnit(const CZVViewWidget& chart) {
    return chart.Zoom() * chart.logicalDpiX() / 100.0;
  }

  // The point of the page widget at page units (x, y).
  static QPoint PagePoint(const CZVViewWidget& chart, int x, int y) {
    const double ppu = PixelsPerUnit(chart);
    return QPoint(static_cast<int>(std::lround(x * ppu)), static_cast<int>(std::lround(y * ppu)));
  }

  static int PanelNamed(const CZVViewWidget& chart, const QString& name) {
    return static_cast<int>(chart.PanelNames().indexOf(name));
  }

  int BarX(int bar) const { return MakeChartGeometry(child_->chartView()->Shown()).X(bar); }

  // Brings a panel to the top of the view and answers a page point inside it, at bar `bar`.
  QPoint InPanel(CZVViewWidget& chart, const QString& name, int bar) const {
    chart.ShowPanel(PanelNamed(chart, name));
    QApplication::processEvents();
    return PagePoint(chart, BarX(bar), chart.TopOfView() + 120);
  }
};

TEST_F(AppChartWindow, TheCrosshairFollowsTheMouseOverThePictureOfThePage) {
  CZVViewWidget& chart = AnalyseIn({1600, 1000});
  const CZorvanDoc& doc = child_->doc();
  const QPoint overMa = InPanel(chart, "MA", 5);
  chart.grab();
  const int renders = chart.PageRenders();

  QTest::mouseMove(chart.widget(), overMa);
  CZVViewWidget::Crosshair c = chart.CrosshairState();
  ASSERT_TRUE(c.shown);
  EXPECT_FALSE(c.pinned);
  EXPECT_EQ(c.bar, 5);
  EXPECT_EQ(chart.PanelNames().value(c.panel), "MA");
  ASSERT_GE(c.box.size(), 4);
  EXPECT_EQ(c.box[0].toStdString(), doc.quotes.dates[5]);
  EXPECT_EQ(c.box[1].toStdString(), "O " + Format("%.6g", doc.quotes.open[5]) + "  H " +
                                        Format("%.6g", doc.quotes.high[5]) + "  L " +
                                        Format("%.6g", doc.quotes.low[5]) + "  C " +
                                        Format("%.6g", doc.quotes.adjClose[5]));
  const QString ma = "MA(" + QString::fromStdString(ParamText(doc.quotes, Param::Ma1)) + ")  " +
                     QString::fromStdString(Format("%.6g", doc.indicators.averages.ma[0][5]));
  EXPECT_TRUE(c.box.contains(ma)) << c.box.join(" | ").toStdString();

  // Along the bars: every move names its bar, and none paints the page again.
  for (int bar = 6; bar < 30; ++bar) {
    QTest::mouseMove(chart.widget(), QPoint(PagePoint(chart, BarX(bar), 0).x(), overMa.y()));
    EXPECT_EQ(chart.CrosshairState().bar, bar);
    chart.grab();
  }
  EXPECT_EQ(chart.PageRenders(), renders);

  // Over the WMS panel the box names the WMS line; right of the plot there is no bar.
  QTest::mouseMove(chart.widget(), InPanel(chart, "WMS", 2));
  c = chart.CrosshairState();
  EXPECT_EQ(chart.PanelNames().value(c.panel), "WMS");
  EXPECT_TRUE(c.box.last().startsWith("WMS(")) << c.box.last().toStdString();
  EXPECT_TRUE(c.box.last().endsWith(
      QString::fromStdString("  " + Format("%.6g", doc.indicators.oscillators.wms[2]))));
  QTest::mouseMove(chart.widget(), PagePoint(chart, 800, chart.TopOfView() + 120));
  EXPECT_FALSE(chart.CrosshairState().shown);
}

TEST_F(AppChartWindow, AClickPinsTheCrosshairAndArrowKeysMoveItBarByBar) {
  CZVViewWidget& chart = AnalyseIn({1600, 1000});
  const QPoint overRsi = InPanel(chart, "RSI", 3);
  QTest::mouseClick(chart.widget(), Qt::LeftButton, {}, overRsi);
  EXPECT_TRUE(chart.hasFocus());
  EXPECT_TRUE(chart.CrosshairState().pinned);
  EXPECT_EQ(chart.CrosshairState().bar, 3);
  QTest::keyClick(&chart, Qt::Key_Left);
  EXPECT_EQ(chart.CrosshairState().bar, 4);
  QTest::keyClick(&chart, Qt::Key_Right);
  QTest::keyClick(&chart, Qt::Key_Right);
  EXPECT_EQ(chart.CrosshairState().bar, 2);
  // The pinned crosshair stays where the mouse goes, and across every panel: its line shows in
  // the panels below the pointer too.
  QTest::mouseMove(chart.widget(), overRsi + QPoint(0, 200));
  EXPECT_EQ(chart.CrosshairState().bar, 2);
  const QImage shot = chart.viewport()->grab().toImage();
  const int x = PagePoint(chart, BarX(2), 0).x() - chart.horizontalScrollBar()->value();
  int crosshairPixels = 0;
  for (int y = 0; y < shot.height(); ++y)
    crosshairPixels += shot.pixelColor(x, y) == QColor(96, 96, 96);
  EXPECT_GT(crosshairPixels, shot.height() / 2);
  QTest::keyClick(&chart, Qt::Key_Escape);
  EXPECT_FALSE(chart.CrosshairState().pinned);
}

TEST_F(AppChartWindow, ZoomFollowsCtrlWheelAndKeysAndIsKeptPerWindow) {
  CZVViewWidget& chart = AnalyseIn({1600, 1000});
  // The page starts fitted to the window's width: no half-empty window, no sideways scrolling.
  EXPECT_TRUE(chart.FitsWidth());
  EXPECT_NEAR(chart.widget()->width(), chart.viewport()->width(), 2);
  EXPECT_EQ(chart.horizontalScrollBar()->maximum(), 0);
  frame_->resize(800, 600);
  QApplication::processEvents();
  EXPECT_NEAR(chart.widget()->width(), chart.viewport()->width(), 2);
  EXPECT_EQ(chart.horizontalScrollBar()->maximum(), 0);

  const double fitted = chart.Zoom();
  QWheelEvent wheel(QPointF(100, 100), chart.viewport()->mapToGlobal(QPointF(100, 100)), {},
                    QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(chart.viewport(), &wheel);
  EXPECT_NEAR(chart.Zoom(), fitted * 1.25, 1e-9);
  EXPECT_FALSE(chart.FitsWidth());
  QTest::keyClick(&chart, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_NEAR(chart.Zoom(), fitted, 1e-9);
  QTest::keyClick(&chart, Qt::Key_Plus);
  QTest::keyClick(&chart, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_NEAR(chart.Zoom(), fitted * 1.25 * 1.25, 1e-9);
  const int rendersBefore = chart.PageRenders();
  chart.grab();
  EXPECT_GT(chart.PageRenders(), rendersBefore);  // a new zoom paints the page once more

  // Another window keeps its own zoom.
  CChildFrame* second = frame_->NewDocument();
  frame_->RunCommand(32783);  // shows its chart view
  ASSERT_TRUE(test::WaitUntilIdle(*second));
  ASSERT_NE(second->chartView(), nullptr);
  EXPECT_TRUE(second->chartView()->FitsWidth());
  EXPECT_NEAR(chart.Zoom(), fitted * 1.25 * 1.25, 1e-9);

  frame_->DocumentArea()->setActiveSubWindow(frame_->DocumentArea()->subWindowList().first());
  QTest::keyClick(&chart, Qt::Key_0, Qt::ControlModifier);
  EXPECT_TRUE(chart.FitsWidth());
  EXPECT_NEAR(chart.Zoom(), fitted, 0.02);
}

TEST_F(AppChartWindow, HomeEndPageKeysAndThePanelListMoveAroundThePage) {
  CZVViewWidget& chart = AnalyseIn({1600, 1000});
  const QStringList panels = chart.PanelNames();
  ASSERT_GE(panels.size(), 20);
  EXPECT_EQ(panels.first(), "Quote header");
  EXPECT_EQ(panels.last(), "Heiken-Ashi");
  chart.setFocus();
  QTest::keyClick(&chart, Qt::Key_PageDown);
  EXPECT_EQ(chart.PanelInView(), 1);
  QTest::keyClick(&chart, Qt::Key_PageDown);
  EXPECT_EQ(chart.PanelNames().value(chart.PanelInView()), "MA");
  QTest::keyClick(&chart, Qt::Key_PageUp);
  EXPECT_EQ(chart.PanelNames().value(chart.PanelInView()), "BBI");
  QTest::keyClick(&chart, Qt::Key_End);
  EXPECT_EQ(chart.verticalScrollBar()->value(), chart.verticalScrollBar()->maximum());
  QTest::keyClick(&chart, Qt::Key_Home);
  EXPECT_EQ(chart.verticalScrollBar()->value(), 0);

  // The panel list of the chart menu jumps to a panel, which stays in view when the next
  // symbol is analysed.
  QMenu* list = frame_->findChild<QMenu*>("panelList");
  ASSERT_NE(list, nullptr);
  Q_EMIT list->aboutToShow();
  QAction* rsi = nullptr;
  for (QAction* entry : list->actions())
    if (entry->text() == "RSI") rsi = entry;
  ASSERT_NE(rsi, nullptr);
  rsi->trigger();
  EXPECT_EQ(chart.PanelNames().value(chart.PanelInView()), "RSI");
  TypeSymbolAndEnter("000001.SS");
  QApplication::processEvents();
  EXPECT_EQ(chart.PanelNames().value(chart.PanelInView()), "RSI");
}

TEST_F(AppChartWindow, AMistypedSymbolKeepsTheLastGoodPageAndSaysSo) {
  CZVViewWidget& chart = AnalyseIn({1280, 900});
  const QImage good = chart.viewport()->grab().toImage();
  TypeSymbolAndEnter("NOSUCH.SS");
  QApplication::processEvents();
  // The document holds what the run found (nothing); the window still shows the page before.
  EXPECT_EQ(child_->doc().quotes.barCount, 0);
  EXPECT_EQ(chart.ShownSymbol(), "000001.SS");
  EXPECT_EQ(chart.KeptDespite(), "NOSUCH.SS");
  EXPECT_EQ(chart.viewport()->grab().toImage(), good);
  EXPECT_FALSE(chart.PanelNames().isEmpty());
  EXPECT_EQ(frame_->StatusText().toStdString(),
            "Stock1: No quotes came back for NOSUCH.SS (web download from " + server_.host() +
                "). " + kChooseProvidersHint + " The chart still shows 000001.SS.");
  // The next good symbol replaces the page.
  TypeSymbolAndEnter("000001.SS");
  EXPECT_TRUE(chart.KeptDespite().empty());
  EXPECT_EQ(frame_->StatusText(), "Ready");
}

TEST_F(AppChartWindow, CtrlDownAndCtrlUpAnalyseTheListsNextAndPreviousSymbol) {
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  CZorvanDoc& doc = child_->doc();
  QTest::keyClick(frame_.get(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_TRUE(frame_->StatusText().startsWith("No list is loaded"))
      << frame_->StatusText().toStdString();
  const char* codes[] = {"000001.SS", "", "NOSUCH.SS", "000001.SS"};
  for (int slot = 0; slot < 4; ++slot) {
    doc.lists.m_slotLabels[slot] = doc.lists.m_slotRows[slot][0] = codes[slot];
  }
  doc.lists.m_slotLabels[3] = "Third";
  const auto step = [&](Qt::Key key) {
    QTest::keyClick(frame_->SymbolEdit(), key, Qt::ControlModifier);
    EXPECT_TRUE(test::WaitUntilIdle(*child_));
    return doc.m_entryLabel;
  };
  EXPECT_EQ(step(Qt::Key_Down), "000001.SS");
  EXPECT_EQ(step(Qt::Key_Down), "NOSUCH.SS");  // the empty slot is skipped
  EXPECT_EQ(step(Qt::Key_Down), "Third");
  EXPECT_EQ(step(Qt::Key_Up), "NOSUCH.SS");
  EXPECT_EQ(step(Qt::Key_Up), "000001.SS");
  EXPECT_EQ(step(Qt::Key_Up), "Third");  // round from the first slot to the last filled one
}

TEST_F(AppChartWindow, ScreenshotOfTheCrosshairOnTheChartPage) {
  CZVViewWidget& chart = AnalyseIn({1280, 860});
  const QPoint overMa = InPanel(chart, "MA", 12);
  chart.ShowPanel(PanelNamed(chart, "BBI"));
  QApplication::processEvents();
  // Handed to the page directly, so that the shot can be taken on a real X server (Xvfb) too.
  QMouseEvent move(QEvent::MouseMove, overMa, chart.widget()->mapToGlobal(QPointF(overMa)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(chart.widget(), &move);
  ASSERT_TRUE(chart.CrosshairState().shown);
  QApplication::processEvents();
  const QString folder = TARVEX_SCREENSHOT_DIR;
  ASSERT_TRUE(QDir().mkpath(folder));
  const QPixmap shot = frame_->grab();
  ASSERT_TRUE(shot.save(folder + "/chart-crosshair.png", "PNG"));
}

}  // namespace
}  // namespace tarvex
