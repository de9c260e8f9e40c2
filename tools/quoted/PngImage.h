#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quoted {

// A small paletted raster for the chart images of the service, written out as PNG. The image
// data is stored in uncompressed deflate blocks: the charts are a few kilobytes, so a
// compressor would buy little and cost a dependency.
class PngImage {
 public:
  struct Colour {
    std::uint8_t r, g, b;
  };

  // A width x height image filled with palette entry 0. Sizes are clamped to 1..2000.
  PngImage(int width, int height, std::vector<Colour> palette);

  int width() const { return width_; }
  int height() const { return height_; }
  // The palette index at (x, y); 0 outside the image.
  std::uint8_t At(int x, int y) const;

  // Drawing clips to the image; out-of-range colour indices are ignored.
  void Set(int x, int y, std::uint8_t colour);
  void FillRect(int x0, int y0, int x1, int y1, std::uint8_t colour);  // inclusive corners
  void Line(int x0, int y0, int x1, int y1, std::uint8_t colour);

  // The PNG file: signature, IHDR, PLTE, IDAT, IEND.
  std::string Encode() const;

 private:
  int width_, height_;
  std::vector<Colour> palette_;
  std::vector<std::uint8_t> pixels_;
};

// The checksums of the format, exposed for the tests that verify encoded files.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);
std::uint32_t Adler32(const std::uint8_t* data, std::size_t size);

}  // namespace quoted
