#pragma once
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace tarvex::test {

// Answers modal windows while a test waits inside a blocking call: polls the active modal
// widget and hands it to `handle`. Message boxes nobody handles are recorded and closed, so a
// stray message can never hang a test.
class ModalDriver {
 public:
  ModalDriver() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

  // Called with the active modal widget; returns true when it dealt with it.
  std::function<bool(QWidget*)> handle;
  std::vector<std::string> messages;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (handle && handle(modal)) return;
    if (auto* box = dynamic_cast<QMessageBox*>(modal)) {
      messages.push_back(box->text().toStdString());
      box->accept();
    }
  }

  QTimer timer_;
};

}  // namespace tarvex::test
