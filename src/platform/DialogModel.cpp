#include "platform/DialogModel.h"

#include <cmath>
#include <cstdlib>

#include "platform/Text.h"

namespace tarvex {

namespace {

std::string FormatBound(double v) {
  return Format("%.15g", v);
}

// Whole text must be a number (leading and trailing blanks allowed), as a range-checked box
// accepts it.
bool ParseWholeNumber(const std::string& text, bool integer, double& out) {
  const char* begin = text.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  if (*begin == '\0') return false;
  char* end = nullptr;
  if (integer) {
    long long v = std::strtoll(begin, &end, 10);
    out = static_cast<double>(v);
  } else {
    out = std::strtod(begin, &end);
    if (!std::isfinite(out)) return false;
  }
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}

}  // namespace

DialogField& DialogModel::Add(DialogField field) {
  fields_.push_back(std::move(field));
  return fields_.back();
}

DialogField& DialogModel::AddInteger(std::string name, std::string label, std::string group,
                                     long minimum, long maximum) {
  DialogField f;
  f.name = std::move(name);
  f.label = std::move(label);
  f.group = std::move(group);
  f.kind = FieldKind::Integer;
  f.ranged = true;
  f.minimum = static_cast<double>(minimum);
  f.maximum = static_cast<double>(maximum);
  return Add(std::move(f));
}

DialogField& DialogModel::AddReal(std::string name, std::string label, std::string group,
                                  double minimum, double maximum) {
  DialogField f;
  f.name = std::move(name);
  f.label = std::move(label);
  f.group = std::move(group);
  f.kind = FieldKind::Real;
  f.ranged = true;
  f.minimum = minimum;
  f.maximum = maximum;
  return Add(std::move(f));
}

DialogField& DialogModel::AddText(std::string name, std::string label, std::string group) {
  DialogField f;
  f.name = std::move(name);
  f.label = std::move(label);
  f.group = std::move(group);
  f.kind = FieldKind::Text;
  return Add(std::move(f));
}

DialogField* DialogModel::Find(const std::string& name) {
  for (auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

const DialogField* DialogModel::Find(const std::string& name) const {
  for (const auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

std::string DialogModel::Value(const std::string& name) const {
  const DialogField* f = Find(name);
  return f ? f->value : std::string();
}

bool DialogModel::SetValue(const std::string& name, const std::string& value) {
  DialogField* f = Find(name);
  if (!f) return false;
  f->value = value;
  if (f->maxChars > 0 && static_cast<int>(f->value.size()) > f->maxChars)
    f->value.resize(static_cast<std::size_t>(f->maxChars));
  return true;
}

std::string DialogModel::Validate() const {
  for (const auto& f : fields_) {
    if (!f.enabled) continue;
    if (f.kind == FieldKind::Integer || f.kind == FieldKind::Real) {
      const bool integer = f.kind == FieldKind::Integer;
      double v = 0;
      const bool ok = ParseWholeNumber(f.value, integer, v);
      if (!ok) {
        if (integer) return "Please enter an integer.";
        return "Please enter a number.";
      }
      if (f.ranged && (v < f.minimum || v > f.maximum)) {
        return std::string(integer ? "Please enter an integer between "
                                   : "Please enter a number between ") +
               FormatBound(f.minimum) + " and " + FormatBound(f.maximum) + ".";
      }
    } else if (f.kind == FieldKind::Check) {
      if (f.value != "0" && f.value != "1") return "Please enter 0 or 1 for " + f.label + ".";
    } else if (f.kind == FieldKind::Radio) {
      double v = 0;
      if (!ParseWholeNumber(f.value, true, v) || v < f.firstCode ||
          v >= static_cast<double>(f.firstCode) + static_cast<double>(f.choices.size()))
        return "Please choose one of the options for " + f.label + ".";
    }
  }
  return check_ ? check_(*this) : std::string();
}

std::string AcceptedValues(const DialogField& f) {
  if (!f.enabled) return "fixed, cannot be set";
  auto range = [&](const char* what) {
    std::string text = what;
    if (f.ranged) text += " from " + FormatBound(f.minimum) + " to " + FormatBound(f.maximum);
    return text;
  };
  switch (f.kind) {
    case FieldKind::Integer:
      return range("an integer");
    case FieldKind::Real:
      return range("a number");
    case FieldKind::Check:
      return "1 (checked) or 0";
    case FieldKind::Choice: {
      std::string text = "one of";
      for (std::size_t c = 0; c < f.choices.size(); ++c)
        text += (c == 0 ? " \"" : ", \"") + f.choices[c] + "\"";
      return text + " or any other text";
    }
    case FieldKind::Radio: {
      std::string text;
      for (std::size_t c = 0; c < f.choices.size(); ++c)
        text += (c == 0 ? "" : ", ") + std::to_string(f.firstCode + static_cast<int>(c)) + " \"" +
                f.choices[c] + "\"";
      return text;
    }
    default:
      return f.maxChars > 0 ? "text of up to " + std::to_string(f.maxChars) + " characters"
                            : "text";
  }
}

}  // namespace tarvex
