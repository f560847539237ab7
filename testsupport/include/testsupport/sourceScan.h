// Tests that read the sources: checks that a rule of the code holds in
// every file, e.g. that a state machine's table is applied in one place.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The text of `relative`, a file below the root of the source tree; empty
// when it cannot be read.
std::string SourceText(std::string_view relative);

// The functions in whose bodies `pattern` occurs, in the order of the text,
// each once per run of occurrences. A body is taken to start at a definition
// line "Type Class::Name(" that begins at column 0.
std::vector<std::string> FunctionsUsing(const std::string& text, const std::string& pattern);

// How often `pattern` occurs in each file of `folder` (below the root of
// the source tree) whose name ends in `extension`; files without it are
// left out.
std::map<std::string, unsigned> Occurrences(std::string_view folder, std::string_view extension,
                                            const std::string& pattern);

}  // namespace testsupport
