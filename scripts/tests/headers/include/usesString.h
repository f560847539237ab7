// A header that uses std::string without including <string>: it compiles
// only after a header that brought it in.
#pragma once

inline std::string Greeting() { return "hello"; }
