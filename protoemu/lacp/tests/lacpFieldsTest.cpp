// The field-table suite over the LACP configuration classes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "lacpTestSupport.h"

using namespace lacptest;

template <>
struct ConfigFieldsCase<ConfigLACPLink> {
    static ConfigLACPLink Fields() { return LinkFields(); }
    static const char* Defaults() { return R"(Attribute1 = 1
Attribute2 = 00:00:00:00:00:01
Attribute3 = 1
Attribute4 = 1
Attribute5 = true
Attribute6 = 00:00:00:00:00:01
Attribute7 = 1
Attribute8 = 1
Attribute9 = 0
Attribute10 = 0
Attribute11 = 0
Attribute12 = 0
Attribute13 = true
Attribute14 = false
Attribute15 = 5
Attribute16 = 0
Attribute17 = "6"
Attribute18 = true
Attribute19 = 1
Attribute20 = 1
Attribute21 = 1
Attribute22 = 1
Attribute23 = false
)"; }
    // Not archived: a link read back has it at its default.
    static std::set<std::string> Unset() { return {"Attribute23"}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigLACPServer> {
    static ConfigLACPServer Fields() { return ServerFields(); }
    static const char* Defaults() { return R"(optionFlags = 0
LinkList = [17829889 0 17829889 0 1 4294967295 0]
portValueFlag = false
portParameter = false
)"; }
    static std::set<std::string> Unset() { return {}; }
    // The port parameter is bit 0 of the option flags.
    static std::set<std::string> Coupled() { return {"portParameter"}; }
};

using LacpClasses = testing::Types<ConfigLACPLink, ConfigLACPServer>;
INSTANTIATE_TYPED_TEST_SUITE_P(LACP, ConfigFieldsSuite, LacpClasses);
