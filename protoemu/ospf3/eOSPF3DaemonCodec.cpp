#include "eOSPF3DaemonCodec.h"

#include <cstring>
#include <memory>

#include "ECPFEmLearnedInfoDB.h"
#include "eCPFMessaging.h"
#include "eOSPF3LearnedLSA.h"
#include "eOSPF3LearnedTables.h"
#include "eOSPF3ProtocolHandler.h"
#include "ePort.h"
#include "eSettings.h"
#include "eWireBytes.h"

namespace {

constexpr const char* kResultTextList[] = {"Success",
                                           "Failed Null Ptr Check",
                                           "Incorrect PH<->Daemon OSPF3 Msg Length",
                                           "Unknown PH<->Daemon OSPF3 Msg Code",
                                           "Unknown PH<->Daemon OSPF3 Msg Sub Code",
                                           "Unknown PH<->Daemon OSPF3 Msg Return Code",
                                           "Unknown Interface",
                                           "Ancestor Config Item(s) not Enabled",
                                           "Config Item not Enabled",
                                           "Config Item Has Invalid Parameter Values",
                                           "Failed PH<->Daemon Communication",
                                           "Unclassified Error",
                                           "Unknown PH<->Daemon Ov Msg Code",
                                           "Incorrect PH<->Daemon Ov Msg Length",
                                           "Address Type IPv4 instead of IPv6",
                                           "OSPF6D Daemon return error",
                                           "Unknown LSA Type",
                                           "Attempted to configure more than 512 Route Ranges",
                                           "Attempted to configure more than 512 Network Ranges",
                                           "Unknown PH<->Daemon OSPF3 Msg Options"};

// The state values ospf6d reports per session, by kind.
constexpr const char* kSessionDataNames[] = {"ospfv3IfaceState", "Ospfv3NeighbourState"};

std::mutex g_learnedFileLock;  // guards g_learnedFile
std::string g_learnedFile = EOSPF3LearnedReplies::kLearnedTablesFile;

}  // namespace

std::string eOSPF3OvOSMultiNicSendRecvThread::GetSessionDataName(int kind)
{
    return kind >= 0 && static_cast<std::size_t>(kind) < std::size(kSessionDataNames) ? kSessionDataNames[kind] : "";
}

const char* eOSPF3OvOSMultiNicSendRecvThread::GetStatName(int selector)
{
    return selector >= 0 && static_cast<std::size_t>(selector) < std::size(kSessionDataNames)
               ? kSessionDataNames[selector]
               : nullptr;
}

const EmProto_DaemonTrace::CodeTexts& EOSPF3LearnedReplies::ResultTexts()
{
    static const EmProto_DaemonTrace::CodeTexts texts{kResultTextList, "Unclassified Error"};
    return texts;
}

void EOSPF3LearnedReplies::SendToPortProcessor(uint32_t portNumber, int protocolId, const uint8_t* block,
                                               std::size_t size)
{
    auto* handler = static_cast<EOSPF3ProtocolHandler*>(this);
    if (m_prefixExport) {
        // The ids the batches go under: a count in the port processor's
        // order, then the ids, big-endian.
        std::vector<uint32_t> ids;
        uint32_t count = 0;
        if (size < sizeof count) return;
        std::memcpy(&count, block, sizeof count);
        if (count > (size - sizeof count) / 4) return;
        EmProto_Wire::EWireReader list(block + sizeof count, 4 * count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t id = 0;
            list.U32(id);
            ids.push_back(id);
        }
        const std::size_t used = sizeof count + 4 * count;
        EOSPF3LearnedLSAMessage message;
        message.handler = handler;
        message.Decode(block + used, size - used);
        EOSPF3ExportPrefixes(message, [&](bool done, uint32_t entries, const uint8_t* details, const uint8_t* addresses) {
            EPort::GetCPFMessaging()->SendLearnedRecords(portNumber, protocolId, ids, m_exportContext, 1, done ? 1 : 0,
                                                         entries, details, addresses, nullptr);
        });
        if (message.lastChunk) ClearSrgbRanges();
        return;
    }
    bool last = false;
    std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> db;
    if (m_perTypeLsaTables) {
        EOSPF3LearnedLSAMessage message;
        message.handler = handler;
        message.Decode(block, size);
        last = message.lastChunk;
        db = EOSPF3PerKindLsaTables(message);
        db->WriteXml(EmProto_Path(LearnedTablesFile()));
    } else {
        db = EOSPF3HeaderLsaTable(block, size, last);
    }
    std::vector<uint32_t> path;
    {
        std::lock_guard<std::mutex> guard(m_learnedLock);
        path = m_requestPath.GetIds();
    }
    EPort::GetCPFMessaging()->SendLearnedInfo(portNumber, protocolId, path, *db, last ? 1 : 0);
    // The SRGBs of an answer in tables by kind last to its end.
    if (m_perTypeLsaTables && last) ClearSrgbRanges();
}

std::string EOSPF3LearnedReplies::LearnedTablesFile()
{
    std::lock_guard<std::mutex> guard(g_learnedFileLock);
    return g_learnedFile;
}

void EOSPF3LearnedReplies::SetLearnedTablesFile(const std::string& path)
{
    std::lock_guard<std::mutex> guard(g_learnedFileLock);
    g_learnedFile = path;
}

void EOSPF3LearnedReplies::OfferSrgbRanges(uint32_t advertisingRouter, uint64_t precedence, const SrgbRanges& ranges)
{
    if (ranges.empty()) return;
    std::lock_guard<std::mutex> guard(m_learnedLock);
    const auto [held, fresh] = m_learnedSrgbRanges.try_emplace(advertisingRouter, LearnedSrgb{precedence, ranges});
    if (!fresh && precedence < held->second.precedence) held->second = LearnedSrgb{precedence, ranges};
}

bool EOSPF3LearnedReplies::FindSrgbRanges(uint32_t advertisingRouter, SrgbRanges& out) const
{
    std::lock_guard<std::mutex> guard(m_learnedLock);
    const auto found = m_learnedSrgbRanges.find(advertisingRouter);
    if (found == m_learnedSrgbRanges.end()) return false;
    out = found->second.ranges;
    return true;
}

void EOSPF3LearnedReplies::SetRequestPath(const EmProto_EComponentId& path)
{
    std::lock_guard<std::mutex> guard(m_learnedLock);
    m_requestPath = path;
}

void EOSPF3LearnedReplies::ClearSrgbRanges()
{
    std::lock_guard<std::mutex> guard(m_learnedLock);
    m_learnedSrgbRanges.clear();
}
