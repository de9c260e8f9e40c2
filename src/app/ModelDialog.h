#pragma once
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "platform/DialogModel.h"

class QWidget;

namespace tarvex {

// A settings dialog built from a widget-free dialog model: labels, group boxes, line edits,
// editable combo boxes, check boxes and radio buttons. OK copies the boxes into the model only
// when every value is acceptable; otherwise the range message is shown and the dialog stays open.
class ModelDialog : public QDialog {
 public:
  ModelDialog(DialogModel& model, QWidget* parent = nullptr);

  // The widget of a field (its object name is the field name); nullptr if there is none.
  QWidget* FieldWidget(const std::string& name) const;

  // How a refused value is reported; a message box unless replaced.
  std::function<void(const std::string&)> showMessage;

  void accept() override;

 private:
  struct Binding {
    std::size_t field;
    QWidget* widget;                     // line edit, combo box or check box
    std::vector<QWidget*> radioButtons;  // radio fields only
  };
  QWidget* BuildField(const DialogField& field, std::size_t index, QWidget* parent);
  std::string ReadBack(const Binding& b) const;

  DialogModel& model_;
  std::vector<Binding> bindings_;
};

}  // namespace tarvex
