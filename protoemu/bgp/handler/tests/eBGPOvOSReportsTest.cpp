// What the BGP handler takes of the daemon's messages: how much of each
// type it consumes, only whole within its frame, and the daemon's trace
// text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "bgpHandlerLab.h"
#include "eBGPOvOSReports.h"
#include "eConfigIPRouteRange.h"
#include "hostReplies.h"
#include "eDaemonTranscript.h"
#include "testsupport/sourceTree.h"

using namespace bgp_handler_test;

namespace bgp_reports_test {

using Bytes = std::vector<unsigned char>;

// A frame of the link (length in host order) holding one message of
// `type` whose length field says `stated` and whose bytes are `size` long.
std::vector<unsigned char> Frame(uint16_t type, uint16_t stated, std::size_t size)
{
    std::vector<unsigned char> f(4 + size, 0);
    f[0] = OV_APP_BGP;
    f[1] = 3;
    const auto rest = static_cast<uint16_t>(size);
    std::memcpy(&f[2], &rest, sizeof rest);
    f[4] = static_cast<unsigned char>(type >> 8);
    f[5] = static_cast<unsigned char>(type);
    f[6] = static_cast<unsigned char>(stated >> 8);
    f[7] = static_cast<unsigned char>(stated);
    return f;
}

TEST(BgpReports, EachTypeConsumesItsShare)
{
    BgpPort p(3);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    struct Row {
        uint16_t type;
        uint16_t stated;
        std::size_t size;
        int consumed;
    };
    const Row rows[] = {
        {OV_BGP_REPORT_SUMMARY_STATS, 4, 836, 836},
        {OV_BGP_REPORT_SUMMARY_STATS, 832, 835, 0},  // shorter than its record: dropped
        {OV_BGP_REPORT_PEER_STATE_CHANGE, 100, 100, 4},
        {OV_BGP_REPORT_RECEIVED_ROUTES, 60, 64, 64},
        {OV_BGP_REPORT_RECEIVED_ROUTES, 64, 64, 68},  // as the daemon frames it: the length is the message's
        {OV_BGP_REPORT_RECEIVED_ROUTES, 64, 63, 0},   // a length past the frame
        {OV_BGP_REPORT_INTERFACES, 20, 24, 24},
        {OV_BGP_LABEL_INSTALL_STATUS, 10, 14, 14},
        {OV_BGP_REPORT_GLOBAL_STATS, 8, 12, 12},
        {77, 0, 4, 4},
        {OV_BGP_CPF_LEARNED_INFO, 40, 44, 0},
    };
    for (const Row& row : rows) {
        const auto f = Frame(row.type, row.stated, row.size);
        EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, f.data(), 4), row.consumed) << row.type << " " << row.size;
    }
    const auto f = Frame(OV_BGP_REPORT_RECEIVED_ROUTES, 60, 64);
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP + 1, f.data(), 4), 0) << "another application's frame";
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, f.data(), 66), 0) << "no message header left";
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, f.data(), 4), 64) << "the same frame again";
}

// What the handler does with every kind of daemon message, whole, cut and
// longer than stated, on a port and on a CPF port: the bytes it consumes,
// the lines it traces and what it answers the host, against a file.
TEST(BgpReports, EveryMessageKindIsPinned)
{
    std::string transcript;
    auto hex = [](const uint8_t* bytes, std::size_t size) {
        std::string out;
        for (std::size_t i = 0; i < size; ++i) {
            char text[4];
            std::snprintf(text, sizeof text, " %02x", bytes[i]);
            out += text;
        }
        return out + "\n";
    };
    static const std::regex clock("^ *[0-9]+:[0-9]+:[0-9]+:");
    for (bool cpf : {false, true}) {
        BgpPort p(3);
        if (cpf) p.port.SetCPFMode();
        OvOSProtocolHandler handler(&p.port, &p.stats);
        std::size_t traced = p.host.Traces().size();
        std::size_t events = p.host.Events().size();
        const uint16_t types[] = {OV_BGP_REPORT_SUMMARY_STATS, OV_BGP_REPORT_PEER_STATE_CHANGE,
                                  OV_BGP_REPORT_RECEIVED_ROUTES, OV_BGP_TRACE,
                                  OV_BGP_REPORT_INTERFACES, OV_BGP_LABEL_INSTALL_STATUS,
                                  OV_BGP_CPF_LEARNED_INFO, OV_BGP_REPORT_GLOBAL_STATS, 77};
        for (uint16_t type : types) {
            for (std::size_t size : {std::size_t{4}, std::size_t{13}, std::size_t{40}, std::size_t{200},
                                     std::size_t{836}, std::size_t{900}}) {
                for (uint16_t stated : {static_cast<uint16_t>(size - 4), static_cast<uint16_t>(size),
                                        static_cast<uint16_t>(size + 8)}) {
                    auto f = Frame(type, stated, size);
                    // A fill of its own for each message, the trace text's
                    // length in the word at 8.
                    for (std::size_t i = 8; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 7 + type + size);
                    if (type == OV_BGP_TRACE && size >= 16) {
                        const auto text = static_cast<uint32_t>(size >= 40 ? 20 : size);
                        f[12] = f[13] = f[14] = 0;
                        f[15] = static_cast<uint8_t>(text);
                        for (std::size_t i = 16; i < f.size(); ++i) f[i] = static_cast<uint8_t>('a' + i % 26);
                    }
                    const int consumed = handler.HandleOvMsg(OV_APP_BGP, f.data(), 4);
                    transcript += "== " + std::string(cpf ? "cpf " : "") + "type " + std::to_string(type) + " size " +
                                  std::to_string(size) + " stated " + std::to_string(stated) + " -> " +
                                  std::to_string(consumed) + "\n";
                    const std::vector<std::string> lines = p.host.Traces();
                    for (std::size_t n = traced; n < lines.size(); ++n) {
                        transcript += "trace " + std::regex_replace(lines[n], clock, "");
                    }
                    traced = lines.size();
                    const std::vector<EmProto_eHal::EmProto_EOutgoingMessage> sent = p.host.Events();
                    for (std::size_t n = events; n < sent.size(); ++n) {
                        EmProto_EArchive ar;
                        ar.SetMode(EmProto_EArchive::kModeStoring);
                        sent[n].SerializeOut(ar);
                        EmProto_EBlob data;
                        ar.GetBlob(data);
                        transcript += "host:" + hex(data.GetData(), data.GetSize());
                    }
                    events = sent.size();
                }
            }
        }
    }
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/reportTranscript.txt");
    EXPECT_EQ(transcript, EmProto_Sim::Golden(transcript, golden));
}

// A trace text of L bytes is traced as one text at level 4 and consumes
// L + 12; a text longer than its frame is dropped.
TEST(BgpReports, TheDaemonsTraceTextStaysInItsFrame)
{
    BgpPort p(3);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    auto f = Frame(OV_BGP_TRACE, 17, 17);
    f[4 + 11] = 5;
    std::memcpy(&f[4 + 12], "hello", 5);
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, f.data(), 4), 17);
    EXPECT_TRUE(p.host.Traced("hello"));
    f[4 + 11] = 6;
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, f.data(), 4), 0);
    auto empty = Frame(OV_BGP_TRACE, 12, 12);
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, empty.data(), 4), 12);
}

void Put32(Bytes& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
void Put16(Bytes& b, std::size_t at, uint16_t v)
{
    b[at] = static_cast<unsigned char>(v >> 8);
    b[at + 1] = static_cast<unsigned char>(v);
}
// An IPv4 address field: family 0, 16 bits not used, the address first.
void PutV4(Bytes& b, std::size_t at, std::initializer_list<unsigned char> address)
{
    std::copy(address.begin(), address.end(), b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}
void PutClient(Bytes& b, std::size_t at, const char* name, uint32_t id)
{
    std::memcpy(&b[at], name, std::strlen(name));
    Put32(b, at + 128, id);
}

// A summary report frame: every counter holds 1000 + its statistic id.
Bytes SummaryFrame(uint32_t active, uint32_t state)
{
    Bytes f = Frame(OV_BGP_REPORT_SUMMARY_STATS, OV_BGP_RPT_SUMMARY_CONSUMED, OV_BGP_RPT_SUMMARY_CONSUMED);
    const std::size_t r = 4 + OV_BGP_RPT_SUMMARY_OFF_RECORD;
    PutV4(f, r + OV_BGP_SUM_OFF_OUR_IP, {10, 0, 0, 1});
    PutV4(f, r + OV_BGP_SUM_OFF_PEER_IP, {10, 0, 0, 2});
    PutV4(f, r + OV_BGP_SUM_OFF_OUR_ID, {1, 1, 1, 1});
    PutV4(f, r + OV_BGP_SUM_OFF_PEER_ID, {2, 2, 2, 2});
    Put32(f, r + OV_BGP_SUM_OFF_OUR_AS, 1002);
    Put32(f, r + OV_BGP_SUM_OFF_PEER_AS, 1003);
    for (uint32_t id = 6; id <= 31; ++id) Put32(f, r + 88 + 4 * (id - 6), 1000 + id);
    for (uint32_t id = 34; id <= 62; ++id) Put32(f, r + 320 + 4 * (id - 34), 1000 + id);
    for (uint32_t id = 66; id <= 70; ++id) Put32(f, r + 448 + 4 * (id - 66), 1000 + id);
    Put32(f, r + OV_BGP_SUM_OFF_STARTS, 1064);
    Put32(f, r + OV_BGP_SUM_OFF_ACTIVE, active);
    Put32(f, r + OV_BGP_SUM_OFF_STATE, state);
    // A text filling its whole field has no NUL: it stops at the field's end.
    std::memset(&f[r + OV_BGP_SUM_OFF_LAST_ERROR_RECEIVED], 'x', OV_BGP_SUM_ERROR_TEXT_LEN);
    std::memcpy(&f[r + OV_BGP_SUM_OFF_LAST_ERROR_SENT], "Cease", 5);
    std::memcpy(&f[r + OV_BGP_SUM_OFF_STAT_ID], "BGP:neighbor 1", 14);
    PutClient(f, r + OV_BGP_SUM_OFF_CLIENT, "tcl", 7);
    return f;
}

struct Reply {
    EmProto_eHal::EmProto_EOutgoingMessage message;
    EmProto_eHal::EmProto_EOutgoingProtocolMessage inner;
};

Reply OnlyEvent(BgpPort& p)
{
    const auto events = p.host.Events();
    EXPECT_EQ(events.size(), 1u);
    Reply r;
    if (events.empty()) return r;
    r.message = events.back();
    r.inner = testsupport::ProtocolMessageOf(r.message);
    return r;
}

// The record's 71 values reach the client as the neighbour's statistics
// list "BGP" / the statistic asked for, in a 6/3 reply addressed to it.
TEST(BgpReports, ASummaryRecordIsTheClientsStatisticsList)
{
    BgpPort p(3);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    const Bytes f = SummaryFrame(1, 6);
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, f.data(), 4), 836);
    const Reply r = OnlyEvent(p);
    EXPECT_EQ(r.message.GetClientId().GetName(), "tcl");
    EXPECT_EQ(r.message.GetClientId().GetId(), 7);
    EXPECT_EQ(r.inner.GetType(), 6u);
    EXPECT_EQ(r.inner.GetSubType(), 3u);
    EXPECT_EQ(r.inner.GetProtocolName(), "BGP");

    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(r.inner.GetData(), false);
    unsigned count = 0;
    ar >> count;
    ASSERT_EQ(count, 1u);
    EmProto_EStatList list;
    ar >> list;
    EXPECT_EQ(list.GetId().ToString(), "BGP:BGP:neighbor 1");
    EXPECT_EQ(list.GetStatCount(), 71u);
    std::string text;
    const std::pair<int32_t, const char*> texts[] = {
        {0, "10.0.0.1"}, {1, "10.0.0.2"}, {4, "1.1.1.1"}, {5, "2.2.2.2"}, {33, "Cease"}};
    for (const auto& [id, expected] : texts) {
        EXPECT_TRUE(list.GetStringStat(id, text)) << id;
        EXPECT_EQ(text, expected) << id;
    }
    EXPECT_TRUE(list.GetStringStat(32, text));
    EXPECT_EQ(text, std::string(OV_BGP_SUM_ERROR_TEXT_LEN, 'x'));
    EXPECT_EQ(list.GetStat(2), 1002);
    EXPECT_EQ(list.GetStat(3), 1003);
    for (int32_t id : {6, 14, 31, 34, 54, 62, 64, 66, 70}) EXPECT_EQ(list.GetStat(id), 1000 + id) << id;
    EXPECT_TRUE(list.GetBoolStat(63));
    EXPECT_EQ(list.GetStatEnumText(65), "Established");
}

// An inactive record leaves 63 unset; the trace at level 8 shows the
// record's text and its 828 raw bytes, each pair followed by a blank.
TEST(BgpReports, ASummaryRecordsTextAndRawDump)
{
    BgpPort p(3);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    const Bytes f = SummaryFrame(0, 6);
    handler.HandleOvMsg(OV_APP_BGP, f.data(), 4);
    const Reply r = OnlyEvent(p);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(r.inner.GetData(), false);
    unsigned count = 0;
    EmProto_EStatList list;
    ar >> count >> list;
    EXPECT_FALSE(list.GetBoolStat(63));

    EXPECT_TRUE(p.host.Traced("Handling Summary stats message\n"));
    EXPECT_TRUE(p.host.Traced("Summary Stats message, OurIP: 10.0.0.1, DutIP: 10.0.0.2, ourAS: 1002, peerAS: 1003, "
                              "ourID: 1.1.1.1, peerID: 2.2.2.2, peerHoldTimer: 1006, ourHoldTimer: 1007, "));
    EXPECT_TRUE(p.host.Traced(", lastErrorSent: Cease, invalidOpenUnsupportedVersion: 1034, "));
    EXPECT_TRUE(p.host.Traced(", unspecifiedErrorReceived: 1062, active on: false, startsOccured: 1064, "
                              "stateMachineState: 6, externalConnectsReceived: 1066, "));
    EXPECT_TRUE(p.host.Traced(", routes received after graceful restart: 1070, stat id: BGP:BGP:neighbor 1, "
                              "client id: tcl:7\nRawPacket: 00 00 00 00 0A 00 00 01 "));
    std::string dump;
    for (const std::string& line : p.host.Traces()) {
        if (const std::size_t at = line.find("RawPacket: "); at != std::string::npos) dump = line.substr(at + 11);
    }
    ASSERT_EQ(dump.size(), 828u * 3 + 1);
    EXPECT_EQ(dump.substr(dump.size() - 4), "00 \n");
}

// The trace below level 8 is quiet; the reply still goes.
TEST(BgpReports, ASummaryBelowLevelEightIsOneEventAndNoTrace)
{
    BgpPort p(3);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    handler.GetTrace()->SetLevel(4, false);
    const Bytes f = SummaryFrame(1, 0);
    handler.HandleOvMsg(OV_APP_BGP, f.data(), 4);
    EXPECT_EQ(p.host.Events().size(), 1u);
    EXPECT_FALSE(p.host.Traced("Summary"));
}

// A label-install status frame: the client, path 1.2, A..G, the routes.
Bytes LabelStatusFrame(uint16_t family, uint16_t routes, std::size_t cut = 0)
{
    const std::size_t entry = family == 1 ? 8 : 4;
    const std::size_t body = 4 + 132 + 4 + 8 + OV_BGP_LS_FIXED_LEN + routes * entry;
    Bytes f = Frame(OV_BGP_LABEL_INSTALL_STATUS, static_cast<uint16_t>(body - cut), body - cut);
    Bytes full(4 + body, 0);
    std::copy(f.begin(), f.begin() + 8, full.begin());
    const std::size_t r = 4 + OV_BGP_RPT_LABELS_OFF_REPORT;
    PutClient(full, r, "tcl", 7);
    Put32(full, r + 132, 2);
    Put32(full, r + 136, 1);
    Put32(full, r + 140, 2);
    const std::size_t x = r + 144;
    Put32(full, x, 0xA0A0A0A0);
    Put16(full, x + 4, family);
    Put16(full, x + 6, 0xC);
    Put16(full, x + 8, 0xD);
    Put16(full, x + 10, routes);
    Put16(full, x + 12, 0xE);
    Put16(full, x + 14, 0xF);
    Put32(full, x + 16, 0x60606060);
    for (uint16_t i = 0; i < routes; ++i) {
        std::size_t at = x + OV_BGP_LS_FIXED_LEN + i * entry;
        if (family == 1) {
            full[at] = 20;
            full[at + 3] = static_cast<unsigned char>(i + 1);
            at += 4;
        }
        Put16(full, at, static_cast<uint16_t>(24 + i));
        Put16(full, at + 2, static_cast<uint16_t>(100 * (i + 1)));
    }
    full.resize(4 + body - cut);
    return full;
}

struct LabelCase {
    uint16_t family;
    const char* first;  // the routes' first address in the reply
};

// The 5/7 reply: the path prefixed by 3, A to G without the route count,
// the routes with their prefix lengths and counts; IPv4 addresses only
// for family 1.
TEST(BgpReports, ALabelInstallStatusIsTheClientsFiveSevenReply)
{
    for (const LabelCase& c : {LabelCase{2, nullptr}, LabelCase{1, "20.0.0."}}) {
        BgpPort p(3);
        OvOSProtocolHandler handler(&p.port, &p.stats);
        const Bytes f = LabelStatusFrame(c.family, 3);
        EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, f.data(), 4), static_cast<int>(f.size())) << "the whole frame";
        const Reply r = OnlyEvent(p);
        EXPECT_EQ(r.message.GetClientId().GetName(), "tcl");
        EXPECT_EQ(r.inner.GetType(), 5u);
        EXPECT_EQ(r.inner.GetSubType(), 7u);
        EXPECT_EQ(r.inner.GetProtocolName(), "BGP");
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(r.inner.GetData(), false);
        EmProto_EComponentId path;
        uint32_t a = 0, g = 0;
        uint16_t b = 0, cc = 0, d = 0, e = 0, ff = 0;
        std::vector<EmProto_eHal::BasicIPRouteRange> routes;
        ar >> path >> a >> b >> cc >> d >> e >> ff >> g >> routes;
        EXPECT_EQ(path.ToString(), "3.1.2");
        EXPECT_EQ(a, 0xA0A0A0A0u);
        EXPECT_EQ(b, c.family);
        EXPECT_EQ(cc, 0xC);
        EXPECT_EQ(d, 0xD);
        EXPECT_EQ(e, 0xE);
        EXPECT_EQ(ff, 0xF);
        EXPECT_EQ(g, 0x60606060u);
        ASSERT_EQ(routes.size(), 3u);
        for (unsigned i = 0; i < 3; ++i) {
            EXPECT_EQ(routes[i].GetPrefixLength(), 24 + i);
            EXPECT_EQ(routes[i].GetCount(), 100 * (i + 1));
            const std::string address = routes[i].GetFirstAddress().ToString();
            if (c.first != nullptr) {
                EXPECT_EQ(address, c.first + std::to_string(i + 1));
            } else {
                EXPECT_EQ(address, EmProto_EIPAddress().ToString());
            }
        }
    }
}

// A route count past the message's end drops the report, with a trace.
TEST(BgpReports, ALabelInstallStatusShorterThanItsCountIsDropped)
{
    BgpPort p(3);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    const Bytes f = LabelStatusFrame(1, 3, 2);
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, f.data(), 4), static_cast<int>(f.size())) << "the whole frame";
    EXPECT_TRUE(p.host.Events().empty());
    EXPECT_TRUE(p.host.Traced("label install status does not fit its message, dropped"));
}

// A route report of `kind` for path 1.2, AFI 1, SAFI 1, its routes as the
// daemon writes them (10.1.<i>/24; kind 1 with empty attributes).
Bytes RouteReportFrame(unsigned kind, uint32_t routes, std::size_t cut = 0)
{
    Bytes report(4 + 132 + 12 + 12, 0);
    PutClient(report, 4, "tcl", 7);
    Put32(report, 136, 2);
    Put32(report, 140, 1);
    Put32(report, 144, 2);
    Put16(report, 148, 1);
    Put16(report, 150, 1);
    Put32(report, 152, kind << 1);
    Put32(report, 156, routes);
    for (uint32_t i = 0; i < routes; ++i) {
        const Bytes route = {0, 24, 10, 1, static_cast<unsigned char>(i)};
        report.insert(report.end(), route.begin(), route.end());
        if (kind == 1) report.insert(report.end(), 12, 0);  // u32, u32, two bytes, text length 0
    }
    report.resize(report.size() - cut);
    const std::size_t size = 4 + report.size();
    Bytes f = Frame(OV_BGP_REPORT_RECEIVED_ROUTES, static_cast<uint16_t>(size), size);
    std::copy(report.begin(), report.end(), f.begin() + 8);
    return f;
}

// Kinds 0 and 1 reach the client as the 5/5 archive: path, AFI, SAFI (a
// byte), flags, the route count and each route; kind 3 carries no routes.
TEST(BgpReports, ARouteReportIsTheClientsFiveFiveReply)
{
    struct Case {
        unsigned kind;
        uint32_t routes;
        const char* text;
    };
    const Case cases[] = {
        {0, 2, "Route Report Message, Client Id: tcl:7, componentId: 3.1.2, AFI: 1, SAFI: 1, FlAGS: 0, N Routes: 2\n"},
        {1, 3, "Route Report Message, Client Id: tcl:7, componentId: 3.1.2, AFI: 1, SAFI: 1, FlAGS: 2, N Routes: 3\n"},
        {3, 0, "Route Report Message, Client Id: tcl:7, componentId: 3.1.2, AFI: 1, SAFI: 1, FlAGS: 6\n"},
    };
    for (const Case& c : cases) {
        BgpPort p(3);
        OvOSProtocolHandler handler(&p.port, &p.stats);
        const Bytes f = RouteReportFrame(c.kind, c.routes);
        EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, f.data(), 4), static_cast<int>(f.size()));
        EXPECT_TRUE(p.host.Traced(c.text)) << c.kind;
        const Reply r = OnlyEvent(p);
        EXPECT_EQ(r.message.GetClientId().GetName(), "tcl");
        EXPECT_EQ(r.inner.GetType(), 5u);
        EXPECT_EQ(r.inner.GetSubType(), 5u);
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(r.inner.GetData(), false);
        EmProto_EComponentId path;
        uint16_t afi = 0;
        uint8_t safi = 0;
        uint32_t flags = 0;
        ar >> path >> afi >> safi >> flags;
        EXPECT_EQ(path.ToString(), "3.1.2");
        EXPECT_EQ(afi, 1);
        EXPECT_EQ(safi, 1);
        EXPECT_EQ(flags, c.kind << 1);
        if (c.kind > 2) continue;
        unsigned count = 0;
        ar >> count;
        ASSERT_EQ(count, c.routes);
        for (uint32_t i = 0; i < count; ++i) {
            EmProto_eHal::ConfigIPRouteExtInfo extended;
            EmProto_eHal::EmProto_ConfigIPRoutePrefix prefix;
            EmProto_eHal::EmProto_ConfigIPRoutePrefix& route = c.kind == 1 ? extended : prefix;
            route.SerializeIn(ar);
            EmProto_EBlob bytes;
            uint32_t bits = 0;
            route.GetRouteBytes(bytes, bits);
            EXPECT_EQ(bits, 24u);
            EXPECT_EQ(bytes.ToHexString(), "0A 01 0" + std::to_string(i));
        }
    }
}

// A report whose routes run past its message is dropped, with a trace.
TEST(BgpReports, ARouteReportShorterThanItsRoutesIsDropped)
{
    BgpPort p(3);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    const Bytes f = RouteReportFrame(0, 2, 1);
    handler.HandleOvMsg(OV_APP_BGP, f.data(), 4);
    EXPECT_TRUE(p.host.Events().empty());
    EXPECT_TRUE(p.host.Traced("route report does not fit its message, dropped"));
}

}  // namespace bgp_reports_test
