#include "eBGPConfigOpaqueRouteRange.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "eArchive.h"
#include "eBGPConfigNeighborRange.h"
#include "eSettings.h"

namespace EBGP {

namespace {

constexpr const char* kStatusNames[] = {"kNeedToApply", "kFileNotFound", "kDODError", "kErrorUnknown", "kApplied"};

std::string DefaultName(uint32_t id)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "Opaque Route %u", id);
    return buffer;
}

size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

}  // namespace

const EmProto_eHal::ConfigFields<ConfigOpaqueRouteRange>& ConfigOpaqueRouteRange::Fields()
{
    using R = ConfigOpaqueRouteRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigOpaqueRouteRange::SerializeIn",
        .version = kVersion,
        .file = "eBGPConfigOpaqueRouteRange",
        .line = 117,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("component", [](R& r, EmProto_EArchive& ar) { r.ConfigComponent2::SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.ConfigComponent2::SerializeOut(ar); })
            .Archived(3),
        F::Member<&R::m_name>("name").Archived(2).Edit(1),
        // Read as stored: the naming rule is the map's, through the setter.
        F::Member<&R::m_localId>("localId").Setter<&R::SetLocalId>().Archived(1).Edit(2),
        F::Member<&R::m_enabled>("enabled").Archived(1).Edit(3),
        F::Member<&R::m_filePath>("filePath").Archived(1).Edit(4),
        F::Member<&R::m_flags>("flags").Archived(1),
        F::Edited<&R::SetFlagBit1>("flagBit1").Edit(5),
        F::Edited<&R::SetFlagBit3>("flagBit3").Edit(8),
        F::Member<&R::m_status>("status").Archived(1).Edit(6),
        F::Member<&R::m_displaySubNumber>("displaySubNumber").Archived(1).Edit(7),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigOpaqueRouteRange::ConfigOpaqueRouteRange(const ConfigOpaqueRouteRange& other) : ConfigComponent2(other)
{
    Fields().Assign(*this, other);
}

ConfigOpaqueRouteRange& ConfigOpaqueRouteRange::operator=(const ConfigOpaqueRouteRange& other)
{
    if (this != &other) {
        ConfigComponent2::operator=(other);
        Fields().Assign(*this, other);
    }
    return *this;
}

bool ConfigOpaqueRouteRange::SetLocalId(uint32_t id)
{
    m_localId = id;
    if (m_name.empty()) m_name = DefaultName(id);
    return true;
}

std::string ConfigOpaqueRouteRange::GetName() const
{
    if (m_name.empty()) m_name = DefaultName(m_localId);
    return m_name;
}

std::string ConfigOpaqueRouteRange::GetLongName() const
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "Opaque Route %u/%u", m_localId, m_displaySubNumber);
    return buffer;
}

void ConfigOpaqueRouteRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ConfigNeighborRange*>(parent);
}

void ConfigOpaqueRouteRange::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent != nullptr) m_parent->GetIDPath(path);
    path.Append(kTagOpaqueRouteRange);
    path.Append(m_localId);
}

std::string ConfigOpaqueRouteRange::GetStatusName(uint8_t status)
{
    return status < std::size(kStatusNames) ? kStatusNames[status] : "";
}

std::string ConfigOpaqueRouteRange::GetDaemonFileName() const
{
    EmProto_EComponentId path;
    GetIDPath(path);
    return path.ToString() + ".csv";
}

std::string ConfigOpaqueRouteRange::GetDirectory() const
{
    const size_t at = LastSeparator(m_filePath);
    return at == std::string::npos ? std::string() : m_filePath.substr(0, at + 1);
}

std::string ConfigOpaqueRouteRange::GetFileName() const
{
    const size_t at = LastSeparator(m_filePath);
    return at == std::string::npos ? m_filePath : m_filePath.substr(at + 1);
}

std::string ConfigOpaqueRouteRange::GetBaseName() const
{
    const std::string file = GetFileName();
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string ConfigOpaqueRouteRange::GetTarFileName(bool withDirectory) const
{
    if (m_filePath.empty()) return std::string();
    return (withDirectory ? GetDirectory() : std::string()) + GetBaseName() + ".tar";
}

std::string ConfigOpaqueRouteRange::GetRouteImportFolder()
{
    return EmProto_Path("/shared/" + GetRouteImportName());
}

bool ConfigOpaqueRouteRange::CheckFile()
{
    std::ifstream file(m_filePath, std::ios::in | std::ios::binary);
    if (file.is_open()) return true;
    m_status = kFileNotFound;
    return false;
}

bool ConfigOpaqueRouteRange::DeleteFile() const
{
    namespace fs = std::filesystem;
    if (m_filePath.empty()) return false;
    const fs::path given(m_filePath);
    for (const fs::path& part : given) {
        if (part == "..") return false;
    }
    std::error_code ec;
    const fs::path folder = fs::canonical(GetRouteImportFolder(), ec);
    if (ec) return false;
    // A bare or relative name lies in the folder; an absolute one must.
    const fs::path file = given.is_absolute() ? given : folder / given;
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const fs::path directory = fs::canonical(file.parent_path(), ec);
    if (ec) return false;
    auto [end, unused] = std::mismatch(folder.begin(), folder.end(), directory.begin(), directory.end());
    if (end != folder.end()) return false;
    return fs::remove(file, ec) && !ec;
}

bool ConfigOpaqueRouteRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                         EmProto_EArchive& ar)
{
    return Fields().Edit(*this, first, last, ar);
}

void ConfigOpaqueRouteRange::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void ConfigOpaqueRouteRange::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

}  // namespace EBGP
