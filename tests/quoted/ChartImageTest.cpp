#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PngImage.h"
#include "QuoteService.h"
#include "SampleData.h"

namespace quoted {
namespace {

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return v;
}

struct Chunk {
  std::string type, data;
};

// Splits a PNG file into chunks, checking the signature and every chunk's CRC on the way.
std::vector<Chunk> ReadChunks(const std::string& png) {
  std::vector<Chunk> chunks;
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::uint32_t length = BigEndian(png, at);
    if (at + 12 + length > png.size()) break;
    const std::string typed = png.substr(at + 4, 4 + length);
    EXPECT_EQ(BigEndian(png, at + 8 + length),
              Crc32(reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size()))
        << typed.substr(0, 4);
    chunks.push_back({typed.substr(0, 4), typed.substr(4)});
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  return chunks;
}

// Reverses the stored deflate blocks of the encoder and checks the zlib framing.
std::string Inflate(const std::string& z) {
  EXPECT_EQ((static_cast<std::uint8_t>(z[0]) * 256 + static_cast<std::uint8_t>(z[1])) % 31, 0);
  std::string raw;
  std::size_t at = 2;
  for (bool last = false; !last && at + 5 <= z.size();) {
    last = z[at] & 1;
    EXPECT_EQ((z[at] >> 1) & 3, 0);  // stored
    const unsigned length =
        static_cast<std::uint8_t>(z[at + 1]) | static_cast<std::uint8_t>(z[at + 2]) << 8;
    const unsigned check =
        static_cast<std::uint8_t>(z[at + 3]) | static_cast<std::uint8_t>(z[at + 4]) << 8;
    EXPECT_EQ(length ^ check, 0xffffu);
    raw += z.substr(at + 5, length);
    at += 5 + length;
  }
  EXPECT_EQ(at + 4, z.size());
  EXPECT_EQ(BigEndian(z, at),
            Adler32(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()));
  return raw;
}

TEST(PngImage, ChecksumsMatchTheirKnownValues) {
  const std::string text = "123456789";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  EXPECT_EQ(Crc32(bytes, text.size()), 0xCBF43926u);
  EXPECT_EQ(Adler32(bytes, text.size()), 0x091E01DEu);
}

TEST(PngImage, EncodesPixelsThatDecodeBackAcrossSeveralStoredBlocks) {
  // 300 x 300 palette bytes plus filter bytes need two stored blocks.
  PngImage image(300, 300, {{255, 255, 255}, {255, 0, 0}, {0, 0, 255}});
  image.Line(0, 0, 299, 299, 1);
  image.FillRect(10, 250, 20, 260, 2);
  image.Set(-1, 5, 1);  // clipped
  image.Set(5, 5, 9);   // no such colour
  const std::vector<Chunk> chunks = ReadChunks(image.Encode());
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(BigEndian(chunks[0].data, 0), 300u);
  EXPECT_EQ(BigEndian(chunks[0].data, 4), 300u);
  EXPECT_EQ(chunks[0].data.substr(8), std::string("\x08\x03\x00\x00\x00", 5));
  EXPECT_EQ(chunks[1].type, "PLTE");
  EXPECT_EQ(chunks[1].data, std::string("\xff\xff\xff\xff\x00\x00\x00\x00\xff", 9));
  EXPECT_EQ(chunks[2].type, "IDAT");
  EXPECT_EQ(chunks[3].type, "IEND");
  const std::string raw = Inflate(chunks[2].data);
  ASSERT_EQ(raw.size(), 301u * 300u);
  auto pixel = [&raw](int x, int y) { return static_cast<int>(raw[y * 301 + 1 + x]); };
  EXPECT_EQ(raw[0], 0);  // filter None
  EXPECT_EQ(pixel(0, 0), 1);
  EXPECT_EQ(pixel(150, 150), 1);
  EXPECT_EQ(pixel(299, 299), 1);
  EXPECT_EQ(pixel(15, 255), 2);
  EXPECT_EQ(pixel(5, 5), 1);  // on the diagonal, not overwritten by the bad colour
  EXPECT_EQ(pixel(6, 5), 0);
  EXPECT_EQ(pixel(21, 255), 0);
}

QuoteData TwoDays() {
  QuoteData data;
  data["600000.SS"] = ParseHistoryCsv(
      "Date,Open,High,Low,Close,Adj Close,Volume\n"
      "2006-03-02,10,11,9.5,10.5,10.5,1000\n"
      "2006-03-03,10.5,12,10,11.8,11.8,2000\n");
  return data;
}

TEST(ChartImages, IntradayAndIndicatorChartsArePngsOfTheChartSize) {
  const QuoteService service(TwoDays());
  std::vector<Answer> answers = {service.IntradayChartImage({{"s", "600000.ss"}})};
  for (const std::string& kind : QuoteService::IndicatorKinds())
    answers.push_back(service.IndicatorChartImage({{"s", "600000.SS"}, {"k", kind}}));
  for (const Answer& answer : answers) {
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "image/png");
    const std::vector<Chunk> chunks = ReadChunks(answer.body);
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(BigEndian(chunks[0].data, 0), static_cast<std::uint32_t>(QuoteService::kChartWidth));
    EXPECT_EQ(BigEndian(chunks[0].data, 4), static_cast<std::uint32_t>(QuoteService::kChartHeight));
    // Something is drawn: not every pixel is the ground colour.
    const std::string raw = Inflate(chunks[2].data);
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < raw.size(); ++i)
      if (i % (QuoteService::kChartWidth + 1) != 0 && raw[i] != 0) ++drawn;
    EXPECT_GT(drawn, 300u);
  }
  // The day closed above the previous close: the price line is red (palette entry 3).
  const std::string raw = Inflate(ReadChunks(answers[0].body)[2].data);
  EXPECT_NE(raw.find('\x03'), std::string::npos);
  EXPECT_EQ(raw.find('\x04'), std::string::npos);
}

TEST(ChartImages, UnknownSymbolsAndKindsAreRefused) {
  const QuoteService service(TwoDays());
  EXPECT_EQ(service.IntradayChartImage({{"s", "NOPE"}}).status, 404);
  EXPECT_EQ(service.IntradayChartImage({}).status, 400);
  EXPECT_EQ(service.IndicatorChartImage({{"s", "600000.SS"}, {"k", "../x"}}).status, 400);
  EXPECT_EQ(service.IndicatorChartImage({{"s", "600000.SS"}}).status, 400);
  EXPECT_EQ(service.IndicatorChartImage({{"s", "NOPE"}, {"k", "rsi"}}).status, 404);
}

}  // namespace
}  // namespace quoted
