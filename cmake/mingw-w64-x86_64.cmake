# Cross-compiling for 64-bit Windows with MinGW-w64; the executable is linked
# statically, so it runs without the MinGW runtime DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# line-constants' libraries are used from their headers and come from the build machine's
# packages: their CMake files are under the machine's own library directory,
# and their headers in /usr/include, which is searched after MinGW's own
# headers (-idirafter), so that the C and C++ headers stay MinGW's. CMake
# then counts /usr/include among the compiler's own directories and does not
# put it first with -isystem.
list(APPEND CMAKE_PREFIX_PATH /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake /usr)
set(CMAKE_CXX_FLAGS_INIT "-idirafter /usr/include")
