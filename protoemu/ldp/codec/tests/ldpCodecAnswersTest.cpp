// The LDP daemon's answers as the codec reads them: the status answers'
// trace lines, the learned-labels and ATM-labels answers handed to the
// owner's request book, and the learned-labels answers for traffic turned
// into the CPF tables and label batches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eCPFMessaging.h"
#include "ldpCodecLab.h"

namespace {

using ldpcodec::Bytes;
using ldpcodec::CodecLab;

// What the owner's request book and CPF messaging were handed.
struct ServedAnswer {
    std::string kind;
    int32_t id = 0;
    Bytes payload;
    bool last = false;
};

struct RecordBatch {
    std::vector<uint32_t> ids;
    uint32_t port = 0;
    int protocol = 0;
    uint32_t requestId = 0;
    int fecType = 0;
    int last = 0;
    uint32_t count = 0;
    Bytes records;
    Bytes second;
    std::vector<Bytes> blocks;
};

struct LearnedTable {
    std::vector<uint32_t> ids;
    int protocol = 0;
    int32_t firstWord = 0;
    int32_t secondWord = 0;
    int last = 0;
    std::vector<std::string> names;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

// The sizes of a record and its second element by FEC type.
std::size_t RecordBytes(int fec) { return fec == 1 ? 24 : fec == 2 ? 20 : fec == 3 ? 28 : fec == 5 ? 40 : 16; }
std::size_t SecondBytes(int fec) { return fec == 2 ? 32 : fec == 6 ? 0 : 16; }

// Copies what it is handed during the call.
class AnswerMessaging : public CPFMessaging {
public:
    int SendLearnedInfo(uint32_t, int protocol, const std::vector<uint32_t>& ids,
                        const EmProto_eHal::ECPFEmLearnedInfoDB& db, int last) override
    {
        LearnedTable t;
        t.ids = ids;
        t.protocol = protocol;
        t.firstWord = db.GetFirstWord();
        t.secondWord = db.GetSecondWord();
        t.last = last;
        t.names = db.GetTableNames();
        if (!t.names.empty()) db.GetCells(t.names[0], t.columns, t.rows);
        tables.push_back(t);
        return 0;
    }
    int SendLearnedRecords(uint32_t port, int protocol, const std::vector<uint32_t>& ids, uint32_t clientId, int one,
                           int last, uint32_t count, const void* records, const void* extra,
                           const void* third) override
    {
        RecordBatch b{ids, port, protocol, clientId, one, last, count, {}, {}, {}};
        const auto* r = static_cast<const uint8_t*>(records);
        b.records.assign(r, r + count * RecordBytes(one));
        if (extra != nullptr) {
            const auto* s = static_cast<const uint8_t*>(extra);
            b.second.assign(s, s + count * SecondBytes(one));
        }
        if (third != nullptr) {
            const auto* blocks = static_cast<const uint8_t* const*>(third);
            for (uint32_t i = 0; i < count; ++i) b.blocks.emplace_back(blocks[i], blocks[i] + 53);
        }
        EXPECT_EQ(third != nullptr, one == 6) << "a third array for P2MP only";
        batches.push_back(b);
        return 0;
    }
    std::vector<LearnedTable> tables;
    std::vector<RecordBatch> batches;
};

class AnswerOwner : public ldpcodec::Owner {
public:
    void ServeLearnedLabelReply(const uint8_t* payload, std::size_t length, int32_t id, bool last) override
    {
        served.push_back({"learned", id, Bytes(payload, payload + length), last});
    }
    void SendNullLearnedLabelReply(int32_t id) override { served.push_back({"null", id, {}, false}); }
    void ServeAtmLabelReply(const uint8_t* payload, std::size_t length, int32_t id) override
    {
        served.push_back({"atm", id, Bytes(payload, payload + length), false});
    }
    void CompleteAtmLabelRequest(int32_t id) override { served.push_back({"atm done", id, {}, false}); }
    CPFMessaging* GetCPFMessaging() const override { return messaging; }
    std::vector<ServedAnswer> served;
    AnswerMessaging* messaging = nullptr;
};

struct AnswerLab {
    AnswerLab()
    {
        trace.SetLevel(8, false);
        owner.trace = &trace;
        owner.messaging = &messaging;
    }
    int Receive(uint16_t type, const Bytes& body, uint8_t status = 0)
    {
        Bytes f = ELDPLabelFrame(type, body, status);
        return codec.HandleOvMsg(OV_APP_LDP, f.data(), f.size(), OV_FRAME_HDR_LEN);
    }
    static Bytes ELDPLabelFrame(uint16_t type, const Bytes& body, uint8_t status)
    {
        const std::size_t total = OV_LDP_HEAD_LEN + body.size();
        Bytes f = {OV_APP_LDP, 3, static_cast<uint8_t>((total - 4) >> 8), static_cast<uint8_t>(total - 4), 1, status,
                   0, 0, static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type),
                   static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())};
        f.insert(f.end(), body.begin(), body.end());
        return f;
    }

    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace{"LDP", &tracer};
    AnswerMessaging messaging;
    AnswerOwner owner;
    ELDPOvOSSendRecvThread codec{&owner, nullptr};
};

void Put32(Bytes& b, std::size_t at, uint32_t v)
{
    if (b.size() < at + 4) b.resize(at + 4);
    b[at] = static_cast<uint8_t>(v >> 24);
    b[at + 1] = static_cast<uint8_t>(v >> 16);
    b[at + 2] = static_cast<uint8_t>(v >> 8);
    b[at + 3] = static_cast<uint8_t>(v);
}
void Put16(Bytes& b, std::size_t at, uint16_t v)
{
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}
void PutLE32(Bytes& b, std::size_t at, uint32_t v)
{
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Word(const Bytes& b, std::size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// ---- status answers --------------------------------------------------------------

// The text of the one line traced, without the time stamp and channel name
// the tracer puts before it.
std::string LineOf(AnswerLab& lab)
{
    const std::string text = lab.tracer.Take();
    const std::size_t name = text.find(":LDP ");
    return name == std::string::npos ? text : text.substr(name + 5);
}

const char* const kStatusTexts[] = {
    "Successfully Processed\n",   "Message Error\n",           "Bad Msg Type\n",
    "Bad Op Code\n",              "Bad Msg Length\n",          "Invalid Router Index\n",
    "Invalid Interface Index\n",  "Invalid Targeted Peer Index\n", "Invalid IP Adv Fec Index\n",
    "Invalid L2 Interface Index\n", "Invalid L2 VC Type\n",    "Invalid Include IP Fec Index\n",
    "Invalid Addr Family\n",      "Invalid L2 VC Index\n",     "Unclassified Error\n",
};
const char* const kOpTexts[] = {" Op Code Enable, ", " Op Code Disable, ", " Op Code Config, ", " Op Code Unknown, "};

TEST(LdpCodecStatusAnswers, EveryTypeStatusAndOperation)
{
    // Bodies name router 1, object (or parent) 7, sub-object 9; the MAC
    // flush body router 1, L2 interface range 7, VC range 9.
    struct Case {
        uint16_t type;
        uint8_t qualifier;
        const char* head;
        bool op;
    };
    const Case cases[] = {
        {kLdpMsgAdvFecRange, 0, "IPv4 Fec 7 on Rtr 1", true},
        {kLdpMsgAdvFecRangeV6, 1, "IPv6 Fec 7 on Rtr 1", true},
        {kLdpMsgAdvFecRange, 5, "Unknown Fec 7 on Rtr 1", true},
        {kLdpMsgRouter, 0x41, "Rtr 1", true},
        {kLdpMsgInterface, 0, "Router 1 Interface ovint7", true},
        {kLdpMsgTargetedPeer, 0, "Rtr 1, ovint7, targeted peer 9", true},
        {kLdpMsgTargetedPeerV6, 1, "Rtr 1, ovint7, targeted peer 9", true},
        {kLdpMsgIncludeIpFecRange, 0, "Include IP Fec Range for Router Index 1 Include Ip Fec Range Index 7", true},
        {kLdpMsgReqFecRange, 0, "Requesting IP Fec 7 on Rtr 1", true},
        {kLdpMsgFlushMac, 0, "Flush MACs for Router 1 L2 Interface Range 7 L2 VC Range, 9", false},
    };
    for (const Case& c : cases) {
        for (uint8_t op = 0; op <= 4; ++op) {
            for (uint8_t status = 0; status <= 15; ++status) {
                SCOPED_TRACE(std::to_string(c.type) + " op " + std::to_string(op) + " status " + std::to_string(status));
                Bytes body;
                if (c.type == kLdpMsgFlushMac) {
                    Put32(body, 0, 1);
                    Put32(body, 4, 7);
                    Put32(body, 8, 9);
                    body.resize(36);
                } else {
                    body = {op, c.qualifier, 0, 0};
                    Put32(body, 4, 1);
                    Put32(body, 8, 7);
                    Put32(body, 12, 9);
                }
                std::string expected = c.head;
                bool open = true;
                if (c.op) {
                    if (op < 4) {
                        expected += kOpTexts[op];
                        if (c.type == kLdpMsgRouter && op == kLdpOpConfig) expected += "Mode = A, ";
                    } else {
                        open = false;
                    }
                }
                if (open && status < 15) expected += kStatusTexts[status];
                AnswerLab lab;
                EXPECT_EQ(lab.Receive(c.type, body, status), 0);
                EXPECT_EQ(LineOf(lab), expected);
            }
        }
    }
}

TEST(LdpCodecStatusAnswers, ARouterConfigAnswerAndTheLinesThatEndEarly)
{
    AnswerLab lab;
    Bytes body = {kLdpOpConfig, 0x41, 0, 4};
    Put32(body, 4, 1);
    EXPECT_EQ(lab.codec.HandleStatusResponse({kLdpMsgRouter, 0, body.data(), body.size()}), 0);
    EXPECT_EQ(LineOf(lab), "Rtr 1 Op Code Config, Mode = A, Successfully Processed\n");
    body[0] = 7;
    EXPECT_EQ(lab.codec.HandleStatusResponse({kLdpMsgRouter, 0, body.data(), body.size()}), 0);
    EXPECT_EQ(LineOf(lab), "Rtr 1");
    // Shorter than the fields its line reads: nothing.
    EXPECT_EQ(lab.codec.HandleStatusResponse({kLdpMsgRouter, 0, body.data(), 7}), -1);
    EXPECT_EQ(lab.codec.HandleStatusResponse({kLdpMsgTargetedPeer, 0, body.data(), body.size()}), -1);
    EXPECT_EQ(lab.tracer.Take(), "");
    // Below level 6 no line is made.
    lab.trace.SetLevel(5, false);
    EXPECT_EQ(lab.codec.HandleStatusResponse({kLdpMsgRouter, 0, body.data(), body.size()}), 0);
    EXPECT_EQ(lab.tracer.Take(), "");
    EXPECT_TRUE(lab.owner.served.empty());
}

// ---- learned labels and ATM labels -------------------------------------------------

// A learned-labels answer: prefix, the 52-byte header, `entries` bytes.
Bytes Learned(uint32_t id, uint8_t fec, uint8_t db, uint8_t flags, uint32_t total, uint32_t start, uint16_t count,
              const Bytes& entries = {})
{
    Bytes b(68, 0);
    Put32(b, 0, id);
    Put32(b, 4, 1);
    Put32(b, 8, 2);
    b[12] = fec;
    b[13] = db;
    b[14] = flags;
    Put32(b, 56, total);
    Put32(b, 60, start);
    Put16(b, 64, count);
    b.insert(b.end(), entries.begin(), entries.end());
    return b;
}

TEST(LdpCodecLearnedLabels, PartsServedWithTheirLastFlag)
{
    AnswerLab lab;
    const Bytes entries(50 * 12, 0xAB);
    const Bytes part = Learned(4, 1, 3, 0, 150, 100, 50, entries);
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, part), 0);
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, Learned(5, 1, 1, 0, 151, 100, 50, entries)), 0);
    ASSERT_EQ(lab.owner.served.size(), 2u);
    EXPECT_EQ(lab.owner.served[0].kind, "learned");
    EXPECT_EQ(lab.owner.served[0].id, 4);
    EXPECT_TRUE(lab.owner.served[0].last);
    EXPECT_EQ(lab.owner.served[0].payload, Bytes(part.begin() + 16, part.end())) << "header and entries as received";
    EXPECT_EQ(lab.owner.served[1].id, 5);
    EXPECT_FALSE(lab.owner.served[1].last);
    const std::string text = lab.tracer.Take();
    EXPECT_NE(text.find(" P.H received response from the daemon:  Mapped ClientId 4 Router Index : 1 Interface Index: "
                        "2 DBCode: 3 FEC type: 1 Flags : 0 \n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" Starting Index : 100 Num Of Labels In the response: 50 Total Number Of Labels: 150 \n"),
              std::string::npos);
    EXPECT_TRUE(lab.messaging.tables.empty() && lab.messaging.batches.empty());
}

TEST(LdpCodecLearnedLabels, WhatCannotBeServed)
{
    const Bytes whole = Learned(6, 1, 1, 0, 1, 0, 1);
    struct Case {
        const char* what;
        Bytes body;
        std::vector<std::string> served;  // kinds
        std::string trace;
    };
    const Case cases[] = {
        {"a DB code of no learned labels", Learned(6, 1, 2, 0, 1, 0, 1), {"null"},
         "Learned Label Respose DB Code Mismatch ErrorGenerating NULL response and deleting clientId from the map \n "},
        {"no whole label header", Bytes(whole.begin(), whole.begin() + 40), {"null"}, "lacks its label header"},
        {"no whole prefix", Bytes(15, 0), {}, "shorter than its 16-byte prefix; dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerLab lab;
        EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, c.body), 0);
        std::vector<std::string> kinds;
        for (const ServedAnswer& s : lab.owner.served) {
            kinds.push_back(s.kind);
            EXPECT_EQ(s.id, 6);
        }
        EXPECT_EQ(kinds, c.served);
        const std::string text = lab.tracer.Take();
        EXPECT_NE(text.find(c.trace), std::string::npos) << text;
    }
}

TEST(LdpCodecLearnedLabels, ATrafficAnswerGoesToTheTablesNotTheClient)
{
    AnswerLab lab;
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, Learned(7, 1, 0, 2, 0, 0, 0)), 0);
    EXPECT_TRUE(lab.owner.served.empty());
    ASSERT_EQ(lab.messaging.tables.size(), 1u);
}

TEST(LdpCodecAtmLabels, PartsUntilTheLast)
{
    struct Case {
        uint8_t db;
        std::vector<std::string> served;
        int result;
    };
    const Case cases[] = {
        {1, {"atm"}, 0},
        {2, {"atm", "atm done"}, 0},
        {0, {}, -1},
        {3, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.db));
        AnswerLab lab;
        Bytes body(16, 0);
        Put32(body, 0, 9);
        body[12] = c.db;
        body.push_back(0x55);
        EXPECT_EQ(lab.codec.HandleAtmLabelResponse({kLdpMsgAtmLabels, 0, body.data(), body.size()}), c.result);
        std::vector<std::string> kinds;
        for (const ServedAnswer& s : lab.owner.served) kinds.push_back(s.kind);
        EXPECT_EQ(kinds, c.served);
        if (!lab.owner.served.empty()) {
            EXPECT_EQ(lab.owner.served[0].payload, Bytes(body.begin() + 12, body.end())) << "from the DB code on";
            EXPECT_EQ(lab.owner.served[0].id, 9);
        }
        EXPECT_NE(lab.tracer.Take().find(" P.H received response from the daemon:  Mapped ClientId 9 Router Index : 0 "
                                         "Interface Index: 0 DBCode: " +
                                         std::to_string(c.db) + " \n"),
                  std::string::npos);
    }
    AnswerLab lab;
    const Bytes shortBody(15, 2);
    EXPECT_EQ(lab.codec.HandleAtmLabelResponse({kLdpMsgAtmLabels, 0, shortBody.data(), shortBody.size()}), -1);
    EXPECT_TRUE(lab.owner.served.empty());
}

// ---- CPF tables and batches ----------------------------------------------------------

Bytes Ipv4Entry(uint32_t label, uint32_t prefix, uint8_t length, uint8_t flags)
{
    Bytes e(12, 0);
    PutLE32(e, 0, label);
    Put32(e, 4, prefix);
    e[8] = length;
    e[9] = flags;
    return e;
}

// A variable entry: its 8-byte head, then the body.
Bytes Variable(uint32_t label, const Bytes& body)
{
    Bytes e(8, 0);
    Put16(e, 2, static_cast<uint16_t>(body.size()));
    Put32(e, 4, label);
    e.insert(e.end(), body.begin(), body.end());
    return e;
}

std::vector<std::string> Row(const LearnedTable& t, std::size_t row, const std::vector<std::string>& names)
{
    std::vector<std::string> out;
    for (const std::string& name : names) {
        std::size_t c = 0;
        while (c < t.columns.size() && t.columns[c] != name) ++c;
        out.push_back(c < t.columns.size() && row < t.rows.size() ? t.rows[row][c] : "<none>");
    }
    return out;
}

TEST(LdpCpfTables, IPv4TableOfAnIPv4Peer)
{
    AnswerLab lab;
    Bytes body = Learned(11, 1, 0, 2, 2, 0, 2, Ipv4Entry(0x12345, 0x14010100, 24, 1));
    const Bytes second = Ipv4Entry(17, 0x14010200, 24, 0);
    body.insert(body.end(), second.begin(), second.end());
    Put32(body, 16, 0x0A000001);  // peer 10.0.0.1
    Put16(body, 66, 5);            // label space
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, body), 0);
    ASSERT_EQ(lab.messaging.tables.size(), 1u);
    const LearnedTable& t = lab.messaging.tables[0];
    EXPECT_EQ(t.ids, (std::vector<uint32_t>{0, 1, 1}));
    EXPECT_EQ(t.protocol, 4);
    EXPECT_EQ(t.firstWord, 3);
    EXPECT_EQ(t.secondWord, 1);
    EXPECT_EQ(t.last, 1);
    EXPECT_EQ(t.names, (std::vector<std::string>{"ipv4FECTable"}));
    EXPECT_EQ(t.columns.size(), 7u);
    ASSERT_EQ(t.rows.size(), 2u) << "the batch-only skip flag keeps a table row";
    const std::vector<std::string> names = {"peerIpType", "peerId",  "peerIdv6", "labelSpaceID",
                                            "label",      "fec",     "fecPrefix"};
    EXPECT_EQ(Row(t, 0, names), (std::vector<std::string>{"1", "10.0.0.1", "removePacket[ NA ]", "5", "74565",
                                                          "20.1.1.0", "24"}));
    EXPECT_EQ(Row(t, 1, {"label", "fec"}), (std::vector<std::string>{"17", "20.1.2.0"}));
}

TEST(LdpCpfTables, AnIPv6PeerAndAnIPv6Table)
{
    AnswerLab lab;
    Bytes entry(24, 0);
    PutLE32(entry, 0, 100);
    entry[4] = 0x20;
    entry[5] = 0x01;
    entry[19] = 0x01;
    entry[20] = 64;
    Bytes body = Learned(12, 2, 0, 2, 5, 0, 1, entry);
    body[20] = 0xFE;
    body[21] = 0x80;
    body[35] = 0x02;
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, body), 0);
    ASSERT_EQ(lab.messaging.tables.size(), 1u);
    const LearnedTable& t = lab.messaging.tables[0];
    EXPECT_EQ(t.names, (std::vector<std::string>{"ipv6FECTable"}));
    EXPECT_EQ(t.last, 0);
    EXPECT_EQ(Row(t, 0, {"peerIpType", "peerId", "label", "fecPrefix"}),
              (std::vector<std::string>{"2", "removePacket[ NA ]", "100", "64"}));
    const std::vector<std::string> v6 = Row(t, 0, {"peerIdv6", "fec"});
    EXPECT_NE(v6[0].find("fe80"), std::string::npos) << v6[0];
    EXPECT_NE(v6[1].find("2001"), std::string::npos) << v6[1];
}

Bytes Fec128Body(uint16_t flags, const std::string& description = "")
{
    Bytes b(64, 0);
    Put32(b, 0, 3);       // group
    Put32(b, 4, 1001);    // VC id
    Put16(b, 8, 0x8005);  // VC type with bit 15
    Put16(b, 10, 1500);
    Put16(b, 12, 7);
    Put16(b, 14, 256);
    Put16(b, 16, 2);
    Put16(b, 18, flags);
    Put32(b, 40, 0x1F);
    Put32(b, 44, 0x2);
    Put32(b, 48, 2048);
    Put32(b, 52, 99);
    Put16(b, 56, 8000);
    b[58] = 1;
    b[59] = 4;
    b[60] = 0xA;
    b[61] = 96;
    b.insert(b.end(), description.begin(), description.end());
    if (!description.empty()) b.push_back(0);
    return b;
}

TEST(LdpCpfTables, Fec128Cells)
{
    AnswerLab lab;
    Bytes entries = Variable(16, Fec128Body(0x0041));
    const Bytes described = Variable(17, Fec128Body(0x0120, "pw to PE2"));
    entries.insert(entries.end(), described.begin(), described.end());
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, Learned(1, 3, 0, 2, 2, 0, 2, entries)), 0);
    ASSERT_EQ(lab.messaging.tables.size(), 1u);
    const LearnedTable& t = lab.messaging.tables[0];
    EXPECT_EQ(t.names, (std::vector<std::string>{"FEC128Table"}));
    EXPECT_EQ(t.columns.size(), 25u);
    ASSERT_EQ(t.rows.size(), 2u);
    const std::vector<std::string> names = {"groupId", "mtu", "vcID", "vcType", "label", "cBit", "description",
                                            "labelPWUp", "includeRTPHeader", "maxATMCells", "cemPayloadBytes",
                                            "payloadSize", "cemOptions", "tdmBitRate", "timestampMode", "freq",
                                            "payloadType", "ssrc", "cas"};
    EXPECT_EQ(Row(t, 0, names), (std::vector<std::string>{"3", "1500", "1001", "5", "16", "1", " ", "1", "2", "7",
                                                          "256", "256", "2", "2048", "1", "8000", "96", "99", "4"}));
    EXPECT_EQ(Row(t, 1, {"label", "cBit", "description", "labelPWUp", "includeRTPHeader"}),
              (std::vector<std::string>{"17", "2", " pw to PE2", "2", "1"}));
}

Bytes Fec129Body(bool addressForm)
{
    Bytes b(32, 0);
    Put16(b, 0, addressForm ? 1 : 0);
    if (addressForm) {
        Put32(b, 2, 0xC0A80001);
        Put16(b, 6, 7);
    } else {
        Put16(b, 2, 100);
        Put32(b, 4, 1);
    }
    Put32(b, 8, 0x01020304);
    Put32(b, 12, 20);
    Put32(b, 16, 9);
    Put16(b, 20, 1500);
    Put16(b, 22, 0x0041);
    return b;
}

TEST(LdpCpfTables, Fec129Cells)
{
    AnswerLab lab;
    Bytes entries = Variable(30, Fec129Body(false));
    const Bytes address = Variable(31, Fec129Body(true));
    entries.insert(entries.end(), address.begin(), address.end());
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, Learned(1, 5, 0, 2, 2, 0, 2, entries)), 0);
    ASSERT_EQ(lab.messaging.tables.size(), 1u);
    const LearnedTable& t = lab.messaging.tables[0];
    EXPECT_EQ(t.names, (std::vector<std::string>{"FEC129Table"}));
    EXPECT_EQ(t.columns.size(), 15u);
    EXPECT_EQ(Row(t, 0, {"vplsID", "sourceAIIasIP", "sourceAIIasNumber", "targetAIIasNumber", "cBit", "labelPWUp",
                         "label", "groupId"}),
              (std::vector<std::string>{"(100 : 1)", "1.2.3.4", "16909060", "20", "1", "1", "30", "9"}));
    EXPECT_EQ(Row(t, 1, {"vplsID"}), (std::vector<std::string>{"(192.168.0.1 : 7)"}));
}

// A P2MP element: root, then its opaque values.
Bytes P2mpBody(uint32_t root, const std::vector<Bytes>& values)
{
    Bytes b(8, 0);
    Put32(b, 0, root);
    b[7] = static_cast<uint8_t>(values.size());
    for (const Bytes& v : values) {
        Bytes o(8, 0);
        o[0] = 1;
        Put16(o, 2, static_cast<uint16_t>(v.size()));
        o.insert(o.end(), v.begin(), v.end());
        b.insert(b.end(), o.begin(), o.end());
    }
    return b;
}

TEST(LdpCpfTables, P2mpRowsPerOpaqueValue)
{
    AnswerLab lab;
    Bytes entries = Variable(40, P2mpBody(0x0A0A0A0A, {{0x01, 0x0A, 0xFF}, {0x02}}));
    const Bytes none = Variable(41, P2mpBody(0x0B0B0B0B, {}));
    entries.insert(entries.end(), none.begin(), none.end());
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, Learned(1, 6, 0, 2, 2, 0, 2, entries)), 0);
    ASSERT_EQ(lab.messaging.tables.size(), 1u);
    const LearnedTable& t = lab.messaging.tables[0];
    EXPECT_EQ(t.names, (std::vector<std::string>{"P2MPFECTable"}));
    EXPECT_EQ(t.columns.size(), 9u);
    ASSERT_EQ(t.rows.size(), 2u) << "an element without opaque values adds no row";
    const std::vector<std::string> names = {"label", "rootAddress", "opaqueTLVType", "opaqueTLVLength",
                                            "opaqueTLVValue"};
    EXPECT_EQ(Row(t, 0, names), (std::vector<std::string>{"40", "10.10.10.10", "1", "3", "0x01 0a ff"}));
    EXPECT_EQ(Row(t, 1, names), (std::vector<std::string>{"40", "10.10.10.10", "1", "1", "0x02"}));
}

TEST(LdpCpfTables, AnEmptyAnswerStillSendsItsTable)
{
    AnswerLab lab;
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, Learned(1, 3, 0, 2, 0, 0, 0)), 0);
    ASSERT_EQ(lab.messaging.tables.size(), 1u);
    EXPECT_EQ(lab.messaging.tables[0].names, (std::vector<std::string>{"FEC128Table"}));
    EXPECT_TRUE(lab.messaging.tables[0].rows.empty());
    EXPECT_EQ(lab.messaging.tables[0].last, 1);
    // A FEC type without a table builds nothing.
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, Learned(1, 4, 0, 2, 0, 0, 0)), 0);
    EXPECT_EQ(lab.messaging.tables.size(), 1u);
}

TEST(LdpCpfTables, EntriesPastTheBodyAreNotRead)
{
    AnswerLab lab;
    // Three entries claimed, one and a half present; an element whose
    // opaque value runs past its body.
    Bytes entries = Ipv4Entry(1, 0x01010100, 24, 0);
    entries.resize(18);
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, Learned(1, 1, 0, 2, 3, 0, 3, entries)), 0);
    Bytes p2mp = Variable(5, P2mpBody(1, {{1, 2, 3, 4}}));
    p2mp[3] = static_cast<uint8_t>(p2mp[3] - 2);  // the body ends inside the value
    p2mp.resize(p2mp.size() - 2);
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, Learned(1, 6, 0, 2, 1, 0, 1, p2mp)), 0);
    ASSERT_EQ(lab.messaging.tables.size(), 2u);
    EXPECT_EQ(lab.messaging.tables[0].rows.size(), 1u);
    EXPECT_EQ(lab.messaging.tables[1].rows.size(), 0u);
    // No whole header: nothing.
    Bytes cut = Learned(1, 1, 0, 2, 0, 0, 0);
    cut.resize(60);
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, cut), 0);
    EXPECT_EQ(lab.messaging.tables.size(), 2u);
}

TEST(LdpCpfBatches, FiveHundredAtATime)
{
    AnswerLab lab;
    Bytes entries;
    for (uint32_t i = 0; i < 1001; ++i) {
        // The first is kept out of the batches by its entry flag.
        const Bytes e = Ipv4Entry(1000 + i, 0x14000000 + (i << 8), 24, i == 0 ? 1 : 0);
        entries.insert(entries.end(), e.begin(), e.end());
    }
    Bytes body = Learned(21, 1, 0, 3, 1001, 0, 1001, entries);
    Put32(body, 36, 0x0A000002);  // second address IPv4 form
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, body), 0);
    ASSERT_EQ(lab.messaging.batches.size(), 3u);
    const std::vector<std::pair<uint32_t, int>> expected = {{500, 0}, {500, 0}, {0, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        const RecordBatch& b = lab.messaging.batches[i];
        EXPECT_EQ(b.count, expected[i].first);
        EXPECT_EQ(b.last, expected[i].second);
        EXPECT_EQ(b.protocol, 4);
        EXPECT_EQ(b.requestId, 21u);
        EXPECT_EQ(b.fecType, 1);
        EXPECT_EQ(b.ids, (std::vector<uint32_t>{0, 1, 1}));
        EXPECT_EQ(b.port, 3u);
    }
    const RecordBatch& first = lab.messaging.batches[0];
    EXPECT_EQ(Word(first.records, 4), 0x14000100u) << "the second entry opens the first batch";
    EXPECT_EQ(Word(first.records, 8), 24u);
    EXPECT_EQ(Word(first.records, 12), 1001u);
    EXPECT_EQ(Word(first.records, 16), 0x0A000002u);
    EXPECT_EQ(Word(first.records, 20), 0u) << "an IPv4 second address";
    EXPECT_TRUE(lab.messaging.tables.empty());
    EXPECT_TRUE(lab.owner.served.empty());
}

TEST(LdpCpfBatches, RecordsOfEachFecType)
{
    struct Case {
        uint8_t fec;
        Bytes entry;
        std::vector<uint32_t> words;  // from word 1
    };
    const Case cases[] = {
        {2, [] {
             Bytes e(24, 0);
             PutLE32(e, 0, 77);
             e[4] = 0x20;
             e[20] = 48;
             return e;
         }(),
         {48, 77, 0, 1}},
        {3, Variable(16, Fec128Body(0)), {0, 5, 3, 1001, 16, 1}},
        {5, Variable(30, Fec129Body(true)), {9, 1, 0xC0A80001, 7, 0x01020304, 20, 30, 0, 1}},
        {6, Variable(40, P2mpBody(0x0A0A0A0A, {{0x01, 0x0A, 0xFF}, {0x02}})), {0, 0x0A0A0A0A, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fec));
        AnswerLab lab;
        Bytes body = Learned(2, c.fec, 0, 3, 1, 0, 1, c.entry);
        body[40] = 0xFE;  // second address IPv6 form
        body[55] = 0x09;
        EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, body), 0);
        ASSERT_EQ(lab.messaging.batches.size(), 1u);
        const RecordBatch& b = lab.messaging.batches[0];
        EXPECT_EQ(b.count, 1u);
        EXPECT_EQ(b.last, 1);
        ASSERT_EQ(b.records.size(), RecordBytes(c.fec));
        for (std::size_t w = 0; w < c.words.size(); ++w) EXPECT_EQ(Word(b.records, 4 * (w + 1)), c.words[w]) << w;
        if (c.fec == 6) {
            ASSERT_EQ(b.blocks.size(), 1u);
            Bytes block(53, 0);
            block[0] = 1;
            block[2] = 3;
            block[50] = 0x01;
            block[51] = 0x0A;
            block[52] = 0xFF;
            EXPECT_EQ(b.blocks[0], block) << "only the first value, right-aligned";
            continue;
        }
        // The second address's IPv6 form as two halves, the more
        // significant first; an IPv6 prefix before it.
        const std::size_t at = c.fec == 2 ? 16 : 0;
        uint64_t halves[2];
        std::memcpy(halves, b.second.data() + at, 16);
        EXPECT_EQ(halves[0], 0xFE00000000000000ull);
        EXPECT_EQ(halves[1], 0x09ull);
        if (c.fec == 2) {
            std::memcpy(halves, b.second.data(), 16);
            EXPECT_EQ(halves[0], 0x2000000000000000ull);
        }
    }
    // An element without opaque values keeps an all-zero block.
    AnswerLab lab;
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, Learned(2, 6, 0, 3, 1, 0, 1, Variable(1, P2mpBody(1, {})))), 0);
    ASSERT_EQ(lab.messaging.batches.size(), 1u);
    ASSERT_EQ(lab.messaging.batches[0].blocks.size(), 1u);
    EXPECT_EQ(lab.messaging.batches[0].blocks[0], Bytes(53, 0));
}

TEST(LdpCpfBatches, AnEmptyAnswerMakesOneCall)
{
    AnswerLab lab;
    EXPECT_EQ(lab.Receive(kLdpMsgLearnedLabels, Learned(3, 1, 0, 3, 10, 10, 0)), 0);
    ASSERT_EQ(lab.messaging.batches.size(), 1u);
    EXPECT_EQ(lab.messaging.batches[0].count, 0u);
    EXPECT_EQ(lab.messaging.batches[0].last, 1);
}

}  // namespace
