// What both fuzzers require of every output: no number that is not finite,
// whether written as a word ("nan", "inf") or as a JSON null.
#ifndef LINE_CONSTANTS_TESTS_FUZZ_OUTPUT_CHECKS_H
#define LINE_CONSTANTS_TESTS_FUZZ_OUTPUT_CHECKS_H

#include <cstddef>
#include <string_view>
#include <utility>

namespace line_constants::fuzz {

inline bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "nan" or "inf" standing as a word, as fmt and printf write a number that
// is not finite ("-nan", "inf", "-inf"): the text has no such word of its own.
inline bool has_non_finite_word(std::string_view text) {
  for (const std::string_view word : {"nan", "inf"}) {
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
      const bool starts = at == 0 || !letter(text[at - 1]);
      const bool ends = at + word.size() == text.size() || !letter(text[at + word.size()]);
      if (starts && ends) {
        return true;
      }
    }
  }
  return false;
}

// Where the "rating" list of a JSON document starts and ends, strings
// skipped; npos for both without one.
inline std::pair<std::size_t, std::size_t> rating_span(std::string_view json) {
  constexpr std::string_view kKey = "\"rating\":[";
  const std::size_t start = json.find(kKey);
  if (start == std::string_view::npos) {
    return {std::string_view::npos, std::string_view::npos};
  }
  int depth = 0;
  bool in_string = false;
  for (std::size_t at = start + kKey.size() - 1; at < json.size(); ++at) {
    const char c = json[at];
    if (in_string) {
      if (c == '\\') {
        ++at;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ']' || c == '}') && --depth == 0) {
      return {start, at};
    }
  }
  return {start, json.size()};
}

// JSON numbers that are not finite are written as null: the only nulls of
// the document are the circuits of neutral wires and the values a line file
// need not give (length, voltage, the line's temperature) or that follow
// from them (sil), a surge impedance that does not exist (X1 <= 0), a
// velocity that does not exist (a phase constant of zero), and an
// exact pi with no finite value at the line's length and frequency; none
// in the rating, whose temperature is left out where there is none.
inline bool has_null_number(std::string_view json) {
  const auto [rating_start, rating_end] = rating_span(json);
  constexpr std::string_view kMayBeNull[] = {
      "\"circuit\":", "\"length\":",          "\"voltage\":",  "\"temperature\":",
      "\"sil\":",     "\"surge_impedance\":", "\"velocity\":", "\"exact_pi\":"};
  for (std::size_t at = json.find("null"); at != std::string_view::npos; at = json.find("null", at + 1)) {
    bool allowed = false;
    for (const std::string_view key : kMayBeNull) {
      allowed = allowed || (at >= key.size() && json.substr(at - key.size(), key.size()) == key);
    }
    if (!allowed || (rating_start != std::string_view::npos && at > rating_start && at < rating_end)) {
      return true;
    }
  }
  return false;
}

}  // namespace line_constants::fuzz

#endif
