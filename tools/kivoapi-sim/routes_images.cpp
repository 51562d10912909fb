/*
 * Serves image generation, image editing and the download of stored pictures. Both POST routes
 * take the same path: identify the account, fill and check an ImageJob, settle the size, log the
 * request, give a failure the prompt asks for, check the balance, render, and hand the pictures to
 * answer_images, which encodes them, stores or inlines them, and charges the account. The order
 * matters: a request is logged before it can be refused for money, and nothing is charged until
 * every picture is ready. The handlers share one in-memory request log, guarded by a mutex.
 */
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <variant>

#include "chat_scenarios.h"
#include "file_store.h"
#include "http_helpers.h"
#include "image_codecs.h"
#include "image_render.h"
#include "model_catalog.h"
#include "routes.h"

namespace kivoapi_sim {

namespace {

// The error text in fill_job spells this limit out, so the two must change together.
constexpr int kMaxImages = 10;
// Caps only a size taken over from an uploaded picture; a size the request states may go up to
// 4096.
constexpr int kMaxAutoSide = 2048;

// EVP_EncodeBlock writes 4 characters for every 3 bytes begun, then a terminating NUL, which the
// extra byte holds and the resize drops. For 5 bytes the buffer is 9 long and the result 8. The
// input length must fit an int.
std::string to_base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(length));
  return out;
}

// The parameters shared by generations and edits, read from JSON or form fields.
struct ImageJob {
  std::string model;
  std::string prompt;
  // Stays 1 when the request has no n.
  int n = 1;
  std::string size;
  // Both routes overwrite this with the request's text, empty when absent, and fill_job turns an
  // empty quality into "medium".
  std::string quality = "low";
  ImageFormat format = ImageFormat::kPng;
  bool as_url = false;
};

struct JobProblem {
  int status = 400;
  std::string message;
};

// Checks the raw parameters; `n_text`, `format_text` and so on are what the request carried
// (empty when absent).
std::optional<JobProblem> fill_job(ImageJob& job, const std::string& n_text,
                                   const std::string& format_text,
                                   const std::string& response_format) {
  // Checks run in a fixed order and stop at the first problem, so a request with several mistakes
  // reports one. The job is filled in place and is complete only when nothing is returned.
  if (!find_image_model(job.model)) {
    return JobProblem{
        400, job.model.empty() ? "model is required" : "'" + job.model + "' is not an image model"};
  }
  // Covers an empty prompt as well as one made only of blanks, as the search finds nothing in
  // either.
  if (job.prompt.find_first_not_of(" \t\r\n") == std::string::npos) {
    return JobProblem{400, "prompt is required"};
  }
  if (!n_text.empty()) {
    try {
      size_t used = 0;
      job.n = std::stoi(n_text, &used);
      // std::stoi accepts a number with a tail: for "2.5" it returns 2 after one character of
      // three. Throwing here sends that case to the same message as text that is no number at all.
      if (used != n_text.size()) throw std::invalid_argument(n_text);
    } catch (const std::exception&) {
      return JobProblem{400, "n must be a whole number"};
    }
  }
  if (job.n < 1 || job.n > kMaxImages) return JobProblem{400, "n must be between 1 and 10"};
  // Has to precede the check below, and the stored value is what pricing, the log and the answer
  // use later.
  if (job.quality.empty() || job.quality == "auto") job.quality = "medium";
  if (job.quality != "low" && job.quality != "medium" && job.quality != "high") {
    return JobProblem{400, "quality must be low, medium, high or auto"};
  }
  if (!format_text.empty()) {
    auto format = parse_image_format(format_text);
    if (!format) return JobProblem{400, "output_format must be png, jpeg or webp"};
    job.format = *format;
  }
  if (!response_format.empty() && response_format != "url" && response_format != "b64_json") {
    return JobProblem{400, "response_format must be b64_json or url"};
  }
  // Without a response_format the pictures are sent inline as base64.
  job.as_url = response_format == "url";
  return std::nullopt;
}

std::string revised_prompt(const std::string& prompt, int variant) {
  std::string text = "A detailed, high-quality picture: " + prompt;
  // The first picture carries no mark; variant 1 is labelled "variation 2".
  if (variant > 0) text += " (variation " + std::to_string(variant + 1) + ")";
  return text;
}

// Encodes the pictures and answers in the generation shape; URL answers keep the picture as
// an artifact file of the account, reachable without a token through its public id.
void answer_images(SimContext& context, const Account& account, const ImageJob& job,
                   const std::vector<Raster>& pictures, httplib::Response& res) {
  // Expects at least one picture, because the answer reads its size from the first; fill_job
  // ensures this by refusing an n below 1.
  nlohmann::json data = nlohmann::json::array();
  for (size_t i = 0; i < pictures.size(); ++i) {
    std::string bytes = encode_image(pictures[i], job.format);
    nlohmann::json item = {{"revised_prompt", revised_prompt(job.prompt, static_cast<int>(i))}};
    if (job.as_url) {
      auto stored = context.files.add(
          account.id,
          "image-" + std::to_string(context.next_sequence()) + "." + extension_of(job.format),
          mime_type_of(job.format), "", "artifact", std::move(bytes), true);
      // Returning here skips the charge, so an account whose storage refuses a picture pays
      // nothing for the request.
      if (auto* error = std::get_if<StoreError>(&stored)) {
        return send_error(res, error->status, error->message, "quota_exceeded");
      }
      const auto& file = std::get<StoredFile>(stored);
      // This path must fit the /images/ route pattern, which takes an id in lower-case hex and one
      // of three extensions.
      item["url"] = context.origin + "/images/" + file.public_id + "." + extension_of(job.format);
    } else {
      item["b64_json"] = to_base64(bytes);
    }
    data.push_back(std::move(item));
  }
  // Both routes render job.n pictures, so this is the same amount that can_afford compared with
  // the balance.
  std::int64_t cost = image_price_micros(job.quality) * static_cast<std::int64_t>(pictures.size());
  context.accounts.charge(account.id, cost);
  // The size comes from the rendered picture and not from the request, so a generation asked for
  // "auto" reports "1024x1024".
  send_json(res, 200,
            {{"created", context.now_seconds()},
             {"data", data},
             {"output_format", extension_of(job.format)},
             {"quality", job.quality},
             {"size", std::to_string(pictures.front().width) + "x" +
                          std::to_string(pictures.front().height)},
             {"usage", {{"images", pictures.size()}, {"cost_micros", cost}}}});
}

// Writes the 402 answer itself when it returns false, so the caller only has to return. A balance
// that exactly equals the cost is enough.
bool can_afford(const Account& account, const ImageJob& job, httplib::Response& res) {
  if (account.balance_micros >= image_price_micros(job.quality) * job.n) return true;
  send_json(res, 402,
            error_body("Insufficient balance for " + std::to_string(job.n) + " image(s)",
                       "insufficient_quota", "insufficient_balance"));
  return false;
}

// Brings JSON values into the text form that form fields have, so that fill_job serves both
// routes. The number 3 and the string "3" both give "3"; null counts as absent.
std::string json_text(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

// Text fields of a multipart form are looked up among the files too, since the library keeps both
// in one map. An absent field gives an empty text.
std::string form_text(const httplib::Request& req, const char* key) {
  return req.has_file(key) ? req.get_file_value(key).content : std::string();
}

// A prompt naming an error makes the image endpoints fail that way, as the chat scenarios do.
bool answer_requested_failure(const ImageJob& job, httplib::Response& res) {
  // Returning true means the answer is already written. The routes call this after logging and
  // before the balance check, so a forced failure shows up in the log and costs nothing.
  if (job.prompt.find("error 500") != std::string::npos) {
    send_json(res, 500, error_body("The image model provider failed", "server_error"));
    return true;
  }
  if (job.prompt.find("error 402") != std::string::npos) {
    send_json(res, 402,
              error_body("Insufficient balance for " + std::to_string(job.n) + " image(s)",
                         "insufficient_quota", "insufficient_balance"));
    return true;
  }
  return false;
}

// 64-bit FNV-1a: tests compare a received picture with one they hold without shipping bytes.
std::string fingerprint(const std::string& bytes) {
  // The same hash as fnv1a in image_render.cpp, with its constants written in decimal.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // Sixteen hex digits and the NUL. The format pads with zeros, so the text has the same length
  // for every hash.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The image requests each account made lately, newest last, for tests to inspect what the
// program sent.
class ImageRequestLog {
 public:
  void add(std::int64_t account, nlohmann::json entry) {
    // The server may run handlers on several threads at once, so each access to the entries takes
    // the lock.
    std::lock_guard lock(mutex_);
    entries_.push_back({account, std::move(entry)});
    while (entries_.size() > kKept) entries_.pop_front();
  }

  // Returns a copy built under the lock, so the caller can serialise it while other requests add
  // entries.
  nlohmann::json of(std::int64_t account) const {
    std::lock_guard lock(mutex_);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [owner, entry] : entries_)
      if (owner == account) list.push_back(entry);
    return list;
  }

 private:
  // Counts the entries of all accounts together: many requests from one account push out older
  // ones of another.
  static constexpr size_t kKept = 50;
  mutable std::mutex mutex_;
  std::deque<std::pair<std::int64_t, nlohmann::json>> entries_;
};

// The images list starts empty and stays so for generations; the edits route replaces it with what
// was uploaded.
nlohmann::json logged_job(const char* endpoint, const ImageJob& job) {
  return {{"endpoint", endpoint},
          {"model", job.model},
          {"prompt", job.prompt},
          {"n", job.n},
          {"size", job.size},
          {"quality", job.quality},
          {"output_format", extension_of(job.format)},
          {"images", nlohmann::json::array()}};
}

}  // namespace

void register_image_routes(httplib::Server& server, SimContext& context) {
  // Each handler that uses the log captures the shared pointer by value, which keeps it alive
  // after this function returns.
  auto log = std::make_shared<ImageRequestLog>();

  server.Get("/sim/image-requests",
             [&context, log](const httplib::Request& req, httplib::Response& res) {
               auto account = require_account(context, req, res);
               if (!account) return;
               send_json(res, 200, {{"data", log->of(account->id)}});
             });

  server.Post("/v1/images/generations", [&context, log](const httplib::Request& req,
                                                        httplib::Response& res) {
    auto account = require_account(context, req, res);
    if (!account) return;
    auto body = require_json_body(req, res);
    if (!body) return;
    if (!body->is_object()) return send_error(res, 400, "request body must be a JSON object");
    ImageJob job;
    job.model = json_text(*body, "model");
    job.prompt = json_text(*body, "prompt");
    job.size = json_text(*body, "size");
    job.quality = json_text(*body, "quality");
    if (auto problem = fill_job(job, json_text(*body, "n"), json_text(*body, "output_format"),
                                json_text(*body, "response_format"))) {
      return send_error(res, problem->status, problem->message);
    }
    int width = 0;
    int height = 0;
    // Checked before logging, so the log holds only requests whose parameters were valid.
    if (!parse_image_size(job.size, width, height)) {
      return send_error(res, 400, "size must be auto or WIDTHxHEIGHT (64 to 4096)");
    }
    log->add(account->id, logged_job("generations", job));
    if (answer_requested_failure(job, res)) return;
    if (!can_afford(*account, job, res)) return;
    std::vector<Raster> pictures;
    // The index serves as the variant, so repeating a request yields the same series of pictures.
    for (int i = 0; i < job.n; ++i) pictures.push_back(render_prompt(job.prompt, i, width, height));
    answer_images(context, *account, job, pictures, res);
  });

  server.Post(
      "/v1/images/edits", [&context, log](const httplib::Request& req, httplib::Response& res) {
        auto account = require_account(context, req, res);
        if (!account) return;
        if (!req.is_multipart_form_data()) {
          return send_error(res, 400, "expected multipart/form-data");
        }
        std::vector<Raster> sources;
        nlohmann::json received = nlohmann::json::array();
        // Parts named "image[]" are taken before those named "image", whatever their order in the
        // form. This sets the order in the montage, and the first picture sets the automatic size.
        for (const char* field : {"image[]", "image"}) {
          auto [begin, end] = req.files.equal_range(field);
          for (auto it = begin; it != end; ++it) {
            // Describes the bytes as they were received, before decoding, so the fingerprint
            // matches that of the file the client sent.
            received.push_back({{"field", field},
                                {"filename", it->second.filename},
                                {"content_type", it->second.content_type},
                                {"bytes", it->second.content.size()},
                                {"fingerprint", fingerprint(it->second.content)}});
            // One unreadable picture refuses the whole request, even when others decode.
            auto decoded = decode_image(it->second.content);
            if (!decoded) {
              return send_error(
                  res, 400, "\"" + it->second.filename + "\" is not a PNG, JPEG or WebP picture");
            }
            sources.push_back(std::move(*decoded));
          }
        }
        if (sources.empty()) return send_error(res, 400, "at least one image[] file is required");
        ImageJob job;
        job.model = form_text(req, "model");
        job.prompt = form_text(req, "prompt");
        job.size = form_text(req, "size");
        job.quality = form_text(req, "quality");
        if (auto problem = fill_job(job, form_text(req, "n"), form_text(req, "output_format"),
                                    form_text(req, "response_format"))) {
          return send_error(res, problem->status, problem->message);
        }
        // Each side is capped on its own, so a 3000x1000 source gives 2048x1000 and is squeezed in
        // width.
        int width = std::min(sources.front().width, kMaxAutoSide);
        int height = std::min(sources.front().height, kMaxAutoSide);
        // Empty and "auto" are kept away from parse_image_size, which would replace the source's
        // size with 1024x1024.
        if (!job.size.empty() && job.size != "auto" && !parse_image_size(job.size, width, height)) {
          return send_error(res, 400, "size must be auto or WIDTHxHEIGHT (64 to 4096)");
        }
        auto entry = logged_job("edits", job);
        entry["images"] = std::move(received);
        log->add(account->id, std::move(entry));
        if (answer_requested_failure(job, res)) return;
        if (!can_afford(*account, job, res)) return;
        // The montage is built at the output size, so render_edit then maps it pixel for pixel; a
        // single source keeps its own size and is scaled there.
        Raster combined = sources.size() == 1 ? sources.front() : montage(sources, width, height);
        std::vector<Raster> pictures;
        for (int i = 0; i < job.n; ++i) {
          // In an edit the variant affects only the hash-derived tint and frame colour, so
          // variants are alike when the prompt names a colour.
          pictures.push_back(render_edit(combined, job.prompt, i, width, height));
        }
        answer_images(context, *account, job, pictures, res);
      });

  // Only the id selects the picture. The extension must be one of the three but is not compared
  // with the file; the content type comes from the stored record.
  server.Get(R"(/images/([0-9a-f]+)\.(png|jpeg|webp))",
             [&context](const httplib::Request& req, httplib::Response& res) {
               auto stored = context.files.read_public(req.matches[1].str());
               if (!stored) return send_error(res, 404, "image not found or expired", "not_found");
               res.set_header("Cache-Control", "private, max-age=3600");
               res.set_content(stored->second, stored->first.mime_type);
             });
}

}  // namespace kivoapi_sim
