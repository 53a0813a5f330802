#include "toml_nesting.h"

#include <algorithm>
#include <vector>

namespace line_constants {

namespace {

// Walks a TOML text as its grammar nests it, keeping only what the depth
// needs: the table header's parts, each key's dots, and the inline tables
// and arrays open around the current place.
class NestingScanner {
 public:
  explicit NestingScanner(std::string_view text) : text_(text) {}

  std::optional<NestingError> scan() {
    for (; at_ < text_.size() && !error_; ++at_) {
      const char c = text_[at_];
      if (c == '"' || c == '\'') {
        begin_key_part();
        skip_string(c);
      } else if (c == '#') {
        while (at_ + 1 < text_.size() && text_[at_ + 1] != '\n') {
          ++at_;
        }
      } else if (c == '\n') {
        new_line();
        if (frames_.empty()) {
          expect_key();
        }
      } else if (c != ' ' && c != '\t' && c != '\r') {
        expecting_key_ ? key_character(c) : value_character(c);
      }
    }
    return error_;
  }

 private:
  struct Frame {
    char kind;  // '{' an inline table, '[' an array
    int depth;  // of the table or array itself
  };

  int column() const { return static_cast<int>(at_ - line_start_) + 1; }

  void new_line() {
    ++line_;
    line_start_ = at_ + 1;
  }

  void too_deep(int line, int column, const char* what) {
    error_ = NestingError{line, column,
                          std::string(what) + " nests tables more than " + std::to_string(kMaxTomlNesting) +
                              " deep (the parts of its table header and of its dotted keys, and the inline tables "
                              "and arrays around it, added up): at most " +
                              std::to_string(kMaxTomlNesting) + " levels are allowed"};
  }

  void expect_key() {
    expecting_key_ = true;
    in_key_ = false;
    key_dots_ = 0;
  }

  void begin_key_part() {
    if (expecting_key_ && !in_key_) {
      in_key_ = true;
      key_line_ = line_;
      key_column_ = column();
    }
  }

  // A string from its opening quote, `at_` left on its closing one: a basic
  // string ("...", """...""") with its escapes, or a literal one ('...',
  // '''...'''). Within a multi-line string one or two quotes are text, and
  // a run of three to five closes it, the first one or two being its last
  // characters (TOML 1.0, "String": `"""a""""` is the string a").
  void skip_string(char quote) {
    const bool basic = quote == '"';
    const bool multiline = text_.substr(at_, 3) == std::string(3, quote);
    at_ += multiline ? 3 : 1;
    for (; at_ < text_.size(); ++at_) {
      if (multiline && text_[at_] == quote) {
        const std::size_t run = std::min<std::size_t>(text_.find_first_not_of(quote, at_), text_.size()) - at_;
        if (run >= 3) {
          at_ += std::min<std::size_t>(run, 5) - 1;
          return;
        }
        at_ += run - 1;
        continue;
      }
      const char c = text_[at_];
      if (c == '\n') {
        if (!multiline) {
          --at_;  // an unclosed string: the line's end is read as such
          return;
        }
        new_line();
      } else if (basic && c == '\\') {
        if (at_ + 1 < text_.size() && text_[at_ + 1] == '\n') {
          ++at_;
          new_line();
        } else {
          ++at_;
        }
      } else if (c == quote) {
        return;
      }
    }
  }

  int base_depth() const { return frames_.empty() ? header_depth_ : frames_.back().depth; }

  void key_character(char c) {
    if (c == '[' && frames_.empty() && !in_key_) {
      table_header();
    } else if (c == '=') {
      value_depth_ = base_depth() + key_dots_ + 1;
      expecting_key_ = false;
    } else if (c == '}' && !frames_.empty() && frames_.back().kind == '{') {
      frames_.pop_back();  // an empty inline table, or one ending in a comma
      expecting_key_ = false;
    } else if (c == '.') {
      begin_key_part();
      if (base_depth() + ++key_dots_ + 1 > kMaxTomlNesting) {
        too_deep(key_line_, key_column_, "this key");
      }
    } else {
      begin_key_part();
    }
  }

  // `[a.b.c]` or `[[a.b.c]]`, from its first bracket; `at_` is left on the
  // last.
  void table_header() {
    const int line = line_;
    const int column = this->column();
    const bool array = at_ + 1 < text_.size() && text_[at_ + 1] == '[';
    at_ += array ? 2 : 1;
    int parts = 1;
    for (; at_ < text_.size() && text_[at_] != ']' && text_[at_] != '\n'; ++at_) {
      if (text_[at_] == '"' || text_[at_] == '\'') {
        skip_string(text_[at_]);
      } else if (text_[at_] == '.') {
        ++parts;
      }
    }
    if (at_ < text_.size() && text_[at_] == '\n') {
      --at_;  // an unclosed header: the parser says so
    } else if (array && at_ + 1 < text_.size() && text_[at_ + 1] == ']') {
      ++at_;
    }
    header_depth_ = parts + (array ? 1 : 0);
    if (header_depth_ > kMaxTomlNesting) {
      too_deep(line, column, "this table header");
    }
    expecting_key_ = false;  // the rest of its line is a comment, if anything
  }

  void value_character(char c) {
    if (c == '{' || c == '[') {
      const int depth = !frames_.empty() && frames_.back().kind == '[' ? frames_.back().depth + 1 : value_depth_;
      if (depth > kMaxTomlNesting) {
        too_deep(line_, column(), "this value");
        return;
      }
      frames_.push_back(Frame{c, depth});
      if (c == '{') {
        expect_key();
      }
    } else if ((c == ']' || c == '}') && !frames_.empty() && frames_.back().kind == (c == ']' ? '[' : '{')) {
      frames_.pop_back();
    } else if (c == ',' && !frames_.empty() && frames_.back().kind == '{') {
      expect_key();
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::size_t line_start_ = 0;
  std::vector<Frame> frames_;
  int header_depth_ = 0;
  int value_depth_ = 0;
  bool expecting_key_ = true;
  bool in_key_ = false;
  int key_dots_ = 0;
  int key_line_ = 1;
  int key_column_ = 1;
  std::optional<NestingError> error_;
};

}  // namespace

std::optional<NestingError> toml_nesting_error(std::string_view text) { return NestingScanner(text).scan(); }

}  // namespace line_constants
