#include "testsupport/sourceScan.h"

#include <filesystem>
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

std::map<std::string, unsigned> Occurrences(std::string_view folder, std::string_view extension,
                                            const std::string& pattern)
{
    std::map<std::string, unsigned> out;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath(folder))) {
        if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
        const std::string name = entry.path().filename().string();
        const std::string text = SourceText(std::string(folder) + "/" + name);
        unsigned n = 0;
        for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1)) ++n;
        if (n != 0) out[name] = n;
    }
    return out;
}

}  // namespace testsupport
