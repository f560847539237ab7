// The AVB codec on the daemon's frames with a handler's channel and port:
// the trace output (levels, empty texts, byte dumps, unknown sub-codes),
// each talker and listener database
// as its learned-information table with the row rules of MSRP's attribute
// types, whole entries only, and other applications refused.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoTable.h"
#include "eAVBDaemonCodec.h"
#include "eAVBProtocolHandler.h"
#include "eCPFMessaging.h"
#include "ePort.h"
#include "eSimHost.h"
#include "eTrace.h"

namespace avb_adapter_test {

using Bytes = std::vector<uint8_t>;

// Keeps each learned database handed over, whole.
class KeepingCPF : public CPFMessaging {
public:
    struct Answer {
        uint32_t port;
        int protocol;
        std::vector<uint32_t> ids;
        int32_t first, second;
        int last;
        std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoTable> table;
        std::string name;
    };
    int SendLearnedInfo(uint32_t port, int protocol, const std::vector<uint32_t>& ids,
                        const EmProto_eHal::ECPFEmLearnedInfoDB& db, int last) override
    {
        const std::string name = db.GetTableNames().at(0);
        answers.push_back({port, protocol, ids, db.GetFirstWord(), db.GetSecondWord(), last, db.GetTable(name), name});
        return 0;
    }
    std::vector<Answer> answers;
};

struct CpfScope {
    CpfScope() : saved(EmProto_GetCPFMessaging()) { EmProto_SetCPFMessaging(&keeping); }
    ~CpfScope() { EmProto_SetCPFMessaging(saved); }
    KeepingCPF keeping;
    CPFMessaging* saved;
};

void Be(Bytes& b, std::size_t at, uint64_t v, int n)
{
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
}

// A frame as the link leaves it: the frame header in host order, the
// message header and payload big-endian.
Bytes Frame(uint8_t code, uint8_t subCode, uint8_t option, const Bytes& payload, int stated = -1)
{
    Bytes f(OV_FRAME_HEAD_LEN, 0);
    f[0] = OV_AVB_APP;
    f[1] = 2;
    const uint16_t rest = static_cast<uint16_t>(OV_MSG_HDR_LEN + payload.size());
    std::memcpy(f.data() + 2, &rest, 2);
    f[OV_MSG_OFF_CODE] = code;
    f[OV_MSG_OFF_SUBCODE] = subCode;
    f[OV_MSG_OFF_OPTION] = option;
    Be(f, OV_MSG_OFF_LENGTH, stated < 0 ? payload.size() : static_cast<std::size_t>(stated), 2);
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

Bytes Response(uint32_t index, uint32_t iface, uint16_t count, uint8_t flags, std::size_t entry, std::size_t held)
{
    Bytes p(OV_AVB_RSP_ENTRIES + entry * held, 0);
    Be(p, OV_AVB_RSP_INDEX, index, 4);
    Be(p, OV_AVB_RSP_INTERFACE, iface, 4);
    Be(p, OV_AVB_RSP_COUNT, count, 2);
    p[OV_AVB_RSP_FLAGS] = flags;
    return p;
}

std::string Text(const EmProto_eHal::ECPFEmLearnedInfoRow& row, const std::string& column,
                 MVValueConstants::MultiValueFormat format = MVValueConstants::kDecimal)
{
    const auto it = row.GetValues().find(column);
    if (it == row.GetValues().end()) return "(none)";
    std::string text;
    it->second.Format(format, text);
    // A string cell (" NA ") shows in the string format alone.
    if (text.empty()) it->second.Format(MVValueConstants::kString, text);
    return text;
}

struct AdapterFixture : ::testing::Test {
    EPort port;
    std::unique_ptr<EAVBProtocolHandler> handler;
    EmProto_SimHost::PortRecord host;
    void SetUp() override
    {
        port.SetPortNumber(2);
        port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
        CreateTrace("AVB", port.GetTracer())->SetLevel(kTraceLowDebug, false);
        handler = std::make_unique<EAVBProtocolHandler>(&port);
    }
    void TearDown() override { port.SetCallbackTable(EPortCallbacks()); }
    int Handle(const Bytes& frame, int application = OV_AVB_APP)
    {
        return AVBDaemonCodec::HandleMessage(handler->GetTrace(), handler->PortIndex(), application, frame.data(),
                                             OV_FRAME_HDR_LEN);
    }
    bool Traced(const std::string& text) { return host.Traced(text); }
};

TEST_F(AdapterFixture, TraceOutputByLevelAndSubCode)
{
    EXPECT_EQ(Handle(Frame(8, 1, 3, {'h', 'i', '\n'})), 0);
    EXPECT_TRUE(Traced("hi\n"));
    EXPECT_EQ(Handle(Frame(8, 1, 9, {'n', 'i', 'n', 'e'})), 0) << "above 8 is traced at 8";
    EXPECT_TRUE(Traced("nine"));
    EXPECT_EQ(Handle(Frame(8, 1, 3, {})), 2);
    EXPECT_EQ(Handle(Frame(8, 3, 3, {'x'})), 4);
    EXPECT_EQ(Handle(Frame(8, 2, 3, {0xAB, 0x01})), 0);
    EXPECT_TRUE(Traced("Binary TraceMsg Recv'd:\n ab 01\n"));
    EXPECT_EQ(Handle(Frame(8, 1, 3, {'a', 'b'}, 500)), 0) << "a length past the frame is cut to it";
    EXPECT_EQ(Handle(Frame(8, 1, 3, {'x'}), 24), 7);
    EXPECT_EQ(Handle(Frame(3, 1, 3, {'x'})), 1);
    CreateTrace("AVB", port.GetTracer())->SetLevel(kTraceWarning, false);
    EXPECT_EQ(Handle(Frame(8, 1, 7, {'q'})), 1) << "a level not enabled";
}

TEST_F(AdapterFixture, ByteDumpsBreakEveryNinetySixBytes)
{
    const Bytes bytes(97, 0x5a);
    std::string line;
    for (int i = 0; i < 96; ++i) line += " 5a";
    EXPECT_EQ(AVBDaemonCodec::BinaryText("T", bytes.data(), 96), "T:\n" + line + "\n\n");
    EXPECT_EQ(AVBDaemonCodec::BinaryText("T", bytes.data(), 97), "T:\n" + line + "\n 5a\n");
}

TEST_F(AdapterFixture, AVlanResponseIsOneTableOfItsEntries)
{
    CpfScope cpf;
    Bytes p = Response(5, 7, 2, 1, OV_AVB_VLAN_LEN, 2);
    Be(p, OV_AVB_RSP_ENTRIES + OV_AVB_VLAN_ID, 100, 2);
    p[OV_AVB_RSP_ENTRIES + OV_AVB_VLAN_APPLICANT] = 3;
    const uint8_t mac[] = {0, 0x10, 0x94, 0, 0, 1};
    std::memcpy(&p[OV_AVB_RSP_ENTRIES + OV_AVB_VLAN_SOURCE], mac, 6);
    EXPECT_EQ(Handle(Frame(10, 0, 0, p)), 1);
    ASSERT_EQ(cpf.keeping.answers.size(), 1u);
    const auto& a = cpf.keeping.answers[0];
    EXPECT_EQ(a.name, "TalkerVlanDatabaseTable");
    EXPECT_EQ(a.port, 2u);
    EXPECT_EQ(a.protocol, 12);
    EXPECT_EQ(a.ids, (std::vector<uint32_t>{0, 1001, 5}));
    EXPECT_EQ(a.first, 9);
    EXPECT_EQ(a.second, 10);
    EXPECT_EQ(a.last, 1);
    EXPECT_EQ(a.table->GetColumnCount(), 4u);
    EXPECT_EQ(a.table->GetRows().size(), 2u) << "a row per entry";
    AVBDaemonCodec::Response r;
    ASSERT_TRUE(AVBDaemonCodec::ReadResponse(10, p.data(), p.size(), r));
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(Text(r.rows[0], "vlanId"), "100");
    EXPECT_EQ(Text(r.rows[0], "applicantState"), "3");
    EXPECT_EQ(Text(r.rows[0], "srcMac"), std::to_string(0x001094000001ull)) << "a 48-bit number";
    ASSERT_EQ(r.columns.size(), 4u);
    EXPECT_EQ(r.columns[3].format, MVValueConstants::kMac);
    EXPECT_EQ(r.columns[3].length, 48);
    EXPECT_TRUE(Traced(" P.H received response from the daemon:  Talker Index : 5 Talker Interface Id: 7 Type : 10 \n"));
}

TEST_F(AdapterFixture, StreamRowsFollowTheirAttributeType)
{
    CpfScope cpf;
    // Talker table: advertise, failed (no rule), listener, 4 (no rule).
    Bytes p = Response(1, 1, 4, 0, OV_AVB_ST_LEN, 4);
    const uint8_t types[] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        const std::size_t e = OV_AVB_RSP_ENTRIES + i * OV_AVB_ST_LEN;
        p[e + OV_AVB_ST_ATTR] = types[i];
        Be(p, e + OV_AVB_ST_STREAM, 0x0102030405060708ull, 8);
        p[e + OV_AVB_ST_SUBSTATE] = 0x80;
        p[e + OV_AVB_ST_RANK] = 1;
        for (unsigned c = 0; c < OV_AVB_ST_COUNTER_COUNT; ++c) Be(p, e + OV_AVB_ST_COUNTERS + 4 * c, 1000 + c, 4);
    }
    Handle(Frame(9, 0, 0, p));
    ASSERT_EQ(cpf.keeping.answers.size(), 1u);
    EXPECT_EQ(cpf.keeping.answers[0].table->GetColumnCount(), 30u);
    AVBDaemonCodec::Response talkers;
    ASSERT_TRUE(AVBDaemonCodec::ReadResponse(9, p.data(), p.size(), talkers));
    ASSERT_EQ(talkers.rows.size(), 2u) << "types 2 and 4 add no row";
    EXPECT_EQ(talkers.columns[1].format, MVValueConstants::kHex);
    EXPECT_EQ(talkers.columns[1].length, 64);
    const auto& advertise = talkers.rows[0];
    EXPECT_EQ(Text(advertise, "subState"), "4");
    EXPECT_EQ(Text(advertise, "rank"), "1");
    EXPECT_EQ(Text(advertise, "talkerAdvTx"), "1000");
    EXPECT_EQ(Text(advertise, "listenerAdvRx"), " NA ");
    EXPECT_EQ(Text(advertise, "streamId", MVValueConstants::kHex).find("102030405060708") != std::string::npos, true)
        << Text(advertise, "streamId", MVValueConstants::kHex);
    const auto& listener = talkers.rows[1];
    EXPECT_EQ(Text(listener, "rank"), "2");
    EXPECT_EQ(Text(listener, "subState"), std::to_string(0xFFFFFF80u));
    EXPECT_EQ(Text(listener, "destMac"), " NA ");
    EXPECT_EQ(Text(listener, "talkerLvTx"), " NA ");
    EXPECT_EQ(Text(listener, "listenerAdvRx"), "1007");

    // Listener table: a failed talker fills its failure and not
    // talkerAdvRx; an advertising one the opposite.
    Bytes q = Response(2, 3, 2, 1, OV_AVB_ST_LEN, 2);
    q[OV_AVB_RSP_ENTRIES + OV_AVB_ST_ATTR] = 2;
    q[OV_AVB_RSP_ENTRIES + OV_AVB_ST_ERROR] = 6;
    q[OV_AVB_RSP_ENTRIES + OV_AVB_ST_LEN + OV_AVB_ST_ATTR] = 1;
    Handle(Frame(12, 0, 0, q));
    ASSERT_EQ(cpf.keeping.answers.size(), 2u);
    EXPECT_EQ(cpf.keeping.answers[1].table->GetColumnCount(), 39u);
    AVBDaemonCodec::Response listeners;
    ASSERT_TRUE(AVBDaemonCodec::ReadResponse(12, q.data(), q.size(), listeners));
    ASSERT_EQ(listeners.rows.size(), 2u);
    EXPECT_EQ(Text(listeners.rows[0], "errorCode"), "6");
    EXPECT_EQ(Text(listeners.rows[0], "talkerAdvRx"), " NA ");
    EXPECT_EQ(Text(listeners.rows[0], "subState"), "4");
    EXPECT_EQ(Text(listeners.rows[1], "errorCode"), " NA ");
    EXPECT_EQ(Text(listeners.rows[1], "talkerAdvRx"), "0");
    EXPECT_EQ(Text(listeners.rows[1], "listenerLvTx"), " NA ");
    EXPECT_TRUE(Traced(" P.H received response from the daemon:  Listener Index : 2 Listener Interface Id: 3 Type : 12 \n"));
}

TEST_F(AdapterFixture, AResponseKeepsTheWholeEntriesItsPayloadHolds)
{
    CpfScope cpf;
    Bytes p = Response(1, 1, 5, 0, OV_AVB_DOM_LEN, 2);
    p.resize(p.size() + 7);  // a part of a third entry
    Handle(Frame(11, 0, 0, p));
    ASSERT_EQ(cpf.keeping.answers.size(), 1u);
    EXPECT_EQ(cpf.keeping.answers[0].table->GetRows().size(), 2u);
    EXPECT_TRUE(Traced("AVB response of 5 entries holds 2, the rest dropped\n"));
    Handle(Frame(14, 0, 0, Bytes(100, 0)));
    EXPECT_EQ(cpf.keeping.answers.size(), 1u) << "shorter than its header: nothing published";
    Handle(Frame(13, 0, 0, Response(1, 1, 0, 0, OV_AVB_VLAN_LEN, 0)));
    ASSERT_EQ(cpf.keeping.answers.size(), 2u);
    EXPECT_EQ(cpf.keeping.answers[1].name, "ListenerLearnedInfoVlanDatabase");
    EXPECT_TRUE(cpf.keeping.answers[1].table->GetRows().empty());
}

}  // namespace avb_adapter_test
