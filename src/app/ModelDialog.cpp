#include "app/ModelDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <map>

namespace tarvex {

namespace {

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Group boxes are laid out in rows of this many.
constexpr int kGroupsPerRow = 3;
// Dialogs with more fields than this scroll.
constexpr int kFieldsBeforeScrolling = 24;
// Radio buttons stand in rows of this many.
constexpr int kRadiosPerRow = 5;
// A box of several lines (the forty codes of a list) starts this large.
constexpr int kMultiLineWidth = 460;
constexpr int kMultiLineHeight = 120;

}  // namespace

ModelDialog::ModelDialog(DialogModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setWindowTitle(Q(model.Title()));
  showMessage = [this](const std::string& text) {
    QMessageBox::warning(this, windowTitle(), Q(text));
  };

  auto* body = new QWidget;
  auto* bodyLayout = new QVBoxLayout(body);
  auto* ungrouped = new QFormLayout;
  bodyLayout->addLayout(ungrouped);
  auto* groupGrid = new QGridLayout;
  bodyLayout->addLayout(groupGrid);

  // Groups appear in the order of their first field.
  std::map<std::string, QFormLayout*> groups;
  const auto& fields = model.Fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const DialogField& f = fields[i];
    QFormLayout* form = ungrouped;
    if (!f.group.empty()) {
      auto found = groups.find(f.group);
      if (found == groups.end()) {
        auto* box = new QGroupBox(Q(f.group));
        const int n = static_cast<int>(groups.size());
        groupGrid->addWidget(box, n / kGroupsPerRow, n % kGroupsPerRow);
        found = groups.emplace(f.group, new QFormLayout(box)).first;
      }
      form = found->second;
    }
    QWidget* widget = BuildField(f, i, body);
    if (f.kind == FieldKind::Check)
      form->addRow(widget);
    else
      form->addRow(Q(f.label), widget);
  }
  for (const auto& note : model.Notes()) {
    auto* label = new QLabel(Q(note));
    label->setWordWrap(true);
    bodyLayout->addWidget(label);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });

  auto* outer = new QVBoxLayout(this);
  if (fields.size() > static_cast<std::size_t>(kFieldsBeforeScrolling)) {
    auto* scroll = new QScrollArea;
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    resize(900, 650);
  } else {
    outer->addWidget(body);
  }
  outer->addWidget(buttons);
}

QWidget* ModelDialog::BuildField(const DialogField& f, std::size_t index, QWidget* parent) {
  Binding b{index, nullptr, {}};
  QWidget* shown = nullptr;
  switch (f.kind) {
    case FieldKind::Check: {
      auto* box = new QCheckBox(Q(f.label), parent);
      box->setChecked(f.value == "1");
      b.widget = shown = box;
      break;
    }
    case FieldKind::Choice: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      for (const auto& c : f.choices) combo->addItem(Q(c));
      combo->setEditText(Q(f.value));
      if (f.maxChars > 0) combo->lineEdit()->setMaxLength(f.maxChars);
      b.widget = shown = combo;
      break;
    }
    case FieldKind::Radio: {
      // A row of choices, wrapped into a grid when there are many (the twenty lists).
      auto* box = new QWidget(parent);
      auto* grid = new QGridLayout(box);
      grid->setContentsMargins(0, 0, 0, 0);
      auto* group = new QButtonGroup(box);
      const int selected = QString::fromStdString(f.value).toInt() - f.firstCode;
      for (std::size_t c = 0; c < f.choices.size(); ++c) {
        auto* radio = new QRadioButton(Q(f.choices[c]), box);
        radio->setObjectName(Q(f.name + "#" + std::to_string(c)));
        radio->setChecked(static_cast<int>(c) == selected);
        group->addButton(radio, static_cast<int>(c));
        const int k = static_cast<int>(c);
        grid->addWidget(radio, k / kRadiosPerRow, k % kRadiosPerRow);
        b.radioButtons.push_back(radio);
      }
      shown = box;
      break;
    }
    case FieldKind::Text:
      if (f.multiLine) {
        auto* edit = new QPlainTextEdit(Q(f.value), parent);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setMinimumSize(kMultiLineWidth, kMultiLineHeight);
        b.widget = shown = edit;
        break;
      }
      [[fallthrough]];
    default: {
      auto* edit = new QLineEdit(Q(f.value), parent);
      if (f.maxChars > 0) edit->setMaxLength(f.maxChars);
      b.widget = shown = edit;
      break;
    }
  }
  shown->setObjectName(Q(f.name));
  shown->setEnabled(f.enabled);
  bindings_.push_back(std::move(b));
  return shown;
}

QWidget* ModelDialog::FieldWidget(const std::string& name) const {
  return findChild<QWidget*>(Q(name));
}

std::string ModelDialog::ReadBack(const Binding& b) const {
  if (!b.radioButtons.empty()) {
    for (std::size_t c = 0; c < b.radioButtons.size(); ++c)
      if (static_cast<QRadioButton*>(b.radioButtons[c])->isChecked())
        return std::to_string(model_.Fields()[b.field].firstCode + static_cast<int>(c));
    return model_.Fields()[b.field].value;
  }
  if (auto* box = dynamic_cast<QCheckBox*>(b.widget)) return box->isChecked() ? "1" : "0";
  if (auto* combo = dynamic_cast<QComboBox*>(b.widget)) return combo->currentText().toStdString();
  if (auto* edit = dynamic_cast<QLineEdit*>(b.widget)) return edit->text().toStdString();
  if (auto* box = dynamic_cast<QPlainTextEdit*>(b.widget))
    return box->toPlainText().replace('\n', ' ').toStdString();
  return model_.Fields()[b.field].value;
}

// The boxes go into a copy first: a refused dialog stays open and leaves the model as it was,
// so Cancel after a refusal changes nothing.
void ModelDialog::accept() {
  DialogModel candidate = model_;
  for (const auto& b : bindings_) {
    const DialogField& f = model_.Fields()[b.field];
    if (!f.enabled) continue;
    candidate.SetValue(f.name, ReadBack(b));
  }
  const std::string message = candidate.Validate();
  if (!message.empty()) {
    if (showMessage) showMessage(message);
    return;
  }
  model_ = std::move(candidate);
  QDialog::accept();
}

}  // namespace tarvex
