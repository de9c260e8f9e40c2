// tarvex: the desktop application.
//
//   tarvex [--data-dir DIR] [--today YYYY-MM-DD] [--quote-host HOST:PORT]
//          [--provider-url NAME=URL]...
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CZorvanApp.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Tarvex");
  std::vector<std::string> args;
  const QStringList arguments = QApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) args.push_back(arguments[i].toStdString());

  tarvex::CZorvanApp app;
  std::string error;
  if (!app.ParseCommandLine(args, error)) {
    std::fprintf(stderr,
                 "tarvex: %s\nusage: tarvex [--data-dir DIR] [--today YYYY-MM-DD] "
                 "[--quote-host HOST:PORT]\n             [--provider-url NAME=URL]...\n",
                 error.c_str());
    return 2;
  }
  app.Start();
  return qt.exec();
}
