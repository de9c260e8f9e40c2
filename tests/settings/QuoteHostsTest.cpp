#include <gtest/gtest.h>

#include "document/DocumentSettings.h"
#include "settings/QuoteHosts.h"
#include "settings/SettingsFile.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

TEST(QuoteHosts, MissingOrEmptyFileGivesTheDefaults) {
  test::TempDataFolder folder;
  const QuoteHostSettings loaded = LoadQuoteHosts(folder.data());
  for (const std::string& host : loaded.hosts) EXPECT_EQ(host, "127.0.0.1:8765");
  EXPECT_FALSE(loaded.chartDataUser.empty());
  EXPECT_FALSE(loaded.chartDataPassword.empty());
  EXPECT_EQ(loaded.chartDataUser, DefaultQuoteHosts().chartDataUser);
}

TEST(QuoteHosts, EachRoleTakesItsFieldAndRefusesAnythingButHostAndPort) {
  test::TempDataFolder folder;
  // Role order: table, chart, main, UK, regional, chart-data 1, chart-data 2, news; then the
  // account. Every refused host falls back to the default of its role alone.
  folder.Write("QuoteHosts.txt",
               "qBn46PuV,table.test:81,evil.test/x?s=,127.0.0.1:9000,u:p@uk.test,"
               "regional.test,a b,cd2.test:8080,news.test:99999,me,secret,");
  const QuoteHostSettings loaded = LoadQuoteHosts(folder.data());
  EXPECT_EQ(loaded.Host(QuoteHostRole::kTable), "table.test:81");
  EXPECT_EQ(loaded.Host(QuoteHostRole::kChart), kDefaultQuoteHost);
  EXPECT_EQ(loaded.Host(QuoteHostRole::kMainQuote), "127.0.0.1:9000");
  EXPECT_EQ(loaded.Host(QuoteHostRole::kUkQuote), kDefaultQuoteHost);
  EXPECT_EQ(loaded.Host(QuoteHostRole::kRegionalQuote), "regional.test");
  EXPECT_EQ(loaded.Host(QuoteHostRole::kChartData1), kDefaultQuoteHost);
  EXPECT_EQ(loaded.Host(QuoteHostRole::kChartData2), "cd2.test:8080");
  EXPECT_EQ(loaded.Host(QuoteHostRole::kNews), kDefaultQuoteHost);
  EXPECT_EQ(loaded.chartDataUser, "me");
  EXPECT_EQ(loaded.chartDataPassword, "secret");
}

TEST(QuoteHosts, SaveRoundTripsAndNeverWritesARefusedHost) {
  test::TempDataFolder folder;
  QuoteHostSettings settings = DefaultQuoteHosts();
  settings.hosts[static_cast<std::size_t>(QuoteHostRole::kNews)] = "news.test:8000";
  settings.hosts[static_cast<std::size_t>(QuoteHostRole::kTable)] = "x.test/path";
  settings.chartDataUser = "other";
  ASSERT_TRUE(SaveQuoteHosts(folder.data(), settings));
  const QuoteHostSettings loaded = LoadQuoteHosts(folder.data());
  EXPECT_EQ(loaded.Host(QuoteHostRole::kNews), "news.test:8000");
  EXPECT_EQ(loaded.Host(QuoteHostRole::kTable), kDefaultQuoteHost);
  EXPECT_EQ(loaded.chartDataUser, "other");
  EXPECT_EQ(folder.Read("QuoteHosts.txt").find("x.test"), std::string::npos);
}

TEST(QuoteHosts, TheTrustedCaIsAnyPathWithoutControlCharacters) {
  test::TempDataFolder folder;
  const DataFolder data = folder.data();
  EXPECT_TRUE(LoadQuoteHosts(data).trustedCa.empty());  // the system's CAs
  QuoteHostSettings settings = DefaultQuoteHosts();
  settings.trustedCa = "/home/me/my CAs/provider.pem";
  ASSERT_TRUE(SaveQuoteHosts(data, settings));
  EXPECT_EQ(LoadQuoteHosts(data).trustedCa, "/home/me/my CAs/provider.pem");
  EXPECT_EQ(LoadQuoteHosts(data).Host(QuoteHostRole::kNews), kDefaultQuoteHost);
  settings.trustedCa = "ca.pem\nevil";
  ASSERT_TRUE(SaveQuoteHosts(data, settings));
  EXPECT_TRUE(LoadQuoteHosts(data).trustedCa.empty());
}

TEST(QuoteHosts, DocumentOverrideReplacesEveryRoleOnlyWhenPlain) {
  test::TempDataFolder folder;
  folder.Write("QuoteHosts.txt", "qBn46PuV,table.test,");
  test::TestDocument t;
  EXPECT_EQ(QuoteHostFor(*t.doc, QuoteHostRole::kTable), "table.test");
  EXPECT_EQ(QuoteHostFor(*t.doc, QuoteHostRole::kNews), kDefaultQuoteHost);
  t.doc->m_quoteHostOverride = "127.0.0.1:4000";
  for (std::size_t role = 0; role < kQuoteHostRoleCount; ++role)
    EXPECT_EQ(QuoteHostFor(*t.doc, static_cast<QuoteHostRole>(role)), "127.0.0.1:4000");
  t.doc->m_quoteHostOverride = "127.0.0.1:4000/evil";
  EXPECT_EQ(QuoteHostFor(*t.doc, QuoteHostRole::kTable), "table.test");
}

}  // namespace
}  // namespace tarvex
