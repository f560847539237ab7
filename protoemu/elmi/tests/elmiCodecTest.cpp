// The E-LMI daemon codec: every request message as bytes from the daemon's
// layouts, the sequence, the results of missing ancestors and bad kinds,
// the enable walks down the tree, the echoes with their return codes, the
// daemon's traces and the hex dump.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "eClientID.h"
#include "eELMIOvOSMessageHandler.h"
#include "elmiTestSupport.h"
#include "versionedDaemonTestSupport.h"

using namespace elmitest;
using Wire = std::vector<uint8_t>;  // a frame as it goes over the link

namespace {

constexpr uint8_t kPort = 3;

// A handler as far as the codec asks: the port's channel and root, an
// interface description, state operations that go on through the codec's
// wrappers as the handler's do, and the learned information it was given.
class Owner : public ELMICodecOwner {
public:
    explicit Owner(int level = kTraceLowDebug) : traced(kPort, "ELMI", "ELMIMultiNic", level) {}

    uint8_t GetPortNumber() const override { return kPort; }
    EmProto_ETrace* GetTrace() const override { return const_cast<Owner*>(this)->traced.Channel(); }
    ConfigELMIServer* GetELMIServer() override { return hasRoot ? &root : nullptr; }
    const std::string* GetInterfaceDescription(uint32_t id) override
    {
        return id == interfaceId ? &description : nullptr;
    }
    int SendUniState(ConfigELMILmi& lmi, bool on) override { return on ? codec->EnableUni(lmi) : codec->DisableUni(lmi); }
    int SendUniStatusState(ConfigELMIUni& uni, bool on) override
    {
        return on ? codec->EnableUniStatus(uni) : codec->DisableUniStatus(uni);
    }
    int SendEvcState(ConfigELMIEvc& evc, bool on) override { return on ? codec->EnableEvc(evc) : codec->DisableEvc(evc); }
    int SendEvcMapEntryState(ConfigELMIEvcMapEntry& entry, bool on) override
    {
        return on ? codec->EnableEvcMapEntry(entry) : codec->DisableEvcMapEntry(entry);
    }
    int SendBwProfileState(ConfigELMIBwProfile& profile, bool on) override
    {
        return on ? codec->EnableBwProfile(profile) : codec->DisableBwProfile(profile);
    }
    void HandleLearnedInfo(uint8_t subCode, const uint8_t* p, std::size_t n) override
    {
        learned.push_back({subCode, Wire(p, p + n)});
    }

    vdtest::TracedPort traced;
    ConfigELMIServer root;
    bool hasRoot = true;
    uint32_t interfaceId = 12;
    std::string description = "port 3 interface";
    ELMIOvOSMessageHandler* codec = nullptr;
    std::vector<std::pair<int, Wire>> learned;
};

struct Lab {
    explicit Lab(int level = kTraceLowDebug) : owner(level), codec(&owner, &link)
    {
        owner.codec = &codec;
        owner.root = ServerFields();
        owner.traced.Take();
    }
    ConfigELMILmi& Lmi() { return *owner.root.GetLmiList().GetByID(1); }
    ConfigELMIEvc& Evc() { return *Lmi().GetEvcList().GetByID(1); }
    ConfigELMIUni& Uni() { return *Lmi().GetUniList().GetByID(1); }
    Wire Last() { return link.frames.empty() ? Wire() : link.frames.back(); }
    Owner owner;
    vdtest::RecordingLink link;
    ELMIOvOSMessageHandler codec;
};

// The frame and message headers of a request of this port.
Wire Head(uint16_t total, uint16_t sequence, uint8_t code, uint8_t sub, uint16_t stated)
{
    const uint16_t rest = static_cast<uint16_t>(total - 4);
    return {22, kPort, static_cast<uint8_t>(rest >> 8), static_cast<uint8_t>(rest), static_cast<uint8_t>(sequence >> 8),
            static_cast<uint8_t>(sequence), code, sub, 0, 0, static_cast<uint8_t>(stated >> 8),
            static_cast<uint8_t>(stated)};
}

Wire Cat(Wire a, const Wire& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Wire Zeros(std::size_t n) { return Wire(n, 0); }

// An echo of `request` with the return code filled in.
Wire Echo(Wire request, uint8_t rc)
{
    request[8] = rc;
    return request;
}

bool Has(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(ELMICodec, RequestsAsTheDaemonReadsThem)
{
    Lab lab;
    // UNI disable: the LMI id alone.
    ASSERT_EQ(lab.codec.SendUniMsg(lab.Lmi(), 2), 0);
    EXPECT_EQ(lab.Last(), Cat(Head(16, 1, 1, 2, 4), {0, 0, 0, 1}));
    // UNI update: three flag and value pairs, the data instance's low byte.
    ASSERT_EQ(lab.codec.SendUniUpdateMsg(lab.Lmi()), 0);
    EXPECT_EQ(lab.Last(), Cat(Head(24, 2, 1, 3, 10), {0, 0, 0, 1, 0, 7, 0, 9, 1, 0x04, 0, 0}));
    // UNI status disable, EVC disable and update, map entry enable and
    // disable.
    ASSERT_EQ(lab.codec.SendUniStatusMsg(lab.Uni(), 2), 0);
    EXPECT_EQ(lab.Last(), Cat(Head(20, 3, 2, 2, 8), {0, 0, 0, 1, 0, 0, 0, 1}));
    ASSERT_EQ(lab.codec.SendEvcMsg(lab.Evc(), 2), 0);
    EXPECT_EQ(lab.Last(), Cat(Head(20, 4, 3, 2, 8), {0, 0, 0, 1, 0, 0, 0, 1}));
    ASSERT_EQ(lab.codec.SendEvcUpdateMsg(lab.Evc()), 0);
    EXPECT_EQ(lab.Last(), Cat(Head(24, 5, 3, 4, 9), {0, 0, 0, 1, 0, 0, 0, 1, 4, 0, 0, 0}));
    ConfigELMIEvcMapEntry& entry = *lab.Evc().GetEvcMapEntryList().GetByID(1);
    ASSERT_EQ(lab.codec.SendEvcMapEntryMsg(entry, 1), 0);
    // The stated payload leaves the last two zero bytes out.
    EXPECT_EQ(lab.Last(), Cat(Head(32, 6, 4, 1, 18), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 100, 0, 10, 0, 5, 0, 0}));
    ASSERT_EQ(lab.codec.SendEvcMapEntryMsg(entry, 2), 0);
    EXPECT_EQ(lab.Last(), Cat(Head(24, 7, 4, 2, 12), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
    // Bandwidth profiles: under the EVC the parent bit is set; the rates in
    // the daemon's order (multiplier first but for EIR).
    ASSERT_EQ(lab.codec.SendBwProfileMsg(*lab.Evc().GetBwProfileList().GetByID(1), 1), 0);
    EXPECT_EQ(lab.Last(), Cat(Head(40, 8, 5, 1, 28), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0,  //
                                                      0x04, 0x01, 0x03, 0xE8, 3, 20, 4, 5, 0, 0, 30, 6}));
    ASSERT_EQ(lab.codec.SendBwProfileMsg(*lab.Uni().GetBwProfileList().GetByID(1), 2), 0);
    EXPECT_EQ(lab.Last(), Cat(Head(28, 9, 5, 2, 16), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST(ELMICodec, LongFieldsSitWhereTheDaemonLooks)
{
    Lab lab;
    // The description fills its 132 bytes without a terminator.
    lab.owner.description = std::string(140, 'd');
    ASSERT_EQ(lab.codec.SendUniMsg(lab.Lmi(), 1), 0);
    Wire uni = Cat(Head(168, 1, 1, 1, 152), {0, 0, 0, 1, 0x08, 2, 7, 9, 6, 20, 25, 0, 1, 2, 3, 4, 0, 0, 0, 100, 0, 0, 0, 12});
    uni.resize(168, 'd');
    EXPECT_EQ(lab.Last(), uni);
    // An unknown interface leaves the description zero.
    lab.owner.interfaceId = 99;
    ASSERT_EQ(lab.codec.SendUniMsg(lab.Lmi(), 1), 0);
    const Wire plain = lab.Last();
    EXPECT_EQ(Wire(plain.begin() + 36, plain.end()), Zeros(132));

    // A three-letter UNI id at 22 to 24, zero from 25 to 87.
    lab.Uni().SetUniIdLength(3);
    lab.Uni().SetUniId("abc");
    ASSERT_EQ(lab.codec.SendUniStatusMsg(lab.Uni(), 1), 0);
    EXPECT_EQ(lab.Last(), Cat(Cat(Head(88, 3, 2, 1, 74), {0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 'a', 'b', 'c'}), Zeros(63)));

    ASSERT_EQ(lab.codec.SendEvcMsg(lab.Evc(), 1), 0);
    // Flags: multipoint (1), partially active (4 << 3), default EVC (0x40).
    EXPECT_EQ(lab.Last(), Cat(Cat(Head(124, 4, 3, 1, 112), {0, 0, 0, 1, 0, 0, 0, 1, 0, 77, 0x61, 5, 'e', 'v', 'c', '-', '7'}),
                              Zeros(95)));

    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(0x0A0B);
    ASSERT_EQ(lab.codec.SendUniLearnedRequestMsg(lab.Lmi(), client, 6), 0);
    const Wire request = lab.Last();
    ASSERT_EQ(request.size(), 148u);
    EXPECT_EQ(Wire(request.begin(), request.begin() + 12), Head(148, 5, 1, 6, 136));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data() + 12)), "gui");
    EXPECT_EQ(Wire(request.begin() + 140, request.end()), (Wire{0, 0, 0x0A, 0x0B, 0, 0, 0, 1}));
}

TEST(ELMICodec, MissingAncestorsAndBadKinds)
{
    Lab lab;
    ConfigELMIUni loose = UniFields();  // in no tree
    EXPECT_EQ(lab.codec.SendUniStatusMsg(loose, 3), kELMIAncestorNotEnabled);
    EXPECT_EQ(lab.codec.SendUniStatusMsg(lab.Uni(), 3), kELMIUnknownMsgSubCode);
    EXPECT_EQ(lab.codec.SendBwProfileMsg(ConfigELMIBwProfile(), 1), kELMIAncestorNotEnabled);
    EXPECT_EQ(lab.codec.SendUniMsg(lab.Lmi(), 0), kELMIUnknownMsgSubCode);
    lab.owner.hasRoot = false;
    EXPECT_EQ(lab.codec.SendUniUpdateMsg(lab.Lmi()), kELMIAncestorNotEnabled);
    EXPECT_EQ(lab.codec.SendInitialConfig(), kELMINullPointer);
    EXPECT_TRUE(lab.link.frames.empty()) << "nothing is sent";

    ELMIOvOSMessageHandler noLink(&lab.owner, nullptr);
    EXPECT_EQ(noLink.SendUniMsg(lab.Lmi(), 1), kELMINullPointer);
    ELMIOvOSMessageHandler noHandler(nullptr, &lab.link);
    EXPECT_EQ(noHandler.SendUniMsg(lab.Lmi(), 1), kELMINullPointer);
    EXPECT_EQ(noHandler.EnableUni(lab.Lmi()), kELMINullPointer);

    // A link that refuses: 11, traced once by the wrapper at level 2.
    Lab refused;
    refused.link.accept = false;
    EXPECT_EQ(refused.codec.EnableUni(refused.Lmi()), kELMICommunicationFailed);
    const auto lines = refused.owner.traced.Take();
    EXPECT_TRUE(Has(lines, "EnableUni (SendUniMsg) Returned 11 (Failed PH<->Daemon Communication)")) << lines.size();
}

TEST(ELMICodec, TheSequenceWraps)
{
    Lab lab;
    EXPECT_EQ(lab.codec.GetSequence(), 1);
    for (int i = 0; i < 65535; ++i) ASSERT_EQ(lab.codec.SendUniMsg(lab.Lmi(), 2), 0);
    EXPECT_EQ(lab.link.frames.back()[4], 0xFF);
    EXPECT_EQ(lab.link.frames.back()[5], 0xFF);
    ASSERT_EQ(lab.codec.SendUniMsg(lab.Lmi(), 2), 0);
    EXPECT_EQ(lab.link.frames.back()[4], 0);
    EXPECT_EQ(lab.link.frames.back()[5], 0);
}

TEST(ELMICodec, EnablingTheTreeWalksItInOrder)
{
    Lab lab;
    // A second UNI, disabled, and a second map entry: the walk skips what
    // is off.
    ConfigELMIUni off = UniFields();
    off.SetEnabled(false);
    lab.Lmi().AddUni(off);
    lab.Evc().AddEvcMapEntry(MapEntryFields());
    ASSERT_EQ(lab.codec.SendInitialConfig(), 0);
    std::vector<std::pair<int, int>> codes;
    for (const Wire& frame : lab.link.frames) codes.emplace_back(frame[0] == 22 ? frame[6] : -1, frame[7]);
    // The trace level first (a control frame), then the LMI, its UNI and
    // the UNI's profile, then the EVC, its two map entries and its profile.
    const std::vector<std::pair<int, int>> expected = {{-1, 0}, {1, 1}, {2, 1}, {5, 1}, {3, 1}, {4, 1}, {4, 1}, {5, 1}};
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(lab.link.frames.front(), (Wire{1, kPort, 0, 8, 0, 0, 4, 0, 0, 8, 0, 0}));
}

TEST(ELMICodec, EchoesAndTheirReturnCodes)
{
    Lab lab;
    ASSERT_EQ(lab.codec.SendEvcMsg(lab.Evc(), 1), 0);
    const Wire evc = lab.Last();
    ASSERT_EQ(lab.codec.SendUniMsg(lab.Lmi(), 2), 0);
    const Wire uniDisable = lab.Last();
    ASSERT_EQ(lab.codec.SendEvcMapEntryMsg(*lab.Evc().GetEvcMapEntryList().GetByID(1), 1), 0);
    const Wire entry = lab.Last();
    lab.owner.traced.Take();
    struct Case {
        const char* what;
        Wire frame;
        std::vector<std::string> lines;  // each a part of one line, in order
    };
    Wire shortEcho = Echo(uniDisable, 0);
    shortEcho[11] = 3;  // states 3 bytes for 4
    Wire overstated = Echo(evc, 0);
    overstated.resize(60);  // states 112, holds 48
    const std::vector<Case> cases = {
        {"rc 0", Echo(evc, 0), {}},
        {"rc 3", Echo(evc, 3),
         {"EvcMsg Enable Recv'd Returned 3 (PH<->ELMID Ov Msg Len Too Short)", "EvcMsg Enable Recv'd:"}},
        {"rc 7: no text, dumped", Echo(evc, 7), {"EvcMsg Enable Recv'd Returned 7 ()", "EvcMsg Enable Recv'd:"}},
        {"rc 17", Echo(evc, 17), {"EvcMsg Enable Recv'd Returned 17 (Evc Index Exists)"}},
        {"rc 20", Echo(evc, 20), {"EvcMsg Enable Recv'd Returned 20 (PH<->ELMID Unclassified Error)"}},
        {"map entry rc 18", Echo(entry, 18), {"EvcMapEntryMsg Enable Recv'd Returned 18 (Evc Map Entry Index Exists)"}},
        {"short", shortEcho,
         {"HandleUniMsgCodeDisable Returned 2 (Incorrect PH<->Daemon ELMI Msg Length)"}},
        {"overstated", overstated, {"HandleEvcMsgCodeEnable Returned 2 (Incorrect PH<->Daemon ELMI Msg Length)"}},
        {"update echo", Echo(Cat(Head(24, 9, 3, 4, 9), Zeros(12)), 0),
         {"HandleEvcMsg Returned 4 (Unknown PH<->Daemon ELMI Msg Sub Code)"}},
        {"code 7", Cat(Head(12, 1, 7, 1, 0), {}), {}},
        {"code 9", Cat(Head(12, 1, 9, 1, 0), {}), {"HandleUnknownELMIMsg Returned 3 (Unknown PH<->Daemon ELMI Msg Code)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lab.codec.HandleMsg(c.frame.data(), c.frame.size()), 0);
        const auto lines = lab.owner.traced.Take();
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
        }
    }
    const Wire header(4, 0);
    EXPECT_EQ(lab.codec.HandleMsg(header.data(), header.size()), 1);
}

TEST(ELMICodec, LearnedInformationGoesToTheHandler)
{
    Lab lab;
    for (uint8_t sub : {5, 6, 7}) {
        const Wire frame = Cat(Head(20, 1, 1, sub, 8), {1, 2, 3, 4, 5, 6, 7, 8});
        EXPECT_EQ(lab.codec.HandleMsg(frame.data(), frame.size()), 0);
    }
    ASSERT_EQ(lab.owner.learned.size(), 3u);
    EXPECT_EQ(lab.owner.learned[1].first, 6);
    EXPECT_EQ(lab.owner.learned[2].second, (Wire{1, 2, 3, 4, 5, 6, 7, 8}));
    // A reply stating more than it holds is not handed on.
    const Wire cut = Cat(Head(20, 1, 1, 5, 40), {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(lab.codec.HandleMsg(cut.data(), cut.size()), 0);
    EXPECT_EQ(lab.owner.learned.size(), 3u);
}

TEST(ELMICodec, DaemonTraces)
{
    Lab lab(kTraceInfo);  // levels 1 to 6
    auto trace = [&](uint8_t sub, uint8_t level, const std::string& text) {
        Wire frame = Cat(Head(static_cast<uint16_t>(12 + text.size()), 0, 6, sub, static_cast<uint16_t>(text.size())),
                          Wire(text.begin(), text.end()));
        frame[9] = level;
        lab.codec.HandleMsg(frame.data(), frame.size());
        return lab.owner.traced.Take();
    };
    EXPECT_TRUE(Has(trace(1, 3, "link up"), "link up"));
    EXPECT_TRUE(trace(1, 12, "too deep").empty()) << "level 12 is held at 8, which the channel lacks";
    Lab deep;
    Wire frame = Cat(Head(17, 0, 6, 1, 5), {'d', 'e', 'e', 'p', '!'});
    frame[9] = 12;
    deep.codec.HandleMsg(frame.data(), frame.size());
    EXPECT_TRUE(Has(deep.owner.traced.Take(), "deep!"));
    Wire empty = Cat(Head(12, 0, 6, 1, 0), {});
    empty[9] = 5;
    deep.codec.HandleMsg(empty.data(), empty.size());
    EXPECT_TRUE(Has(deep.owner.traced.Take(), "HandleTraceMsg Returned 2 (Incorrect PH<->Daemon ELMI Msg Length)"));
}

TEST(ELMICodec, HexDumpsInLinesOfAHundred)
{
    Lab lab;
    const Wire data(250, 0xAB);
    lab.codec.TraceHexDump("Dump", data.data(), data.size(), 8);
    const auto lines = lab.owner.traced.Take();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& text = lines.front();
    ASSERT_NE(text.find("Dump:\n"), std::string::npos);
    const std::string body = text.substr(text.find("Dump:\n") + 6);
    std::vector<std::string> rows;
    std::size_t from = 0;
    for (std::size_t at = body.find('\n'); at != std::string::npos; at = body.find('\n', from)) {
        rows.push_back(body.substr(from, at - from));
        from = at + 1;
    }
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].size(), 300u);
    EXPECT_EQ(rows[1].size(), 300u);
    EXPECT_EQ(rows[2].size(), 150u);
    EXPECT_EQ(rows[0].substr(0, 6), " ab ab");
    lab.codec.TraceHexDump("Nothing", data.data(), 0, 8);
    EXPECT_TRUE(lab.owner.traced.Take().empty());
}
