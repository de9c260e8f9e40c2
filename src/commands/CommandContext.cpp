#include "commands/CommandContext.h"

#include "document/CZorvanDoc.h"
#include "platform/Text.h"

namespace tarvex {

CommandContext::CommandContext(CZorvanDoc& doc) : doc_(doc) {}

UserInterface& CommandContext::ui() {
  return doc_.ui();
}

void CommandContext::Ensure(ViewKind view) {
  // The quote list view is rebuilt on every switch, so it is shown again even when active.
  if (activeView_ == view && view != ViewKind::QuoteList) return;
  activeView_ = view;
  ui().ShowView(view);
}

void SplitSymbolText(const std::string& typed, std::string& label, std::string& code) {
  std::string text = RemoveChar(typed, ' ');
  if (text.empty()) text = "000001.SS";
  const auto open = text.find('(');
  if (open == std::string::npos) {
    label = text;
    code = text;
    return;
  }
  const auto close = text.find(')', open + 1);
  if (close == std::string::npos) return;
  const std::string before = text.substr(0, open);
  const std::string inside = text.substr(open + 1, close - open - 1);
  if (!before.empty() && before.size() <= 79) label = before;
  if (inside.size() >= 2 && inside.size() <= 78)
    code = inside;
  else
    code = label;
}

void CommandContext::ReadSymbol() {
  EnsureBrowserView();
  SplitSymbolText(symbolBox, doc_.m_entryLabel, doc_.m_entryCode);
}

void CommandContext::AnalyseWithSource(int source) {
  ReadSymbol();
  doc_.m_symbol = doc_.m_entryLabel;
  doc_.m_quoteSource = source;
  doc_.m_displayMode = -1;
  EnsureChartView();
  RunAnalysis(doc_);
}

}  // namespace tarvex
