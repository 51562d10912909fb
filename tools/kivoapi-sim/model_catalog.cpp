/*
 * Serves two fixed tables of models, chat and image, with lookup by id and JSON listings. Both
 * tables are function-local statics, built once on first call, so pointers from the find functions
 * stay valid while the program runs. The listings read the same tables, so an added entry shows up
 * in lookup and listing alike.
 */
#include "model_catalog.h"

namespace kivoapi_sim {

// In every entry the default level is also among the effort levels; keep it so when editing,
// because the listing publishes both. Not every model offers "none".
const std::vector<ChatModel>& chat_models() {
  static const std::vector<ChatModel> models = {
      {"claude-haiku-5-5",
       "Claude Haiku 5.5",
       "anthropic",
       "low",
       {"none", "low", "medium", "high"},
       800,
       4000},
      {"claude-sonnet-5",
       "Claude Sonnet 5",
       "anthropic",
       "medium",
       {"none", "low", "medium", "high", "max"},
       3000,
       15000},
      {"gpt-5.2", "GPT-5.2", "openai", "medium", {"none", "low", "medium", "high"}, 1250, 10000},
      {"gpt-5.2-mini",
       "GPT-5.2 mini",
       "openai",
       "low",
       {"none", "low", "medium", "high"},
       250,
       2000},
      {"gemini-3-pro", "Gemini 3 Pro", "google", "high", {"low", "high"}, 2000, 12000},
      {"deepseek-v3.2", "", "deepseek", "none", {"none", "high"}, 280, 420},
  };
  return models;
}

const std::vector<ImageModel>& image_models() {
  static const std::vector<ImageModel> models = {
      {"gpt-image-2.5-flare",
       "GPT Image 2.5 Flare",
       "openai",
       {"auto", "1024x1024", "1536x1024", "1024x1536"}},
      {"gpt-image-2", "GPT Image 2", "openai", {"auto", "1024x1024", "1536x1024", "1024x1536"}},
      {"flux-2-pro", "FLUX.2 Pro", "black-forest-labs", {"auto", "1024x1024", "1344x768"}},
      {"imagen-4", "Imagen 4", "google", {"auto", "1024x1024"}},
  };
  return models;
}

// Ids compare exactly, letter case included, and an unknown one gives null.
const ChatModel* find_chat_model(const std::string& id) {
  for (const auto& model : chat_models()) {
    if (model.id == id) return &model;
  }
  return nullptr;
}

const ImageModel* find_image_model(const std::string& id) {
  for (const auto& model : image_models()) {
    if (model.id == id) return &model;
  }
  return nullptr;
}

// One price list for every image model, regardless of size. "medium", an empty string and any
// unknown word all cost 42,000 micros, that is 0.042 of a whole unit.
std::int64_t image_price_micros(const std::string& quality) {
  if (quality == "low") return 11'000;
  if (quality == "high") return 167'000;
  return 42'000;
}

nlohmann::json chat_models_document() {
  // Starts as an explicit array because a default json value is null, and an empty table would
  // then be listed as null.
  nlohmann::json data = nlohmann::json::array();
  for (const auto& model : chat_models()) {
    // The default level is sent twice, at the top and inside effort, from the same field, so the
    // two agree.
    data.push_back({{"id", model.id},
                    {"object", "model"},
                    {"owned_by", model.owned_by},
                    {"display_name", model.display_name},
                    {"default_level", model.default_level},
                    {"effort", {{"default", model.default_level}, {"levels", model.effort_levels}}},
                    {"pricing",
                     {{"input_micros_per_1k", model.input_micros_per_1k},
                      {"output_micros_per_1k", model.output_micros_per_1k}}}});
  }
  return {{"object", "list"}, {"data", data}};
}

nlohmann::json image_models_document() {
  nlohmann::json data = nlohmann::json::array();
  for (const auto& model : image_models()) {
    data.push_back({{"id", model.id},
                    {"object", "model"},
                    {"owned_by", model.owned_by},
                    {"display_name", model.display_name},
                    {"sizes", model.sizes},
                    {"pricing",
                     {{"low", image_price_micros("low")},
                      {"medium", image_price_micros("medium")},
                      {"high", image_price_micros("high")}}}});
  }
  return {{"object", "list"}, {"data", data}};
}

}  // namespace kivoapi_sim
