// The typed suite of the field tables over the interface model's leaf
// classes, the interface item's kind-specific parts and the interface
// filter: each with every row off its default and the listing of a new
// object.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "eGreTunnel.h"
#include "hookLog.h"

template <>
struct ConfigFieldsCase<EmProto_EIPv4AddressItem> {
    static EmProto_EIPv4AddressItem Fields()
    {
        EmProto_EIPv4AddressItem v4;
        v4.SetEnabled(true);
        v4.SetAddress(Ip("10.9.9.9"));
        v4.SetGateway(Ip("10.9.9.1"));
        v4.SetPrefixLength(8);
        v4.SetMSS(1200);
        return v4;
    }
    static const char* Defaults()
    {
        return "mss = 0\n"
               "enabled = false\n"
               "address = 0.0.0.0\n"
               "gateway = 0.0.0.0\n"
               "prefixLength = 24\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EmProto_EIPv6AddressItem> {
    static EmProto_EIPv6AddressItem Fields()
    {
        EmProto_EIPv6AddressItem v6;
        v6.SetId(5);
        v6.SetAddress(Ip("2001:db8::9"));
        v6.SetPrefixLength(56);
        return v6;
    }
    static const char* Defaults()
    {
        return "id = 0\n"
               "prefixLength = 64\n"
               "address = 0:0:0:0:0:0:0:0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EmProto_EDHCPProperties> {
    static EmProto_EDHCPProperties Fields()
    {
        EmProto_EDHCPProperties d;
        d.SetClientId("cid");
        d.SetServerId(Ip("1.2.3.4"));
        d.SetVendorId("vv");
        d.SetRenewTimer(77);
        EmProto_EDHCPTLVList tlvs;
        tlvs.push_back(EmProto_EDHCPTLV(60, EmProto_EBlob("ab", 2)));
        d.SetCustomTLVs(tlvs);
        return d;
    }
    static const char* Defaults()
    {
        return "clientId = \"\"\n"
               "serverId = 0.0.0.0\n"
               "vendorId = \"\"\n"
               "renewTimer = 0\n"
               "customTlvs = [0]\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EmProto_EDHCPv6Properties> {
    static EmProto_EDHCPv6Properties Fields()
    {
        EmProto_EDHCPv6Properties d;
        d.SetIaId(8);
        d.SetIaType(2);
        d.SetRenewTimer(12);
        EmProto_EDHCPTLVList tlvs;
        tlvs.push_back(EmProto_EDHCPTLV(60, EmProto_EBlob("ab", 2)));
        d.SetCustomTLVs(tlvs);
        return d;
    }
    static const char* Defaults()
    {
        return "iaId = 0\n"
               "iaType = 1\n"
               "renewTimer = 0\n"
               "customTlvs = [0]\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EmProto_EObsoleteGreTunnel> {
    static EmProto_EObsoleteGreTunnel Fields()
    {
        EmProto_EObsoleteGreTunnel g;
        g.SetName("g0");
        g.SetEnabled(true);
        g.SetLocalId(4);
        g.SetPath(Path({0, 1, 4}));
        g.SetAddress(Ip("10.2.2.2"));
        g.SetFirstFlag(true);
        g.SetSecondFlag(true);
        g.SetThirdFlag(true);
        g.SetValue(77);
        return g;
    }
    static const char* Defaults()
    {
        return "name = \"\"\n"
               "enabled = false\n"
               "localId = 0\n"
               "path = \n"
               "address = 0.0.0.0\n"
               "firstFlag = false\n"
               "secondFlag = false\n"
               "thirdFlag = false\n"
               "value = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<EmProto_EDHCPTLV> {
    static EmProto_EDHCPTLV Fields() { return EmProto_EDHCPTLV(60, EmProto_EBlob("ab", 2)); }
    static const char* Defaults()
    {
        return "type = 0\n"
               "value = [1 0]\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<EmProto_EInterfaceData_Ethernet> {
    static EmProto_EInterfaceData_Ethernet Fields()
    {
        EmProto_EInterfaceData_Ethernet e;
        e.mac = Mac("00:10:94:00:00:07");
        e.vlan.SetEnabled(true);
        e.mtu = 9000;
        e.macFromUid = false;
        return e;
    }
    static const char* Defaults()
    {
        return "mac = 00:00:00:00:00:00\n"
               "vlan = [4 0 0 0 1 2164260865]\n"
               "mtu = 1500\n"
               "macFromUid = true\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<EmProto_EInterfaceData_Atm> {
    static EmProto_EInterfaceData_Atm Fields()
    {
        EmProto_EInterfaceData_Atm a;
        a.encapsulation = 3;
        a.mode = 2;
        a.vpi = 17;
        a.vci = 4000;
        return a;
    }
    static const char* Defaults()
    {
        return "encapsulation = 7\n"
               "mode = 1\n"
               "vpi = 0\n"
               "vci = 32\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<EmProto_EInterfaceData_Ppp> {
    static EmProto_EInterfaceData_Ppp Fields()
    {
        EmProto_EInterfaceData_Ppp p;
        p.handle = 41;
        p.session = 0x8001;
        return p;
    }
    static const char* Defaults()
    {
        return "handle = 0\n"
               "session = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<EmProto_EInterfaceData_Gre> {
    static EmProto_EInterfaceData_Gre Fields()
    {
        EmProto_EInterfaceData_Gre g;
        g.source = Path({0, 1, 5});
        g.destination = Ip("10.3.3.3");
        g.useChecksum = true;
        g.useSequence = true;
        g.useKey = true;
        g.inKey = 11;
        g.outKey = 12;
        return g;
    }
    static const char* Defaults()
    {
        return "source = \n"
               "destination = 0.0.0.0\n"
               "useChecksum = false\n"
               "useSequence = false\n"
               "useKey = false\n"
               "inKey = 0\n"
               "outKey = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<EmProto_EInterfaceData_Routed> {
    static EmProto_EInterfaceData_Routed Fields()
    {
        EmProto_EInterfaceData_Routed r;
        r.connectedViaId = Path({0, 2, 9});
        return r;
    }
    static const char* Defaults()
    {
        return "connectedViaId = \n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<EInterfaceFilter> {
    static EInterfaceFilter Fields()
    {
        EInterfaceFilter f;
        f.ipMode = EInterfaceFilter::kIpModeIPv6;
        f.vlanEnabled = true;
        f.greMode = EInterfaceFilter::kGreModeIPv6;
        f.greChecksum = true;
        f.greKey = true;
        f.matchAtmEncapsulation = true;
        f.atmEncapsulation = 3;
        return f;
    }
    static const char* Defaults()
    {
        return "greChecksum = false\n"
               "greKey = false\n"
               "ipMode = 0\n"
               "vlanEnabled = false\n"
               "greMode = 0\n"
               "matchAtmEncapsulation = false\n"
               "atmEncapsulation = 7\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using InterfaceModelClasses =
    testing::Types<EmProto_EIPv4AddressItem, EmProto_EIPv6AddressItem, EmProto_EDHCPProperties,
                   EmProto_EDHCPv6Properties, EmProto_EObsoleteGreTunnel, EmProto_EDHCPTLV,
                   EmProto_EInterfaceData_Ethernet, EmProto_EInterfaceData_Atm, EmProto_EInterfaceData_Ppp,
                   EmProto_EInterfaceData_Gre, EmProto_EInterfaceData_Routed, EInterfaceFilter>;
INSTANTIATE_TYPED_TEST_SUITE_P(InterfaceModelFields, ConfigFieldsSuite, InterfaceModelClasses);
