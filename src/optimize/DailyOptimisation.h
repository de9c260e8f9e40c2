#pragma once
#include <string>

#include "optimize/ParameterOptimiser.h"

namespace tarvex {

class CZorvanDoc;
class DialogModel;

inline constexpr const char* kDailyReportFile = "\\DailyOP.html";
// Each day's series is the 200 bars that ended on that day, so at most 200 days fit in the
// 400-bar series.
inline constexpr int kDailyWindow = 200;
inline constexpr int kMaxDailyDays = 200;

// The dialog "Daily Parameter Optimization": "last" [days] "days", range 1 to 200.
DialogModel MakeDailyOptimisationDialog(int days);

// Re-optimises the TXI for each of the last `m_dailyDays` days on the 200 bars that ended on
// that day, records the optimal parameters, the back-test's total return and the direction of
// the optimised line per day in the optimiser's day tables, then replaces the TXI line by the
// day directions, back-tests it and publishes the optimal-parameter table. The series is
// restored afterwards. Does nothing when the document holds no analysed series or the number
// of days lies outside 1 to 200. A cancel stops it before the next day and puts back the
// series, the parameters and the day tables as it found them (the indicators computed again
// from them); it then answers false.
bool RunDailyOptimisation(CZorvanDoc& doc, CandidateEvaluation how = CandidateEvaluation::Fast);

// Command "Calculate optimal parameters daily": asks for the number of days and, on OK, sets
// the daily flag and runs. Returns false on Cancel.
bool DailyOptimisationCommand(CZorvanDoc& doc);

// Writes the page "\DailyOP.html" (reports/DailyReport) from the day tables and opens it;
// returns its path, or an empty text when it could not be written.
std::string WriteDailyReport(CZorvanDoc& doc);

}  // namespace tarvex
