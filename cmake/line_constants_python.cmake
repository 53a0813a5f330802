# The Python module line_constants (src/python), built with pybind11 from
# the engine and the io library, which are then compiled as
# position-independent code.
#
#   -DLINE_CONSTANTS_PYTHON=OFF         no module
#   -DPython3_EXECUTABLE=/path/python3  the Python to build for (default
#                                       /usr/bin/python3 where it exists)
#   -DLINE_CONSTANTS_PYTHON_DIR=DIR     where `cmake --install` puts it,
#                                       relative to the prefix (see below)
#
# On by default when Python 3 with its headers and pybind11 are found, the
# build is not a cross build, and no -fsanitize is in the flags: a
# sanitized extension does not load into an interpreter built without.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  # Debian's Python, with numpy: not whatever python3 comes first on PATH.
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python the module is built for")
endif()

set(python_default OFF)
set(python_why "")
if(CMAKE_CROSSCOMPILING)
  set(python_why "a cross build")
elseif(sanitized_build)
  set(python_why "-fsanitize is in the flags, and a sanitized module cannot load into the interpreter")
else()
  find_package(Python3 COMPONENTS Interpreter Development.Module)
  if(Python3_FOUND)
    find_package(pybind11 2.6 CONFIG QUIET)
  endif()
  if(NOT Python3_FOUND)
    set(python_why "no Python 3 with its headers (python3-dev) was found")
  elseif(NOT pybind11_FOUND)
    set(python_why "pybind11 (pybind11-dev) was not found")
  else()
    set(python_default ON)
  endif()
endif()
# Until it is given, LINE_CONSTANTS_PYTHON follows what each configure finds,
# so that a build configured before python3-dev and pybind11 were installed
# gains the module when it is configured again after them.
set(python_option_text "Build the Python module line_constants (pybind11)")
if(DEFINED CACHE{LINE_CONSTANTS_PYTHON} AND NOT "${LINE_CONSTANTS_PYTHON}" STREQUAL "${LINE_CONSTANTS_PYTHON_FOUND}")
  set(LINE_CONSTANTS_PYTHON_FOUND "" CACHE INTERNAL "The module's setting as last found, or empty once given")
  option(LINE_CONSTANTS_PYTHON "${python_option_text}" ${python_default})
else()
  set(LINE_CONSTANTS_PYTHON ${python_default} CACHE BOOL "${python_option_text}" FORCE)
  set(LINE_CONSTANTS_PYTHON_FOUND ${python_default} CACHE INTERNAL "The module's setting as last found, or empty once given")
endif()
if(LINE_CONSTANTS_PYTHON AND NOT python_default)
  # An ON given or cached does not survive a sanitized or cross build.
  set(LINE_CONSTANTS_PYTHON OFF CACHE BOOL "${python_option_text}" FORCE)
endif()
if(NOT LINE_CONSTANTS_PYTHON)
  if(python_default)
    message(STATUS "Python module: off (LINE_CONSTANTS_PYTHON=OFF)")
  elseif(NOT python_why STREQUAL "")
    message(STATUS "Python module: off, ${python_why}")
  endif()
  return()
endif()

# A shared object can hold only position-independent code, which the engine
# and io libraries always are (cmake/line_constants.cmake).
set(line_constants_python_build_dir ${PROJECT_BINARY_DIR}/python)
# NO_EXTRAS: no link-time optimisation, whose link-time warnings -Werror
# would turn into errors, and no stripping.
pybind11_add_module(line_constants_python MODULE NO_EXTRAS
  src/python/line.cpp
  src/python/line_data.cpp
  src/python/batch.cpp
  src/python/module.cpp
  src/python/pickling.cpp
  src/python/python_values.cpp
  src/python/result.cpp)
set_target_properties(line_constants_python PROPERTIES
  OUTPUT_NAME line_constants
  LIBRARY_OUTPUT_DIRECTORY ${line_constants_python_build_dir})
target_link_libraries(line_constants_python PRIVATE line_constants_io line_constants_toml line_constants_fmt
  line_constants_warnings)
# The type stub beside the module, for type checkers and editors.
configure_file(src/python/line_constants.pyi ${line_constants_python_build_dir}/line_constants.pyi COPYONLY)

# Installed where the target Python finds it: Debian's system packages
# under /usr, a site directory of the Python's version under any other
# prefix (/usr/local/lib/python3.11/dist-packages on Debian, which its
# Python searches; elsewhere give that directory to PYTHONPATH).
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(python_dir_default lib/python3/dist-packages)
else()
  execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sysconfig; print(sysconfig.get_path('platlib'))"
    OUTPUT_VARIABLE python_platlib OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(python_platlib MATCHES "dist-packages$")
    set(python_site dist-packages)
  else()
    set(python_site site-packages)
  endif()
  set(python_dir_default lib/python${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}/${python_site})
endif()
set(LINE_CONSTANTS_PYTHON_DIR ${python_dir_default} CACHE STRING
  "Where cmake --install puts the Python module, relative to the prefix")
message(STATUS "Python module: on, for ${Python3_EXECUTABLE} ${Python3_VERSION}, installed into "
  "PREFIX/${LINE_CONSTANTS_PYTHON_DIR}")
install(TARGETS line_constants_python LIBRARY DESTINATION ${LINE_CONSTANTS_PYTHON_DIR})
install(FILES src/python/line_constants.pyi DESTINATION ${LINE_CONSTANTS_PYTHON_DIR})
