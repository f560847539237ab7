// LACP configuration objects with every field off its default.
#pragma once

#include "eLACPServer.h"
#include "eMACAddress.h"
#include "testArchiveUtil.h"

namespace lacptest {

using namespace LACP;

inline ConfigLACPLink LinkFields()
{
    ConfigLACPLink link;
    link.SetEnabled(true);
    link.SetName("l");
    link.SetAttribute1(2);
    link.SetAttribute2(EmProto_EMACAddress("00:00:00:00:00:0a"));
    link.SetAttribute3(3);
    link.SetAttribute4(4);
    link.SetAttribute5(false);
    link.SetAttribute6(EmProto_EMACAddress("00:00:00:00:00:0b"));
    link.SetAttribute7(7);
    link.SetAttribute8(8);
    link.SetAttribute9(9);
    link.SetAttribute10(10);
    link.SetAttribute11(11);
    link.SetAttribute12(12);
    link.SetAttribute13(false);
    link.SetAttribute14(true);
    link.SetAttribute15(15);
    link.SetAttribute16(16);
    link.SetAttribute17("3-7");
    link.SetAttribute18(false);
    for (unsigned n = 19; n <= 22; ++n) link.SetAttribute(n, static_cast<uint16_t>(n));
    return link;
}

inline ConfigLACPServer ServerFields()
{
    ConfigLACPServer server;
    server.SetEnabled(true);
    server.SetPortParameter(true);
    server.AddLink(LinkFields());
    server.SetPortValue(1);
    return server;
}

}  // namespace lacptest
