#pragma once
#include <string>

#include "platform/UserInterface.h"

namespace tarvex {

class CZorvanDoc;

// What a command works on: the active document, the frame's view and the main frame's symbol
// box. The desktop application and the command-line front end both run commands through it.
class CommandContext {
 public:
  explicit CommandContext(CZorvanDoc& doc);

  CZorvanDoc& doc() { return doc_; }
  UserInterface& ui();

  // The text of the symbol box (edit 1001), as the user typed it.
  std::string symbolBox;

  // The view the frame shows; a new frame shows the browser view.
  ViewKind ActiveView() const { return activeView_; }
  void EnsureChartView() { Ensure(ViewKind::Chart); }
  void EnsureBrowserView() { Ensure(ViewKind::Browser); }
  void EnsureQuoteListView() { Ensure(ViewKind::QuoteList); }

  // Reads the symbol box into the entry label and code (browser view first).
  void ReadSymbol();
  // Reads the symbol, makes the label the symbol under analysis, selects the source, shows the
  // chart and runs the analysis.
  void AnalyseWithSource(int source);

 private:
  void Ensure(ViewKind view);

  CZorvanDoc& doc_;
  ViewKind activeView_ = ViewKind::Browser;
};

// Splits a symbol-box text into entry label and code: "label(code)" gives both; a text without
// "(" is both; a "(" without a later ")" leaves both as they were. Spaces are removed first and
// an empty text means "000001.SS".
void SplitSymbolText(const std::string& typed, std::string& label, std::string& code);

}  // namespace tarvex
