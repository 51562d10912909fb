#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The fixed texts the chat scenarios answer with.
namespace kivoapi_sim::content {

// Headings, lists, a table, code, inline and display math and a Mermaid diagram.
std::string markdown_demo();

// Many sections, long enough to stop half-way through.
std::string long_answer();
// `bytes` bytes without a blank: "w0000001w0000002…", cut at the size.
std::string long_word(size_t bytes);
// About 20,000 characters of Markdown with code, math, lists and tables in every section.
std::string long_markdown();

std::string reasoning_text();
std::string answer_after_reasoning();

struct Citation {
  std::string url;
  std::string title;
};
std::vector<Citation> search_citations(const std::string& query);
std::string search_answer(const std::string& query);

// Arguments of create_office_document for "docx", "xlsx", "pptx", "pdf" and "code", and the
// large or wide documents "big-pdf" (about 40 pages), "big-xlsx" (5,000 rows) and "wide-pdf".
nlohmann::json office_arguments(const std::string& kind);
// A small code file for tool round `round` (1-based) of a multi-round answer.
nlohmann::json round_file_arguments(int round);

// A title of at most five words taken from the conversation's first user message.
std::string title_for(const std::string& first_user_text);
// A summary of at most 200 words listing what the user asked.
std::string summary_for(const std::vector<std::string>& user_texts);

}  // namespace kivoapi_sim::content
