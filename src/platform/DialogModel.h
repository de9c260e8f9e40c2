#pragma once
#include <functional>
#include <string>
#include <vector>

namespace tarvex {

// What a settings dialog holds, independent of any widget: named fields with their current texts,
// labels, groups and ranges. The desktop application renders a model as a real dialog; the
// command-line front end applies values from its command line; tests set fields directly.
enum class FieldKind {
  Text,     // free text
  Integer,  // whole number, optionally within [minimum, maximum]
  Real,     // decimal number, optionally within [minimum, maximum]
  Choice,   // editable combo box: one of `choices` or any typed text
  Check,    // check box: value "1" or "0"
  Radio,    // one of `choices`, value is its code as text (`firstCode` + index)
};

struct DialogField {
  std::string name;   // stable field name used by scripts ("ma-1", "ev", "percent")
  std::string label;  // label shown beside the box
  std::string group;  // group box or row the field sits in (may be empty)
  FieldKind kind = FieldKind::Text;
  std::string value;  // the text in the box
  bool ranged = false;
  double minimum = 0;
  double maximum = 0;
  std::vector<std::string> choices;
  // Radio: the code of the first choice; the others follow in order. A choice that picks a
  // numbered thing ("List 1") has the number it shows as its code; a choice stored as a code in
  // a settings file keeps the file's code, counted from 0.
  int firstCode = 0;
  int maxChars = 0;  // 0 = no limit
  bool enabled = true;
  // Text: a long text of blank-separated entries (the codes of a list), shown in a box of
  // several lines; line ends typed into it read back as blanks.
  bool multiLine = false;
};

// What a field takes, for listings and help: "an integer from 5 to 1000", the codes of a radio
// group with their choices, the texts of a combo box.
std::string AcceptedValues(const DialogField& field);

class DialogModel {
 public:
  DialogModel() = default;
  explicit DialogModel(std::string title) : title_(std::move(title)) {}

  const std::string& Title() const { return title_; }
  std::vector<DialogField>& Fields() { return fields_; }
  const std::vector<DialogField>& Fields() const { return fields_; }
  // Fixed texts of the dialog (example lines, captions), in the order shown.
  std::vector<std::string>& Notes() { return notes_; }
  const std::vector<std::string>& Notes() const { return notes_; }

  DialogField& Add(DialogField field);
  DialogField& AddInteger(std::string name, std::string label, std::string group, long minimum,
                          long maximum);
  DialogField& AddReal(std::string name, std::string label, std::string group, double minimum,
                       double maximum);
  DialogField& AddText(std::string name, std::string label, std::string group = {});

  DialogField* Find(const std::string& name);
  const DialogField* Find(const std::string& name) const;
  // The text of a field; empty when there is no such field.
  std::string Value(const std::string& name) const;
  // Sets a field's text; false when there is no such field. The text is cut to the field's
  // maximum length, as a box with a character limit would.
  bool SetValue(const std::string& name, const std::string& value);

  // Checks every enabled field against its kind and range, and then the fields together (see
  // SetCheck). Returns an empty text when all values are acceptable, otherwise the message to
  // show for the first offending field (the dialog then stays open).
  std::string Validate() const;
  // A check of values that must agree with each other or with what exists (a provider named in
  // a text field): the message for the first value it refuses, empty when they are sound. It
  // runs when every field has passed its own check.
  void SetCheck(std::function<std::string(const DialogModel&)> check) { check_ = std::move(check); }

 private:
  std::string title_;
  std::vector<DialogField> fields_;
  std::vector<std::string> notes_;
  std::function<std::string(const DialogModel&)> check_;
};

}  // namespace tarvex
