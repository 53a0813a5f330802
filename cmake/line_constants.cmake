# Targets of line-constants:
#   line_constants_engine  the engine: a line description in, matrices out (Eigen)
#   line_constants_io      line files in (toml++), text, JSON and CSV out (fmt, nlohmann-json)
#   line-constants         the command line (CLI11)
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
find_package(tomlplusplus 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 2 REQUIRED)

# toml++ as a header-only library that reports errors as values.
add_library(line_constants_toml INTERFACE)
get_target_property(toml_include_dirs tomlplusplus::tomlplusplus INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(line_constants_toml SYSTEM INTERFACE ${toml_include_dirs})
target_compile_definitions(line_constants_toml INTERFACE TOML_HEADER_ONLY=1 TOML_EXCEPTIONS=0)

add_library(line_constants_warnings INTERFACE)
target_compile_options(line_constants_warnings INTERFACE -Wall -Wextra -Wpedantic)

add_library(line_constants_engine STATIC
  src/engine/carson_modified.cpp
  src/engine/description_check.cpp
  src/engine/earth_model.cpp
  src/engine/earth_return.cpp
  src/engine/equivalent_conductor.cpp
  src/engine/line_constants.cpp
  src/engine/potential_coefficients.cpp
  src/engine/primitive_impedance.cpp
  src/engine/symmetrical_components.cpp)
target_include_directories(line_constants_engine PUBLIC src/engine)
target_link_libraries(line_constants_engine PUBLIC Eigen3::Eigen PRIVATE line_constants_warnings)

add_library(line_constants_io STATIC
  src/io/csv_writer.cpp
  src/io/json_writer.cpp
  src/io/line_file_reader.cpp
  src/io/output_file.cpp
  src/io/text_writer.cpp)
target_include_directories(line_constants_io PUBLIC src/io)
target_link_libraries(line_constants_io
  PUBLIC line_constants_engine
  PRIVATE line_constants_toml fmt::fmt-header-only nlohmann_json::nlohmann_json line_constants_warnings)

add_executable(line-constants src/line_constants_main.cpp)
target_link_libraries(line-constants PRIVATE line_constants_io CLI11::CLI11 fmt::fmt-header-only
  line_constants_warnings)
install(TARGETS line-constants RUNTIME DESTINATION bin)
