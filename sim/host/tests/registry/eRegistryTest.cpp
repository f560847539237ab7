// ZETA, a protocol made in this folder, filed with the library's registry
// and with the host stand-in's, one call each: the port's protocol server
// applies its table, the port's holder keeps its owner and reports its
// requirements, a link request binds it, its handler family starts and
// stops its filters and lists its statistics, and the host stand-in writes
// its chunk, which the port downloads. Nothing of the library names it.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "eChassisApi.h"
#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eFilterManager.h"
#include "eHostChunkOptions.h"
#include "eHostInterface.h"
#include "eInterfaceLinkRequest.h"
#include "eInterfaceRequirementCollectors.h"
#include "eKeyNames.h"
#include "eMessage.h"
#include "ePHCommon.h"
#include "ePort.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocols.h"
#include "eTlvRecord.h"
#include "eZetaProtocol.h"

namespace registry_test {

namespace R = EmProto_ConfigKeys::Requirement;

void FileZeta()
{
    static std::once_flag once;
    std::call_once(once, [] {
        EmProto_RegisterProtocols();
        EProtocolRegistry::Register(ZetaProtocolDescriptor());
        EmProto_SimHost::RegisterHostProtocol(ZetaHostProtocol());
        RegisterConfigurationKeyNames();
        RunInitCallbacks();
        HostBoundary::RegisterHandlerFamily();
    });
}

// What the host is handed: the requirement records and the statistic
// groups.
struct Host : DllApi::HostSide {
    std::vector<std::vector<uint8_t>> records;
    std::vector<std::pair<std::string, int32_t>> groups;  // name, statistic count
    int SendTlvToHost(int32_t, uint32_t length, const uint8_t* data) override
    {
        records.emplace_back(data, data + length);
        return 0;
    }
    int RegisterStatGroups(const DllApi::StatGroupsRecord& record) override
    {
        for (int32_t i = 0; i < record.groupCount; ++i) groups.emplace_back(record.names[i], record.counts[i]);
        return 0;
    }
};

// The filter requests, one text each.
struct Filters : EFilterManagerBase {
    std::vector<std::string> calls;
    template <typename T>
    void Note(const char* what, int count, const T* values)
    {
        std::string text = what;
        for (int i = 0; i < count; ++i) text += " " + std::to_string(values[i]);
        calls.push_back(text);
    }
    void AddUDPPorts(int n, const uint16_t* v) override { Note("AddUDPPorts", n, v); }
    void AddTCPPorts(int n, const uint16_t* v) override { Note("AddTCPPorts", n, v); }
    void AddICMPTypes(int n, const uint8_t* v) override { Note("AddICMPTypes", n, v); }
    void AddICMPv6Types(int n, const uint8_t* v) override { Note("AddICMPv6Types", n, v); }
    void AddIPProtocols(int n, const uint8_t* v) override { Note("AddIPProtocols", n, v); }
    void AddMACTypes(int n, const uint16_t* v) override { Note("AddMACTypes", n, v); }
    void AddPIMTypes(int n, const uint8_t* v) override { Note("AddPIMTypes", n, v); }
    void RemovePIMTypes(int n, const uint8_t* v) override { Note("RemovePIMTypes", n, v); }
    void RemoveUDPPorts(int n, const uint16_t* v) override { Note("RemoveUDPPorts", n, v); }
    void RemoveTCPPorts(int n, const uint16_t* v) override { Note("RemoveTCPPorts", n, v); }
    void RemoveICMPTypes(int n, const uint8_t* v) override { Note("RemoveICMPTypes", n, v); }
    void RemoveICMPv6Types(int n, const uint8_t* v) override { Note("RemoveICMPv6Types", n, v); }
    void RemoveIPProtocols(int n, const uint8_t* v) override { Note("RemoveIPProtocols", n, v); }
    void RemoveMACTypes(int n, const uint16_t* v) override { Note("RemoveMACTypes", n, v); }
    void EnableISIS(bool) override { calls.push_back("EnableISIS"); }
    void EnableTrillISIS(bool) override { calls.push_back("EnableTrillISIS"); }
    void EnableTrillDataISIS(bool) override { calls.push_back("EnableTrillDataISIS"); }
    void EnableAVB(bool) override { calls.push_back("EnableAVB"); }
    void EnableSTP(bool) override { calls.push_back("EnableSTP"); }
    void EnableEverything(bool) override { calls.push_back("EnableEverything"); }
    void Reset() override { calls.push_back("Reset"); }
};

// One requirement of a record: its IPv4 address and the server kinds of
// its links.
struct Requirement {
    std::string address;
    std::vector<uint32_t> kinds;
    bool operator==(const Requirement&) const = default;
};

uint32_t Be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Walks the records of [p, end), descending into the containers.
void Walk(const uint8_t* p, const uint8_t* end, std::vector<Requirement>& out)
{
    while (end - p >= 8) {
        const std::string name = KeyNameOf(Be32(p));
        const uint32_t length = Be32(p + 4);
        const uint8_t* value = p + 8;
        if (name == "InterfaceRequirementsList") out.push_back({});
        if (name == "InterfaceRequirements" || name == "InterfaceRequirementsList" || name == "InterfaceLinkList") {
            Walk(value, value + length, out);
        } else if (name == "IPv4" && length == 4 && !out.empty()) {
            out.back().address = std::to_string(value[0]) + "." + std::to_string(value[1]) + "." +
                                 std::to_string(value[2]) + "." + std::to_string(value[3]);
        } else if (name == "ServerName" && length == 4 && !out.empty()) {
            out.back().kinds.push_back(Be32(value));
        }
        p = value + length;
    }
}

class Zeta : public ::testing::Test {
protected:
    void SetUp() override { DllApi::ChassisApi::Instance().SetHost(host); }
    void TearDown() override { DllApi::ChassisApi::Instance().SetHost(nullptr); }

    EZetaServer* Root() { return port.Common().GetRoot<EZetaServer>(); }

    // Filed before the port is made: the holder makes its owners from the
    // registry as it finds it.
    struct Filed {
        Filed() { FileZeta(); }
    } filed;
    std::shared_ptr<Host> host = std::make_shared<Host>();
    EConfigPort port;
};

// The chunk the host stand-in writes downloads into the port's owner, whose
// root then needs an interface per node, in the port's one report.
TEST_F(Zeta, ItsChunkDownloadsAndItsNodesNeedInterfaces)
{
    ASSERT_EQ(port.Owners().size(), 25u) << "the interface table's, the 23 of the holder's list, ZETA's";
    EXPECT_EQ(port.Owners().back()->GetTableName(), "ZETA");
    std::vector<uint8_t> chunk;
    ASSERT_EQ(EmProto_SimHost::MakeProtocolChunk("ZETA", true, {"--address", "10.0.0.1", "--address", "10.0.0.2"},
                                                 chunk),
              "");
    ProtocolHandler::ApplyChunkResult result;
    ASSERT_EQ(ProtocolHandler::ApplyConfigChunk(port.Common(), static_cast<int32_t>(chunk.size()), chunk.data(),
                                                result),
              0);
    ASSERT_NE(Root(), nullptr);
    EXPECT_TRUE(Root()->IsEnabled());
    EXPECT_TRUE(port.FindOwner("ZETA")->IsEnabled());

    port.Common().ReportInterfaceRequirements(7);
    ASSERT_EQ(host->records.size(), 1u);
    std::vector<Requirement> requirements;
    Walk(host->records[0].data(), host->records[0].data() + host->records[0].size(), requirements);
    const uint32_t kind = EZetaServer::kLinkKind;
    EXPECT_EQ(requirements, (std::vector<Requirement>{{"10.0.0.1", {kind}}, {"10.0.0.2", {kind}}}));
}

// A link request of ZETA's kind binds the root to the interface the host
// names, under ZETA's table.
TEST_F(Zeta, ALinkRequestOfItsKindBindsIt)
{
    EmProto_TlvBuffer request;
    AppendTlvUInt32(request, R::ServerName, EZetaServer::kLinkKind);
    {
        ETlvRecordWriter server(request, R::ServerID);
        AppendTlvUInt32(request, R::Member, 0);
    }
    AppendTlvUInt32(request, R::InterfaceID, 9);
    ETlvRecordReader reader(static_cast<uint32_t>(request.size()), request.data(), &RegisteredKeyNames());
    EmProto_ECommandLog log;
    std::string table;
    ReadInterfaceLinkRequest(reader, port.Common(), log, table);
    EXPECT_EQ(table, "ZETA");
    ASSERT_EQ(log.GetSize(), 1u);
    EXPECT_EQ(log.BeginConst()->GetPath(), std::vector<uint32_t>{EZetaServer::kFieldInterface});
    EXPECT_EQ(Root()->interfaceId, 9u);
}

// The handler family has ZETA's members: the chassis handler asks for its
// filters on start and takes them away on stop, and the port's statistic
// groups list its statistics.
TEST_F(Zeta, ItsHandlersStartAndStopItsFiltersAndListItsStatistics)
{
    ProtocolHandler::PHChassisBase* chassis = DllApi::ChassisApi::Instance().FindChassisHandler("ZETA");
    ASSERT_NE(chassis, nullptr);
    Filters filters;
    chassis->SetFiltersStart(port, filters);
    chassis->SetFiltersStop(port, filters);
    EXPECT_EQ(filters.calls, (std::vector<std::string>{"AddUDPPorts 7777", "AddIPProtocols 253", "RemoveUDPPorts 7777",
                                                       "RemoveIPProtocols 253"}));

    std::vector<int32_t> ids;
    chassis->GetCommonHandler()->GetStatIndices(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{EZetaServer::kFirstStat, EZetaServer::kFirstStat + 1}));
    ProtocolHandler::SetupStatGroups(port.Common(), 7);
    bool listed = false;
    for (const auto& [name, count] : host->groups) {
        if (name == "ZETA") listed = count == 2;
    }
    EXPECT_TRUE(listed);
}

// A table message for ZETA reaches its root on the port's protocol server.
TEST_F(Zeta, ThePortsProtocolServerAppliesItsTable)
{
    EPort cpu;
    ESingleCommand enable;
    enable.SetType(3);
    enable.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>(), std::vector<uint32_t>{0}));
    EmProto_ECommandLog log;
    log.AddCommand(EZetaServer::kProtocolType, enable);
    std::list<EmProto_eHal::EmProto_EMessage> messages;
    log.SendInChunks("ZETA", messages, ECustomDataInserter::GetDefault());
    ASSERT_EQ(messages.size(), 1u);
    cpu.ProcessMessage(messages.front());
    EZetaServer* root = EmProto_RootOf<EZetaServer>(cpu.GetProtocolServer().FindRoot("ZETA"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->applied, std::vector<int>{3});
}

}  // namespace registry_test
