// A header that includes what it uses.
#pragma once

#include <string>

inline std::string Farewell() { return "goodbye"; }
