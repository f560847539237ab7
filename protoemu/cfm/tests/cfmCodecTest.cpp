// The request side of the CFM daemon codec: the messages as bytes from the
// daemon's layouts (headers, the bodies' fields, the lengths stated), the
// sequence, the results of a missing root or bridge, a bad sub-code or a
// refused send, the fitting of names and TLV values, and the hex dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cfmTestSupport.h"
#include "eClientID.h"
#include "eCFMOvOSMessageHandler.h"
#include "eCFMServer.h"
#include "versionedDaemonTestSupport.h"

using namespace cfmtest;
using Wire = std::vector<uint8_t>;

namespace {

constexpr uint8_t kPort = 3;

class Owner : public CFMCodecOwner {
public:
    explicit Owner(int level = kTraceLowDebug) : traced(kPort, "CFM", "CFMMultiNic", level) {}
    uint8_t GetPortNumber() const override { return kPort; }
    EmProto_ETrace* GetTrace() const override { return const_cast<Owner*>(this)->traced.Channel(); }
    ConfigCFMServer* GetCFMServer() override { return hasRoot ? &root : nullptr; }
    const std::string* GetInterfaceDescription(uint32_t id) override
    {
        return id == interfaceId ? &description : nullptr;
    }

    vdtest::TracedPort traced;
    ConfigCFMServer root;
    bool hasRoot = true;
    uint32_t interfaceId = 12;
    std::string description = "port 3 interface";
};

// Bridge 1 (enabled, the given mode) with one object of each kind.
struct Lab {
    explicit Lab(uint32_t mode = ConfigCFMBridge::kModeIeee) : codec(&owner, &link)
    {
        ConfigCFMBridge bridge;
        bridge.SetEnabled(true);
        bridge.SetOperationMode(mode);
        bridge.AddMP(ConfigCFMMP());
        bridge.AddTrunk(ConfigCFMTrunk());
        bridge.AddLink(ConfigCFMLink());
        bridge.AddInterface(ConfigCFMInterface());
        owner.root.AddBridge(ConfigCFMBridge());
        owner.root.AddBridge(bridge);
        owner.traced.Take();
    }
    ConfigCFMBridge& Bridge() { return *owner.root.GetBridgeList().GetByID(2); }
    ConfigCFMMP& Mp() { return *Bridge().GetMPList().GetByID(1); }
    ConfigCFMTrunk& Trunk() { return *Bridge().GetTrunkList().GetByID(1); }
    Wire Last() { return link.frames.empty() ? Wire() : link.frames.back(); }
    Owner owner;
    vdtest::RecordingLink link;
    CFMOvOSMessageHandler codec;
};

uint16_t At16(const Wire& b, std::size_t at) { return static_cast<uint16_t>(b.at(at) << 8 | b.at(at + 1)); }
uint32_t At32(const Wire& b, std::size_t at) { return static_cast<uint32_t>(At16(b, at)) << 16 | At16(b, at + 2); }
Wire Slice(const Wire& b, std::size_t from, std::size_t n) { return Wire(b.begin() + from, b.begin() + from + n); }
Wire Text(const std::string& s) { return Wire(s.begin(), s.end()); }
Wire Padded(const std::string& s, std::size_t n)
{
    Wire w = Text(s);
    w.resize(n, 0);
    return w;
}
bool ZeroFrom(const Wire& b, std::size_t from)
{
    for (std::size_t i = from; i < b.size(); ++i) {
        if (b[i] != 0) return false;
    }
    return true;
}

// The head every request carries: application 17, the port, the frame
// length (all after the first four bytes), code, sub-code, no return code
// or option, the stated payload length.
void ExpectHead(const Wire& w, std::size_t total, uint8_t code, uint8_t subCode, uint16_t payload)
{
    ASSERT_EQ(w.size(), total);
    EXPECT_EQ(w[0], 17);
    EXPECT_EQ(w[1], kPort);
    EXPECT_EQ(At16(w, 2), total - 4);
    EXPECT_EQ(w[6], code);
    EXPECT_EQ(w[7], subCode);
    EXPECT_EQ(w[8], 0);
    EXPECT_EQ(w[9], 0);
    EXPECT_EQ(At16(w, 10), payload);
}

TEST(CFMCodec, EveryMessageHasItsHeadAndLength)
{
    Lab lab;
    ConfigCFMLink link;
    link.AddExtraInterface(5);
    lab.Bridge().AddLink(link);
    lab.Bridge().AddMultiMDLevel(ConfigCFMMultiMDLevel());
    lab.Bridge().AddVlan(ConfigCFMVlan());
    ConfigCustomTLV tlv;
    tlv.SetLength(7);
    lab.Bridge().AddCustomTLV(tlv);
    ConfigCFMMP mip;
    mip.SetMep(0);
    lab.Bridge().AddMP(mip);
    CFMOvOSMessageHandler& c = lab.codec;
    ConfigCFMBridge& b = lab.Bridge();
    const auto& mp = lab.Mp();
    const auto& trunk = lab.Trunk();
    struct Case {
        const char* what;
        int result;
        std::size_t total;
        uint8_t code, subCode;
        uint16_t payload;
    };
    const std::vector<Case> cases = {
        {"bridge enable", c.SendBridgeMsg(b, 1), 40, 1, 1, 28},
        {"bridge disable", c.SendBridgeMsg(b, 2), 16, 1, 2, 4},
        {"interface enable", c.SendInterfaceMsg(*b.GetInterfaceList().GetByID(1), 1), 156, 2, 1, 76},
        {"interface disable", c.SendInterfaceMsg(*b.GetInterfaceList().GetByID(1), 2), 20, 2, 2, 8},
        {"MEP enable, default TLVs", c.SendMPMsg(mp, 1), 305, 3, 1, 149},
        {"MIP enable", c.SendMPMsg(*b.GetMPList().GetByID(2), 1), 267, 3, 1, 149},
        {"point disable", c.SendMPMsg(mp, 2), 20, 3, 2, 8},
        {"link enable, one extra id", c.SendLinkMsg(*b.GetLinkList().GetByID(2), 1), 44, 4, 1, 14},
        {"link disable", c.SendLinkMsg(*b.GetLinkList().GetByID(2), 2), 20, 4, 2, 8},
        {"MD level enable", c.SendMDLevelMsg(*b.GetMdLevelList().GetByID(1), 1), 72, 5, 1, 10},
        {"MD level disable", c.SendMDLevelMsg(*b.GetMdLevelList().GetByID(1), 2), 20, 5, 2, 8},
        {"VLAN enable", c.SendVlanMsg(*b.GetVlanList().GetByID(1), 1), 32, 6, 1, 20},
        {"VLAN disable", c.SendVlanMsg(*b.GetVlanList().GetByID(1), 2), 20, 6, 2, 8},
        {"port parameters", c.SendPortParameters(10, true, true, true, true, false), 16, 8, 10, 4},
        {"trunk enable, default TLVs", c.SendTrunkMsg(trunk, 1), 325, 10, 1, 181},
        {"trunk disable", c.SendTrunkMsg(trunk, 2), 20, 10, 2, 8},
        {"custom TLV enable of length 7", c.SendCustomTLVMsg(*b.GetCustomTLVList().GetByID(1), 1), 32, 11, 1, 13},
        {"custom TLV disable", c.SendCustomTLVMsg(*b.GetCustomTLVList().GetByID(1), 2), 20, 11, 2, 8},
        {"point RDI", c.SendMPRDIMsg(mp), 24, 3, 12, 9},
        {"trunk RDI", c.SendTrunkRDIMsg(trunk), 24, 10, 13, 9},
        {"point AIS", c.SendMPAISMsg(mp), 28, 3, 14, 12},
        {"trunk AIS", c.SendTrunkAISMsg(trunk), 24, 10, 15, 12},
        {"point LCK", c.SendMPLCKMsg(mp), 28, 3, 17, 12},
        {"trunk LCK", c.SendTrunkLCKMsg(trunk), 24, 10, 18, 12},
        {"point TST", c.SendMPTSTMsg(mp), 44, 3, 20, 12},
        {"trunk TST", c.SendTrunkTSTMsg(trunk), 44, 10, 21, 12},
        {"point LM", c.SendMPLMMsg(mp), 64, 3, 24, 52},
        {"trunk LM", c.SendTrunkLMMsg(trunk), 64, 10, 25, 52},
    };
    ASSERT_EQ(lab.link.frames.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.result, 0);
        const Wire& w = lab.link.frames[i];
        ExpectHead(w, k.total, k.code, k.subCode, k.payload);
        // The sequence counts every request from 1.
        EXPECT_EQ(At16(w, 4), i + 1);
        EXPECT_EQ(At32(w, 12), k.code == 8 ? 0x0Fu << 24 : 2u);
    }
}

TEST(CFMCodec, TheSequenceWrapsToZero)
{
    Lab lab;
    lab.owner.traced.Channel()->SetLevel(1, false);  // no dumps of the run
    for (int i = 0; i < 65535; ++i) lab.codec.SendBridgeMsg(lab.Bridge(), 2);
    EXPECT_EQ(At16(lab.Last(), 4), 65535);
    lab.codec.SendBridgeMsg(lab.Bridge(), 2);
    EXPECT_EQ(At16(lab.Last(), 4), 0);
    EXPECT_EQ(lab.codec.GetSequence(), 1);
}

TEST(CFMCodec, ADefaultBridgeEnable)
{
    Lab lab;
    lab.codec.SendBridgeMsg(lab.Bridge(), 1);
    const Wire w = lab.Last();
    EXPECT_EQ(w[22], 0);
    EXPECT_EQ(w[23], 1);
    EXPECT_EQ(At16(w, 30), 10);
    EXPECT_EQ(At16(w, 34), 0x8902);
    lab.Bridge().SetBridgeMacAddress(EmProto_EMACAddress("00:00:5e:00:53:01"));
    lab.Bridge().SetOperationMode(2);
    lab.Bridge().SetAisFlag(true);
    lab.Bridge().SetAisEnable(1);
    lab.Bridge().SetBridgeOption(3);
    lab.Bridge().SetOptionFlag(true);
    lab.Bridge().SetMegIdFormatFlag(true);
    lab.codec.SendBridgeMsg(lab.Bridge(), 1);
    const Wire v = lab.Last();
    EXPECT_EQ(Slice(v, 16, 6), (Wire{0x00, 0x00, 0x5e, 0x00, 0x53, 0x01}));
    EXPECT_EQ(Slice(v, 22, 16), (Wire{2, 1, 0, 0, 0, 0, 1, 3, 0, 10, 0, 1, 0x89, 0x02, 1, 1}));
}

TEST(CFMCodec, RefusedRequestsSendNothing)
{
    Lab lab;
    EXPECT_EQ(lab.codec.SendBridgeMsg(lab.Bridge(), 3), 4);
    EXPECT_EQ(lab.codec.SendMPMsg(lab.Mp(), 0), 4);
    EXPECT_EQ(lab.codec.SendPortParameters(9, true, true, true, true, true), 4);
    // The per-point settings need an enabled bridge; the enable and
    // disable messages do not.
    lab.Bridge().SetEnabled(false);
    EXPECT_EQ(lab.codec.SendMPAISMsg(lab.Mp()), 8);
    EXPECT_EQ(lab.codec.SendTrunkLMMsg(lab.Trunk()), 8);
    ConfigCFMMP loose;
    EXPECT_EQ(lab.codec.SendMPMsg(loose, 1), 8);
    lab.owner.hasRoot = false;
    EXPECT_EQ(lab.codec.SendVlanMsg(ConfigCFMVlan(), 1), 8);
    EXPECT_TRUE(lab.link.frames.empty());
    EXPECT_TRUE(lab.owner.traced.Take().empty());
    EXPECT_EQ(lab.codec.GetSequence(), 1);
    lab.owner.hasRoot = true;
    EXPECT_EQ(lab.codec.SendMPMsg(lab.Mp(), 1), 0);
    CFMOvOSMessageHandler alone(nullptr, nullptr);
    EXPECT_EQ(alone.SendBridgeMsg(lab.Bridge(), 1), 1);
    EXPECT_EQ(alone.SendPortParameters(10, true, true, true, true, true), 1);
}

// A send the link refused is dumped all the same.
TEST(CFMCodec, ARefusedSendIsReportedAndDumped)
{
    Lab lab;
    lab.link.accept = false;
    EXPECT_EQ(lab.codec.SendBridgeMsg(lab.Bridge(), 2), 11);
    const std::vector<std::string> lines = lab.owner.traced.Take();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("SendBridgeDisable:\n 11 03 00 0c 00 01 01 02 00 00 00 04 00 00 00 02\n"),
              std::string::npos)
        << lines.front();
}

TEST(CFMCodec, AMipCarriesNoMepRows)
{
    Lab lab;
    ConfigCFMMP mip;
    mip.SetMep(0);
    mip.SetMepId(9000);
    mip.SetShortMaName("mip");
    lab.Bridge().AddMP(mip);
    lab.codec.SendMPMsg(*lab.Bridge().GetMPList().GetByID(2), 1);
    const Wire w = lab.Last();
    ASSERT_EQ(w.size(), 267u);
    EXPECT_EQ(At16(w, 28), 9000);
    EXPECT_EQ(w[32], 0);
    EXPECT_EQ(w[35], 3);
    EXPECT_EQ(Slice(w, 42, 3), Text("mip"));
    EXPECT_TRUE(ZeroFrom(w, 90));
}

// The default optional TLVs: the chassis ID, management domain and
// address (bit 0x01) and the data TLV (0x08), not the organization-specific
// one (0x10 is clear).
TEST(CFMCodec, AMepSendsItsOptionalTlvs)
{
    Lab lab;
    lab.codec.SendMPMsg(lab.Mp(), 1);
    const Wire w = lab.Last();
    ASSERT_EQ(w.size(), 305u);
    EXPECT_EQ(At16(w, 2), 301);
    EXPECT_EQ(At16(w, 10), 149);
    EXPECT_EQ(w[32], 1);
    EXPECT_EQ(At16(w, 252), 15);
    EXPECT_EQ(Slice(w, 256, 8), (Wire{4, 6, 22, 6, 0, 4, 0, 0}));
    Wire tlvs(6, 0);
    const Wire domain = Text("Management Addr Domain");
    tlvs.insert(tlvs.end(), domain.begin(), domain.end());
    const Wire mac = {1, 2, 3, 3, 4, 5};
    tlvs.insert(tlvs.end(), mac.begin(), mac.end());
    const Wire data = Text("Data");
    tlvs.insert(tlvs.end(), data.begin(), data.end());
    EXPECT_EQ(Slice(w, 264, 38), tlvs);
    EXPECT_TRUE(ZeroFrom(w, 302));
}

// An archive may hold a value shorter than its configured length.
TEST(CFMCodec, ATlvValueShorterThanItsLengthIsPadded)
{
    Lab lab;
    const std::string blobs = ArchiveText(Bytes({0, 0, 0, 0, 0, 0})) + ArchiveText(Bytes({0x4D})) +
                              ArchiveText(Bytes({1, 2, 3, 3, 4, 5})) + ArchiveText(Bytes({0xD1, 0xD2, 0xD3, 0xD4})) +
                              ArchiveText(Bytes({0, 0, 0, 0}));
    lab.Mp().GetBlocks()->optionalTlv = ReadArchive<ConfigOptionalTLV>("1 8 4 6 22 6 10 4 " + blobs);
    ASSERT_EQ(lab.Mp().GetBlocks()->optionalTlv.GetDataTlvValue().GetSize(), 4u);
    lab.codec.SendMPMsg(lab.Mp(), 1);
    const Wire w = lab.Last();
    ASSERT_EQ(w.size(), 277u);
    EXPECT_EQ(Slice(w, 256, 8), (Wire{4, 0, 0, 0, 0, 10, 0, 0}));
    EXPECT_EQ(Slice(w, 264, 10), (Wire{0xD1, 0xD2, 0xD3, 0xD4, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(ZeroFrom(w, 264 + 4));
}

// IEEE 802.1ag names a point by its short MA name, the other modes by its
// MEG ID; a name is cut to 48 bytes.
TEST(CFMCodec, APointsNameFollowsTheBridgesMode)
{
    const std::string megId(60, 'm');
    for (uint32_t mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        Lab lab(mode);
        lab.Mp().SetMegId(megId);
        lab.Mp().SetMegIdFormat(3);
        lab.Mp().SetShortMaNameFormat(2);
        lab.Mp().SetShortMaName("ma");
        lab.codec.SendMPMsg(lab.Mp(), 1);
        const Wire w = lab.Last();
        EXPECT_EQ(w[33], 3);
        EXPECT_EQ(w[34], mode == 0 ? 2 : 3);
        EXPECT_EQ(w[35], mode == 0 ? 2 : 48);
        EXPECT_EQ(Slice(w, 42, 48), mode == 0 ? Padded("ma", 48) : Text(megId.substr(0, 48)));
    }
}

TEST(CFMCodec, ALinkCountsItsInterfaces)
{
    Lab lab;
    ConfigCFMLink& link = *lab.Bridge().GetLinkList().GetByID(1);
    link.SetFirstInterfaceId(7);
    link.SetSecondInterfaceId(8);
    lab.codec.SendLinkMsg(link, 1);
    Wire w = lab.Last();
    ASSERT_EQ(w.size(), 40u);
    EXPECT_EQ(At16(w, 22), 2);
    EXPECT_EQ(At16(w, 24), 1);
    EXPECT_EQ(At32(w, 28), 7u);
    EXPECT_EQ(At32(w, 36), 8u);
    for (uint32_t id : {21u, 22u, 23u}) link.AddExtraInterface(id);
    lab.codec.SendLinkMsg(link, 1);
    w = lab.Last();
    ASSERT_EQ(w.size(), 52u);
    EXPECT_EQ(At16(w, 2), 48);
    EXPECT_EQ(At16(w, 24), 4);
    EXPECT_EQ(Slice(w, 40, 12), (Wire{0, 0, 0, 21, 0, 0, 0, 22, 0, 0, 0, 23}));
}

TEST(CFMCodec, AnInterfaceCarriesItsDescription)
{
    Lab lab;
    ConfigCFMInterface& interface = *lab.Bridge().GetInterfaceList().GetByID(1);
    interface.SetInterfaceId(12);
    lab.codec.SendInterfaceMsg(interface, 1);
    Wire w = lab.Last();
    EXPECT_EQ(At32(w, 20), 12u);
    EXPECT_EQ(Slice(w, 24, 16), Text("port 3 interface"));
    EXPECT_TRUE(ZeroFrom(w, 40));
    interface.SetInterfaceId(13);
    lab.codec.SendInterfaceMsg(interface, 1);
    w = lab.Last();
    EXPECT_EQ(w.size(), 156u);
    EXPECT_TRUE(ZeroFrom(w, 24));
}

// A point sends the LM flags and address only, a trunk its whole block.
TEST(CFMCodec, LossMeasurementOfPointsAndTrunks)
{
    Lab lab;
    const ConfigCFMLM lm = LmFields();
    lab.Mp().GetBlocks()->lmParams = lm;
    lab.Trunk().GetLmParams() = lm;
    lab.codec.SendMPLMMsg(lab.Mp());
    const Wire point = lab.Last();
    lab.codec.SendTrunkLMMsg(lab.Trunk());
    const Wire trunk = lab.Last();
    const Wire head = {static_cast<uint8_t>((lm.GetLmFlag0() ? 1 : 0) | (lm.GetLmFlag3() ? 2 : 0)), 0x00, 0x11,
                       0x22, 0x33, 0x44, 0x88};
    EXPECT_EQ(Slice(point, 20, 7), head);
    EXPECT_TRUE(ZeroFrom(point, 27));
    EXPECT_EQ(Slice(trunk, 20, 7), head);
    EXPECT_EQ(At32(trunk, 28), lm.GetLmPairValue(0));
    EXPECT_EQ(At32(trunk, 44), lm.GetLmPairValue(4));
    EXPECT_EQ(At16(trunk, 48), lm.GetLmPairShort(0));
    EXPECT_EQ(At16(trunk, 58), lm.GetLmAux1());
    EXPECT_EQ(At16(trunk, 60), lm.GetLmAux2());
}

// The alarm blocks: a trunk leaves out the last option and the address.
TEST(CFMCodec, AlarmBlocksOfPointsAndTrunks)
{
    Lab lab;
    ConfigCFMAIS ais;
    ais.SetAisEnabled(true);
    ais.SetAisMode(1);
    ais.SetAisOptionA(true);
    ais.SetAisOptionB(true);
    ais.SetAisMacAddress(EmProto_EMACAddress("00:00:5e:00:53:aa"));
    lab.Mp().GetBlocks()->aisParams = ais;
    lab.Trunk().GetAisParams() = ais;
    lab.codec.SendMPAISMsg(lab.Mp());
    EXPECT_EQ(Slice(lab.Last(), 20, 8), (Wire{1, 0x0D, 0x00, 0x00, 0x5e, 0x00, 0x53, 0xaa}));
    lab.codec.SendTrunkAISMsg(lab.Trunk());
    EXPECT_EQ(Slice(lab.Last(), 20, 4), (Wire{1, 0x05, 0, 0}));
    ConfigCFMLCK lck;
    lck.SetLckEnabled(true);
    lck.SetLckMode(2);
    lck.SetLckOptionA(false);
    lck.SetLckOptionB(true);
    lck.SetLckOptionC(true);
    lab.Mp().GetBlocks()->lckParams = lck;
    lab.Trunk().GetLckParams() = lck;
    lab.codec.SendMPLCKMsg(lab.Mp());
    EXPECT_EQ(Slice(lab.Last(), 20, 2), (Wire{1, 0x1A}));
    lab.codec.SendTrunkLCKMsg(lab.Trunk());
    EXPECT_EQ(Slice(lab.Last(), 20, 4), (Wire{1, 0x0A, 0, 0}));
}

TEST(CFMCodec, TheTestSignalBlock)
{
    Lab lab;
    const ConfigCFMTST tst = TstFields();
    lab.Trunk().GetTstParams() = tst;
    lab.codec.SendTrunkTSTMsg(lab.Trunk());
    const Wire w = lab.Last();
    EXPECT_EQ(At16(w, 20), tst.GetTstFrameSize());
    EXPECT_EQ(At16(w, 22), tst.GetTstFrameSizeStep());
    EXPECT_EQ(At16(w, 24), tst.GetTstIntervalStep());
    EXPECT_EQ(Slice(w, 28, 6), (Wire{0x00, 0x11, 0x22, 0x33, 0x44, 0x77}));
    EXPECT_EQ(At16(w, 34), tst.GetTstInterval());
    EXPECT_EQ(At32(w, 36), tst.GetTstCount());
    EXPECT_EQ(At32(w, 40), tst.GetTstLimit());
    // Bit 1 of the flag word is always clear.
    EXPECT_EQ(At16(w, 26) & 0x2, 0);
}

TEST(CFMCodec, MdLevelVlanAndCustomTlvBodies)
{
    Lab lab;
    lab.Bridge().AddMultiMDLevel(MdLevelFields());
    lab.Bridge().AddVlan(VlanFields());
    ConfigCustomTLV tlv = CustomTlvFields();
    tlv.SetLength(5);
    lab.Bridge().AddCustomTLV(tlv);
    lab.codec.SendMDLevelMsg(*lab.Bridge().GetMdLevelList().GetByID(1), 1);
    Wire w = lab.Last();
    EXPECT_EQ(Slice(w, 20, 3), (Wire{5, 2, 16}));
    EXPECT_EQ(Slice(w, 23, 16), Text("operator.example"));
    EXPECT_TRUE(ZeroFrom(w, 39));
    lab.codec.SendVlanMsg(*lab.Bridge().GetVlanList().GetByID(1), 1);
    w = lab.Last();
    EXPECT_EQ(At32(w, 20), 0x88A82064u);
    EXPECT_EQ(At32(w, 24), 0x81000200u);
    EXPECT_EQ(At32(w, 28), 1u);
    lab.codec.SendCustomTLVMsg(*lab.Bridge().GetCustomTLVList().GetByID(1), 1);
    w = lab.Last();
    ASSERT_EQ(w.size(), 30u);
    EXPECT_EQ(Slice(w, 20, 10), (Wire{0x00, 0x1F, 0x00, 0x05, 3, 1, 2, 3, 0, 0}));
}

// 100 bytes a line; a full last line is followed by an empty one.
TEST(CFMCodec, TheHexDumpHasLinesOfAHundredBytes)
{
    Lab lab;
    const Wire bytes(150, 0xAB);
    lab.codec.TraceHexDump("L", bytes.data(), 100, 8);
    lab.codec.TraceHexDump("M", bytes.data(), 150, 8);
    lab.codec.TraceHexDump("N", bytes.data(), 0, 8);
    lab.codec.TraceHexDump("O", bytes.data(), 10, 9);
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += " ab";
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += " ab";
    const std::vector<std::string> lines = lab.owner.traced.Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("L:\n" + hundred + "\n\n"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("M:\n" + hundred + "\n" + fifty + "\n"), std::string::npos) << lines[1];
}

TEST(CFMCodec, PortParametersAreOneBitEach)
{
    Lab lab;
    lab.codec.SendPortParameters(10, true, false, true, false, true);
    EXPECT_EQ(Slice(lab.Last(), 12, 4), (Wire{0x15, 0, 0, 0}));
}

EmProto_eHal::EmProto_EClientID Client()
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("client-7");
    client.SetId(0x01020304);
    return client;
}

CFMLearnedInfoRequestParams Request()
{
    CFMLearnedInfoRequestParams r;
    r.reqSelection = 0x1A5;
    r.reqMacAddress1 = EmProto_EMACAddress("00:00:5e:00:53:61");
    r.reqMacAddress2 = EmProto_EMACAddress("00:00:5e:00:53:62");
    r.reqDmValue = 0x1D7;
    r.reqFilter1 = 0x11111111;
    r.reqFilter2 = 0x22222222;
    r.reqName = std::string(50, 'n');
    r.reqTimeout = 7000;
    r.reqLbValue = 0x1B9;
    r.reqCount = 12;
    r.reqMepId1 = 0x0A01;
    r.reqMepId2 = 0x0B02;
    r.reqLmValue = 0x1C8;
    r.reqNameFormat = 4;
    r.reqNameLength = 100;
    r.reqTtl = 33;
    r.reqFlags = 0x5C;
    return r;
}

// Every request: the client's record, the target's local id, the
// request's fields at their places; none is dumped.
TEST(CFMCodec, LearnedInformationRequests)
{
    Lab lab;
    const auto client = Client();
    const CFMLearnedInfoRequestParams r = Request();
    CFMOvOSMessageHandler& c = lab.codec;
    const ConfigCFMMP& mp = lab.Mp();
    ASSERT_EQ(c.SendCCMLearnedMsg(mp, client, 4, r), 0);
    ASSERT_EQ(c.SendLTLearnedMsg(mp, client, 5, r), 0);
    ASSERT_EQ(c.SendPingLearnedMsg(mp, client, 6, r), 0);
    ASSERT_EQ(c.SendITUDMLearnedMsg(mp, client, 8, r), 0);
    ASSERT_EQ(c.SendLMLearnedMsg(mp, client, 23, r), 0);
    ASSERT_EQ(c.SendPeriodicOAMLearnedMsg(lab.Trunk(), client, 11, 3), 0);
    ASSERT_EQ(c.SendAISLearnedMsg(mp, client, 16), 0);
    ASSERT_EQ(c.SendLCKLearnedMsg(mp, client, 19), 0);
    ASSERT_EQ(c.SendTSTLearnedMsg(mp, client, 22), 0);
    const std::vector<Wire>& f = lab.link.frames;
    ASSERT_EQ(f.size(), 9u);
    const struct {
        std::size_t total;
        uint8_t subCode;
        uint16_t payload;
    } heads[] = {{208, 4, 196}, {184, 5, 172}, {188, 6, 172}, {180, 8, 168}, {180, 23, 167},
                 {152, 11, 140}, {148, 16, 136}, {148, 19, 136}, {148, 22, 136}};
    unsigned char record[132] = {};
    client.Encode(record);
    for (std::size_t i = 0; i < f.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectHead(f[i], heads[i].total, 1, heads[i].subCode, heads[i].payload);
        EXPECT_EQ(Slice(f[i], 12, 132), Wire(record, record + 132));
        EXPECT_EQ(At32(f[i], 144), 1u);
    }
    const Wire& ccm = f[0];
    EXPECT_EQ(At32(ccm, 148), 0x11111111u);
    EXPECT_EQ(At32(ccm, 152), 0x22222222u);
    EXPECT_EQ(Slice(ccm, 156, 48), Text(std::string(48, 'n')));
    EXPECT_EQ(Slice(ccm, 204, 4), (Wire{4, 48, 0xA5, 0x5C}));
    const Wire mac1 = {0x00, 0x00, 0x5e, 0x00, 0x53, 0x61};
    const Wire mac2 = {0x00, 0x00, 0x5e, 0x00, 0x53, 0x62};
    for (std::size_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(Slice(f[i], 148, 6), mac1);
        EXPECT_EQ(Slice(f[i], 154, 6), mac2);
        EXPECT_EQ(At32(f[i], 160), 7000u);
        EXPECT_EQ(At32(f[i], 164), 0x11111111u);
        EXPECT_EQ(At32(f[i], 168), 0x22222222u);
    }
    EXPECT_EQ(Slice(f[1], 172, 12), (Wire{33, 0xA5, 0x5C, 0, 0, 0, 0, 12, 0x0B, 0x02, 0x0A, 0x01}));
    EXPECT_EQ(Slice(f[2], 172, 16), (Wire{0xA5, 0x5C, 0xB9, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0x0B, 0x02, 0x0A, 0x01}));
    EXPECT_EQ(Slice(f[3], 172, 8), (Wire{0xA5, 0x5C, 0x0B, 0x02, 0x0A, 0x01, 0xD7, 0}));
    EXPECT_EQ(Slice(f[4], 172, 8), (Wire{0xA5, 0x5C, 0x0B, 0x02, 0x0A, 0x01, 0xC8, 0}));
    EXPECT_EQ(f[5][148], 3);
    EXPECT_EQ(At16(f[8], 4), 9);
    EXPECT_TRUE(lab.owner.traced.Take().empty());
}

// A stated name length beyond the name reads no further than the name.
TEST(CFMCodec, ACcmRequestNameIsCutAtTheName)
{
    Lab lab;
    CFMLearnedInfoRequestParams r = Request();
    r.reqName = "short";
    r.reqNameLength = 30;
    lab.codec.SendCCMLearnedMsg(lab.Mp(), Client(), 4, r);
    const Wire w = lab.Last();
    EXPECT_EQ(Slice(w, 156, 48), Padded("short", 48));
    EXPECT_EQ(w[205], 30);
    lab.owner.hasRoot = false;
    EXPECT_EQ(lab.codec.SendTSTLearnedMsg(lab.Mp(), Client(), 22), 8);
    EXPECT_EQ(lab.link.frames.size(), 1u);
}

}  // namespace
