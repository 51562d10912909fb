#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivoapi_sim {

// An 8-bit RGBA picture, rows top to bottom.
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

enum class ImageFormat { kPng, kJpeg, kWebp };

// "png", "jpeg"/"jpg", "webp" in any case; anything else is not a format.
std::optional<ImageFormat> parse_image_format(const std::string& name);
std::string mime_type_of(ImageFormat format);
std::string extension_of(ImageFormat format);

std::string encode_image(const Raster& raster, ImageFormat format);

// Decodes PNG, JPEG or WebP bytes; anything else (or damaged data) gives nothing.
std::optional<Raster> decode_image(const std::string& bytes);

}  // namespace kivoapi_sim
