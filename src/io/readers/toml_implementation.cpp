// toml++'s parser and the rest of its compiled part, built once here for
// every program, test and module of the build (toml.h says how toml++ is
// configured; every other file includes its declarations only).
#define TOML_IMPLEMENTATION
#include "toml.h"
