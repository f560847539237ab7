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
#include "learnedRelayGolden.h"
#include "testsupport/portLab.h"

namespace {

using namespace BFD;

uint32_t Fnv1a(const uint8_t* p, std::size_t length)
{
    uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < length; ++i) hash = (hash ^ p[i]) * 16777619u;
    return hash;
}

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
            std::snprintf(part, sizeof part, "%d bytes, FNV-1a %08x", length,
                          Fnv1a(p, static_cast<std::size_t>(length)));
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

// The session frames of addresses and flags at their edges: an IPv4
// address whose unused twelve bytes are not zero, families with a kind in
// their upper half, a family that is neither, every flag off, extreme
// words; and what the flush traces meanwhile (each frame dumped under its
// label at level 8, a refused session under its request). The same tree is
// flushed twice on one handler, a session edited in between: the sequence
// runs on and the second flush sends the edit.
struct EdgeRow {
    bool flag101;
    bool flag102;
    uint32_t param103;
    uint32_t family104;  // the whole family word
    uint32_t family108;
    uint32_t param105;
    uint32_t param106;
};

const EdgeRow kEdgeRows[] = {
    {false, false, 3, EmProto_EIPAddress::kFamilyIPv4, EmProto_EIPAddress::kFamilyIPv4, 0xFFFFFFFFu, 0x01020304u},
    {true, false, 2, 0x00010000u | EmProto_EIPAddress::kFamilyIPv6, 0x00020000u | EmProto_EIPAddress::kFamilyIPv4,
     0, 7},
    {false, true, 0, 0, EmProto_EIPAddress::kFamilyIPv6, 1, 0x80000000u},
    {true, true, 2, EmProto_EIPAddress::kFamilyIPv4, 0x00030000u | EmProto_EIPAddress::kFamilyIPv6, 2, 3},
    {false, false, 1, EmProto_EIPAddress::kFamilyIPv6, 19, 4, 5},
};

// Sixteen bytes, each of them set; the family word makes it the address it
// is (an IPv4 family leaves bytes 4 to 15 as they are).
EmProto_EIPAddress Filled(uint8_t first, uint32_t familyWord)
{
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    EmProto_EIPAddress a(bytes, EmProto_EIPAddress::kFamilyIPv6);
    a.SetFamilyWord(familyWord);
    return a;
}

// A trace entry without its time and channel; an interface's dump, mostly
// its names, by its length and hash.
std::string Untimed(const std::string& entry)
{
    const std::size_t head = entry.find(":BFD ");
    std::string text = head != std::string::npos ? entry.substr(head + 5) : entry;
    if (text.size() <= 400) return text;
    char part[48];
    std::snprintf(part, sizeof part, "%zu chars, FNV-1a %08x\n", text.size(),
                  Fnv1a(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return part;
}

struct EdgeLab {
    EdgeLab() : lab(4, "BFD")
    {
        ConfigBFDServer& root = lab.Root();
        root.SetEnabled(true);
        const uint32_t item = lab.AddPortInterface("edge-if");
        ConfigBFDRouter router;
        router.SetEnabled(true);
        ConfigBFDRouter& added = *root.GetRouterList().GetByID(root.AddRouter(router));
        ConfigBFDInterface iface;
        iface.SetEnabled(true);
        iface.SetInterfaceId(item);
        uint8_t first = 0x10;
        for (const EdgeRow& row : kEdgeRows) {
            ConfigBFDSession session;
            session.SetEnabled(true);
            session.SetFlag101(row.flag101);
            session.SetFlag102(row.flag102);
            session.SetParam103(row.param103);
            session.SetAddress104(Filled(first, row.family104));
            session.SetAddress108(Filled(static_cast<uint8_t>(first + 0x80), row.family108));
            session.SetParam105(row.param105);
            session.SetParam106(row.param106);
            iface.AddSession(session);
            first = static_cast<uint8_t>(first + 0x10);
        }
        added.AddInterface(iface);
        handler = std::make_unique<BFDProtocolHandler>(&lab.port, nullptr);
        handler->UseLink(&link);
    }
    ~EdgeLab() { handler->UseLink(nullptr); }

    ConfigBFDSession& Session(uint32_t id)
    {
        return *lab.Root().GetRouterList().GetByID(1)->GetInterfaceList().GetByID(1)->GetSessionList().GetByID(id);
    }
    // The flush's result, its frames and its traces.
    std::string Flush()
    {
        link.text.clear();
        lab.host.Clear();
        const int result = handler->FlushInitialConfig();
        std::string traces;
        for (const std::string& entry : lab.host.Traces()) traces += "trace " + Untimed(entry);
        return "result " + std::to_string(result) + "\n" + link.text + traces;
    }

    testsupport::PortLab<ConfigBFDServer> lab;
    FrameLink link;
    std::unique_ptr<BFDProtocolHandler> handler;
};

TEST(BFDFlushGoldens, SessionFramesAtTheirEdgesAndTheFlushTraces)
{
    EmProto_RegisterProtocols();
    EdgeLab lab;
    std::string got = lab.Flush();
    lab.Session(3).SetFlag101(true);
    lab.Session(3).SetAddress104(Filled(0xA0, EmProto_EIPAddress::kFamilyIPv4));
    lab.Session(5).SetEnabled(false);
    got += "== edited\n" + lab.Flush();
    lab.link.accepted = lab.link.frames + 6;  // the control, port, router and interface frames, two sessions
    got += "== refused from the third session\n" + lab.Flush();
    testsupport::ExpectGoldenFile(got, PROTOEMU_TEST_DATA_DIR "/flushEdges.txt");
}

}  // namespace
