/*
 * Moves RGBA pixels between memory and PNG files through libpng's png_image. Both directions turn
 * a libpng failure into false plus an optional message. ReadPng decodes into a local image and
 * moves it to the caller only at the end, so a failed read leaves the caller's image as it was.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cstring>
#include <limits>

namespace platform {
namespace {
void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}
}  // namespace

// libpng's simplified API reports errors through png_image::message instead of longjmp, which
// keeps setjmp away from C++ objects with destructors.

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba,
              std::string* error) {
  if (width <= 0 || height <= 0 || !rgba) {
    SetError(error, "cannot write PNG " + path + ": empty image (" + std::to_string(width) + "x" +
                        std::to_string(height) + ")");
    return false;
  }
  // The row stride goes to libpng as a signed 32-bit number; multiplying in 64 bits keeps this
  // test itself from overflowing.
  if (static_cast<long long>(width) * 4 > std::numeric_limits<png_int_32>::max()) {
    SetError(error, "cannot write PNG " + path + ": image too wide");
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba, width * 4, nullptr)) {
    SetError(error, "cannot write PNG " + path + ": " + image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, PngImage* out, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    SetError(error, "cannot read PNG " + path + ": " + image.message);
    png_image_free(&image);
    return false;
  }
  // Must come after the begin call, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which depends on the format chosen here.
  image.format = PNG_FORMAT_RGBA;
  PngImage result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr)) {
    SetError(error, "cannot read PNG " + path + ": " + image.message);
    png_image_free(&image);
    return false;
  }
  *out = std::move(result);
  return true;
}

uint32_t PngImage::At(int x, int y) const {
  // Widened to size_t before multiplying; in an image 10 wide, pixel (3, 2) starts at byte (2 * 10
  // + 3) * 4 = 92.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace platform
