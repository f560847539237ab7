#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ePackageVersion.h"
#include "eSettings.h"
#include "testsupport/temporaryRoot.h"

// The version-file lab; a named namespace, as gtest derives each test from it.
namespace package_version {

// A path root of its own for each test, with or without a version file.
class PackageVersionFile : public ::testing::Test {
protected:
    void Write(const std::string& content)
    {
        std::ofstream(m_root / "opt/Orva/applications/OvNProtocols") << content;
    }

    testsupport::TemporaryRoot m_temporary{{"/opt/Orva/applications"}, "pkgver"};
    std::filesystem::path m_root{m_temporary.Path()};
};

TEST_F(PackageVersionFile, NoFileGivesTheDefault)
{
    LoadPackageVersion();
    EXPECT_EQ((std::vector<std::string>{"9", "10", "2500", "1", "0", "0", "0"}), GetPackageVersionComponents());
    EXPECT_EQ("<version majorVersion= \"9\" minorVersion=\"10\" branchNumber=\"2500\" buildNumber=\"1\" "
              "servicePack=\"0\"/>\n",
              FormatVersionElement());
}

TEST_F(PackageVersionFile, Table)
{
    const struct {
        const char* file;
        std::vector<std::string> components;
        const char* servicePack;
        const char* major;
    } cases[] = {
        {"OvNProtocols\n9.10.2500.1\n", {"9", "10", "2500", "1\n"}, "", ""},
        {"header\nOvNProtocols package\n1.2.3.4.5.6.7\n", {"1", "2", "3", "4", "5", "6", "7\n"}, "6", "1"},
        {"OvNProtocols\n1..2.3.4.5.6.\nOvNProtocols\n8.8.8.8.8.8.8\n", {"1", "2", "3", "4", "5", "6", "\n"}, "6", "1"},
        {"no marker here\n1.2.3.4.5.6.7\n", {"9", "10", "2500", "1", "0", "0", "0"}, "0", "9"},
        {"text\nOvNProtocols", {"9", "10", "2500", "1", "0", "0", "0"}, "0", "9"},
    };
    for (const auto& c : cases) {
        Write(c.file);
        LoadPackageVersion();
        EXPECT_EQ(c.components, GetPackageVersionComponents()) << c.file;
        EXPECT_EQ(c.servicePack, GetServicePack()) << c.file;
        EXPECT_EQ(c.major, GetMajorVersion()) << c.file;
    }
}

TEST_F(PackageVersionFile, LongVersionLineIsCut)
{
    Write("OvNProtocols\n" + std::string(300, '7') + "\n");
    LoadPackageVersion();
    EXPECT_EQ(199u, GetPackageVersionText().size());
}

TEST(PackageVersion, InterfaceVersion)
{
    EXPECT_STREQ("9.10.2500.1", GetInterfaceVersionString());
}

}  // namespace package_version
