// Objects of the BFD configuration tree for the tests: each class with every
// field off its default, and a small tree.
#pragma once

#include <cstdint>

#include "eBFDServer.h"
#include "eIPAddress.h"

namespace bfdtest {

using namespace BFD;

inline EmProto_EIPAddress Address(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

inline BFDParams ParamsFields()
{
    BFDParams p;
    p.SetDesiredMinRxInterval(300);
    p.SetDesiredTxInterval(301);
    p.SetDesiredEchoRxInterval(302);
    p.SetEchoTxInterval(303);
    p.SetEchoTimeout(304);
    p.SetSessionModeFlag(5);
    p.SetMultiplier(6);
    p.SetFlapInterval(307);
    p.SetPollInterval(308);
    p.SetIPv4Address(Address("10.1.2.3"));
    p.SetIPv6Address(Address("2001:db8::1"));
    p.SetValue112(309);
    return p;
}

inline ConfigBFDSession SessionFields()
{
    ConfigBFDSession s;
    s.SetFlag101(false);
    s.SetFlag102(false);
    s.SetParam103(2);
    s.SetAddress104(Address("2001:db8::2"));
    s.SetParam105(50);
    s.SetParam106(51);
    s.SetParam107(52);
    s.SetAddress108(Address("192.0.2.8"));
    return s;
}

inline ConfigBFDInterface InterfaceFields()
{
    ConfigBFDInterface i;
    i.SetInterfaceId(7);
    i.AddSession(SessionFields());
    i.GetParams() = ParamsFields();
    return i;
}

inline ConfigBFDRouter RouterFields()
{
    ConfigBFDRouter r;
    r.SetParam101(9);
    r.SetParam104(10);
    (void)r.GetIdGenerator().GetNextID();
    r.AddInterface(InterfaceFields());
    return r;
}

inline ConfigBFDServer ServerFields()
{
    ConfigBFDServer s;
    s.SetPortValueFlag(true);
    s.SetPortParam1(11);
    s.SetPortParam2(12);
    s.AddRouter(RouterFields());
    return s;
}

}  // namespace bfdtest
