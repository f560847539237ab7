#include "testsupport/temporaryRoot.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace testsupport {

TemporaryRoot::TemporaryRoot(const std::vector<std::string>& folders, std::string_view prefix)
{
    std::string pattern = "/tmp/" + std::string(prefix) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    for (const std::string& folder : folders) MakeFolder(folder);
    if (const char* saved = ::getenv("PROTOEMU_ROOT")) {
        m_saved = saved;
        m_hadSaved = true;
    }
    Use();
}

TemporaryRoot::~TemporaryRoot()
{
    if (m_hadSaved) {
        ::setenv("PROTOEMU_ROOT", m_saved.c_str(), 1);
    } else {
        ::unsetenv("PROTOEMU_ROOT");
    }
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

void TemporaryRoot::Use() const
{
    ::setenv("PROTOEMU_ROOT", m_path.c_str(), 1);
}

std::string TemporaryRoot::operator/(std::string_view absolute) const
{
    std::string out = m_path;
    if (!absolute.empty() && absolute.front() != '/') out += '/';
    out += absolute;
    return out;
}

bool TemporaryRoot::MakeFolder(std::string_view absolute) const
{
    if (m_path.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(*this / absolute, error);
    return std::filesystem::is_directory(*this / absolute);
}

bool TemporaryRoot::Write(std::string_view absolute, std::string_view text) const
{
    const std::filesystem::path file = *this / absolute;
    if (m_path.empty() || !MakeFolder(file.parent_path().string().substr(m_path.size()))) return false;
    std::ofstream out(file);
    out << text;
    return static_cast<bool>(out.flush());
}

std::string TemporaryRoot::Read(std::string_view absolute) const
{
    std::ifstream in(*this / absolute);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testsupport
