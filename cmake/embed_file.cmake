# Writes a C++ source that holds the bytes of a file, so that a program
# carries the file in itself (a static binary needs nothing beside it):
#
#   cmake -DINPUT=FILE -DOUTPUT=SOURCE.cpp -DSYMBOL=NAME -P cmake/embed_file.cmake
#
# defines `extern const char NAME[]` (the bytes, then a NUL) and
# `extern const std::size_t NAME_size` (the bytes, the NUL not counted) in
# namespace line_constants. A CMake script rather than a program of the
# build, so that cross builds run it on the host as they are.
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
# Twenty bytes a line.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){20})" "\\1\n" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
  "// The bytes of ${name}, written by cmake/embed_file.cmake at build time.\n"
  "#include <cstddef>\n\n"
  "namespace line_constants {\n\n"
  "extern const char ${SYMBOL}[];\n"
  "extern const std::size_t ${SYMBOL}_size;\n"
  "const char ${SYMBOL}[] = {\n${bytes}0x00};\n"
  "const std::size_t ${SYMBOL}_size = ${size};\n\n"
  "}  // namespace line_constants\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
