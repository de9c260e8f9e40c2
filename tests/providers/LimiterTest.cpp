// The rate limiter and the session's retries, on a clock that moves on instead of sleeping.
#include <gtest/gtest.h>

#include "providers/ProviderSession.h"
#include "providers/ProviderTestSupport.h"

namespace tarvex {
namespace {

using test::Row;
using test::ScriptedHttp;
using test::SteppingClock;

RateLimiter::Result Take(RateLimiter& limiter, const RequestLimits& limits, int cost = 1,
                         double* nextTry = nullptr) {
  return limiter.Acquire("p", limits, cost, {}, nextTry);
}

TEST(Limiter, RequestsOverAMinutesLimitWaitUntilTheOldestLeavesTheWindow) {
  SteppingClock clock;
  RateLimiter limiter(clock);
  const RequestLimits fivePerMinute{5, 0, 0};
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(Take(limiter, fivePerMinute), RateLimiter::Result::kAdmitted);
    clock.Sleep(2);  // requests at 0, 2, 4, 6 and 8 seconds
  }
  const double before = clock.Now();  // 10 s after the first
  ASSERT_EQ(Take(limiter, fivePerMinute), RateLimiter::Result::kAdmitted);
  EXPECT_NEAR(clock.Now() - before, 50, 0.01);
  // The next one waits for the second of the window to leave: 2 s later.
  ASSERT_EQ(Take(limiter, fivePerMinute), RateLimiter::Result::kAdmitted);
  EXPECT_NEAR(clock.Now() - before, 52, 0.01);
}

TEST(Limiter, ARequestForSeveralSymbolsCountsEachWhereTheProviderChargesSo) {
  SteppingClock clock;
  RateLimiter limiter(clock);
  const RequestLimits eightPerMinute{8, 0, 0};
  ASSERT_EQ(Take(limiter, eightPerMinute, 5), RateLimiter::Result::kAdmitted);
  ASSERT_EQ(Take(limiter, eightPerMinute, 3), RateLimiter::Result::kAdmitted);
  EXPECT_DOUBLE_EQ(clock.slept(), 0);
  ASSERT_EQ(Take(limiter, eightPerMinute, 2), RateLimiter::Result::kAdmitted);
  EXPECT_NEAR(clock.slept(), 60, 0.01);
  // A request larger than the limit waits for a whole window, never for ever.
  ASSERT_EQ(Take(limiter, eightPerMinute, 20), RateLimiter::Result::kAdmitted);
}

TEST(Limiter, TheDayIsNotWaitedForButSaysWhenItAllowsMore) {
  SteppingClock clock;
  RateLimiter limiter(clock);
  const RequestLimits alphaVantage{5, 0, 25};
  const double start = clock.Now();
  for (int i = 0; i < 25; ++i)
    ASSERT_EQ(Take(limiter, alphaVantage), RateLimiter::Result::kAdmitted) << i;
  const double waited = clock.slept();
  double nextTry = 0;
  EXPECT_EQ(Take(limiter, alphaVantage, 1, &nextTry), RateLimiter::Result::kDayUsedUp);
  EXPECT_DOUBLE_EQ(clock.slept(), waited);  // no waiting for the day
  EXPECT_NEAR(nextTry, start + 86400, 0.01);
  clock.Sleep(nextTry - clock.Now());
  EXPECT_EQ(Take(limiter, alphaVantage), RateLimiter::Result::kAdmitted);
  // A provider that says its day is used up is kept so until then.
  limiter.BlockUntil("p", clock.Now() + 3600);
  EXPECT_EQ(Take(limiter, alphaVantage, 1, &nextTry), RateLimiter::Result::kDayUsedUp);
  EXPECT_NEAR(nextTry, clock.Now() + 3600, 0.01);
}

TEST(Limiter, CancellingEndsAWaitAtOnce) {
  SteppingClock clock;
  RateLimiter limiter(clock);
  const RequestLimits onePerHour{0, 1, 0};
  ASSERT_EQ(Take(limiter, onePerHour), RateLimiter::Result::kAdmitted);
  int asked = 0;
  const auto cancelAfterAFewLooks = [&asked] { return ++asked > 3; };
  EXPECT_EQ(limiter.Acquire("p", onePerHour, 1, cancelAfterAFewLooks, nullptr),
            RateLimiter::Result::kCancelled);
  EXPECT_LT(clock.slept(), 1.0);
}

// The session over a scripted client: what it waits for and how often it asks.
class Retries : public ::testing::Test {
 protected:
  ProviderSession Session() {
    ProviderKeys keys;
    keys.Set("alphavantage", "av-key-123");
    keys.Set("tiingo", "tiingo-key-123");
    return ProviderSession(http_, limiter_, keys);
  }
  static std::string Chart() { return test::ProviderFixture("yahoo_chart.json"); }

  SteppingClock clock_;
  RateLimiter limiter_{clock_};
  ScriptedHttp http_;
};

TEST_F(Retries, A429WaitsAsRetryAfterSaysAndTriesAgain) {
  http_.Add(429, "Too Many Requests", "7");
  http_.Add(200, Chart());
  ProviderSession session = Session();
  const HistoryOutcome outcome = session.History(Row("yahoo"), "BHP.AX", 20210301, 20210305);
  EXPECT_TRUE(outcome.ok()) << outcome.failure.Message();
  EXPECT_EQ(http_.requests.size(), 2u);
  EXPECT_NEAR(clock_.slept(), 7, 0.11);
}

TEST_F(Retries, WithoutRetryAfterItBacksOffAndGivesUpAfterThreeAttempts) {
  http_.Add(429, "Too Many Requests");
  ProviderSession session = Session();
  const HistoryOutcome outcome = session.History(Row("yahoo"), "BHP.AX", 20210301, 20210305);
  EXPECT_EQ(outcome.failure.kind, FailureKind::kRateLimited);
  EXPECT_EQ(http_.requests.size(), 3u);
  EXPECT_NEAR(clock_.slept(), 1 + 2, 0.11);
  EXPECT_EQ(outcome.failure.Message().rfind("BHP.AX: Yahoo request limit reached", 0), 0u)
      << outcome.failure.Message();
}

TEST_F(Retries, AWaitLongerThanTheSessionTakesIsNotWaitedFor) {
  http_.Add(429, "Too Many Requests", "600");
  ProviderSession session = Session();
  EXPECT_EQ(session.History(Row("yahoo"), "BHP.AX", 20210301, 20210305).failure.kind,
            FailureKind::kRateLimited);
  EXPECT_EQ(http_.requests.size(), 1u);
  EXPECT_DOUBLE_EQ(clock_.slept(), 0);
}

TEST_F(Retries, AServiceThatFailedForNowIsAskedAgainButNoDataIsNot) {
  http_.Add(503, "Service Unavailable");
  http_.Add(200, Chart());
  ProviderSession session = Session();
  EXPECT_TRUE(session.History(Row("yahoo"), "BHP.AX", 20210301, 20210305).ok());
  EXPECT_EQ(http_.requests.size(), 2u);

  http_.requests.clear();
  http_.answers.clear();
  http_.Add(
      404,
      R"({"chart":{"result":null,"error":{"code":"Not Found","description":"No data found"}}})");
  const HistoryOutcome missing = session.History(Row("yahoo"), "ZZZZ", 20210301, 20210305);
  EXPECT_EQ(missing.failure.Message(), "Yahoo has no data for ZZZZ (No data found)");
  EXPECT_EQ(http_.requests.size(), 1u);
}

TEST_F(Retries, AProvidersDailyLimitStopsFurtherRequestsUntilTheNextDay) {
  http_.Add(200, R"({"Information": "Our standard API rate limit is 25 requests per day."})");
  ProviderSession session = Session();
  const HistoryOutcome first = session.History(Row("alphavantage"), "IBM", 20230101, 20230110);
  ASSERT_EQ(first.failure.kind, FailureKind::kDailyLimit);
  EXPECT_EQ(
      first.failure.Message().rfind("IBM: Alpha Vantage daily limit reached; next try after ", 0),
      0u)
      << first.failure.Message();
  const HistoryOutcome second = session.History(Row("alphavantage"), "MSFT", 20230101, 20230110);
  EXPECT_EQ(second.failure.kind, FailureKind::kDailyLimit);
  EXPECT_EQ(second.failure.nextTry, first.failure.nextTry);
  EXPECT_EQ(http_.requests.size(), 1u);
}

TEST_F(Retries, TheKeyGoesWhereTheProviderTakesItAndNowhereElse) {
  http_.Add(200, test::ProviderFixture("alphavantage_daily.json"));
  ProviderSession session = Session();
  ASSERT_TRUE(session.History(Row("alphavantage"), "IBM", 20230101, 20230110).ok());
  http_.answers.clear();
  http_.Add(200, test::ProviderFixture("tiingo_prices.json"));
  ASSERT_TRUE(session.History(Row("tiingo"), "AAPL", 20200801, 20201130).ok());
  ASSERT_EQ(http_.requests.size(), 2u);
  EXPECT_NE(http_.requests[0].path.find("&apikey=av-key-123"), std::string::npos);
  for (const std::string& header : http_.requests[0].headers)
    EXPECT_EQ(header.find("av-key-123"), std::string::npos);
  EXPECT_EQ(http_.requests[1].path.find("tiingo-key-123"), std::string::npos);
  bool inHeader = false;
  for (const std::string& header : http_.requests[1].headers)
    inHeader |= header == "Authorization: Token tiingo-key-123";
  EXPECT_TRUE(inHeader);
  EXPECT_TRUE(http_.requests[0].secure);
}

}  // namespace
}  // namespace tarvex
