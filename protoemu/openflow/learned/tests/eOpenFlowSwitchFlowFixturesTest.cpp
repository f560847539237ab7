// The switch-side flow records against OpenFlow pieces that scapy built
// (data/openflow_switch_flows.py wrote data/openflow_switch_flows.txt): a
// 1.0 flow entry with eight actions in their 16-byte slots, a 1.3
// instruction list of five instructions; the setters of the action and
// instruction records; and the OpenFlow 1.3 error types beside the names
// tshark gives them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <sstream>

#include "eOpenFlowLearnedTexts.h"
#include "eOpenFlowSwitchFlowRecords.h"
#include "openflowLearnedTestSupport.h"
#include "testsupport/netlab.h"

using namespace OpenFlow;
using namespace openflow_learned_test;

namespace switch_fixture_test {

const char* const kFixtures = "openflow_switch_flows.txt";

std::vector<uint16_t> Kinds(const SwitchFlowInstructionLearnedInfoRecord& i)
{
    std::vector<uint16_t> kinds;
    for (const auto& a : i.actions) kinds.push_back(a->kind);
    return kinds;
}

const SwitchFlowActionLearnedInfoRecord& ActionAt(const SwitchFlowInstructionLearnedInfoRecord& i, size_t n)
{
    return **std::next(i.actions.begin(), static_cast<long>(n));
}

}  // namespace switch_fixture_test

using namespace switch_fixture_test;

TEST(OpenFlowSwitchFlowFixtures, AScapyOpenFlow10FlowWithItsActions)
{
    const Bytes flow = Golden("scapy-of10-flow", kFixtures);
    const Bytes actions = Golden("scapy-of10-actions", kFixtures);
    ASSERT_EQ(flow.size(), 88u);
    ASSERT_EQ(actions.size(), 8u * 16u);
    // The daemon's 1.0 chunk prefix: action count (host order once the
    // session has read it) and the new-flow flag.
    uint8_t prefix[6] = {0, 0, 1, 0, 0, 0};
    const uint16_t count = 8;
    std::memcpy(prefix, &count, sizeof count);
    Bytes chunk = Concat({flow, actions});
    SwitchFlowLearnedInfoRecord f;
    EXPECT_EQ(f.Decode(chunk.data(), chunk.size(), prefix), 88 + 8 * 16);
    EXPECT_EQ(f.tableId, 4u);
    EXPECT_EQ(f.durationSec, 7u);
    EXPECT_EQ(f.durationNsec, 8u);
    EXPECT_EQ(f.priority, 0x8000u);
    EXPECT_EQ(f.idleTimeout, 9u);
    EXPECT_EQ(f.hardTimeout, 10u);
    EXPECT_EQ(f.packetCount, 5u);
    EXPECT_EQ(f.byteCount, 6u);
    EXPECT_EQ(f.match.GetCookie(), 0x0123456789ABCDEFull);
    EXPECT_EQ(f.match.GetFieldUInt32(kInPort), 3u);
    ASSERT_EQ(f.instructions.size(), 1u);
    const auto& i = *f.instructions.front();
    EXPECT_EQ(i.type, 5u);
    EXPECT_EQ(Kinds(i), (std::vector<uint16_t>{1, 5, 6, 44, 2, 10, 13, 47}));
    EXPECT_EQ(ActionAt(i, 0).outputPort, 0xFFF9u);
    EXPECT_EQ(ActionAt(i, 0).maxLen, 128u);
    EXPECT_EQ(ActionAt(i, 0).GetOutputPortKindText(), "Custom");
    EXPECT_EQ(ActionAt(i, 1).vlanId, 100u);
    EXPECT_EQ(ActionAt(i, 2).vlanPcp, 5u);
    EXPECT_EQ(ActionAt(i, 3).GetKindText(), "Pop VLAN");
    EXPECT_EQ(ActionAt(i, 4).ethSrc, EmProto_EMACAddress("02:00:00:00:00:01"));
    EXPECT_EQ(ActionAt(i, 5).ipv4Src.ToString(), "192.0.2.1");
    EXPECT_EQ(ActionAt(i, 6).tcpDst, 443u);
    EXPECT_EQ(ActionAt(i, 7).outputPort, 3u);
    EXPECT_EQ(ActionAt(i, 7).queueId, 5u);
}

TEST(OpenFlowSwitchFlowFixtures, AScapyOpenFlow13InstructionList)
{
    const Bytes list = Golden("scapy-of13-instructions", kFixtures);
    ASSERT_FALSE(list.empty());
    // The whole list as one fragment after the daemon's fragment head.
    Reply fragment(4);
    fragment.Put(0, 2, list.size()).Put(2, 2, list.size()).Append(list);
    const uint8_t bit = SwitchFlowLearnedInfoRecord::kFragmentPresent;
    SwitchFlowLearnedInfoRecord f;
    EXPECT_EQ(f.DecodeOF13(fragment.bytes.data(), fragment.bytes.size(), &bit), static_cast<int>(4 + list.size()));
    std::vector<uint8_t> types;
    for (const auto& i : f.instructions) types.push_back(i->type);
    EXPECT_EQ(types, (std::vector<uint8_t>{4, 2, 1, 6, 5}));
    const auto& apply = *f.instructions.front();
    EXPECT_EQ(Kinds(apply), (std::vector<uint16_t>{1, 1, 37, 3, 53, 47, 43, 41, 49}));
    EXPECT_EQ(ActionAt(apply, 0).outputPort, 0xFFFFFFF9u);
    EXPECT_EQ(ActionAt(apply, 0).maxLen, 0xFFE5u);
    EXPECT_EQ(ActionAt(apply, 0).outputPortKind, SwitchFlowActionLearnedInfoRecord::kOutputCustom);
    EXPECT_EQ(ActionAt(apply, 1).outputPortKind, SwitchFlowActionLearnedInfoRecord::kOutputCustom);
    // The masked tunnel id is kept whole, its mask dropped.
    EXPECT_EQ(ActionAt(apply, 2).tunnelId, 0x1122334455667788ull);
    EXPECT_EQ(ActionAt(apply, 3).ethDst, EmProto_EMACAddress("02:00:00:00:00:02"));
    EXPECT_EQ(ActionAt(apply, 4).groupId, 7u);
    EXPECT_EQ(ActionAt(apply, 5).queueId, 3u);
    EXPECT_EQ(ActionAt(apply, 6).ethType, 0x88A8u);
    EXPECT_EQ(ActionAt(apply, 7).mplsTtl, 64u);
    const auto& metadata = **std::next(f.instructions.begin());
    EXPECT_EQ(metadata.metadata, 0x0102030405060708ull);
    EXPECT_EQ(metadata.metadataMask, 0xFFFF0000FFFF0000ull);
    EXPECT_EQ((*std::next(f.instructions.begin(), 2))->gotoTableId, 3u);
    EXPECT_EQ((*std::next(f.instructions.begin(), 3))->meterId, 9u);
    EXPECT_EQ(f.instructions.back()->GetTypeText(), "Clear Actions");
}

// scapy, run again, writes the committed bytes.
TEST(LiveOpenFlowSwitchFlowFixtures, ScapyStillWritesTheCommittedFixtures)
{
    if (geteuid() != 0) GTEST_SKIP() << "the scapy referee runs as root only";
    if (testsupport::Shell("/usr/bin/python3 -c 'import scapy.contrib.openflow3'") != 0) {
        GTEST_SKIP() << "/usr/bin/python3 has no scapy with its OpenFlow layers";
    }
    int status = -1;
    const std::string written = testsupport::Output(
        "/usr/bin/python3 " + testsupport::SourcePath("protoemu/openflow/learned/tests/data/openflow_switch_flows.py"),
        &status);
    ASSERT_EQ(status, 0);
    std::istringstream lines(written);
    std::string name, hex;
    size_t seen = 0;
    while (lines >> name >> hex) {
        EXPECT_EQ(FromHex(hex), Golden(name, kFixtures)) << name;
        ++seen;
    }
    EXPECT_EQ(seen, 3u);
}

// The OpenFlow 1.3 error types are numbered as tshark numbers them: each
// type tshark names has this text, and every type named here is one of
// tshark's but type 14, which only carries the experimenter's row.
TEST(LiveOpenFlowErrorTypes, TheNumberingIsTsharks)
{
    if (geteuid() != 0) GTEST_SKIP() << "the tshark referee runs as root only";
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    int status = -1;
    const std::string values = testsupport::Output("/usr/bin/tshark -G values", &status);
    ASSERT_EQ(status, 0);
    std::map<unsigned, std::string> theirs;
    std::istringstream lines(values);
    std::string line;
    const std::string field = "V\topenflow_v4.error.type\t";
    while (std::getline(lines, line)) {
        if (line.rfind(field, 0) != 0) continue;
        const size_t tab = line.find('\t', field.size());
        if (tab == std::string::npos) continue;
        theirs[static_cast<unsigned>(std::stoul(line.substr(field.size(), tab - field.size())))] = line.substr(tab + 1);
    }
    const struct {
        unsigned type;
        const char* name;
        const char* text;
    } rows[] = {
        {0, "OFPET_HELLO_FAILED", "Hello protocol failed"},
        {1, "OFPET_BAD_REQUEST", "Request was not understood"},
        {2, "OFPET_BAD_ACTION", "Error in action description"},
        {3, "OFPET_BAD_INSTRUCTION", "Error in instruction list"},
        {4, "OFPET_BAD_MATCH", "Error in match"},
        {5, "OFPET_FLOW_MOD_FAILED", "Problem modifying flow entry"},
        {6, "OFPET_GROUP_MOD_FAILED", "Problem modifying group entry"},
        {7, "OFPET_PORT_MOD_FAILED", "Port mod request failed"},
        {8, "OFPET_TABLE_MOD_FAILED", "Table mod request failed"},
        {9, "OFPET_QUEUE_OP_FAILED", "Queue operation failed"},
        {10, "OFPET_SWITCH_CONFIG_FAILED", "Switch config request failed"},
        {11, "OFPET_ROLE_REQUEST_FAILED", "Controller Role request failed"},
        {12, "OFPET_METER_MOD_FAILED", "Error in meter"},
        {13, "OFPET_TABLE_FEATURES_FAILED", "Setting table features failed"},
        {0xFFFF, "OFPET_EXPERIMENTER", "Experimenter error messages"},
    };
    ASSERT_EQ(theirs.size(), std::size(rows)) << "tshark's OpenFlow 1.3 error types changed";
    for (const auto& r : rows) {
        ASSERT_EQ(theirs.count(r.type), 1u) << r.type;
        EXPECT_EQ(theirs.at(r.type), r.name) << r.type;
        EXPECT_EQ(ErrorTypeText13(static_cast<uint16_t>(r.type)), r.text) << r.name;
    }
    for (unsigned type = 0; type <= 0xFFFF; ++type) {
        if (ErrorTypeText13(static_cast<uint16_t>(type)) != "<Unknown>" && type != 14) {
            EXPECT_EQ(theirs.count(type), 1u) << type;
        }
    }
}

// Every value field has its setter; the ARP protocol addresses have a
// second one that takes an address.
TEST(OpenFlowSwitchFlowSetters, EverySetterStoresItsField)
{
    const uint8_t v4[4] = {192, 0, 2, 1};
    const EmProto_EIPAddress address(v4, EmProto_EIPAddress::kFamilyIPv4);
    const EmProto_EMACAddress mac("02:00:00:00:00:09");
    const uint8_t raw[3] = {1, 2, 3};
    const EmProto_EBlob blob(raw, sizeof raw);
    auto sample = [&](auto* kind) {
        using T = std::remove_pointer_t<decltype(kind)>;
        if constexpr (std::is_same_v<T, EmProto_EIPAddress>) {
            return address;
        } else if constexpr (std::is_same_v<T, EmProto_EMACAddress>) {
            return mac;
        } else if constexpr (std::is_same_v<T, EmProto_EBlob>) {
            return blob;
        } else {
            return static_cast<T>(0x5A);
        }
    };
    SwitchFlowActionLearnedInfoRecord a;
#define CHECK_SETTER(T, member, Name, ...)                  \
    a.Set##Name(sample(static_cast<T*>(nullptr)));          \
    EXPECT_TRUE(a.member == sample(static_cast<T*>(nullptr))) << #member;
    OPENFLOW_SWITCH_ACTION_FIELDS(CHECK_SETTER)
#undef CHECK_SETTER
    a.SetArpSpa(address);
    EXPECT_EQ(a.arpSpa, 0xC0000201u);
    a.SetArpTpa(address);
    EXPECT_EQ(a.arpTpa, 0xC0000201u);
    a.Clear();
    EXPECT_EQ(a.outputPortKind, SwitchFlowActionLearnedInfoRecord::kOutputCustom);
    EXPECT_EQ(a.data.GetSize(), 0u);
    EXPECT_EQ(a.tunnelId, 0u);
    // A new record's IPv6 addresses are of the IPv6 family; cleared ones
    // of the IPv4 family.
    EXPECT_TRUE(SwitchFlowActionLearnedInfoRecord().ipv6Src.IsIPv6());
    for (const auto* ip : {&a.ipv4Src, &a.ipv4Dst, &a.ipv6Src, &a.ipv6Dst, &a.ipv6NdTarget}) {
        EXPECT_TRUE(ip->IsIPv4());
        EXPECT_TRUE(ip->IsUnset());
    }

    SwitchFlowInstructionLearnedInfoRecord i;
#define CHECK_SETTER(T, member, Name, ...)                  \
    i.Set##Name(sample(static_cast<T*>(nullptr)));          \
    EXPECT_TRUE(i.member == sample(static_cast<T*>(nullptr))) << #member;
    OPENFLOW_SWITCH_INSTRUCTION_FIELDS(CHECK_SETTER)
#undef CHECK_SETTER
    SwitchFlowInstructionLearnedInfoRecord copy(i);
    EXPECT_EQ(copy.word2, 0x5Au);
    EXPECT_TRUE(copy.data == blob);
    i.Clear();
    EXPECT_EQ(i.word1, 1u);
    EXPECT_EQ(i.type, 5u);
    EXPECT_EQ(i.meterId, 1u);
}

// A set-field's own length: the OXM length plus 4, modulo 256, whether or
// not the field is one the record keeps.
TEST(OpenFlowSwitchFlowSetters, ASetFieldGivesItsLengthWhateverItKeeps)
{
    struct Case {
        uint32_t header;
        size_t size;
        int consumed;
        uint16_t kind;
    } cases[] = {
        {0x80000B04, 8, 8, 4},      // ETH_TYPE with its mask: kept unmasked
        {0x80010A02, 6, 6, 0},      // another class: not kept
        {0x80005008, 12, 12, 0},    // field 40: not kept
        {0x800000FC, 256, 0, 0},    // 252 + 4 wraps to 0
    };
    for (const auto& c : cases) {
        Reply oxm(c.size);
        oxm.Put(0, 4, c.header).Put(4, 2, 0x86DD);
        if (c.size >= 8) oxm.Put(6, 2, 0x0FFF);  // the mask, where the field has room for one
        SwitchFlowActionLearnedInfoRecord a;
        EXPECT_EQ(a.DecodeSetField(oxm.bytes.data(), oxm.bytes.size()), c.consumed) << std::hex << c.header;
        EXPECT_EQ(a.kind, c.kind) << std::hex << c.header;
        if (c.kind == 4) {
            EXPECT_EQ(a.ethType, 0x86DDu);
        }
    }
}
