// The initial flush of a tree, pinned frame by frame: the bytes of every
// frame the handler hands its link, in order, and what the flush answers,
// for trees whose interfaces mix enabled, disabled and erased sessions of
// both families, and for a link that refuses from a given frame on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "eBFDProtocolHandler.h"
#include "eBFDServer.h"
#include "eIPAddress.h"
#include "eOvOSSendRecvThread.h"
#include "eProtocols.h"
#include "testsupport/portLab.h"

namespace {

using namespace BFD;

// A daemon link that is never started: it writes down every frame it is
// handed and takes the first `accepted` of them.
class FrameLink : public EmProto_eHal::OvOSSendRecvThread {
public:
    static constexpr int kWhole = 96;  // frames up to this long are kept whole, in hex
    bool Send(const void* bytes, int length) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        char part[40];
        if (length > kWhole) {
            // An interface's frame, mostly its names: its length and hash.
            uint32_t hash = 2166136261u;
            for (int i = 0; i < length; ++i) hash = (hash ^ p[i]) * 16777619u;
            std::snprintf(part, sizeof part, "%d bytes, FNV-1a %08x", length, hash);
            text += part;
        } else {
            for (int i = 0; i < length; ++i) {
                std::snprintf(part, sizeof part, "%02x", p[i]);
                text += part;
            }
        }
        text += "\n";
        return ++frames <= accepted;
    }
    std::string text;
    std::size_t frames = 0;
    std::size_t accepted = static_cast<std::size_t>(-1);
};

EmProto_EIPAddress V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

EmProto_EIPAddress V6(uint8_t last)
{
    const uint8_t bytes[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, last};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv6);
}

struct SessionRow {
    bool enabled;
    bool v6;
    uint8_t address;  // the last byte of both addresses
    bool flag101;
    uint32_t param103;
};

constexpr std::size_t kAll = static_cast<std::size_t>(-1);

struct Case {
    const char* name;
    bool secondEnabled;          // the second interface
    uint32_t erasedOfSecond;     // a session id of the second interface erased before the flush (0: none)
    std::size_t accepted;        // frames the link takes
    int result;
    const char* frames;          // each frame in hex (an interface's by its length and hash)
};

// Two interfaces on one named item, sessions by the rows below on each.
const SessionRow kSessions[] = {
    {true, false, 1, true, 1},
    {false, false, 2, true, 1},
    {true, true, 3, false, 2},
    {true, false, 4, false, 1},
};

std::string Flush(const Case& c)
{
    testsupport::PortLab<ConfigBFDServer> lab(3, "BFD");
    ConfigBFDServer& root = lab.Root();
    root.SetEnabled(true);
    root.SetPortParam1(5);
    root.SetPortParam2(6);
    const uint32_t item = lab.AddPortInterface("port-if-1");
    ConfigBFDRouter router;
    router.SetEnabled(true);
    ConfigBFDRouter& added = *root.GetRouterList().GetByID(root.AddRouter(router));
    for (int i = 0; i < 2; ++i) {
        ConfigBFDInterface iface;
        iface.SetEnabled(i == 0 || c.secondEnabled);
        iface.SetInterfaceId(item);
        for (const SessionRow& row : kSessions) {
            ConfigBFDSession session;
            session.SetEnabled(row.enabled);
            session.SetAddress104(row.v6 ? V6(row.address) : V4(10, 0, static_cast<uint8_t>(i), row.address));
            session.SetAddress108(row.v6 ? V6(0x80 | row.address) : V4(10, 1, static_cast<uint8_t>(i), row.address));
            session.SetFlag101(row.flag101);
            session.SetParam103(row.param103);
            session.SetParam105(100u + row.address);
            session.SetParam106(200u + row.address);
            iface.AddSession(session);
        }
        const uint32_t id = added.AddInterface(iface);
        if (i == 1 && c.erasedOfSecond != 0) {
            added.GetInterfaceList().GetByID(id)->GetSessionList().EraseByID(c.erasedOfSecond);
        }
    }
    FrameLink link;
    link.accepted = c.accepted;
    auto handler = std::make_unique<BFDProtocolHandler>(&lab.port, nullptr);
    handler->UseLink(&link);
    const int result = handler->FlushInitialConfig();
    handler->UseLink(nullptr);
    return "result " + std::to_string(result) + "\n" + link.text;
}

// The frames most cases share: the port's and router's, the first
// interface's, its first session's and its other two.
#define BFD_FLUSH_START \
    "010300080000040000080000\n" \
    "1003001000010501000000080000000500000006\n" \
    "1003001000020101000000080000000100000001\n" \
    "352 bytes, FNV-1a 0bf22ccd\n"

#define BFD_FLUSH_FIRST_SESSION \
    "1003005400040301000000340000000100000001000000010a0000010000000000000000000000000a010001" \
    "00000000000000000000000000000065000000c9030000000000000000000000000000000000000000000000\n"

#define BFD_FLUSH_FIRST_OTHERS \
    "10030054000503010000003400000001000000010000000320010db800000000000000000000000320010db8" \
    "00000000000000000000008300000067000000cb0e0000000000000000000000000000000000000000000000\n" \
    "1003005400060301000000340000000100000001000000040a0000040000000000000000000000000a010004" \
    "00000000000000000000000000000068000000cc020000000000000000000000000000000000000000000000\n"

TEST(BFDFlushGoldens, FramesAndResultOfEachTree)
{
    EmProto_RegisterProtocols();
    const Case cases[] = {
        {"every interface enabled", true, 0, kAll, 0,
         BFD_FLUSH_START BFD_FLUSH_FIRST_SESSION BFD_FLUSH_FIRST_OTHERS
         "352 bytes, FNV-1a 91d1be98\n"
         "1003005400080301000000340000000100000002000000010a0001010000000000000000000000000a010101"
         "00000000000000000000000000000065000000c9030000000000000000000000000000000000000000000000\n"
         "10030054000903010000003400000001000000020000000320010db800000000000000000000000320010db8"
         "00000000000000000000008300000067000000cb0e0000000000000000000000000000000000000000000000\n"
         "10030054000a0301000000340000000100000002000000040a0001040000000000000000000000000a010104"
         "00000000000000000000000000000068000000cc020000000000000000000000000000000000000000000000\n"},
        {"a session of the second erased", true, 3, kAll, 0,
         BFD_FLUSH_START BFD_FLUSH_FIRST_SESSION BFD_FLUSH_FIRST_OTHERS
         "352 bytes, FNV-1a 91d1be98\n"
         "1003005400080301000000340000000100000002000000010a0001010000000000000000000000000a010101"
         "00000000000000000000000000000065000000c9030000000000000000000000000000000000000000000000\n"
         "1003005400090301000000340000000100000002000000040a0001040000000000000000000000000a010104"
         "00000000000000000000000000000068000000cc020000000000000000000000000000000000000000000000\n"},
        {"the second interface disabled", false, 0, kAll, 0,
         BFD_FLUSH_START BFD_FLUSH_FIRST_SESSION BFD_FLUSH_FIRST_OTHERS},
        {"the link refuses from the fourth frame (an interface's)", true, 0, 3, 11,
         BFD_FLUSH_START BFD_FLUSH_FIRST_SESSION},
        {"the link refuses from the fifth frame", true, 0, 4, 11,
         BFD_FLUSH_START BFD_FLUSH_FIRST_SESSION},
        {"the link refuses from the ninth frame", true, 1, 8, 11,
         BFD_FLUSH_START BFD_FLUSH_FIRST_SESSION BFD_FLUSH_FIRST_OTHERS
         "352 bytes, FNV-1a 91d1be98\n"
         "10030054000803010000003400000001000000020000000320010db800000000000000000000000320010db8"
         "00000000000000000000008300000067000000cb0e0000000000000000000000000000000000000000000000\n"},
    };
    for (const Case& c : cases) {
        const std::string got = Flush(c);
        EXPECT_EQ(got, std::string("result ") + std::to_string(c.result) + "\n" + c.frames) << c.name;
    }
}
#undef BFD_FLUSH_START
#undef BFD_FLUSH_FIRST_SESSION
#undef BFD_FLUSH_FIRST_OTHERS

}  // namespace
