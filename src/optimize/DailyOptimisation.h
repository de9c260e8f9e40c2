#pragma once
#include <string>

#include "optimize/ParameterOptimiser.h"

namespace tarvex {

class DialogModel;

inline constexpr const char* kDailyReportFile = "\\DailyOP.html";
// Each day's series is the 200 bars that ended on that day, so at most 200 days fit in the
// 400-bar series.
inline constexpr int kDailyWindow = 200;
inline constexpr int kMaxDailyDays = 200;

// The dialog "Daily Parameter Optimization": "last" [days] "days", range 1 to 200.
DialogModel MakeDailyOptimisationDialog(int days);

// Re-optimises the TXI for each of the last `days` days on the 200 bars that ended on that day,
// records the optimal parameters, the back-test's total return and the direction of the
// optimised line per day in the optimiser's day tables, then replaces the TXI line by the day
// directions, back-tests it into `out` and publishes the optimal-parameter table of `symbol`.
// The series is restored afterwards. Returns how many days were optimised: `days` when the run
// finished. A cancel stops it before the next day and puts back the series, the parameters and
// the day tables as it found them (the caller computes the indicators again from them).
int OptimiseDays(ParameterOptimiser& opt, OptimiserInput& in, int days, const std::string& symbol,
                 BackTestResults& out, UserInterface& ui,
                 CandidateEvaluation how = CandidateEvaluation::Fast);

}  // namespace tarvex
