#pragma once
#include <string>
#include <vector>

namespace tarvex {

struct SummaryRow;

// The summary page in pieces: its head and first table of summary rows, then further tables in
// the style of its back-testing table. Falling words are shown red. The TA summary page and the
// scan's page are built from it.
class SummaryPage {
 public:
  // The page head with `title` as title and heading, and the first table's header.
  explicit SummaryPage(const std::string& title);
  // A row of the first table; `number` is its first cell. Rows alternate plain and shaded.
  void AddSummaryRow(const std::string& number, const SummaryRow& row);
  // Ends the table before and starts another under a blue `heading` (markup allowed), `width`
  // wide, with a header row of `headings`.
  void StartTable(const std::string& heading, const char* width,
                  const std::vector<std::string>& headings);
  // A row of the table last started.
  void AddRow(const std::vector<std::string>& cells);
  // Closes the page and hands its text (UTF-8) over.
  std::string Finish();

 private:
  std::string page_;
  int rows_ = 0;  // rows of the current table
};

// `headings` followed by the indicators' column heads in the summary order.
std::vector<std::string> WithIndicatorHeadings(std::vector<std::string> headings);

// The heading of the back-testing table: the number of quotes, the buy/sell price and the side
// texts of the back-test.
std::string BackTestHeading(const std::string& quotes, const std::string& price,
                            const std::string& side);

}  // namespace tarvex
