// Shared fixtures of the MLD tests: the frames of the mldd link as the
// tests read and build them, a link that records what it is handed, a
// port whose trace lines are kept, and an MLD tree on an interface table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "eInterfaceTable.h"
#include "eMLDProtocolHandler.h"
#include "eMLDServer.h"
#include "eTrace.h"
#include "ov_wire_mld.h"
#include "testAddress.h"
#include "versionedDaemonTestSupport.h"

namespace mldtest {

using vdtest::Bytes;
using vdtest::Frame;
using vdtest::ParseBody;
using vdtest::ParseFrame;
using vdtest::Put16;
using vdtest::Put32;
using vdtest::PutBytes;
using testsupport::Ip;

inline Bytes V6(const char* text)
{
    const EmProto_EIPAddress address = Ip(text);
    return Bytes(address.GetAddressBytes(), address.GetAddressBytes() + 16);
}

// A daemon frame for port `port`: both headers, then the payload.
inline Bytes MldFrame(uint8_t type, uint8_t subtype, const Bytes& payload, uint8_t port = 1, uint16_t msgId = 0)
{
    Bytes b = {OV_APP_MLD, port};
    Put16(b, static_cast<uint16_t>(OV_VD_HDR_LEN + payload.size()));
    b.push_back(OV_VD_VERSION);
    b.push_back(0);
    Put16(b, msgId);
    b.push_back(type);
    b.push_back(subtype);
    Put16(b, static_cast<uint16_t>(payload.size()));
    PutBytes(b, payload);
    return b;
}

// The versioned framing's recording link; its MLD frames read apart and
// the framework's control frames (code and value of each) kept apart.
class RecordingLink : public vdtest::RecordingLink {
public:
    std::vector<Frame> Sent()
    {
        std::vector<Frame> out;
        for (const Bytes& bytes : frames) {
            if (!bytes.empty() && bytes[0] == OV_APP_CONTROL && bytes.size() >= OV_FRAME_HDR_LEN + OV_MSG_HDR_LEN) {
                controls.push_back({bytes[OV_MSG_OFF_CODE], bytes[OV_MSG_OFF_OPTION]});
                continue;
            }
            Frame f;
            EXPECT_TRUE(ParseFrame(bytes, f));
            out.push_back(f);
        }
        frames.clear();
        return out;
    }
    std::vector<std::vector<uint8_t>> controls;
};

// A port whose MLD trace lines and host events are kept.
class TracedPort : public vdtest::TracedPort {
public:
    explicit TracedPort(uint32_t number, int level = kTraceLowDebug)
        : vdtest::TracedPort(number, EMLDProtocolHandler::kProtocolName, EMLDProtocolHandler::kThreadName, level)
    {
    }
};

// Host 1 on item "eth-h" with two group ranges (the first with three
// IPv6 source ranges), host 2 without protocol ID text, querier 1 on item
// "eth-r", querier 2 disabled.
struct Tree {
    EmProto_EInterfaceTable table;
    uint32_t hostItem = 0;
    uint32_t routerItem = 0;

    void Build(EMLDServer& server)
    {
        EmProto_EInterfaceItem host;
        host.SetDescription("eth-h");
        hostItem = table.AddInterface(host);
        EmProto_EInterfaceItem router;
        router.SetDescription("eth-r");
        routerItem = table.AddInterface(router);
        server.SetInterfaceTable(&table);
        server.SetEnabled(true);
        EMLDHost h;
        h.SetEnabled(true);
        h.SetInterfaceId(hostItem);
        const uint32_t hostId = server.AddHost(h);
        EMLDHost silent;
        silent.SetEnabled(true);
        server.AddHost(silent);
        EMCGMHost& held = *server.GetHostByID(hostId);
        EMLDGroupRange first;
        first.SetEnabled(true);
        first.SetGroupFrom(Ip("ff03::10"));
        first.SetGroupCount(4);
        const uint32_t firstId = held.AddGroupRange(first);
        EMLDGroupRange second;
        second.SetEnabled(false);
        second.SetGroupFrom(Ip("ff03::20"));
        held.AddGroupRange(second);
        EMCGMGroupRange& range = *held.GetGroupRangeList().GetByID(firstId);
        for (const char* start : {"2001:db8::1", "2001:db8::100", "2001:db8::200"}) {
            EMLDSourceRange source;
            source.SetStart(Ip(start));
            source.SetCount(2);
            range.AddSourceRange(source);
        }
        EMLDRouter r;
        r.SetEnabled(true);
        r.SetInterfaceId(routerItem);
        server.AddRouter(r);
        EMLDRouter off;
        off.SetEnabled(false);
        off.SetInterfaceId(routerItem);
        server.AddRouter(off);
    }
};

}  // namespace mldtest
