#include "ePackageVersion.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "eSettings.h"

namespace {

constexpr char kVersionFile[] = "/opt/Orva/applications/OvNProtocols";
constexpr char kMarker[] = "OvNProtocols";
constexpr char kInterfaceVersion[] = "9.10.2500.1";
constexpr char kDefaultVersion[] = "9.10.2500.1.0.0.0";
constexpr size_t kLineLimit = 1033;
constexpr size_t kVersionBuffer = 200;
constexpr size_t kComponentCount = 7;

struct PackageVersion {
    std::mutex lock;  // guards text and components
    std::string text;
    std::vector<std::string> components;
};

PackageVersion& Version()
{
    static PackageVersion version;
    return version;
}

std::string Component(size_t position)
{
    PackageVersion& v = Version();
    std::lock_guard<std::mutex> guard(v.lock);
    if (v.components.size() < kComponentCount) return std::string();
    return v.components[position];
}

}  // namespace

void LoadPackageVersion()
{
    char buffer[kVersionBuffer] = {};
    if (std::FILE* file = std::fopen(EmProto_Path(kVersionFile).c_str(), "r")) {
        char line[kLineLimit + 1];
        while (std::fgets(line, sizeof line, file) != nullptr) {
            if (std::strstr(line, kMarker) == nullptr) continue;
            if (std::fgets(buffer, sizeof buffer, file) == nullptr) buffer[0] = 0;
            std::printf("%s", line);
            break;
        }
        std::fclose(file);
    } else {
        std::printf("Failed to run command\n");
    }
    if (buffer[0] == 0) std::snprintf(buffer, sizeof buffer, "%s", kDefaultVersion);

    std::vector<std::string> components;
    const std::string text(buffer);
    size_t start = 0;
    while (start <= text.size()) {
        const size_t dot = text.find('.', start);
        const size_t end = dot == std::string::npos ? text.size() : dot;
        if (end > start) components.push_back(text.substr(start, end - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    PackageVersion& v = Version();
    std::lock_guard<std::mutex> guard(v.lock);
    v.text = text;
    v.components = std::move(components);
}

std::string GetPackageVersionText()
{
    PackageVersion& v = Version();
    std::lock_guard<std::mutex> guard(v.lock);
    return v.text;
}

std::vector<std::string> GetPackageVersionComponents()
{
    PackageVersion& v = Version();
    std::lock_guard<std::mutex> guard(v.lock);
    return v.components;
}

std::string GetMajorVersion() { return Component(0); }
std::string GetMinorVersion() { return Component(1); }
std::string GetBranchNumber() { return Component(2); }
std::string GetBuildNumber() { return Component(3); }
std::string GetServicePack() { return Component(5); }

std::string FormatVersionElement()
{
    return std::string("<") + "version" + " " + "majorVersion" + "= \"" + GetMajorVersion() + "\"" + " " +
           "minorVersion" + "=\"" + GetMinorVersion() + "\"" + " " + "branchNumber" + "=\"" + GetBranchNumber() +
           "\"" + " " + "buildNumber" + "=\"" + GetBuildNumber() + "\"" + " " + "servicePack" + "=\"" +
           GetServicePack() + "\"" + "/>\n";
}

const char* GetInterfaceVersionString() { return kInterfaceVersion; }
