// How the engine's messages quote a number: the shortest text that reads
// back as the same double (std::to_chars), whatever the locale.
#ifndef LINE_CONSTANTS_ENGINE_NUMBER_TEXT_H
#define LINE_CONSTANTS_ENGINE_NUMBER_TEXT_H

#include <array>
#include <charconv>
#include <string>

namespace line_constants {

inline std::string number_text(double value) {
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), result.ptr};
}

}  // namespace line_constants

#endif
