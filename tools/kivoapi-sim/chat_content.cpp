/*
 * Builds the fixed answers, tool arguments, titles and summaries that a simulated chat is made of.
 * Nothing is stored between calls and nothing is random, so equal arguments give equal results.
 * The long texts and large tables come from counting loops, while the search, title and summary
 * functions derive theirs from what the user wrote. office_arguments picks among the JSON builders
 * in the unnamed namespace and holds the small documents itself. answer_after_reasoning finishes
 * the multiplication that reasoning_text works out, so the numbers in the two have to change
 * together.
 */
#include "chat_content.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace kivoapi_sim::content {

std::string markdown_demo() {
  // The raw literal keeps backslashes, quotes and line breaks as typed, which the formulas and
  // code samples need. It ends at the first closing parenthesis directly followed by a double
  // quote, so that pair must not occur inside the Markdown. The heading follows the opening
  // parenthesis at once, or the answer would begin with a blank line.
  return R"(# Markdown showcase

This answer exercises the renderer: **bold**, *italic*, `inline code`, a [link](https://example.com/docs) and ~~strike-through~~.

## Lists

- First bullet
- Second bullet with a nested list:
  - nested item one
  - nested item two
- Third bullet

1. Step one
2. Step two
3. Step three

- [x] done task
- [ ] open task

## Table

| Model | Context | Price per 1K tokens |
|:------|:-------:|--------------------:|
| Claude Haiku 5.5 | 200K | 0.0008 credit |
| GPT-5.2 | 400K | 0.00125 credit |
| Gemini 3 Pro | 1M | 0.002 credit |

## Code

```python
def fibonacci(n: int) -> list[int]:
    """Return the first n Fibonacci numbers."""
    numbers = [0, 1]
    while len(numbers) < n:
        numbers.append(numbers[-1] + numbers[-2])
    return numbers[:n]

print(fibonacci(10))
```

```typescript
export function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}
```

## Math

Inline math: the area of a circle is $A = \pi r^2$ and Euler's identity reads $e^{i\pi} + 1 = 0$.

Display math:

$$
\int_{-\infty}^{\infty} e^{-x^2}\,dx = \sqrt{\pi}
$$

$$
\sum_{k=1}^{n} k = \frac{n(n+1)}{2}
$$

## Diagram

```mermaid
flowchart LR
    User[User] -->|types a message| Chat[Chat screen]
    Chat --> Store[Chat store]
    Store -->|stream| Service[(KivoAPI)]
    Service -->|events| Store
```

> A quotation closes the demo. Sources are cited like this [1].
)";
}

std::string long_answer() {
  std::ostringstream out;
  out << "# A long answer\n\nThis answer is long on purpose so that it can be stopped half-way.\n";
  // Sixty sections of four sentences make 240 sentences, each carrying its numbers, so the place
  // where a stopped answer broke off can be read from the text.
  for (int section = 1; section <= 60; ++section) {
    out << "\n## Section " << section << "\n\n";
    for (int sentence = 1; sentence <= 4; ++sentence) {
      out << "Sentence " << sentence << " of section " << section
          << " keeps the stream going with a few ordinary words about nothing in particular. ";
    }
    out << "\n";
  }
  out << "\nThe end of the long answer.\n";
  return out.str();
}

std::string long_word(size_t bytes) {
  std::string text;
  // Blocks are eight bytes long, so the last one can overshoot the size by up to seven. The extra
  // eight bytes spare a reallocation at the very end.
  text.reserve(bytes + 8);
  char block[16];
  for (unsigned n = 1; text.size() < bytes; ++n) {
    // Seven digits hold the block at eight bytes for n up to 9,999,999. The buffer would also fit
    // a ten-digit number with its letter and terminator.
    std::snprintf(block, sizeof block, "w%07u", n);
    text += block;
  }
  // Cuts the overshoot. For 20 bytes the loop appends three blocks, 24 bytes, and
  // "w0000001w0000002w000" remains; zero bytes give an empty string.
  text.resize(bytes);
  return text;
}

std::string long_markdown() {
  // About 20,000 characters of everything that is expensive to render: paragraphs with inline
  // math, fenced code that must be highlighted, display math, lists and a table.
  std::ostringstream out;
  out << "# A long Markdown answer\n\nEvery section mixes text, code and math.\n";
  // The stream position serves as the number of bytes written so far. It is tested before a part
  // starts, so the part that crosses 20,000 is still written whole and its code fences and table
  // stay complete.
  for (int section = 1; out.tellp() < 20000; ++section) {
    // These are ordinary literals, so the backslashes of the formulas are doubled, unlike in
    // markdown_demo. The part number runs through the formulas, the Python call and the table,
    // which makes the parts differ: part 3 ends with the row 3 and 9.
    out << "\n## Part " << section << "\n\n"
        << "The sum of the first $n$ squares is $\\frac{n(n+1)(2n+1)}{6}$, and for $n = " << section
        << "$ it gives a small number that we compute below in **Python** and *C++*.\n\n"
        << "```python\ndef sum_of_squares(n: int) -> int:\n    total = 0\n    for k in range(1, n "
           "+ 1):\n"
        << "        total += k * k\n    return total\n\nprint(sum_of_squares(" << section
        << "))\n```\n\n"
        << "$$\n\\sum_{k=1}^{" << section << "} k^2 = \\frac{" << section << "(" << section
        << "+1)(2\\cdot" << section << "+1)}{6}\n$$\n\n"
        << "```cpp\nint sumOfSquares(int n) {\n  int total = 0;\n  for (int k = 1; k <= n; ++k) "
           "total += k * k;\n"
        << "  return total;\n}\n```\n\n"
        << "- first point of part " << section << "\n- second point with `inline code`\n\n"
        << "| n | squares |\n|---|---|\n| " << section << " | " << section * section << " |\n";
  }
  out << "\nThe end of the long Markdown answer.\n";
  return out.str();
}

std::string reasoning_text() {
  return "The user wants to see reasoning. First I restate the question. Then I consider two "
         "approaches: answering directly or working through an example. An example is clearer, "
         "so I will compute 17 × 23 step by step: 17 × 20 = 340, 17 × 3 = 51, 340 + 51 = 391.";
}

std::string answer_after_reasoning() {
  return "**17 × 23 = 391.**\n\nI split 23 into 20 + 3, multiplied each part by 17 and added "
         "the results: 340 + 51 = 391.";
}

std::vector<Citation> search_citations(const std::string& query) {
  // ASCII letters and digits are kept in lower case, and a run of anything else becomes one
  // hyphen, never a leading one: "C++ news 2024" gives "c-news-2024". In the default C locale the
  // bytes of accented letters count as anything else, so "tìm kiếm" gives "t-m-ki-m".
  std::string slug;
  // The unsigned type matters: isalnum and tolower are undefined for negative values, which UTF-8
  // bytes would have where char is signed.
  for (unsigned char c : query) {
    if (std::isalnum(c)) {
      slug.push_back(static_cast<char>(std::tolower(c)));
    } else if (!slug.empty() && slug.back() != '-') {
      slug.push_back('-');
    }
    // Stopping at 40 bytes can leave a hyphen at the end, which the loop below strips.
    if (slug.size() >= 40) break;
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  // An empty query or one of symbols only leaves no slug; the fallback keeps the three addresses
  // from ending in a bare slash.
  if (slug.empty()) slug = "search";
  // The position in this list is the citation number. search_answer cites the encyclopedia as [1],
  // the news as [2] and the guide as [3], so reordering the entries means rewording that answer.
  return {
      {"https://example.com/articles/" + slug, "Example Encyclopedia: " + query},
      {"https://example.org/news/" + slug, "Example News — latest on the topic"},
      {"https://example.net/guide/" + slug, "A practical guide (Example Net)"},
  };
}

std::string search_answer(const std::string& query) {
  // The query is quoted as received. plan_chat_reply shortens it beforehand and passes the same
  // string to search_citations.
  return "Here is what the web says about \"" + query +
         "\".\n\n- The encyclopedia entry gives the background [1].\n- Recent news adds the "
         "latest developments [2].\n- A practical guide explains how to apply it [3].\n\nIn "
         "short, the sources agree on the essentials [1][2].";
}

namespace {

// About forty A4 pages: twenty sections of text, a list, a table of 24 rows and code.
nlohmann::json long_pdf_arguments() {
  using nlohmann::json;
  // A section adds eight blocks: a heading, three paragraphs, a bullet, a numbered item, a table
  // and a code block. Twenty sections make 160.
  json blocks = json::array();
  for (int section = 1; section <= 20; ++section) {
    std::string n = std::to_string(section);
    blocks.push_back({{"type", "heading"}, {"text", "Phần " + n + ": Kết quả kinh doanh"}});
    for (int paragraph = 0; paragraph < 3; ++paragraph) {
      blocks.push_back(
          {{"type", "paragraph"},
           {"text", "Trong giai đoạn " + n +
                        ", doanh thu tăng đều ở mọi khu vực nhờ sản phẩm mới, chi phí vận hành "
                        "được kiểm soát chặt chẽ và đội ngũ bán hàng mở rộng thêm nhiều thị "
                        "trường. Báo cáo này trình bày số liệu chi tiết và những bài học rút ra "
                        "cho kỳ tiếp theo, kèm theo các đề xuất cải tiến quy trình nội bộ."}});
    }
    blocks.push_back({{"type", "bullet"}, {"text", "Tăng trưởng ổn định ở giai đoạn " + n}});
    blocks.push_back({{"type", "number"}, {"text", "Mở rộng kênh phân phối"}});
    // The header comes first, then the data rows. Cells are strings even where they hold numbers:
    // row 5 of section 2 starts with "KV2-5", "Khu vực số 5" and "185".
    json rows = json::array({json::array({"Mã", "Khu vực", "Doanh thu", "Ghi chú"})});
    for (int row = 1; row <= 24; ++row) {
      std::string r = std::to_string(row);
      rows.push_back(json::array(
          {"KV" + n + "-" + r, "Khu vực số " + r, std::to_string(row * 37), "Đạt chỉ tiêu đề ra"}));
    }
    blocks.push_back({{"type", "table"}, {"rows", rows}});
    blocks.push_back(
        {{"type", "code"}, {"text", "def tong(ds):\n    return sum(x.doanh_thu for x in ds)"}});
  }
  return {{"kind", "pdf"}, {"title", "Báo cáo dài 40 trang"}, {"blocks", blocks}};
}

// One sheet of 5,000 rows of six columns.
nlohmann::json big_workbook_arguments() {
  using nlohmann::json;
  // The outer array holds the header as its single element, so rows is a list of rows from the
  // start and the loop can append to it.
  json rows = json::array(
      {json::array({"STT", "Mã đơn", "Khách hàng", "Sản phẩm", "Số lượng", "Thành tiền"})});
  for (int row = 1; row <= 5000; ++row) {
    std::string r = std::to_string(row);
    // Remainders make the names repeat through the sheet. Row 100 gets customer 3, product 9,
    // quantity 2 and the amount "125000.5". Adding 1 keeps the quantity between 1 and 9, while
    // customer and product numbers start at 0.
    rows.push_back(json::array({r, "DH" + r, "Khách hàng " + std::to_string(row % 97),
                                "Sản phẩm " + std::to_string(row % 13), std::to_string(row % 9 + 1),
                                std::to_string(row * 1250) + ".5"}));
  }
  return {{"kind", "xlsx"},
          {"title", "Đơn hàng năm"},
          {"sheets", json::array({{{"name", "Đơn hàng"}, {"rows", rows}}})}};
}

// A table too wide for an upright page: the PDF turns landscape.
nlohmann::json wide_pdf_arguments() {
  using nlohmann::json;
  json header = json::array();
  json values = json::array();
  for (int column = 1; column <= 10; ++column) {
    // Underscores leave the column names without a blank at which a line could wrap.
    header.push_back("Chỉ_tiêu_số_" + std::to_string(column));
    values.push_back(std::to_string(column * 11));
  }
  return {{"kind", "pdf"},
          {"title", "Bảng rộng"},
          {"blocks", json::array({{{"type", "paragraph"}, {"text", "Bảng mười cột."}},
                                  {{"type", "table"}, {"rows", json::array({header, values})}}})}};
}

}  // namespace

nlohmann::json office_arguments(const std::string& kind) {
  using nlohmann::json;
  // These three names only select a builder; the JSON that comes back says "pdf" or "xlsx" in its
  // kind field.
  if (kind == "big-pdf") return long_pdf_arguments();
  if (kind == "big-xlsx") return big_workbook_arguments();
  if (kind == "wide-pdf") return wide_pdf_arguments();
  if (kind == "xlsx") {
    // Rows spell out json::array because nlohmann::json turns a braced list of pairs that begin
    // with strings into an object: {"Q1", "120"} and {"Q2", "135"} side by side would become keys
    // instead of rows.
    return {{"kind", "xlsx"},
            {"title", "Doanh thu theo quý"},
            {"sheets",
             json::array(
                 {{{"name", "Doanh thu"},
                   {"rows", json::array({json::array({"Quý", "Doanh thu (triệu đồng)"}),
                                         json::array({"Q1", "120"}), json::array({"Q2", "135"}),
                                         json::array({"Q3", "150"}), json::array({"Q4", "171"})})}},
                  {{"name", "Chi phí"},
                   {"rows", json::array({json::array({"Khoản mục", "Số tiền"}),
                                         json::array({"Nhân sự", "80"}),
                                         json::array({"Máy chủ", "25"})})}}})}};
  }
  if (kind == "pptx") {
    // The slides cover different sets of keys: bullets with notes, bullets alone, and notes alone.
    return {{"kind", "pptx"},
            {"title", "Kế hoạch ra mắt sản phẩm"},
            {"slides",
             json::array({{{"title", "Mục tiêu"},
                           {"bullets", json::array({"Ra mắt trong quý 1", "10.000 người dùng"})},
                           {"notes", "Nhấn mạnh mốc thời gian."}},
                          {{"title", "Lộ trình"},
                           {"bullets", json::array({"Tháng 1: thử nghiệm", "Tháng 2: phát hành",
                                                    "Tháng 3: đánh giá"})}},
                          {{"title", "Cảm ơn"}, {"notes", "Mời đặt câu hỏi."}}})}};
  }
  if (kind == "code") {
    return {{"kind", "code"},
            {"filename", "main.py"},
            {"language", "python"},
            {"content",
             "import sys\n\n\ndef greet(name: str) -> str:\n    return f\"Xin chào, {name}!\"\n\n\n"
             "if __name__ == \"__main__\":\n    print(greet(sys.argv[1] if len(sys.argv) > 1 "
             "else \"KivoAPI\"))\n"}};
  }
  // Reached for "docx", "pdf" and any kind not handled above. They share these blocks, and
  // whatever is not "pdf" is returned as "docx", so an unknown name is not passed on.
  json blocks = json::array(
      {{{"type", "heading"}, {"text", "Tổng quan"}, {"level", 1}},
       {{"type", "paragraph"}, {"text", "Báo cáo này tóm tắt kết quả kinh doanh năm nay."}},
       {{"type", "bullet"}, {"text", "Doanh thu tăng 18% so với năm trước"}},
       {{"type", "bullet"}, {"text", "Chi phí vận hành giảm 5%"}},
       {{"type", "number"}, {"text", "Mở rộng sang hai thị trường mới"}},
       {{"type", "quote"}, {"text", "Chất lượng là ưu tiên hàng đầu."}},
       {{"type", "table"},
        {"rows", json::array({json::array({"Chỉ số", "Giá trị"}), json::array({"Doanh thu", "576"}),
                              json::array({"Lợi nhuận", "96"})})}},
       {{"type", "code"}, {"text", "total = sum(revenue_by_quarter)"}}});
  return {{"kind", kind == "pdf" ? "pdf" : "docx"},
          {"title", kind == "pdf" ? "Báo cáo năm (PDF)" : "Báo cáo kinh doanh năm"},
          {"blocks", blocks}};
}

nlohmann::json round_file_arguments(int round) {
  // The number in the file name keeps the files of one answer apart: round 2 gives step_2.py,
  // which prints "tool round 2".
  return {{"kind", "code"},
          {"filename", "step_" + std::to_string(round) + ".py"},
          {"content", "print(\"tool round " + std::to_string(round) + "\")\n"}};
}

std::string title_for(const std::string& first_user_text) {
  std::istringstream words(first_user_text);
  std::string word;
  std::string title;
  int count = 0;
  // Words that clean to nothing do not count towards the five: "hello, world - how are you today?"
  // gives "Hello World How Are You", with the lone dash skipped.
  while (count < 5 && words >> word) {
    std::string cleaned;
    for (unsigned char c : word) {
      // Bytes from 0x80 up belong to multi-byte UTF-8 characters and are kept, so accented words
      // stay whole. ASCII punctuation goes, which turns "don't" into "dont".
      if (std::isalnum(c) || c >= 0x80) cleaned.push_back(static_cast<char>(c));
    }
    if (cleaned.empty()) continue;
    // toupper works on single bytes, so a word that starts with a multi-byte character is left as
    // typed.
    if (static_cast<unsigned char>(cleaned[0]) < 0x80) {
      cleaned[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cleaned[0])));
    }
    if (!title.empty()) title += " ";
    title += cleaned;
    ++count;
  }
  // Blank or punctuation-only text leaves no title, hence the fixed one.
  return title.empty() ? "Simulator Conversation" : title;
}

std::string summary_for(const std::vector<std::string>& user_texts) {
  std::string summary =
      "The user and the assistant discussed " + std::to_string(user_texts.size()) + " request(s):";
  // The opening phrase has 8 words and the closing sentence 7, so 180 quoted words make 195 and
  // stay under the promised 200. At 12 words a message, 15 long messages use up the budget; later
  // ones are counted in the opening number but not quoted.
  int words_left = 180;
  for (const auto& text : user_texts) {
    std::istringstream words(text);
    std::string word;
    std::string line;
    int taken = 0;
    // Both limits are tested before a word is read. Splitting on whitespace also flattens line
    // breaks, so each quoted message sits on one line.
    while (taken < 12 && words_left > 0 && words >> word) {
      line += (line.empty() ? "" : " ") + word;
      ++taken;
      --words_left;
    }
    // A blank message adds no empty pair of quotes.
    if (!line.empty()) summary += " \"" + line + "\";";
    if (words_left <= 0) break;
  }
  summary += " The assistant answered each request in turn.";
  return summary;
}

}  // namespace kivoapi_sim::content
