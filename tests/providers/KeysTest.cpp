// Keys: the private key file, the environment, and the one function that hides them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "providers/ProviderKeys.h"
#include "providers/ProviderSession.h"
#include "providers/ProviderTestSupport.h"
#include "providers/Redaction.h"

namespace tarvex {
namespace {

using test::Row;

unsigned Mode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 07777;
  return st.st_mode & 0777;
}

EnvironmentLookup Environment(std::map<std::string, std::string> values) {
  return [values](const std::string& name) -> std::optional<std::string> {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(Keys, TheKeyFileIsMadePrivateAndTheEnvironmentWins) {
  test::TempDataFolder folder;
  const std::string file = folder.File(kProviderKeysFile);
  LoadedKeys loaded = LoadProviderKeys(folder.path(), Environment({}));
  EXPECT_EQ(Mode(file), 0600u);
  EXPECT_TRUE(loaded.messages.empty()) << Joined(loaded.messages);
  EXPECT_TRUE(loaded.keys.All().empty());

  std::string message;
  ASSERT_TRUE(SaveProviderKey(folder.path(), "tiingo", "tiingo-0123456789", message)) << message;
  ASSERT_TRUE(SaveProviderKey(folder.path(), "EODHD", "eod.abc/123+=", message)) << message;
  ASSERT_TRUE(SaveProviderKey(folder.path(), "tiingo", "tiingo-replaced", message)) << message;
  EXPECT_EQ(Mode(file), 0600u);
  const std::string text = folder.Read(kProviderKeysFile);
  EXPECT_EQ(text.find("tiingo-0123456789"), std::string::npos);
  EXPECT_EQ(text.front(), '#');  // the comment stays

  loaded = LoadProviderKeys(folder.path(), Environment({{"TARVEX_KEY_EODHD", "from-environment"}}));
  EXPECT_EQ(loaded.keys.Find("tiingo"), "tiingo-replaced");
  EXPECT_EQ(loaded.keys.Find("eodhd"), "from-environment");
  EXPECT_EQ(loaded.keys.Find("polygon"), "");

  ASSERT_TRUE(SaveProviderKey(folder.path(), "tiingo", "", message));
  EXPECT_EQ(LoadProviderKeys(folder.path(), Environment({})).keys.Find("tiingo"), "");
}

TEST(Keys, AKeyFileOthersCanReadIsRefusedWithAMessage) {
  test::TempDataFolder folder;
  folder.Write(kProviderKeysFile, "tiingo=tiingo-0123456789\n");
  ASSERT_EQ(::chmod(folder.File(kProviderKeysFile).c_str(), 0644), 0);
  const LoadedKeys loaded =
      LoadProviderKeys(folder.path(), Environment({{"TARVEX_KEY_POLYGON", "polygon-key-1"}}));
  EXPECT_EQ(loaded.keys.Find("tiingo"), "");
  EXPECT_EQ(loaded.keys.Find("polygon"), "polygon-key-1");
  ASSERT_EQ(loaded.messages.size(), 1u);
  EXPECT_EQ(loaded.messages[0],
            "ProviderKeys.txt can be read or changed by other users, so no key is taken from it; "
            "make it private to you (chmod 600 ProviderKeys.txt)");
  std::string message;
  EXPECT_FALSE(SaveProviderKey(folder.path(), "tiingo", "tiingo-other", message));
}

TEST(Keys, LinesThatNameNoProviderOrHoldNoKeyAreNamedWithoutTheirText) {
  test::TempDataFolder folder;
  folder.Write(kProviderKeysFile,
               "# comment\n\nyahooo=abcdef123\ntiingo=has a blank\npolygon = polygon-key-2 \n");
  ASSERT_EQ(::chmod(folder.File(kProviderKeysFile).c_str(), 0600), 0);
  const LoadedKeys loaded = LoadProviderKeys(folder.path(), Environment({}));
  EXPECT_EQ(loaded.keys.Find("polygon"), "polygon-key-2");
  const std::string messages = Joined(loaded.messages);
  EXPECT_NE(messages.find("line 3 names no provider"), std::string::npos) << messages;
  EXPECT_NE(messages.find("line 4: the key of tiingo"), std::string::npos) << messages;
  EXPECT_EQ(messages.find("has a blank"), std::string::npos);
}

TEST(Redaction, KeysInQueriesHeadersAndAnywhereBecomeStars) {
  const std::vector<std::string> keys = {"k3y+/=abc"};
  EXPECT_EQ(RedactSecrets("https://h/x?apikey=SECRET&symbol=A&api_token=T0K&apiKey=P&token=Z#f"),
            "https://h/x?apikey=***&symbol=A&api_token=***&apiKey=***&token=***#f");
  EXPECT_EQ(RedactSecrets("GET /x\r\nAuthorization: Token abcdef\r\nReferer: r"),
            "GET /x\r\nAuthorization: ***\r\nReferer: r");
  EXPECT_EQ(RedactSecrets("said k3y+/=abc and k3y%2B%2F%3Dabc", keys), "said *** and ***");
  EXPECT_EQ(RedactSecrets("https://h/q?symbol=apikey", keys), "https://h/q?symbol=apikey");
}

// The URL of every request every adapter builds, as shown, holds no key.
TEST(Redaction, NoAdaptersUrlShowsTheKey) {
  test::ScriptedHttp http;
  test::SteppingClock clock;
  RateLimiter limiter(clock);
  ProviderKeys keys;
  const std::string key = "Very-Secret_Key.0123";
  for (const ProviderRow& row : Providers()) keys.Set(row.name, key);
  ProviderSession session(http, limiter, keys);
  std::size_t shown = 0;
  for (const ProviderRow& row : Providers()) {
    SCOPED_TRACE(row.name);
    const char* symbol = row.style == SymbolStyle::kEastmoney ||
                                 row.style == SymbolStyle::kTencent ||
                                 row.style == SymbolStyle::kSina
                             ? "600000.SS"
                             : "AAPL";
    std::vector<ProviderRequest> requests;
    if (row.ServesHistory())
      requests.push_back(row.historyRequest(test::AskFor(row, symbol, 20230101, 20230630)));
    if (row.ServesQuotes()) {
      const std::vector<QuoteAsk> asks = test::QuoteAsks(row, {symbol});
      requests.push_back(row.quoteRequest(asks));
    }
    if (row.ServesMarketDay()) requests.push_back(row.marketDayRequest("US"));
    for (const ProviderRequest& request : requests) {
      const std::string url = session.ShownUrl(row, request);
      ASSERT_FALSE(url.empty());
      EXPECT_EQ(url.find(key), std::string::npos) << url;
      if (row.needsKey && row.keyPlace == KeyPlace::kQuery) {
        EXPECT_NE(url.find(std::string(row.keyName) + "=***"), std::string::npos) << url;
      }
      ++shown;
    }
  }
  EXPECT_EQ(shown, 16u);
}

}  // namespace
}  // namespace tarvex
