#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kivoapi_sim {

struct ChatModel {
  std::string id;
  std::string display_name;
  std::string owned_by;
  std::string default_level;  // reasoning effort by default
  std::vector<std::string> effort_levels;
  std::int64_t input_micros_per_1k = 0;  // price per thousand prompt tokens
  std::int64_t output_micros_per_1k = 0;
};

struct ImageModel {
  std::string id;
  std::string display_name;
  std::string owned_by;
  std::vector<std::string> sizes;
};

const std::vector<ChatModel>& chat_models();
const std::vector<ImageModel>& image_models();
const ChatModel* find_chat_model(const std::string& id);
const ImageModel* find_image_model(const std::string& id);

// Price of one image by quality ("low", "medium", "high"; anything else counts as medium).
std::int64_t image_price_micros(const std::string& quality);

nlohmann::json chat_models_document();
nlohmann::json image_models_document();

}  // namespace kivoapi_sim
