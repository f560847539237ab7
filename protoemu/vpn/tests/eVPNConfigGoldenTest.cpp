// The archives of the seven VPN classes as captured under golden/: a
// default object, an object with every field off its default, and every
// accepted version read into a fresh object and written at the current one
// (the version-N inputs follow the classes' version tables, with values
// other than the defaults in every field they carry). Byte for byte, so a
// change in how a class is written cannot change what it writes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/sourceTree.h"
#include "vpnFieldsObjects.h"

using namespace vpntest;

namespace vpngolden {

std::string Golden(const std::string& name)
{
    std::ifstream in(testsupport::SourcePath("protoemu/vpn/tests/golden/" + name), std::ios::binary);
    EXPECT_TRUE(in.good()) << "no golden file " << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Per class: the name of its golden files, the object with every field
// set, the versions it reads and those it refuses with its text.
template <typename T>
struct Class;
template <>
struct Class<ConfigL2InterfaceRange> {
    static constexpr const char* kName = "ConfigL2InterfaceRange";
    static ConfigL2InterfaceRange Fields() { return InterfaceRangeFields(); }
    static std::vector<unsigned> Accepted() { return {1, 2, 3, 4, 5}; }
    static std::vector<unsigned> Refused() { return {0, 6}; }
    static constexpr const char* kError = "EVPN::ConfigL2InterfaceRange::SerializeIn";
};
template <>
struct Class<ConfigL2VCRange> {
    static constexpr const char* kName = "ConfigL2VCRange";
    static ConfigL2VCRange Fields() { return VCRangeFields(); }
    static std::vector<unsigned> Accepted() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}; }
    static std::vector<unsigned> Refused() { return {0, 17}; }
    static constexpr const char* kError = "EVPN::ConfigL2VCRange::SerializeIn";
};
template <>
struct Class<ConfigL2VplsMacRange> {
    static constexpr const char* kName = "ConfigL2VplsMacRange";
    static ConfigL2VplsMacRange Fields() { return VplsMacRangeFields(); }
    static std::vector<unsigned> Accepted() { return {1, 2, 3}; }
    static std::vector<unsigned> Refused() { return {0, 4}; }
    static constexpr const char* kError = "EVPN::ConfigL2VplsMacRange::SerializeIn";
};
template <>
struct Class<ConfigL2MacVlanRange> {
    static constexpr const char* kName = "ConfigL2MacVlanRange";
    static ConfigL2MacVlanRange Fields() { return MacVlanRangeFields(); }
    static std::vector<unsigned> Accepted() { return {1, 2, 3, 4}; }
    static std::vector<unsigned> Refused() { return {0, 5}; }
    static constexpr const char* kError = "EVPN::ConfigMacVlanRange::SerializeIn";
};
template <>
struct Class<ConfigL2IPRange> {
    static constexpr const char* kName = "ConfigL2IPRange";
    static ConfigL2IPRange Fields() { return IpRangeFields(); }
    static std::vector<unsigned> Accepted() { return {2, 3}; }
    static std::vector<unsigned> Refused() { return {0, 1, 4}; }
    static constexpr const char* kError = "EVPN::ConfigL2IPRange::SerializeIn";
};
template <>
struct Class<ConfigL2VCMultiSegment> {
    static constexpr const char* kName = "ConfigL2VCMultiSegment";
    static ConfigL2VCMultiSegment Fields() { return MultiSegmentFields(); }
    static std::vector<unsigned> Accepted() { return {1, 2}; }
    static std::vector<unsigned> Refused() { return {0, 3}; }
    static constexpr const char* kError = "EVPN::ConfigL2VCMultiSegment::SerializeIn";
};
template <>
struct Class<ConfigRouteRange> {
    static constexpr const char* kName = "ConfigRouteRange";
    static ConfigRouteRange Fields() { return RouteRangeFields(); }
    static std::vector<unsigned> Accepted() { return {1, 2, 3, 4}; }
    static std::vector<unsigned> Refused() { return {0, 5}; }
    static constexpr const char* kError = "EVPN::ConfigRouteRange::SerializeIn";
};

template <typename T>
class VPNGolden : public testing::Test {
protected:
    static std::string File(const std::string& suffix) { return Golden(std::string(Class<T>::kName) + "." + suffix); }
};

using Classes = testing::Types<ConfigL2InterfaceRange, ConfigL2VCRange, ConfigL2VplsMacRange, ConfigL2MacVlanRange,
                               ConfigL2IPRange, ConfigL2VCMultiSegment, ConfigRouteRange>;

}  // namespace vpngolden

using namespace vpngolden;

TYPED_TEST_SUITE(VPNGolden, Classes);

TYPED_TEST(VPNGolden, DefaultsAreWrittenAsCaptured)
{
    EXPECT_EQ(Bytes(TypeParam()), this->File("defaults"));
}

TYPED_TEST(VPNGolden, EveryFieldSetIsWrittenAndReadBackAsCaptured)
{
    const std::string golden = this->File("fields");
    EXPECT_EQ(Bytes(Class<TypeParam>::Fields()), golden);
    TypeParam read;
    Read(read, golden);
    EXPECT_EQ(Bytes(read), golden);
}

TYPED_TEST(VPNGolden, EveryAcceptedVersionIsReadAndWrittenAsCaptured)
{
    for (unsigned version : Class<TypeParam>::Accepted()) {
        SCOPED_TRACE("version " + std::to_string(version));
        const std::string v = "v" + std::to_string(version);
        TypeParam read;
        Read(read, this->File(v + ".in"));
        EXPECT_EQ(Bytes(read), this->File(v + ".out"));
    }
}

TYPED_TEST(VPNGolden, OtherVersionsAreRefusedWithTheClassText)
{
    for (unsigned version : Class<TypeParam>::Refused()) {
        TypeParam read;
        EXPECT_EQ(SerializeErrorOf([&] { Read(read, std::to_string(version) + " "); }), Class<TypeParam>::kError)
            << version;
    }
}
