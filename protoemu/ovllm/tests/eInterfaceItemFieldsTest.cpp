// The typed suite of the field tables over the interface item, whose
// archive is its rows': every stored row off its default and the listing
// of a new item.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "hookLog.h"

namespace item_versions_golden_test {
void Fill(EmProto_EInterfaceItem& i, unsigned salt);
}

template <>
struct ConfigFieldsCase<EmProto_EInterfaceItem> {
    static EmProto_EInterfaceItem Fields()
    {
        EmProto_EInterfaceItem item;
        item_versions_golden_test::Fill(item, 4);
        item.SetId(4);
        ItemId browsing;
        browsing.Append("12");
        item.SetConfigBrowsingId(browsing);
        return item;
    }
    // No parts; IPv4 on a 24-bit prefix; a zero Uid.
    static const char* Defaults()
    {
        return "dhcpv6Enabled = false\n"
               "dhcpv6 = [1 0 0 1 0 0]\n"
               "dhcpv4Enabled = false\n"
               "dhcp = [2 0 0 403771666 17 1 4 \\x00\\x00\\x00\\x000 0 0]\n"
               "description = \"\"\n"
               "enabled = false\n"
               "id = 0\n"
               "ipv4 = [3 0 0 403771666 17 1 4 \\x00\\x00\\x00\\x00403771666 17 1 4 \\x00\\x00\\x00\\x0024]\n"
               "ipv6 = [17829889 0 17829889 0 1 4294967295 0]\n"
               "uid = [1 1 8 \\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00]\n"
               "name = \"\"\n"
               "type = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(InterfaceItemFields, ConfigFieldsSuite, testing::Types<EmProto_EInterfaceItem>);
