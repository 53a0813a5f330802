# The sources of line-constants, listed once for the native build
# (cmake/line_constants.cmake) and the browser page's (web/CMakeLists.txt).
# Paths are relative to the repository's top.
#   line_constants_engine_sources  the engine: a line description in, matrices out
#   line_constants_io_sources      the evaluation step, the readers and the writers,
#                                  and the compiled parts of fmt and toml++
#   line_constants_cli_sources     the command line as a function
#   line_constants_main_source     the program's main()
set(line_constants_engine_sources
  src/engine/air_properties.cpp
  src/engine/cable.cpp
  src/engine/carson_exact.cpp
  src/engine/carson_modified.cpp
  src/engine/carson_quadrature.cpp
  src/engine/carson_series.cpp
  src/engine/cigre_convection.cpp
  src/engine/conductor_rating.cpp
  src/engine/convective_cooling.cpp
  src/engine/deri.cpp
  src/engine/description_check.cpp
  src/engine/description_warnings.cpp
  src/engine/earth_model.cpp
  src/engine/earth_model_validity.cpp
  src/engine/earth_return.cpp
  src/engine/electric_field.cpp
  src/engine/equivalent_conductor.cpp
  src/engine/exact_pi.cpp
  src/engine/field_ellipse.cpp
  src/engine/field_profile.cpp
  src/engine/field_study.cpp
  src/engine/field_study_check.cpp
  src/engine/heat_balance.cpp
  src/engine/induced_currents.cpp
  src/engine/kelvin_functions.cpp
  src/engine/kron_reduction.cpp
  src/engine/line_charges.cpp
  src/engine/line_constants.cpp
  src/engine/line_model.cpp
  src/engine/linear_algebra_complex.cpp
  src/engine/linear_algebra_real.cpp
  src/engine/magnetic_field.cpp
  src/engine/natural_modes.cpp
  src/engine/operating_point.cpp
  src/engine/portable_math.cpp
  src/engine/potential_coefficients.cpp
  src/engine/primitive_impedance.cpp
  src/engine/propagation.cpp
  src/engine/radiative_cooling.cpp
  src/engine/rating_conditions.cpp
  src/engine/resistance_curve.cpp
  src/engine/solar_heating.cpp
  src/engine/solar_position.cpp
  src/engine/symmetrical_components.cpp
  src/engine/temperature_correction.cpp
  src/engine/transposition.cpp
  src/engine/tubular_conductor.cpp
)
set(line_constants_io_sources
  src/evaluation/evaluation.cpp
  src/evaluation/frequency_sweep.cpp
  src/evaluation/run_warnings.cpp
  src/io/common/conductor_library_data.cpp
  src/io/common/file_reader.cpp
  src/io/common/fmt_implementation.cpp
  src/io/common/input_file.cpp
  src/io/common/read_error.cpp
  src/io/common/script_name.cpp
  src/io/common/text.cpp
  src/io/readers/built_in_library.cpp
  src/io/readers/conductor_library.cpp
  src/io/readers/line_file_reader.cpp
  src/io/readers/opendss_classes.cpp
  src/io/readers/opendss_interpreter.cpp
  src/io/readers/opendss_lines.cpp
  src/io/readers/opendss_objects.cpp
  src/io/readers/opendss_reader.cpp
  src/io/readers/opendss_script.cpp
  src/io/readers/opendss_values.cpp
  src/io/readers/toml_implementation.cpp
  src/io/readers/toml_nesting.cpp
  src/io/writers/cim_writer.cpp
  src/io/writers/conductor_listing.cpp
  src/io/writers/csv_writer.cpp
  src/io/writers/exchange_names.cpp
  src/io/writers/json_writer.cpp
  src/io/writers/opendss_writer.cpp
  src/io/writers/output_file.cpp
  src/io/writers/pandapower_writer.cpp
  src/io/writers/svg_writer.cpp
  src/io/writers/report_units.cpp
  src/io/writers/text_writer.cpp
)
set(line_constants_cli_sources src/cli/command_line.cpp)
set(line_constants_main_source src/cli/main.cpp)
# The folders their files include each other from.
set(line_constants_include_folders
  include/line_constants src/engine src/evaluation src/io/common src/io/readers src/io/writers src/cli)
