# line_file_fuzzer: a libFuzzer target that feeds any bytes to the line-file
# reader and everything after it (tests/fuzz/line_file_fuzzer.cpp).
#
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DLINE_CONSTANTS_FUZZER=ON
#   cmake --build build-fuzz --target line_file_fuzzer
#   build-fuzz/line_file_fuzzer -dict=tests/fuzz/line_file.dict NEW_CORPUS tests/fuzz/corpus
#
# The engine's and the reader's sources are compiled into the fuzzer itself
# with coverage, AddressSanitizer and UndefinedBehaviorSanitizer, assertions
# on (Eigen's index checks included), whatever the build type; the other
# targets of the build are left as they are.
option(LINE_CONSTANTS_FUZZER "Build the libFuzzer target of the line-file reader (clang only)" OFF)
if(NOT LINE_CONSTANTS_FUZZER)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "LINE_CONSTANTS_FUZZER needs clang++ (libFuzzer); this is ${CMAKE_CXX_COMPILER_ID}")
endif()

set(fuzzed_sources)
foreach(library line_constants_engine line_constants_io)
  get_target_property(sources ${library} SOURCES)
  get_target_property(directory ${library} SOURCE_DIR)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${directory}")
    list(APPEND fuzzed_sources "${source}")
  endforeach()
endforeach()

add_executable(line_file_fuzzer "${PROJECT_SOURCE_DIR}/tests/fuzz/line_file_fuzzer.cpp" ${fuzzed_sources})
# The libraries' include directories and definitions (toml++ without
# exceptions, fmt header-only), not the libraries themselves.
target_include_directories(line_file_fuzzer PRIVATE $<TARGET_PROPERTY:line_constants_io,INCLUDE_DIRECTORIES>)
target_compile_definitions(line_file_fuzzer PRIVATE $<TARGET_PROPERTY:line_constants_io,COMPILE_DEFINITIONS>)
target_link_libraries(line_file_fuzzer PRIVATE nlohmann_json::nlohmann_json line_constants_warnings)
if(fuzzed_sources MATCHES "svg_writer\\.cpp")
  target_compile_definitions(line_file_fuzzer PRIVATE LINE_CONSTANTS_FUZZ_SVG=1)
endif()
set(fuzz_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
target_compile_options(line_file_fuzzer PRIVATE ${fuzz_flags} -UNDEBUG)
target_link_options(line_file_fuzzer PRIVATE ${fuzz_flags})

# opendss_script_fuzzer: the same for OpenDSS scripts (the files a script
# redirects to travel inside its input; nothing is read from the disk).
#
#   cmake --build build-fuzz --target opendss_script_fuzzer
#   build-fuzz/opendss_script_fuzzer -dict=tests/fuzz/opendss_script.dict NEW_CORPUS tests/fuzz/opendss_corpus
add_executable(opendss_script_fuzzer "${PROJECT_SOURCE_DIR}/tests/fuzz/opendss_script_fuzzer.cpp" ${fuzzed_sources})
target_include_directories(opendss_script_fuzzer PRIVATE $<TARGET_PROPERTY:line_constants_io,INCLUDE_DIRECTORIES>)
target_compile_definitions(opendss_script_fuzzer PRIVATE $<TARGET_PROPERTY:line_constants_io,COMPILE_DEFINITIONS>)
target_link_libraries(opendss_script_fuzzer PRIVATE nlohmann_json::nlohmann_json line_constants_warnings)
if(fuzzed_sources MATCHES "svg_writer\\.cpp")
  target_compile_definitions(opendss_script_fuzzer PRIVATE LINE_CONSTANTS_FUZZ_SVG=1)
endif()
target_compile_options(opendss_script_fuzzer PRIVATE ${fuzz_flags} -UNDEBUG)
target_link_options(opendss_script_fuzzer PRIVATE ${fuzz_flags})
