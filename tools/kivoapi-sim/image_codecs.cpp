/*
 * Converts between encoded PNG, JPEG or WebP bytes and an RGBA Raster through libpng, libjpeg and
 * libwebp. encode_image picks the encoder by ImageFormat, while decode_image picks the decoder by
 * the leading bytes of the data. Each decoder reads the dimensions first and allocates the raster
 * only once acceptable_size agrees. Encoders throw std::runtime_error when their library reports
 * failure, whereas decoders answer with an empty optional. Encoders expect rgba to hold width *
 * height * 4 bytes.
 */
#include "image_codecs.h"

#include <png.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <stdexcept>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace kivoapi_sim {

std::optional<ImageFormat> parse_image_format(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "png") return ImageFormat::kPng;
  if (lower == "jpeg" || lower == "jpg") return ImageFormat::kJpeg;
  if (lower == "webp") return ImageFormat::kWebp;
  return std::nullopt;
}

std::string mime_type_of(ImageFormat format) {
  switch (format) {
    case ImageFormat::kJpeg:
      return "image/jpeg";
    case ImageFormat::kWebp:
      return "image/webp";
    case ImageFormat::kPng:
      break;
  }
  return "image/png";
}

std::string extension_of(ImageFormat format) {
  switch (format) {
    case ImageFormat::kJpeg:
      return "jpeg";
    case ImageFormat::kWebp:
      return "webp";
    case ImageFormat::kPng:
      break;
  }
  return "png";
}

namespace {

// Refuses pictures whose pixels would not fit in memory comfortably (a hostile header can
// claim any size).
constexpr std::uint64_t kMaxPixels = 40'000'000;

// The product is taken in 64 bits, so 32-bit dimensions from a header cannot wrap it: 8000 x 5000
// is exactly 40,000,000 and passes, 8001 x 5000 does not.
bool acceptable_size(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width * height <= kMaxPixels;
}

std::string encode_png(const Raster& raster) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(raster.width);
  image.height = static_cast<png_uint_32>(raster.height);
  image.format = PNG_FORMAT_RGBA;
  // Two passes: with a null buffer libpng only reports the size needed, and the second call writes
  // into a string of that size. A row stride of 0 means tightly packed rows.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, raster.rgba.data(), 0, nullptr)) {
    throw std::runtime_error(std::string("png size: ") + image.message);
  }
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, raster.rgba.data(), 0, nullptr)) {
    throw std::runtime_error(std::string("png write: ") + image.message);
  }
  out.resize(size);
  return out;
}

// libjpeg only knows the jpeg_error_mgr pointer; base must stay the first member so that
// jpeg_error_exit can cast info->err back to the whole struct and reach jump.
struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which would end the process. It must not return to libjpeg,
// so it jumps back to the setjmp in encode_jpeg or decode_jpeg.
void jpeg_error_exit(j_common_ptr info) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  std::longjmp(manager->jump, 1);
}

std::string encode_jpeg(const Raster& raster) {
  // JPEG has no alpha channel, so the fourth byte of each pixel is dropped: the pixel at index 2
  // is read from offset 8 and written to offset 6.
  std::vector<std::uint8_t> rgb(static_cast<size_t>(raster.width) * raster.height * 3);
  for (size_t i = 0, j = 0; i < raster.rgba.size(); i += 4, j += 3) {
    std::copy_n(&raster.rgba[i], 3, &rgb[j]);
  }
  jpeg_compress_struct info{};
  JpegErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = jpeg_error_exit;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Gives 0 when set up and 1 when a later libjpeg call fails. It has to come before the first
  // call that can fail, since jumping through an unset jmp_buf is undefined.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    throw std::runtime_error("jpeg encoding failed");
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(raster.width);
  info.image_height = static_cast<JDIMENSION>(raster.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 88, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * raster.width * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Flushes the remaining data and sets the final size, so the copy below has to come after it.
  jpeg_finish_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  // jpeg_mem_dest allocated this with malloc and leaves it to the caller to release.
  std::free(buffer);
  return out;
}

std::string encode_webp(const Raster& raster) {
  std::uint8_t* output = nullptr;
  size_t size = WebPEncodeRGBA(raster.rgba.data(), raster.width, raster.height, raster.width * 4,
                               85.0f, &output);
  if (size == 0) throw std::runtime_error("webp encoding failed");
  std::string out(reinterpret_cast<char*>(output), size);
  WebPFree(output);
  return out;
}

std::optional<Raster> decode_png(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if (!acceptable_size(image.width, image.height)) {
    png_image_free(&image);
    return std::nullopt;
  }
  // Chosen before PNG_IMAGE_SIZE, which depends on it: RGBA makes 4 bytes per pixel whatever the
  // file stores, so a 100 x 50 picture takes 20,000 bytes.
  image.format = PNG_FORMAT_RGBA;
  Raster raster{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  raster.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, raster.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return raster;
}

std::optional<Raster> decode_jpeg(const std::string& bytes) {
  jpeg_decompress_struct info{};
  JpegErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = jpeg_error_exit;
  Raster raster;
  std::vector<std::uint8_t> row;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  if (!acceptable_size(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  // Has to follow the header read, which sets its own default, and precede the start of
  // decompression. Greyscale files are widened to RGB by libjpeg.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  raster.width = static_cast<int>(info.output_width);
  raster.height = static_cast<int>(info.output_height);
  raster.rgba.resize(static_cast<size_t>(raster.width) * raster.height * 4);
  row.resize(static_cast<size_t>(raster.width) * 3);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, which advances output_scanline.
    size_t y = info.output_scanline;
    JSAMPROW target = row.data();
    jpeg_read_scanlines(&info, &target, 1);
    for (int x = 0; x < raster.width; ++x) {
      std::uint8_t* pixel = &raster.rgba[(y * raster.width + x) * 4];
      std::copy_n(&row[static_cast<size_t>(x) * 3], 3, pixel);
      pixel[3] = 255;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return raster;
}

std::optional<Raster> decode_webp(const std::string& bytes) {
  int width = 0;
  int height = 0;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (!WebPGetInfo(data, bytes.size(), &width, &height) || !acceptable_size(width, height)) {
    return std::nullopt;
  }
  std::uint8_t* pixels = WebPDecodeRGBA(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                        bytes.size(), &width, &height);
  if (!pixels) return std::nullopt;
  Raster raster{
      width, height,
      std::vector<std::uint8_t>(pixels, pixels + static_cast<size_t>(width) * height * 4)};
  WebPFree(pixels);
  return raster;
}

// The length test comes first because compare throws when offset lies beyond the end.
bool starts_with(const std::string& bytes, const std::string& magic, size_t offset = 0) {
  return bytes.size() >= offset + magic.size() && bytes.compare(offset, magic.size(), magic) == 0;
}

}  // namespace

std::string encode_image(const Raster& raster, ImageFormat format) {
  switch (format) {
    case ImageFormat::kJpeg:
      return encode_jpeg(raster);
    case ImageFormat::kWebp:
      return encode_webp(raster);
    case ImageFormat::kPng:
      break;
  }
  return encode_png(raster);
}

std::optional<Raster> decode_image(const std::string& bytes) {
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n")) return decode_png(bytes);
  if (starts_with(bytes, "\xff\xd8\xff")) return decode_jpeg(bytes);
  // The four bytes between the two tags hold a length and are not checked here. Other RIFF
  // content, such as WAV, is refused.
  if (starts_with(bytes, "RIFF") && starts_with(bytes, "WEBP", 8)) return decode_webp(bytes);
  return std::nullopt;
}

}  // namespace kivoapi_sim
