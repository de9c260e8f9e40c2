// tarvex: the desktop application.
//
//   tarvex [--data-dir DIR] [--today YYYY-MM-DD] [--quote-host HOST:PORT]
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/CMainFrame.h"
#include "platform/Files.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tarvex");
  tarvex::AppOptions options;
  const QStringList args = QApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString arg = args[i];
    if ((arg == "--data-dir" || arg == "--quote-host" || arg == "--today") && i + 1 < args.size()) {
      const std::string value = args[++i].toStdString();
      tarvex::LocalDateTime today;
      if (arg == "--quote-host") {
        options.quoteHostOverride = value;
      } else if (arg == "--today") {
        if (!tarvex::ParseIsoDate(value, today)) {
          std::fprintf(stderr, "tarvex: --today needs a date YYYY-MM-DD\n");
          return 2;
        }
        options.today = today;
      } else {
        std::error_code error;
        std::filesystem::create_directories(value, error);
        tarvex::DataFolder::Set(std::filesystem::absolute(value).string());
      }
    } else {
      std::fprintf(
          stderr, "usage: tarvex [--data-dir DIR] [--today YYYY-MM-DD] [--quote-host HOST:PORT]\n");
      return 2;
    }
  }
  tarvex::ChooseApplicationFont();
  tarvex::CMainFrame frame(options);
  frame.NewDocument();
  frame.showMaximized();
  return app.exec();
}
