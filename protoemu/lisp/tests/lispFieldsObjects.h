// LISP configuration objects with every field off its default, for the
// field-table suite and the archive tests: each value is one a host may
// set, and no setter rule changes it.
#pragma once

#include "eLISPAddressRange.h"
#include "eLISPMapResolverSetting.h"
#include "eLISPMapServerSetting.h"
#include "eLISPRouter.h"
#include "eLISPServer.h"
#include "lispTestSupport.h"

namespace lisptest {

inline ConfigLISPInterface InterfaceFields()
{
    ConfigLISPInterface i;
    i.SetInterfaceItemId(12);
    i.MakeTxInterface();
    return i;
}

inline ConfigLISPLocator LocatorFields()
{
    ConfigLISPLocator l(Ip("2001:db8::7"), 3, 4, 50, 60, false, true, kFamilyIPv6);
    l.SetInterfaceAddress(2, 5);
    return l;
}

inline ConfigLISPEIDRangeLocal LocalRangeFields()
{
    ConfigLISPEIDRangeLocal r;
    r.SetFamily(kFamilyIPv6);
    r.SetAddress(Ip("2001:db8:a::"));
    r.SetCount(40);
    r.SetTtl(600);
    r.SetPrefixLength(48);
    r.SetQuickRegistrationPeriod(400);
    r.SetQuickRegistrationInterval(30);
    r.SetPeriodicRefreshInterval(90);
    r.SetMaxRecordsPerMapRegister(7);
    r.SetWantMapNotify(ConfigLISPEIDRangeLocal::kNotifyNever);
    r.SetLocalRangeOption(ConfigLISPEIDRangeLocal::kOptionAllInterfaceAddresses, true);
    r.SetLocalRangeOption(ConfigLISPEIDRangeLocal::kOptionGenerateSmr, true);
    r.SetLocalRangeOption(ConfigLISPEIDRangeLocal::kOptionProxyMapReply, true);
    r.AddLocator(LocatorFields());
    return r;
}

inline ConfigLISPEIDRangeRemote RemoteRangeFields()
{
    ConfigLISPEIDRangeRemote r;
    r.SetFamily(kFamilyIPv6);
    r.SetAddress(Ip("2001:db8:5::"));
    r.SetPrefixLength(48);
    r.SetCount(9);
    r.SetQueryUnlessResolvedInterval(12);
    r.SetMapResolveInterval(40);
    r.SetRemoteRangeOption(ConfigLISPEIDRangeRemote::kOptionMapReply, false);
    r.SetRemoteRangeOption(ConfigLISPEIDRangeRemote::kOptionUntilResolved, false);
    return r;
}

inline ConfigLISPMAPServerResolverAddress MsMrAddressFields()
{
    ConfigLISPMAPServerResolverAddress a;
    a.SetLocation(ConfigLISPMAPServerResolverAddress::kLocationExternal);
    a.SetType(ConfigLISPMAPServerResolverAddress::kTypeMapResolver);
    a.SetFamily(kFamilyIPv6);
    a.SetAddress(Ip("2001:db8::9"));
    a.SetMsMrRouterIndex(3);
    a.SetAuthKey("resolver-key");
    a.SetAuthAlgorithm(ConfigLISPMAPServerResolverAddress::kAuthSha256);
    a.SetNegativeReply(ELISPNegativeReply::kTtl, 77);
    a.SetNegativeReply(ELISPNegativeReply::kAct, 3);
    a.SetNegativeReply(ELISPNegativeReply::kReserved, 11);
    a.SetNegativeReply(ELISPNegativeReply::kRsvd, 2);
    a.SetNegativeReply(ELISPNegativeReply::kMapVersion, 9);
    a.SetAddressOption(ConfigLISPMAPServerResolverAddress::kOption1, false);
    a.SetAddressOption(ConfigLISPMAPServerResolverAddress::kOption2, true);
    return a;
}

inline ConfigLISPAcceptPrefix AcceptPrefixFields()
{
    ConfigLISPAcceptPrefix p;
    p.SetFamily(kFamilyIPv6);
    p.SetAddress(Ip("2001:db8:7::"));
    p.SetPrefixLength(56);
    p.SetCount(6);
    p.SetAuthKey("accept-key");
    return p;
}

inline ConfigLISPEIDTable EIDTableFields()
{
    ConfigLISPEIDTable t;
    ERangeListValue ids;
    ids.FromString("100 - 200");
    t.SetInstanceIds(ids);
    t.SetAuthKey("table-key");
    t.SetUnsentSettingA(4);
    t.SetUnsentSettingB(5);
    t.SetNegativeReply(ELISPNegativeReply::kTtl, 100);
    t.SetMaxRecordsToStore(500);
    t.SetNegativeReply(ELISPNegativeReply::kReserved, 300);
    t.SetNegativeReply(ELISPNegativeReply::kRsvd, 15);
    t.SetNegativeReply(ELISPNegativeReply::kMapVersion, 7);
    t.SetTableOptions(ConfigLISPEIDTable::kOptionGlean | ConfigLISPEIDTable::kOptionSmrGeneration |
                      ConfigLISPEIDTable::kOptionCaching | ConfigLISPEIDTable::kOptionAuthoritative);
    t.SetAuthAlgorithm(ConfigLISPEIDTable::kAuthSha256);
    t.SetReachabilityCheck(ConfigLISPEIDTable::kReachabilityRlocProbe);
    t.SetMsMrOption(1);
    t.SetNegativeReply(ELISPNegativeReply::kAct, 2);
    t.AddLocalRange(LocalRangeFields());
    t.AddRemoteRange(RemoteRangeFields());
    t.AddMsMrAddress(MsMrAddressFields());
    t.AddAcceptPrefix(AcceptPrefixFields());
    return t;
}

inline ConfigLISPRouter RouterFields()
{
    ConfigLISPRouter r;
    r.SetRouterId(7);
    r.SetTunnelRouterMode(ConfigLISPRouter::kModeETR);
    r.SetTunnelServiceMode(5);
    r.AddInterface(InterfaceFields());
    r.AddEIDTable(EIDTableFields());
    return r;
}

inline ConfigLISPAddressRange AddressRangeFields()
{
    ConfigLISPAddressRange r;
    r.SetFamily(kFamilyIPv6);
    r.SetAddress(Ip("2001:db8:10::"));
    r.SetPrefixLength(40);
    r.SetCount(4);
    r.SetInstanceId(5);
    r.SetRefuseInside(1);
    return r;
}

inline ConfigLISPMAPServerSetting MapServerSettingFields()
{
    ConfigLISPMAPServerSetting s;
    s.SetServerSetting(600);
    s.AddAcceptPrefix(AcceptPrefixFields());
    return s;
}

inline ConfigLISPMAPResolverSetting MapResolverSettingFields()
{
    ConfigLISPMAPResolverSetting s;
    s.SetResolverSetting(true);
    return s;
}

inline ConfigLISPServer ServerFields()
{
    ConfigLISPServer s;
    s.SetStatGroupEnabled(true);
    s.AddRouter(RouterFields());
    s.AddAddressRange(AddressRangeFields());
    for (unsigned i = 0; i < ConfigLISPServer::kBurstWords; ++i) s.SetBurstWord(i, 10 + i);
    return s;
}

}  // namespace lisptest
