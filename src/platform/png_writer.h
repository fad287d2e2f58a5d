#pragma once
/// PNG files for screenshots: writing frames and reading them back (tests, image checks).
/// Plain functions over caller-owned buffers; safe from any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// Writes `width` x `height` RGBA8 pixels (rows top first, no padding: width * 4 bytes per
/// row) as an 8-bit RGBA PNG at `path`, replacing any file there. False with a message naming
/// the file on failure; a failed write may leave a partial file behind.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba,
              std::string* error);

struct PngImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  ///< width * height * 4 bytes, rows top first
  /// Pixel (x, y) as 0xRRGGBBAA; the caller keeps x, y inside the image.
  uint32_t At(int x, int y) const;
};

/// Reads any PNG, converted to 8-bit RGBA. False with a message naming the file on failure.
bool ReadPng(const std::string& path, PngImage* out, std::string* error);

}  // namespace platform
