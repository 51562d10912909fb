#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image_codecs.h"

namespace kivoapi_sim {

// A picture that depends only on the prompt and the variant number: a gradient in colours
// named by the prompt (or derived from it) with a few soft discs; "grain" in the prompt adds
// per-pixel noise, as a photo has.
Raster render_prompt(const std::string& prompt, int variant, int width, int height);

// An edit of `source` at the requested size: "grayscale"/"black and white"/"đen trắng" removes
// colour, "invert" inverts, "mirror"/"flip" mirrors; otherwise the picture is tinted towards the
// colour the prompt names. Every edit gets a thin frame so that it never equals its input.
Raster render_edit(const Raster& source, const std::string& prompt, int variant, int width,
                   int height);

// The pictures side by side in equal columns, each scaled to fill its column.
Raster montage(const std::vector<Raster>& pictures, int width, int height);

// "auto" and empty give 1024x1024; otherwise "WxH" with sides from 64 to 4096.
bool parse_image_size(const std::string& text, int& width, int& height);

}  // namespace kivoapi_sim
