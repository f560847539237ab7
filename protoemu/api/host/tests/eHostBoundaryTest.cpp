/*
 * Drives the library as a host process would: a test fills a table, passes it to InitProtocols and
 * then works through the entry points found in it, looking behind them with the port registry and
 * DllApi::ChassisApi. Poll-mode tests go through PollHost, whose constructor makes the
 * InitProtocols call; callback-mode tests set the slot words themselves and must call the shutdown
 * entry before they end. Mode, callbacks, record names and registries belong to the process, not
 * to a test, so each test closes the ports it opened and uses its own OvOS handles.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eChassisApi.h"
#include "eConfigPort.h"
#include "eHostInterface.h"
#include "eMACAddress.h"
#include "eOSPFProtocol.h"
#include "ePHCommon.h"

#include "HostTestSupport.h"

using namespace hosttest;

// Mode 2 is neither callback mode (0) nor poll mode (1). The check starts at word 1 because word 0
// holds the mode the test wrote itself.
TEST(InitProtocols, RefusesNullTableAndUnknownModeWithoutWriting)
{
    EXPECT_EQ(InitProtocols(nullptr), -1);
    Table table(2);
    EXPECT_EQ(InitProtocols(table.words), -1);
    for (size_t i = 1; i < 64; ++i) EXPECT_EQ(table.words[i], kUntouched) << i;
}

TEST(InitProtocols, PollModeWritesTwentyFiveEntriesFromWordTwo)
{
    Table table(kPollMode);
    ASSERT_EQ(InitProtocols(table.words), 0);
    // Poll mode leaves a gap here: word 0 is the mode and the entry points start at word 2, so
    // word 1 must keep its fill value.
    EXPECT_EQ(table.words[1], kUntouched);
    for (size_t i = 0; i < kPollEntryCount; ++i) EXPECT_EQ(table.words[kPollEntryWord + i], PollModeEntries()[i]);
    // The 25 entries fill words 2 to 26, so words 27 to 63 must still hold the fill value. A write
    // past the last entry would land in host memory that follows a shorter table.
    for (size_t i = kPollEntryWord + kPollEntryCount; i < 64; ++i) EXPECT_EQ(table.words[i], kUntouched) << i;
    EXPECT_EQ(sizeof(HostWord), sizeof(void*));
    EXPECT_EQ(table.Entry<NoArgEntry>(kPollEntryWord + kPlNoOp)(), 0);
    auto version = table.Entry<VersionEntry>(kPollEntryWord + kPlGetVersion);
    EXPECT_STREQ(version(), "9.10.2500.1");
    // Compares the two pointers, not the text: repeated calls must return the same string, so the
    // host has nothing to free.
    EXPECT_EQ(version(), version());
}

namespace {
// The callbacks are plain function pointers and cannot capture a test's locals, so they leave what
// they receive in these variables. A test resets the ones it counts on before use.
std::vector<std::string> g_log;
std::vector<std::pair<std::string, HostWord>> g_enable;
int g_statCalls = 0;
// Word 2 is the text length with its terminating zero included and word 3 the text. For "hello"
// word 2 is 6, and 5 characters are kept.
int LogCb(HostWord* r)
{
    g_log.emplace_back(reinterpret_cast<const char*>(r[3]), r[2] - 1);
    return 0;
}
int EnableCb(HostWord* r)
{
    g_enable.emplace_back(reinterpret_cast<const char*>(r[2]), r[3]);
    return 0;
}
// Answers 1 on the second call after a reset and 0 otherwise, to show what the library does when
// the host refuses a value midway.
int StatCb(HostWord*)
{
    return ++g_statCalls == 2 ? 1 : 0;
}
std::vector<std::string> g_statNames;
// Word 1 is the count, word 2 the names and word 3 an id array that the callback fills in place.
// Each id must arrive as -1, meaning not yet assigned; name i then gets 500 + i.
int RegisterNamesCb(HostWord* r)
{
    const auto* names = reinterpret_cast<const char* const*>(r[2]);
    auto* ids = reinterpret_cast<int32_t*>(r[3]);
    g_statNames.assign(names, names + r[1]);
    for (HostWord i = 0; i < r[1]; ++i) {
        EXPECT_EQ(ids[i], -1);
        ids[i] = 500 + static_cast<int32_t>(i);
    }
    return 0;
}
}  // namespace

TEST(InitProtocols, CallbackModeKeepsSlotsAndWritesTwentyEntriesFromWord22)
{
    Table table(kCallbackMode);
    // Table fills its words with a non-zero pattern, which the library would take for callback
    // addresses. Every slot the host does not serve must therefore be zeroed before InitProtocols.
    for (size_t i = 1; i <= kCallbackSlotCount; ++i) table.words[i] = 0;
    table.words[kFirstSlotWord + kLogMsg] = reinterpret_cast<HostWord>(&LogCb);
    table.words[kFirstSlotWord + kEnableStatGroup] = reinterpret_cast<HostWord>(&EnableCb);
    table.words[kFirstSlotWord + kSetIntegerStatValues] = reinterpret_cast<HostWord>(&StatCb);
    table.words[kFirstSlotWord + kCallHostRegisterNames] = reinterpret_cast<HostWord>(&RegisterNamesCb);
    // The names callback runs inside this call, which is why g_statNames can be checked right
    // after it and why its slot has to be filled beforehand.
    ASSERT_EQ(InitProtocols(table.words), 0);
    // The library's statistics by name, in id order; the host's ids come back.
    ASSERT_EQ(g_statNames.size(), 114u);
    EXPECT_EQ(g_statNames[0], "ISIS L1 Sessions Configured");
    EXPECT_EQ(g_statNames[113], "ELMI Async Status Rx");
    // Index 113 is the last of the 114 names, and RegisterNamesCb gave it 500 + 113 = 613.
    EXPECT_EQ(DllApi::ChassisApi::Instance().GetRegisteredId(113), 613);
    for (size_t i = 0; i < kCallbackEntryCount; ++i)
        EXPECT_EQ(table.words[kCallbackEntryWord + i], CallbackModeEntries()[i]);
    // Words 22 to 41 hold the 20 entries; word 42 is the first one beyond the host's table.
    EXPECT_EQ(table.words[kCallbackEntryWord + kCallbackEntryCount], kUntouched);

    g_log.clear();
    g_enable.clear();
    // No port has OvOS handle -1, yet the text arrives: with the slot set, the callback is used
    // without needing an open port.
    LogToPort(-1, "hello");
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0], "hello");
    SendEnableStatGroup(3, "OSPF", true);
    ASSERT_EQ(g_enable.size(), 1u);
    EXPECT_EQ(g_enable[0].first, "OSPF");
    EXPECT_EQ(g_enable[0].second, 1u);

    // The host's non-zero answer stops the remaining values.
    const int32_t idx[] = {0, 1, 2}, val[] = {5, 6, 7};
    g_statCalls = 0;
    // Each value is a separate callback call. The second answers 1, so the third value is not
    // sent, the call count stays at 2 and the 1 is handed back to the caller.
    EXPECT_EQ(SendSetIntegerStatValues(3, 3, idx, val), 1);
    EXPECT_EQ(g_statCalls, 2);

    // Shutdown must drop the host's callbacks: the later log call no longer reaches LogCb, so
    // g_log keeps its single entry.
    auto shutdown = table.Entry<NoArgEntry>(kCallbackEntryWord + kCbShutdown);
    EXPECT_EQ(shutdown(), 0);
    LogToPort(-1, "after");
    EXPECT_EQ(g_log.size(), 1u);
}

TEST(EntryPoints, VersionWordIsCheckedExceptWhereTheHostLeavesIt)
{
    PollHost host;
    const uint32_t port = host.Open(77);
    // The port handle is valid, so only the version word 1 can cause the refusal. Eight words are
    // enough for the longest record used here, which has six.
    HostWord bad[8] = {1, port, 0, 0, 0, 0, 0, 0};
    for (size_t e : {kPlTlvFromOvOS, kPlProcessGlobalTlv, kPlPollDownloadConfig, kPlGetConfigChunks,
                     kPlSetupStatGroupsEx, kPlGetInterfaceRequirements, kPlDeliverToPort, kPlPollPort,
                     kPlReleasePortOutput, kPlGetKeyNames}) {
        EXPECT_EQ(host.Poll(e)(bad), -1) << e;
        EXPECT_EQ(host.Poll(e)(nullptr), -1) << e;
    }
    // Opening a port and setting up statistics groups accept a version word of 1, so a check added
    // to them would turn away hosts that leave the word unset.
    HostWord open[] = {1, 5, 0};
    EXPECT_EQ(host.Poll(kPlOpenPort)(open), 0);
    HostWord stats[] = {1, port};
    EXPECT_EQ(host.Poll(kPlSetupStatGroups)(stats), 0);
    // Here the version is right and the handle wrong: 999999 lies just below the first handle ever
    // given out, so no port can have it.
    HostWord unknown[] = {0, 999999, 0, 0, 0, 0};
    EXPECT_EQ(host.Poll(kPlPollPort)(unknown), -1);
    host.Close(static_cast<uint32_t>(open[2]));
    host.Close(port);
}

TEST(PollQueue, RecordsComeBackInOrderAndStayUntilReleased)
{
    PollHost host;
    const uint32_t port = host.Open(4242);
    EXPECT_TRUE(host.Drain(port).empty());

    SendProcessIGMPMessage(4242, 1);
    SendEnableStatGroup(4242, "OSPF", true);
    EXPECT_EQ(LogToPort(-1, "nobody"), -1);  // no port has handle -1: dropped

    HostWord poll[6] = {0, port, 0, 0, 0, 0};
    ASSERT_EQ(host.Poll(kPlPollPort)(poll), 0);
    ASSERT_EQ(poll[2], 2u);
    const auto* sizes = reinterpret_cast<const uint32_t*>(poll[4]);
    const auto* data = reinterpret_cast<const uint8_t* const*>(poll[5]);
    // A 4-byte type, a 4-byte value length and the 4-byte state make 12 bytes, all numbers
    // big-endian.
    EXPECT_EQ(sizes[0], 12u);
    EXPECT_EQ(Be32(data[0] + 4), 4u);
    EXPECT_EQ(Be32(data[0] + 8), 1u);
    // The flag comes first as four bytes, then the protocol name with its terminating zero: 4 + 5
    // = 9 value bytes, 17 with the header.
    const uint8_t enable[] = {0, 0, 0, 1, 'O', 'S', 'P', 'F', 0};
    ASSERT_EQ(sizes[1], 8u + sizeof enable);
    EXPECT_EQ(Be32(data[1] + 4), 9u);
    EXPECT_EQ(std::memcmp(data[1] + 8, enable, sizeof enable), 0);
    // Frees only the two arrays this poll allocated. The records they point to remain queued on
    // the port and must not be freed here, since the next poll reports them again.
    std::free(reinterpret_cast<void*>(poll[4]));
    std::free(reinterpret_cast<void*>(poll[5]));

    // Not released: reported again, first, then the new one.
    SendProtocolServerState(4242);
    const auto again = host.Drain(port);
    ASSERT_EQ(again.size(), 3u);
    // The server state record has no value, so it is just the 8-byte header.
    EXPECT_EQ(again[2].size(), 8u);
    EXPECT_TRUE(host.Drain(port).empty());
    host.Close(port);
}

TEST(PollQueue, IsoFramesCarryTheValueTheAddressAndTheFrame)
{
    PollHost host;
    const uint32_t port = host.Open(4343);
    host.Drain(port);
    const EmProto_EMACAddress address("01:80:c2:00:00:14");
    // The value is laid out as 4 bytes of sender value, 6 of address and then the frame, 13 bytes
    // here. Without an address the six bytes are still written, as zeros, so the frame always
    // starts at offset 10.
    EXPECT_EQ(SendISOFrame(4343, EmProto_EBlob("\xfe\xfe\x03", 3), &address, 0x11223344), 0);
    EXPECT_EQ(SendISOFrame(4343, EmProto_EBlob("\x83", 1), nullptr, 7), 0);
    // The count of two below also shows that this refused call queued nothing.
    EXPECT_EQ(SendFrame(kTransmitISOFrame, 4343, nullptr, 0), -1) << "an ISO frame needs its address and value";
    const auto records = host.Drain(port);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(KeyNameOf(records[0]), "TransmitISOFrame");
    EXPECT_EQ(ValueOf(records[0]), (Bytes{0x11, 0x22, 0x33, 0x44, 0x01, 0x80, 0xC2, 0x00, 0x00, 0x14, 0xFE, 0xFE, 0x03}));
    EXPECT_EQ(ValueOf(records[1]), (Bytes{0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0x83}));
    host.Close(port);
}

TEST(PollQueue, CallbackModeKeepsNoRecordThatNobodyDrains)
{
    // Callback mode, but the host left out the log callback.
    Table table(kCallbackMode);
    for (size_t i = 1; i <= kCallbackSlotCount; ++i) table.words[i] = 0;
    table.words[kFirstSlotWord + kEnableStatGroup] = reinterpret_cast<HostWord>(&EnableCb);
    ASSERT_EQ(InitProtocols(table.words), 0);
    HostWord open[] = {0, 4344, 0};
    ASSERT_EQ(table.Entry<RecordEntry>(kCallbackEntryWord + kCbOpenPort)(open), 0);
    // The callback-mode table has no poll entry, so the queue can only be inspected through the
    // port object itself.
    std::shared_ptr<EConfigPort> port = PortRegistry::Instance().Find(static_cast<uint32_t>(open[2]));
    ASSERT_TRUE(port);
    LogToPort(4344, "no log callback");
    SendSetIntegerLoopbackCommandValue(4344, 5);
    PortPollRecord poll;
    ASSERT_EQ(port->PollPort(poll), 0);
    // Falling back to the queue for an empty slot would be wrong in this mode: no host polls it,
    // and it would grow for as long as the port stays open.
    EXPECT_EQ(poll.count, 0u);
    HostWord close[] = {0, 0, open[2]};
    EXPECT_EQ(table.Entry<RecordEntry>(kCallbackEntryWord + kCbClosePort)(close), 0);
    EXPECT_EQ(table.Entry<NoArgEntry>(kCallbackEntryWord + kCbShutdown)(), 0);
}

TEST(HandlerFamily, AllTwentyThreeMembersAreRegistered)
{
    RegisterHandlerFamily();
    DllApi::ChassisApi& api = DllApi::ChassisApi::Instance();
    ASSERT_EQ(HandlerFamilyNames().size(), 23u);
    for (const std::string& name : HandlerFamilyNames()) {
        ProtocolHandler::PHCommonBase* common = api.FindCommonHandler(name.c_str());
        ASSERT_NE(common, nullptr) << name;
        EXPECT_STREQ(common->GetName(), name.c_str());
        ProtocolHandler::PHChassisBase* chassis = api.FindChassisHandler(name.c_str());
        ASSERT_NE(chassis, nullptr) << name;
        // Compares addresses: the chassis handler must refer to the very object registered as the
        // common handler, not to a second one of the same name.
        EXPECT_EQ(chassis->GetCommonHandler(), common);
    }
    // The interface table is not one of the 23 members, although its name heads a configuration
    // chunk; it is reached through its own accessor.
    EXPECT_EQ(api.FindCommonHandler("INTERFACEMANAGER"), nullptr);
    ASSERT_NE(api.GetInterfaceTableChassisHandler(), nullptr);
    std::vector<int32_t> ids;
    api.FindCommonHandler("BGP")->GetStatIndices(ids);
    // These are the library's own indexes, not host ids; RegisterNamesCb would have turned index
    // 18 into 518.
    EXPECT_EQ(ids, (std::vector<int32_t>{18, 19, 20}));
}

TEST(Configuration, ChunksSentFromOnePortDownloadIntoAnother)
{
    PollHost host;
    const uint32_t a = host.Open(10);
    const uint32_t b = host.Open(11);
    auto portA = PortRegistry::Instance().Find(a);
    portA->SetSendConfigAllowed(true);
    auto& ospfA = portA->GetOwner<EOSPFServer>();
    ospfA.GetRoot()->SetEnabled(true);
    ospfA.ClearPending();

    HostWord chunks[5] = {0, a, 0, 0, 0};
    ASSERT_EQ(host.Poll(kPlGetConfigChunks)(chunks), 0);
    ASSERT_GT(chunks[2], 0u);
    // Collected chunks and a download share one record layout (word 2 count, word 3 lengths, word
    // 4 data), so changing the handle is enough to feed one port's output to the other.
    chunks[1] = b;
    EXPECT_EQ(host.Poll(kPlPollDownloadConfig)(chunks), 0);
    EXPECT_TRUE(PortRegistry::Instance().Find(b)->FindOwner("OSPF")->IsEnabled());
    // The 23 protocols and the empty chunk that ends them (where the
    // download stopped), then the interface table and the filter settings.
    ASSERT_EQ(chunks[2], 26u);
    const auto* lengths = reinterpret_cast<const int32_t*>(chunks[3]);
    const auto* data = reinterpret_cast<const uint8_t* const*>(chunks[4]);
    // The protocols take indexes 0 to 22 and the end chunk index 23. A download stops there, so
    // the chunks at 24 and 25 are sent but not read back.
    EXPECT_EQ(lengths[23], 0);
    EXPECT_EQ(data[23], nullptr);
    // A chunk starts with a 4-byte version word, followed by the zero-terminated name, hence the
    // offset of 4.
    EXPECT_STREQ(reinterpret_cast<const char*>(data[24] + 4), "INTERFACEMANAGER");
    EXPECT_STREQ(reinterpret_cast<const char*>(data[25] + 4), "ScriptGenData");
    EXPECT_EQ(host.Poll(kPlFreeConfigChunks)(chunks), 0);
    EXPECT_EQ(chunks[3], 0u);

    // A refused chunk (version word 1) and a malformed archive: -1, and
    // the library goes on serving.
    const uint8_t refused[] = {0, 0, 0, 1, 'O', 'S', 'P', 'F', 0, 1, 2};
    // Version word and name are acceptable here, so the failure comes from the five 0xFF bytes
    // where the archive should start.
    const uint8_t garbage[] = {0, 0, 0, 0, 'O', 'S', 'P', 'F', 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (const uint8_t* chunk : {refused, garbage}) {
        // Inside the loop both arrays are plain pointers without a size, so the length is chosen
        // by address: 11 bytes for the refused chunk, 14 for the malformed one.
        const int32_t length = chunk == refused ? int32_t(sizeof refused) : int32_t(sizeof garbage);
        const uint8_t* list[] = {chunk};
        HostWord record[5] = {0, b, 1, reinterpret_cast<HostWord>(&length), reinterpret_cast<HostWord>(list)};
        EXPECT_EQ(host.Poll(kPlPollDownloadConfig)(record), -1);
    }
    HostWord noop[] = {0, b};
    EXPECT_EQ(host.Poll(kPlSetupStatGroupsEx)(noop), 0);
    host.Close(a);
    host.Close(b);
}

TEST(Registries, TwoOpensWithOneOvOSHandleGetConsecutiveHandles)
{
    PollHost host;
    const uint32_t first = host.Open(555);
    const uint32_t second = host.Open(555);
    EXPECT_GE(first, PortRegistry::kFirstHandle);
    EXPECT_EQ(second, first + 1);
    // Both ports match 555; the lookup settles on the lowest protocols handle, which is the one
    // opened first.
    EXPECT_EQ(PortRegistry::Instance().FindByOvOSHandle(555), PortRegistry::Instance().Find(first));
    HostWord reg[] = {0, 9, 0};
    EXPECT_EQ(host.Poll(kPlRegisterClient)(reg), 0);
    EXPECT_GE(reg[2], ClientRegistry::kFirstHandle);
    HostWord unreg[] = {0, 0, reg[2]};
    EXPECT_EQ(host.Poll(kPlUnregisterClient)(unreg), 0);
    // The first call removed the client, so its handle is now unknown and a repeat must fail
    // rather than pass silently.
    EXPECT_EQ(host.Poll(kPlUnregisterClient)(unreg), -1);
    host.Close(first);
    host.Close(second);
    HostWord closed[] = {0, 0, first};
    EXPECT_EQ(host.Poll(kPlClosePort)(closed), -1);
}

TEST(TlvFromOvOS, AppliesNamedRecordsAndStopsAtOneThatRunsPastTheBlock)
{
    PollHost host;
    const uint32_t handle = host.Open(808);
    auto port = PortRegistry::Instance().Find(handle);

    // Words 4 and 5 start at 7 so that the checks below prove the call cleared them; otherwise a
    // host might try to read or free an answer that was never made.
    HostWord nothing[6] = {0, handle, 0, 0, 7, 7};
    EXPECT_EQ(host.Poll(kPlTlvFromOvOS)(nothing), 0);
    EXPECT_EQ(nothing[4], 0u);
    EXPECT_EQ(nothing[5], 0u);

    // A record's type is an index into this list: type 0 is "PortLocalCPU", type 1 a name the
    // library does not know and type 2 "PortType".
    static const char* names[] = {"PortLocalCPU", "Unknown", "PortType"};
    HostWord setNames[3] = {0, 3, reinterpret_cast<HostWord>(names)};
    ASSERT_EQ(host.Poll(kPlSetStatNames)(setNames), 0);
    std::vector<uint8_t> block = Record(0, {0, 0, 0, 2});
    // An unknown name is stepped over by its length. Its 3-byte value also puts the next record at
    // an odd offset (12 + 11 = 23), so records are neither padded nor aligned.
    const auto skipped = Record(1, {1, 2, 3});
    const auto type = Record(2, {0, 0, 0, 9});
    Append(block, skipped);
    Append(block, type);
    Append(block, {0xAA, 0xBB, 0xCC});  // a short remainder is ignored
    HostWord tlv[6] = {0, handle, reinterpret_cast<HostWord>(block.data()), block.size(), 0, 0};
    EXPECT_EQ(host.Poll(kPlTlvFromOvOS)(tlv), 0);
    EXPECT_TRUE(port->Common().portLocalCpu);
    EXPECT_EQ(port->GetPortType(), 9);

    // The second record claims more bytes than the block holds.
    std::vector<uint8_t> cut = Record(2, {0, 0, 0, 4});
    Put32(cut, 0);
    Put32(cut, 4);  // claims 4 value bytes, 2 follow
    Append(cut, {0, 0});
    // The cut record is a "PortLocalCPU" whose remaining bytes are zero. Starting from true makes
    // it visible if it were applied in spite of being cut short.
    port->Common().portLocalCpu = true;
    HostWord bad[6] = {0, handle, reinterpret_cast<HostWord>(cut.data()), cut.size(), 0, 0};
    EXPECT_EQ(host.Poll(kPlTlvFromOvOS)(bad), -1);
    // There is no rollback: the complete first record stays applied although the call as a whole
    // returns -1.
    EXPECT_EQ(port->GetPortType(), 4);
    EXPECT_TRUE(port->Common().portLocalCpu);

    HostWord cleared[3] = {0, 0, 0};
    ASSERT_EQ(host.Poll(kPlSetStatNames)(cleared), 0);
    EXPECT_EQ(host.Poll(kPlTlvFromOvOS)(tlv), 0);  // every name now "": nothing applied
    host.Close(handle);
}

TEST(CardAndPort, ClosingAnEarlierPortKeepsTheRePairedPortReachable)
{
    PollHost host;
    const uint32_t first = host.Open(61);
    const uint32_t second = host.Open(62);
    static const char* names[] = {"CardAndPortNumber"};
    HostWord setNames[3] = {0, 1, reinterpret_cast<HostWord>(names)};
    ASSERT_EQ(host.Poll(kPlSetStatNames)(setNames), 0);
    // One value carries both numbers, card 3 and then port 5, as two big-endian 32-bit words.
    std::vector<uint8_t> pair = Record(0, {0, 0, 0, 3, 0, 0, 0, 5});
    // Both ports receive the same pair in turn, so the second takes the pairing over from the
    // first.
    for (uint32_t handle : {first, second}) {
        HostWord tlv[6] = {0, handle, reinterpret_cast<HostWord>(pair.data()), pair.size(), 0, 0};
        ASSERT_EQ(host.Poll(kPlTlvFromOvOS)(tlv), 0);
    }
    // Closing the first port may only remove a pairing that still points to it. Erasing by card
    // and port number alone would make the second port unreachable.
    host.Close(first);
    EXPECT_EQ(EConfigPort::FindByCardAndPort(3, 5), PortRegistry::Instance().Find(second));
    host.Close(second);
    EXPECT_EQ(EConfigPort::FindByCardAndPort(3, 5), nullptr);
    // The names are set for the whole library, not for a port, so they would outlast this test and
    // give type 0 a meaning in later ones.
    HostWord cleared[3] = {0, 0, 0};
    host.Poll(kPlSetStatNames)(cleared);
}
