# The engine's benchmark (Google Benchmark), built on request:
#   cmake -DLINE_CONSTANTS_BENCHMARK=ON ... && cmake --build ... --target engine_benchmark
option(LINE_CONSTANTS_BENCHMARK "Build the engine's benchmark (needs Google Benchmark)" OFF)
if(LINE_CONSTANTS_BENCHMARK)
  find_package(benchmark REQUIRED)
  add_executable(engine_benchmark bench/engine_benchmark.cpp)
  target_link_libraries(engine_benchmark PRIVATE LineConstants::engine line_constants_io benchmark::benchmark
    line_constants_warnings)
  target_compile_definitions(engine_benchmark PRIVATE EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
endif()
