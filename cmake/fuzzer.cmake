# line_file_fuzzer: a libFuzzer target that feeds any bytes to the line-file
# reader and everything after it (tests/fuzz/line_file_fuzzer.cpp).
#
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DLINE_CONSTANTS_FUZZER=ON
#   cmake --build build-fuzz --target line_file_fuzzer
#   build-fuzz/line_file_fuzzer -dict=tests/fuzz/line_file.dict NEW_CORPUS tests/fuzz/corpus
#
# A fuzzing build is one sanitized build: the top CMakeLists.txt compiles
# everything in it (the engine and the io library once, the programs, the
# tests) with coverage for libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer and assertions on (Eigen's index checks
# included), whatever the build type, and the fuzz targets link the same
# libraries as the programs. The same build's tests and programs run under
# the sanitizers as they are (the coverage's hooks do nothing without
# libFuzzer).
if(NOT LINE_CONSTANTS_FUZZER)
  return()
endif()

# line_constants_fuzzer(NAME): the fuzz target NAME from tests/fuzz/NAME.cpp.
function(line_constants_fuzzer name)
  add_executable(${name} "${PROJECT_SOURCE_DIR}/tests/fuzz/${name}.cpp")
  target_link_libraries(${name} PRIVATE line_constants_io nlohmann_json::nlohmann_json line_constants_warnings)
  target_compile_definitions(${name} PRIVATE LINE_CONSTANTS_FUZZ_SVG=1)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

line_constants_fuzzer(line_file_fuzzer)

# opendss_script_fuzzer: the same for OpenDSS scripts (the files a script
# redirects to travel inside its input; nothing is read from the disk).
#
#   cmake --build build-fuzz --target opendss_script_fuzzer
#   build-fuzz/opendss_script_fuzzer -dict=tests/fuzz/opendss_script.dict NEW_CORPUS tests/fuzz/opendss_corpus
line_constants_fuzzer(opendss_script_fuzzer)
