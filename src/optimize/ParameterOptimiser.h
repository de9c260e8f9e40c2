#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/IndicatorTable.h"
#include "optimize/BackTest.h"

namespace tarvex {

class AnalysisPane;
class UserInterface;
struct IndicatorSet;
struct OptimiserWork;

// What a grid search works on: the series with the parameter blocks it writes its candidates
// into, the indicator set whose lines and signals it recomputes, and the back-test choices that
// score the candidates (their quote count is cut to the series as the back-test cuts it).
struct OptimiserInput {
  AnalysisPane& quotes;
  IndicatorSet& indicators;
  BackTestChoices choices;
};

// How the candidates of a grid are recomputed. Both give the same signals, figures and
// winner: Straightforward recomputes each candidate with the components' own steps; Fast
// reuses what a candidate does not change (lines that depend on an outer parameter only, the
// input average of the tracking filter) and finds window extremes with a sliding window.
enum class CandidateEvaluation { Straightforward, Fast };

// What the all-indicator optimisation found, by back-test summary row (row 1, the EquiVolume, is
// never optimised): the summary's indicator name, total gain and trade count and the optimised
// parameter texts; and the run's symbol, quote count, price and side texts. The
// optimal-parameter store, its page and the scan read it.
struct OptimalResults {
  static constexpr int kRows = 20;
  static constexpr int kParameters = 5;
  struct Row {
    std::string indicator;
    std::string totalGain;
    std::string trades;
    std::array<std::string, kParameters> parameters;
    bool operator==(const Row&) const = default;
  };
  std::array<Row, kRows> rows;
  std::string symbol;
  std::string quotes;
  std::string prices;
  std::string side;

  void Clear() { *this = OptimalResults(); }
  bool operator==(const OptimalResults&) const = default;
};

// The all-indicator parameter optimisation and the table of its optimal parameters. The
// optimal-parameter store (saving, applying and showing stored parameters) reads `results` and
// `fileLabel`; it is a separate component and nothing here writes those files.
class ParameterOptimiser {
 public:
  ParameterOptimiser();
  ~ParameterOptimiser();
  ParameterOptimiser(const ParameterOptimiser&) = delete;
  ParameterOptimiser& operator=(const ParameterOptimiser&) = delete;

  double bestScore = 0.0;
  std::array<int, 100> bestParams{};
  OptimalResults results;
  int multiIndex = 0;
  std::string fileLabel;
  // The day tables of the daily optimisation, by day d (0 = newest): the date, the optimal TXI
  // parameters, the total-return text of the day's TXI back-test and the direction (+1 or -1)
  // of the optimised TXI line on that day; and what its page shows above them (the number of
  // days, symbol, quote count, price text and side text of the run).
  struct DailyTables {
    std::array<std::string, 400> date;
    std::array<std::array<double, 4>, 400> params{};
    std::array<std::string, 400> totalReturn;
    std::array<int, 400> direction{};
    int days = 0;
    std::array<std::string, 4> header;
  } daily;

  // Back-tests the current signals of one indicator (quiet) and keeps the candidate when its
  // score is strictly better than the best so far.
  void EvaluateCandidate(OptimiserInput& in, IndicatorId id, int p1, int p2, int p3, int p4);

  // Searches one indicator's grid and leaves the best candidate in the parameter arrays; the
  // indicator's lines and signals are left as the last candidate computed them. An indicator
  // without a grid is left alone.
  void OptimiseIndicator(OptimiserInput& in, IndicatorId id,
                         CandidateEvaluation how = CandidateEvaluation::Fast);

  // When set, every candidate's score is appended in loop order (tests compare the two ways of
  // evaluating candidates).
  std::vector<double>* scoreTrace = nullptr;
  // Which indicators the last run optimised, by number.
  std::array<bool, kBackTestedIndicators> optimised{};

  // Where a grid search spends its time, by indicator number: recomputing the candidates'
  // lines and signals, and back-testing them. Summed over runs while `gridTimes` is set.
  struct GridTimes {
    std::array<double, kBackTestedIndicators> recomputeNs{};
    std::array<double, kBackTestedIndicators> backTestNs{};
  };
  GridTimes* gridTimes = nullptr;

 private:
  void EvaluateGrid(OptimiserInput& in, IndicatorId id, CandidateEvaluation how);
  // Prepares the back-test context the walks of the following candidates share.
  void Prepare(OptimiserInput& in);
  void Score(const OptimiserInput& in, IndicatorId id, int p1, int p2, int p3, int p4);

  std::unique_ptr<OptimiserWork> work_;
};

// Prices an all-indicator optimisation can work on: the closes of bars 1 to 9 are positive and
// below a million.
bool OptimisablePrices(const AnalysisPane& q);

// Which indicators an all-indicator optimisation searches, by indicator number.
using IndicatorSelection = std::array<bool, kBackTestedIndicators>;

// The all-indicator optimisation: searches the grids of the selected indicators in the run order
// (the volume-based ones only while the set's volume indicators are on), one progress step per
// indicator, and leaves the best candidates in the parameter arrays. A cancel stops it before
// the next indicator's grid and puts the parameters back as it found them; it then answers
// false.
bool OptimiseIndicators(ParameterOptimiser& opt, OptimiserInput& in,
                        const IndicatorSelection& selected, UserInterface& ui,
                        CandidateEvaluation how = CandidateEvaluation::Fast);

// Formats the optimised parameters into the parameter texts and fills the optimiser's result
// table from the back-test's summary and header and the optimised symbol.
void PublishOptimalParameters(ParameterOptimiser& opt, AnalysisPane& q,
                              const BackTestSummary& summary, const BackTestHeader& header,
                              const std::string& symbol);

// Writes candidate values into the parameter arrays (the fields of the indicator's grid).
void WriteCandidate(AnalysisPane& q, IndicatorId id, const Candidate& candidate);

}  // namespace tarvex
