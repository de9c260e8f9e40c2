#include "PngImage.h"

#include <algorithm>
#include <cstdlib>

namespace quoted {

namespace {

constexpr int kMaxSide = 2000;
// A stored deflate block carries at most 65535 bytes.
constexpr std::size_t kStoredBlock = 65535;

void PutBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  PutBigEndian(out, Crc32(reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size()));
}

// The zlib stream of the raw scanlines: header, stored blocks, Adler-32 of the data.
std::string StoredZlib(const std::vector<std::uint8_t>& raw) {
  std::string out = {'\x78', '\x01'};
  std::size_t pos = 0;
  do {
    const std::size_t length = std::min(kStoredBlock, raw.size() - pos);
    const bool last = pos + length == raw.size();
    out.push_back(last ? '\x01' : '\x00');
    out.push_back(static_cast<char>(length & 0xff));
    out.push_back(static_cast<char>(length >> 8));
    out.push_back(static_cast<char>(~length & 0xff));
    out.push_back(static_cast<char>((~length >> 8) & 0xff));
    out.append(reinterpret_cast<const char*>(raw.data()) + pos, length);
    pos += length;
  } while (pos < raw.size());
  PutBigEndian(out, Adler32(raw.data(), raw.size()));
  return out;
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return crc ^ 0xffffffffu;
}

std::uint32_t Adler32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t a = 1, b = 0;
  for (std::size_t i = 0; i < size; ++i) {
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

PngImage::PngImage(int width, int height, std::vector<Colour> palette)
    : width_(std::clamp(width, 1, kMaxSide)),
      height_(std::clamp(height, 1, kMaxSide)),
      palette_(std::move(palette)) {
  if (palette_.empty()) palette_.push_back({255, 255, 255});
  if (palette_.size() > 256) palette_.resize(256);
  pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
}

std::uint8_t PngImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void PngImage::Set(int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || colour >= palette_.size()) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
}

void PngImage::FillRect(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, width_ - 1), y1 = std::min(y1, height_ - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) Set(x, y, colour);
}

// Bresenham's line, both ends included.
void PngImage::Line(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (int guard = 0; guard <= 4 * kMaxSide + 4; ++guard) {
    Set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * error;
    if (e2 >= dy) error += dy, x0 += sx;
    if (e2 <= dx) error += dx, y0 += sy;
  }
}

std::string PngImage::Encode() const {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBigEndian(header, static_cast<std::uint32_t>(width_));
  PutBigEndian(header, static_cast<std::uint32_t>(height_));
  header += {'\x08', '\x03', '\x00', '\x00', '\x00'};  // 8-bit palette indices, no interlace
  PutChunk(png, "IHDR", header);
  std::string palette;
  for (const Colour& c : palette_) palette += {char(c.r), char(c.g), char(c.b)};
  PutChunk(png, "PLTE", palette);
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(width_ + 1) * height_);
  for (int y = 0; y < height_; ++y) {
    raw.push_back(0);  // filter type None
    const auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
    raw.insert(raw.end(), row, row + width_);
  }
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace quoted
