// The read of a user's history file for its newest bars. The file is a long carried history in
// one of the layouts with the input standing before or after its rows; whatever order the rows
// are then in, the newest bars read are the last ones of the whole read (which is in date order
// with each date once), as many as wanted or all of them.
#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "quotes/DayRecordHistory.h"
#include "quotes/HistoryReader.h"
#include "support/Harness.h"
#include "support/OwnHistories.h"

namespace tarvex::fuzz {
namespace {

// Rows enough to take the file past the first read of 64 KB.
constexpr std::size_t kGeneratedRows = 1500;
constexpr std::size_t kWanted[] = {1, 60, 500, 5000};
constexpr std::size_t kWantedCount = sizeof kWanted / sizeof kWanted[0];
constexpr std::size_t kLayouts = static_cast<std::size_t>(OwnLayout::kCount);

struct Shape {
  OwnLayout layout;
  bool inputFirst;   // the input stands before the generated rows
  bool newestFirst;  // the generated rows run from the newest day back
  std::size_t wanted;
};

Shape ChooseShape(FuzzInput& input) {
  std::size_t choice = input.Choose(kLayouts * 2 * 2 * kWantedCount);
  Shape shape{static_cast<OwnLayout>(choice % kLayouts), false, false, 0};
  choice /= kLayouts;
  shape.inputFirst = choice % 2 == 1;
  shape.newestFirst = choice / 2 % 2 == 1;
  shape.wanted = kWanted[choice / 4 % kWantedCount];
  return shape;
}

// The generated rows of a layout in one order, made once per process.
const std::string& GeneratedBody(OwnLayout layout, bool newestFirst) {
  static std::map<std::pair<OwnLayout, bool>, std::string> bodies;
  auto it = bodies.find({layout, newestFirst});
  if (it == bodies.end()) {
    const std::size_t header = OwnHistoryHeader(layout).size();
    it = bodies
             .emplace(std::make_pair(layout, newestFirst),
                      OwnHistoryText(layout, kGeneratedRows, newestFirst).substr(header))
             .first;
  }
  return it->second;
}

std::string HistoryFile(const Shape& shape, std::string text) {
  const std::string header = OwnHistoryHeader(shape.layout);
  const std::string& body = GeneratedBody(shape.layout, shape.newestFirst);
  // Binary records are read as whole records only.
  if (shape.layout == OwnLayout::kDayRecords)
    text.resize((text.size() + kDayRecordSize - 1) / kDayRecordSize * kDayRecordSize, '\0');
  return header + (shape.inputFirst ? text + body : body + text);
}

std::vector<Seed> NewestEndSeeds() {
  std::vector<Seed> seeds;
  for (std::size_t layout = 0; layout < kLayouts; ++layout) {
    const std::string tail = layout == static_cast<std::size_t>(OwnLayout::kDayRecords)
                                 ? std::string()
                                 : "2019-07-01,1,1,1,1,1,1\n";
    // The input after the rows, 60 bars wanted; then before them, 5000 wanted, newest first.
    seeds.push_back({"after-" + std::to_string(layout), SeedInput(layout + kLayouts * 4, {tail})});
    seeds.push_back({"before-newest-first-" + std::to_string(layout),
                     SeedInput(layout + kLayouts * (1 + 2 + 12), {""})});
  }
  return seeds;
}

TARVEX_FUZZ_HARNESS(history_newest, NewestEndSeeds) {
  FuzzInput input(data, size);
  const Shape shape = ChooseShape(input);
  World& world = World::Get();
  world.WriteFile("HIST/own.csv", HistoryFile(shape, input.Rest()));
  const std::string path = world.folder() + "/HIST/own.csv";

  const HistoryFileRead newest = ReadHistoryFile(path, kOwnTicker, shape.wanted);
  for (const HistoryRows& group : newest.symbols) {
    CheckBars(group);
    CheckInDateOrder(group);
  }
  const std::vector<HistoryRows> all = ReadHistoryBytes(world.ReadFile("HIST/own.csv"), kOwnTicker);
  if (all.empty()) return;
  // Whatever the order of the rows, the whole read is in date order with each date once, and
  // the newest bars are its last ones.
  FUZZ_CHECK(all.size() == 1);

  FUZZ_CHECK(newest.failure.empty() && newest.symbols.size() == 1);
  const std::vector<tarvex::HistoryRow>& bars = newest.symbols.front().rows;
  const std::vector<tarvex::HistoryRow>& every = all.front().rows;
  FUZZ_CHECK(bars.size() == std::min(shape.wanted, every.size()));
  const std::vector<tarvex::HistoryRow> last(every.end() - static_cast<long>(bars.size()),
                                             every.end());
  FUZZ_CHECK(SameBars(bars, last));
}

}  // namespace
}  // namespace tarvex::fuzz
