/*
 * Carries a file as a name, a mode and its bytes. The constructor loads the bytes from disk, but
 * only in read mode and only from at or below a given directory; WriteTo puts them in another
 * file, and the archive methods move all three members without touching the disk. Loading reports
 * no error: when it fails, the name and mode stay set and the content is empty.
 */
#include "eFile.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "eArchive.h"

namespace {

// Byte-exact modes (no text translation); any other mode opens nothing.
const char* OpenModeText(int mode)
{
    switch (mode) {
    case EFile::kModeRead: return "rb";
    case EFile::kModeWrite: return "wb";
    case EFile::kModeReadAppend: return "a+b";
    default: return nullptr;
    }
}

// True when `path` names something at or below `directory`, both already
// free of links, "." and "..".
bool LiesWithin(const std::filesystem::path& path, const std::filesystem::path& directory)
{
    // Whole path elements are compared, not characters, so /a/bc does not count as lying below
    // /a/b.
    auto p = path.begin();
    for (auto d = directory.begin(); d != directory.end(); ++d, ++p) {
        if (d->empty()) continue;  // a trailing separator of the directory
        if (p == path.end() || *p != *d) return false;
    }
    return true;
}

}  // namespace

EFile::EFile(const std::string& name, int mode, const std::string& directory) : m_name(name), m_mode(mode)
{
    // Other modes, or an empty name or directory, only record the name and mode.
    if (mode != kModeRead || name.empty() || directory.empty()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::canonical(directory, ec);
    if (ec) return;
    fs::path wanted(name);
    if (wanted.is_relative()) wanted = base / wanted;
    // Links and ".." are resolved before the comparison, so it judges the real location. The file
    // must exist, or canonical sets an error.
    const fs::path resolved = fs::canonical(wanted, ec);
    if (ec || !LiesWithin(resolved, base)) return;

    FILE* file = std::fopen(resolved.c_str(), OpenModeText(mode));
    if (file == nullptr) return;
    struct stat info {};
    // The open file is examined rather than its path, so the checks apply to what will be read.
    // Only regular files whose size fits in 32 bits are loaded.
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<uint64_t>(info.st_size) <= 0xFFFFFFFFull) {
        const unsigned size = static_cast<unsigned>(info.st_size);
        m_content.Reset(size);
        m_content.SetUsedSize(size);
        const size_t got = size != 0 ? std::fread(m_content.GetData(), 1, size, file) : 0;
        // A file that shrank while it was read keeps what was there.
        m_content.SetUsedSize(static_cast<unsigned>(got));
    }
    std::fclose(file);
}

void EFile::Clear()
{
    m_name.clear();
    m_mode = kModeRead;
    m_content = EmProto_EBlob();
}

bool EFile::WriteTo(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), OpenModeText(kModeWrite));
    if (file == nullptr) return false;
    const unsigned size = m_content.GetSize();
    bool ok = size == 0 || std::fwrite(m_content.GetData(), 1, size, file) == size;
    // fclose comes first in the expression so that it runs even after a failed write; its result
    // counts because buffered bytes may reach the disk only then.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

void EFile::GetSafeBaseName(char* buffer, unsigned capacity) const
{
    if (buffer == nullptr) return;
    // Both separator styles are recognised on every platform: "a\b c.txt" gives "b_c.txt".
    const size_t separator = m_name.find_last_of("/\\");
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    unsigned n = 0;
    for (size_t i = start; i < m_name.size() && n < capacity; ++i, ++n) {
        buffer[n] = m_name[i] == ' ' ? '_' : m_name[i];
    }
    buffer[n] = '\0';
}

void EFile::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ar << m_name;
    ar << m_mode;
    ar << m_content;
}

void EFile::SerializeIn(EmProto_EArchive& ar)
{
    unsigned version = 0;
    ar >> version;
    if (version != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EFile::SerializeIn");
    }
    ar >> m_name;
    m_mode = static_cast<int>(ar.GetUnsigned());
    ar >> m_content;
}
