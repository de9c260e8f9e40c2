#pragma once

namespace tarvex {

class AnalysisPane;

// Time-axis marks of a daily or weekly series (newest first): a mark where a new month starts,
// the month's name as its text, the year instead of "Jan". Marks closer than six bars to the
// previous one carry one-letter month names. Dates that do not begin with a day number get a
// mark at every bar whose date contains "Jan".
void ComputeDailyAxisMarks(AnalysisPane& quotes);

}  // namespace tarvex
