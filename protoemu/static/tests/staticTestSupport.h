// Static endpoint objects with every field off its default, each value one
// a host may set and no setter rule changes, for the field-table suite and
// the archive fixtures; and the archive pieces those fixtures are made of.
#pragma once

#include <string>

#include "eArchive.h"
#include "eMACAddress.h"
#include "eStaticConfigServer.h"
#include "testAddress.h"
#include "testArchiveUtil.h"

namespace statictest {

using namespace Static;

// The component part of an enabled object named `name` with `localId`.
inline std::string Component(const std::string& name, uint32_t localId, bool enabled = true)
{
    return "3 3 0 0 " + std::string(enabled ? "1 " : "0 ") + std::to_string(name.size()) + " " + name +
           std::to_string(localId) + " ";
}

inline EmProto_EMACAddress Mac(const char* text) { return EmProto_EMACAddress(text); }

inline EmProto_EMACAddressRange MacRange()
{
    EmProto_EMACAddressRange range;
    range.SetStart(Mac("00:10:94:00:00:01"));
    range.SetStep(Mac("00:00:00:00:01:00"));
    range.SetCount(10);
    range.SetMode(EmProto_EMACAddressRange::kManyToOne);
    range.SetIncrement(false);
    return range;
}

// Tag words: TPID 0x88A8, priority 5, VLAN 100; TPID 0x8100, priority 0,
// VLAN 200.
inline constexpr uint32_t kTag1 = (0x88A8u << 16) | (5u << 13) | 100u;
inline constexpr uint32_t kTag2 = (0x8100u << 16) | 200u;

inline ConfigLAN LANFields()
{
    ConfigLAN lan;
    lan.SetEnabled(true);
    lan.SetName("lan");
    lan.SetAuxFlag(true);
    lan.SetBMacAddress(Mac("00:aa:bb:cc:dd:ee"));
    lan.SetSkipZeroVlanId(false);
    // 1: the edit of the increment as a switch gives 0 or 1.
    lan.SetVlanIncrement(1);
    lan.SetMacRangeMode(1);
    lan.SetVcCount(3);
    lan.SetCountPerVc(4);
    lan.SetVlanCount(2);
    lan.SetFirstVlanTag(kTag1);
    lan.SetVlanId(200, 1);
    lan.SetAuxValue(9);
    lan.SetTrafficGroupId(7);
    lan.SetSiteIdEnabled(true);
    lan.SetSiteId(12);
    lan.SetAtmRef(13);
    lan.SetVlanEnabled(true);
    lan.SetAtmEncapsulation(2);
    lan.SetMacRange(MacRange());
    return lan;
}

inline ConfigATMRange ATMFields()
{
    ConfigATMRange atm;
    atm.SetEnabled(true);
    atm.SetName("atm");
    atm.SetVpi(1);
    atm.SetVci(32);
    atm.SetVpiIncrement(2);
    atm.SetVciIncrement(3);
    atm.SetCount(8);
    atm.SetAal5Encapsulation(6);
    atm.SetTrafficGroupId(4);
    atm.SetAtmName("vc-a");
    return atm;
}

inline ConfigFRRange FRFields()
{
    ConfigFRRange fr;
    fr.SetEnabled(true);
    fr.SetName("fr");
    fr.SetDlciStart(16);
    fr.SetDlciIncrement(2);
    fr.SetCount(5);
    fr.SetTrafficGroupId(3);
    fr.SetAuxFlag(true);
    fr.SetAuxValue(11);
    return fr;
}

inline ConfigIPRange IPFields()
{
    ConfigIPRange ip;
    ip.SetEnabled(true);
    ip.SetName("ip");
    ip.GetRouteRange().SetAddress(testsupport::Ip("20.0.0.1"));
    ip.GetRouteRange().SetCount(4);
    ip.GetRouteRange().SetEnabled(true);
    ip.SetInterfaceId(5);
    ip.SetTrafficGroupId(2);
    return ip;
}

inline ConfigInterface InterfaceFields(uint32_t interfaceId = 9)
{
    ConfigInterface item;
    item.SetEnabled(true);
    item.SetName("if");
    item.SetInterfaceId(interfaceId);
    return item;
}

inline EInterfaceFilter Filter()
{
    EInterfaceFilter filter;
    filter.SetEnabled(true);
    filter.ipMode = EInterfaceFilter::kIpModeIPv6;
    filter.greMode = EInterfaceFilter::kGreModeIPv4;
    return filter;
}

inline ConfigInterfaceGroup GroupFields()
{
    ConfigInterfaceGroup group;
    group.SetEnabled(true);
    group.SetName("grp");
    group.AddInterface(InterfaceFields(9));
    group.AddInterface(InterfaceFields(10));
    group.SetInterfaceFilter(Filter());
    group.SetTrafficGroupId(6);
    group.SetDescription("uplinks");
    return group;
}

inline ConfigServer ServerFields()
{
    ConfigServer server;
    server.SetEnabled(true);
    server.AddLAN(LANFields());
    server.AddATMRange(ATMFields());
    server.AddFRRange(FRFields());
    server.AddIPRange(IPFields());
    server.AddInterfaceGroup(GroupFields());
    return server;
}

template <typename T>
std::string Text(const T& object)
{
    EmProto_EArchive ar = TestWriter();
    object.SerializeOut(ar);
    return ar.ToText();
}

template <typename T>
T Read(const std::string& bytes, T object = T())
{
    EmProto_EArchive ar = TestReader(bytes);
    object.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u) << "bytes left unread";
    return object;
}

}  // namespace statictest
