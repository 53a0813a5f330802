# Targets of line-constants (their sources: cmake/line_constants_sources.cmake):
#   line_constants_engine  the engine: a line description in, matrices out (Eigen)
#   line_constants_io      line files (toml++) and OpenDSS scripts in; text, JSON, CSV, OpenDSS, pandapower and
#                          CIM out (fmt, nlohmann-json, Boost.Uuid)
#   line_constants_cli     the command line as a function (CLI11)
#   line-constants         the program: that function in a process
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
find_package(tomlplusplus 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 2 REQUIRED)
# Boost.Math's quadratures and Boost.Multiprecision, header-only, for the earth models.
find_package(Boost 1.74 REQUIRED)

include(${PROJECT_SOURCE_DIR}/cmake/line_constants_sources.cmake)

# Each library's heavy part is compiled once, into line_constants_io, for
# every program, test and module that links it: the targets below give the
# headers alone.
# toml++'s headers; src/io/readers/toml.h configures and includes them, and
# src/io/readers/toml_implementation.cpp holds its compiled part.
add_library(line_constants_toml INTERFACE)
get_target_property(toml_include_dirs tomlplusplus::tomlplusplus INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(line_constants_toml SYSTEM INTERFACE ${toml_include_dirs})
# fmt's headers, without FMT_HEADER_ONLY: src/io/common/fmt_implementation.cpp
# holds its compiled part, as fmt's own library would.
add_library(line_constants_fmt INTERFACE)
get_target_property(fmt_include_dirs fmt::fmt-header-only INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(line_constants_fmt SYSTEM INTERFACE ${fmt_include_dirs})

# A run of line-constants is mostly start-up, and the kernel maps the code a
# run touches together with the pages around it: every function that is
# never called makes the map larger. On Linux each function and datum gets a
# section of its own, and the linker drops those that nothing refers to.
add_library(line_constants_sections INTERFACE)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  target_compile_options(line_constants_sections INTERFACE -ffunction-sections -fdata-sections)
  target_link_options(line_constants_sections INTERFACE -Wl,--gc-sections)
endif()

add_library(line_constants_warnings INTERFACE)
target_compile_options(line_constants_warnings INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12's own AVX-512 intrinsics start from a deliberately undefined value
# (`__m512d __Y = __Y;`), which -Wmaybe-uninitialized then reports wherever
# -march enables AVX-512 and Eigen's vectorised products inline them (GCC bug
# 105593, fixed in GCC 13). The warning stays on for every other compiler.
target_compile_options(line_constants_warnings INTERFACE
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-maybe-uninitialized>)

# One rounding on every machine and in the page (cmake/same_rounding.cmake):
# the options for everything built here that uses the engine.
include(${PROJECT_SOURCE_DIR}/cmake/same_rounding.cmake)
add_library(line_constants_rounding INTERFACE)
target_compile_options(line_constants_rounding INTERFACE ${line_constants_rounding_options})

add_library(line_constants_engine STATIC ${line_constants_engine_sources})
# Position-independent code always, for the Python module, which links the
# same objects into a shared object: a build that gains the module (or the
# tests) later reuses every object compiled before. The programs link these
# libraries statically, which PIC does not hinder; nor does it cost them
# speed, since no function of the libraries is taken to be replaceable at
# load time (-fno-semantic-interposition), so that the compiler still
# inlines them within each library as before.
set_target_properties(line_constants_engine PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_compile_options(line_constants_engine PRIVATE -fno-semantic-interposition)
target_include_directories(line_constants_engine PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include/line_constants>
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src/engine>)
# Eigen's configuration for the same rounding everywhere; the installed
# package carries it too, since it sets the alignment of Eigen's types.
target_compile_definitions(line_constants_engine PUBLIC ${line_constants_rounding_definitions})
# The warnings are the build's own: the installed package does not carry them.
target_link_libraries(line_constants_engine PUBLIC Eigen3::Eigen $<BUILD_INTERFACE:line_constants_rounding>
  PRIVATE $<BUILD_INTERFACE:line_constants_warnings> $<BUILD_INTERFACE:line_constants_sections>)
# Header-only and used in the engine's sources alone: not a dependency of the installed package.
target_link_libraries(line_constants_engine PRIVATE $<BUILD_INTERFACE:Boost::headers>)
include(cmake/line_constants_package.cmake)

include(${PROJECT_SOURCE_DIR}/cmake/built_in_conductor_library.cmake)
built_in_conductor_library_source(${PROJECT_SOURCE_DIR} conductor_library_source)

add_library(line_constants_io STATIC
  ${conductor_library_source}
  ${line_constants_io_sources})
set_target_properties(line_constants_io PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_compile_options(line_constants_io PRIVATE -fno-semantic-interposition)
target_include_directories(line_constants_io PUBLIC src/evaluation src/io/common src/io/readers src/io/writers)
target_link_libraries(line_constants_io
  PUBLIC line_constants_engine
  PUBLIC line_constants_fmt
  PRIVATE line_constants_toml nlohmann_json::nlohmann_json line_constants_warnings
    line_constants_sections Boost::headers)

# The command line as a function (src/cli/command_line.h), which the program
# runs in a process and any other front end can run as it is.
add_library(line_constants_cli STATIC src/cli/command_line.cpp)
target_include_directories(line_constants_cli PUBLIC src/cli)
target_link_libraries(line_constants_cli PRIVATE line_constants_io CLI11::CLI11 line_constants_fmt
  line_constants_warnings line_constants_sections)

add_executable(line-constants src/cli/main.cpp)
target_link_libraries(line-constants PRIVATE line_constants_cli line_constants_warnings line_constants_sections)
link_statically_if_chosen(line-constants)
install(TARGETS line-constants RUNTIME DESTINATION bin)
install(FILES man/line-constants.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/conductors.toml DESTINATION ${CMAKE_INSTALL_DATADIR}/line-constants)
include(cmake/fuzzer.cmake)

include(cmake/line_constants_benchmark.cmake)
include(cmake/line_constants_python.cmake)
