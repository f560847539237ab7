#include "testsupport/sourceScan.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "testsupport/sourceTree.h"

namespace testsupport {

std::string SourceText(std::string_view relative)
{
    std::ifstream in(SourcePath(relative));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> FunctionsUsing(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line, current;
    const std::regex definition(R"(^[A-Za-z].*\b(\w+::\w+)\()");
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, definition)) current = m[1];
        if (line.find(pattern) != std::string::npos && (out.empty() || out.back() != current)) {
            out.push_back(current);
        }
    }
    return out;
}

}  // namespace testsupport
