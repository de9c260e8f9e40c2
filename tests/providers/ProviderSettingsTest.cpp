// "\Providers.txt": which provider serves which market, read and written with validation.
#include <gtest/gtest.h>

#include "settings/ProviderSettings.h"
#include "settings/SettingsFile.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

std::vector<std::string> Names(const std::vector<const ProviderRow*>& rows) {
  std::vector<std::string> names;
  for (const ProviderRow* row : rows) names.push_back(row->name);
  return names;
}

TEST(ProviderSettings, WithoutAFileShanghaiAndShenzhenComeFromEastMoneyAndTencentTheRestFromYahoo) {
  test::TempDataFolder folder;
  const ProviderSettings settings = LoadProviderSettings(folder.data());
  EXPECT_FALSE(settings.present);
  EXPECT_TRUE(settings.problems.empty());
  const ProviderPreferences& p = settings.preferences;
  EXPECT_EQ(Names(HistoryProviders(p, "600000.SS")), std::vector<std::string>{"eastmoney"});
  EXPECT_EQ(Names(LiveProviders(p, "000001.SZ")), std::vector<std::string>{"tencent"});
  EXPECT_EQ(Names(HistoryProviders(p, "AAPL")), std::vector<std::string>{"yahoo"});
  EXPECT_EQ(Names(LiveProviders(p, "VOD.L")), std::vector<std::string>{"yahoo"});
}

TEST(ProviderSettings, WhatIsSavedReadsBackAndTheFallbackSkipsProvidersOfOtherMarkets) {
  test::TempDataFolder folder;
  ProviderPreferences preferences;
  preferences.history = "tiingo";
  preferences.markets.push_back({".HK", "", "sina"});
  preferences.fallback = {"polygon", "yahoo", "eodhd"};
  preferences.baseUrls["yahoo"] = "http://127.0.0.1:8765/mirror";
  ASSERT_TRUE(SaveProviderSettings(folder.data(), preferences).empty());

  const ProviderSettings settings = LoadProviderSettings(folder.data());
  EXPECT_TRUE(settings.present);
  EXPECT_TRUE(settings.problems.empty());
  EXPECT_EQ(EncodeProviderFields(settings.preferences), EncodeProviderFields(preferences));
  EXPECT_EQ(Names(HistoryProviders(settings.preferences, "AAPL")),
            (std::vector<std::string>{"tiingo", "polygon", "yahoo", "eodhd"}));
  // Tiingo and Polygon serve the US only.
  EXPECT_EQ(Names(HistoryProviders(settings.preferences, "0700.HK")),
            (std::vector<std::string>{"yahoo", "eodhd"}));
  EXPECT_EQ(Names(LiveProviders(settings.preferences, "0700.HK")),
            (std::vector<std::string>{"sina", "yahoo", "eodhd"}));
}

TEST(ProviderSettings, FieldsThatDoNotHoldAreRefusedWithASentenceAndKeepTheirDefault) {
  test::TempDataFolder folder;
  const std::vector<std::string> fields = {"history=nosuch",
                                           "live=eastmoney",
                                           "history.SS=tencent",
                                           "live.XYZ1=sina",
                                           "url.yahoo=ftp://x.example",
                                           "url.nosuch=https://x.example",
                                           "colour=red",
                                           "no equals sign",
                                           "fallback=stooq+nosuch",
                                           "live.HK=tencent"};
  ASSERT_TRUE(WriteSettingsRecord(folder.File("Providers.txt"), fields));
  const ProviderSettings settings = LoadProviderSettings(folder.data());
  EXPECT_EQ(settings.preferences.history, "yahoo");
  EXPECT_EQ(settings.preferences.live, "yahoo");
  EXPECT_EQ(Names(HistoryProviders(settings.preferences, "600000.SS")),
            std::vector<std::string>{"eastmoney"});
  EXPECT_TRUE(settings.preferences.baseUrls.empty());
  EXPECT_EQ(Names(LiveProviders(settings.preferences, "0700.HK")),
            std::vector<std::string>{"tencent"});
  ASSERT_EQ(settings.problems.size(), 9u);
  EXPECT_EQ(settings.problems[0], "Providers.txt field 1: history: no provider is called nosuch");
  EXPECT_EQ(settings.problems[1], "Providers.txt field 2: live: East Money gives no live quotes");
  EXPECT_EQ(settings.problems[2], "Providers.txt field 3: history.SS: Tencent gives no histories");
  EXPECT_EQ(settings.problems[6], "Providers.txt field 7: no setting is called colour");
  EXPECT_EQ(settings.problems[7], "Providers.txt field 8: not NAME=VALUE");
  // Nothing unsound is written.
  ProviderPreferences bad;
  bad.live = "polygon";
  EXPECT_EQ(SaveProviderSettings(folder.data(), bad),
            std::vector<std::string>{"live: Polygon gives no live quotes"});
}

}  // namespace
}  // namespace tarvex
