// The LDP handler's client requests: the commands a client of the port
// sends, checked against the configuration, forwarded to the daemon with
// the requesting client remembered, and the replies that go back to it.
// The request maps are touched only under their locks, and no lock is held
// while a message is sent or a reply built.
#include <algorithm>
#include <iterator>
#include <vector>

#include "eArchive.h"
#include "eConfigIPRouteRange.h"
#include "eDaemonClientCommands.h"
#include "eLDPProtocolHandler.h"

#include <optional>
#include "eLDPServer.h"
#include "eProtocolMessage.h"
#include "eTrace.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNConfigL2VplsMacRange.h"

namespace {

constexpr int kTraceRequests = 5;
constexpr int kTraceMaps = 6;
constexpr int kTraceDetails = 7;
constexpr uint32_t kRequestSubType = 4;
constexpr uint32_t kFlushSubType = 5;
constexpr uint32_t kReplyType = 5;
constexpr uint8_t kRouterFecType = 5;

enum ClientCommand : uint32_t {
    kCommandLearnedLabels = 13,
    kCommandRouterLearnedLabels = 14,
    kCommandFlushVplsMacs = 21,
    kCommandFlushEmptyMacTlvs = 24,
    kCommandAtmLabels = 26,
    kCommandInstallLabels = 38,
    kCommandRemoveLabels = 39,
    kCommandEnableComponent = 57,
};

EmProto_EArchive LoadingArchive(const EmProto_eHal::EmProto_EProtocolMessage& message)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(message.GetData(), false);
    return ar;
}

// The kinds of labels request: which book keeps them, the trace text, and
// whether an interface is named (else a router).
struct LabelRequest {
    const char* text;
    bool interface;
    bool atm;
};

const LabelRequest kLearnedLabels = {"Process Get Learned Labels: Interface ID being requested is ", true, false};
const LabelRequest kRouterLearnedLabels = {"Process Get Learned Labels: Router ID being requested is ", false, false};
const LabelRequest kAtmLabels = {"Process Get Assigned Atm Labels: Interface ID being requested is ", true, true};

}  // namespace

void ELDPProtocolHandler::TraceAt(int level, const std::string& text)
{
    EmProto_ETrace* trace = GetTrace();
    if (trace != nullptr && trace->IsLevelEnabled(level)) trace->TraceString(level, text);
}

bool ELDPProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                               const EmProto_eHal::EmProto_EClientID& client)
{
    const uint32_t command = message.GetType();
    const uint32_t subType = message.GetSubType();
    try {
        switch (command) {
        case kCommandLearnedLabels:
        case kCommandRouterLearnedLabels:
        case kCommandAtmLabels: {
            if (subType != kRequestSubType) return false;
            const LabelRequest& kind = command == kCommandLearnedLabels ? kLearnedLabels
                                       : command == kCommandAtmLabels   ? kAtmLabels
                                                                        : kRouterLearnedLabels;
            EmProto_EArchive ar = LoadingArchive(message);
            return RequestLabels(kind.interface, kind.atm, kind.text, EmProto_DaemonKit::ReadPath(ar), client) != 0;
        }
        case kCommandInstallLabels:
        case kCommandRemoveLabels: {
            if (subType != kRequestSubType) return false;
            EmProto_EArchive ar = LoadingArchive(message);
            const EmProto_EComponentId path = EmProto_DaemonKit::ReadPath(ar);
            uint32_t handle = 0;
            std::vector<EmProto_eHal::BasicIPRouteRange> ranges;
            EmProto_ReadWhole(ar, [&](EmProto_EArchive& fields) { fields >> handle >> ranges; });
            return ProcessInstallLabels(path, handle, ranges, client, command == kCommandInstallLabels) != 0;
        }
        case kCommandFlushVplsMacs:
        case kCommandFlushEmptyMacTlvs: {
            if (subType != kFlushSubType) return false;
            EmProto_EArchive ar = LoadingArchive(message);
            const auto paths = EmProto_ReadWhole<std::vector<EmProto_EComponentId>>(ar);
            return command == kCommandFlushVplsMacs ? ProcessFlushVplsMacs(paths) : ProcessFlushEmptyMacTlvs(paths);
        }
        case kCommandEnableComponent: {
            if (subType != kRequestSubType) return false;
            EmProto_EArchive ar = LoadingArchive(message);
            const EmProto_EComponentId path = EmProto_DaemonKit::ReadPath(ar);
            const bool enable = EmProto_ReadWhole<bool>(ar);
            EmProto_EMultiComponentId ids;
            ids.AddComponentId(path);
            EnableComponents(ids, enable);
            return true;
        }
        default: TraceAt(kTraceRequests, "Invalid Protocol Handler Msg Received from Client\n"); return false;
        }
    } catch (const std::exception&) {
        // A body that does not read as its command's, or ends before it
        // does, is not acted on.
        return false;
    }
}

int ELDPProtocolHandler::RequestLabels(bool byInterface, bool atm, const char* text, const EmProto_EComponentId& path,
                                       const EmProto_eHal::EmProto_EClientID& client)
{
    TraceAt(kTraceDetails, text + path.ToString() + "\n");
    ELDPServer* root = GetLDPServer();
    ELDPRouter* router = root != nullptr ? root->GetRouter(path, ELDPServer::kMatchPrefix) : nullptr;
    ELDPInterface* iface = byInterface && root != nullptr ? root->GetInterface(path, ELDPServer::kMatchExact) : nullptr;
    ELDPOvOSSendRecvThread* codec = m_codec.Get();
    const bool ready = router != nullptr && router->IsEnabled() && codec != nullptr &&
                       (!byInterface || (iface != nullptr && iface->IsEnabled()));
    if (!ready) {
        TraceAt(kTraceRequests, "Sending NULL response back to the client because some componet is not enabled.\n");
        if (atm) {
            SendLabelReply(kAtmLabelsReply, client, path, kAtmNullReply, sizeof kAtmNullReply);
        } else {
            const uint8_t empty[kLearnedNullReplyLength] = {};
            SendLabelReply(kLearnedLabelsReply, client, path, empty, sizeof empty);
        }
        return 0;
    }
    const int32_t id = (atm ? m_atmLabels : m_learnedLabels).Open(client, path);
    if (id == 0) {
        // The pending request will be answered.
        TraceAt(kTraceRequests, "Received duplicate request from the same client Id?\n");
        return 1;
    }
    const uint32_t request = static_cast<uint32_t>(id);
    if (atm) {
        codec->OvOSSendGetAtmLabels(router->GetId(), iface->GetId(), request);
    } else if (byInterface) {
        codec->OvOSSendGetLearnedLabels(router->GetId(), iface->GetId(), request);
    } else {
        codec->OvOSSendGetRouterLearnedLabels(router->GetId(), kRouterFecType, 0, request);
    }
    return 1;
}

int ELDPProtocolHandler::ProcessInstallLabels(const EmProto_EComponentId& path, uint32_t handle,
                                              const std::vector<EmProto_eHal::BasicIPRouteRange>& ranges,
                                              const EmProto_eHal::EmProto_EClientID& client, bool install)
{
    TraceAt(kTraceDetails, "Process Install Labels: Interface ID being requested is " + path.ToString() + "\n");
    ELDPServer* root = GetLDPServer();
    ELDPRouter* router = root != nullptr ? root->GetRouter(path, ELDPServer::kMatchPrefix) : nullptr;
    ELDPInterface* iface = root != nullptr ? root->GetInterface(path, ELDPServer::kMatchExact) : nullptr;
    ELDPOvOSSendRecvThread* codec = m_codec.Get();
    if (router == nullptr || iface == nullptr || codec == nullptr || !router->IsEnabled() || !iface->IsEnabled()) {
        TraceAt(kTraceRequests, "Component is not enabled.\n");
        return 0;
    }
    {
        // Each client keeps its own handles: two clients that pick the
        // same handle each hear of their own request.
        EmProto_EAutoLock guard(m_installLabelLock);
        m_installLabelClients.insert({handle, client});
    }
    codec->OvOSSendInstallLabels(router->GetId(), iface->GetId(), handle, handle, ranges, install);
    return 1;
}

// --- replies ---------------------------------------------------------------------------

void ELDPProtocolHandler::SendLabelReply(uint32_t subType, const EmProto_eHal::EmProto_EClientID& client,
                                         const EmProto_EComponentId& path, const uint8_t* payload, std::size_t length)
{
    // Built in buffers of this call's own: replies are made on the host's
    // thread and on the link's receive thread alike.
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    path.SerializeOut(ar);
    if (length != 0) ar.Append(static_cast<unsigned>(length), payload);
    EmProto_EBlob data;
    ar.GetBlob(data);
    SendProtocolMessageToClient(kReplyType, subType, GetProtocolName(), data, client);
}

void ELDPProtocolHandler::ServeLearnedLabelReply(const uint8_t* payload, std::size_t length, int32_t requestId,
                                                 bool last)
{
    const std::optional<EmProto_DaemonKit::PendingRequest> request = m_learnedLabels.Find(requestId, last);
    if (!request) {
        TraceAt(kTraceRequests, " Error: Could not find client Id in reverse Map " + std::to_string(requestId) + " \n");
        return;
    }
    if (last) {
        TraceAt(kTraceMaps,
                " Deleted ClientId from both maps (request served successfully) " + std::to_string(requestId) + " \n");
    } else {
        TraceAt(kTraceDetails, " Serving ClientId: " + std::to_string(requestId) + " \n");
    }
    SendLabelReply(kLearnedLabelsReply, request->client, request->path, payload, length);
}

void ELDPProtocolHandler::SendNullReplies(const std::vector<EmProto_DaemonKit::PendingRequest>& dropped)
{
    const uint8_t empty[kLearnedNullReplyLength] = {};
    for (const auto& request : dropped) SendLabelReply(kLearnedLabelsReply, request.client, request.path, empty, sizeof empty);
}

void ELDPProtocolHandler::SendNullLearnedLabelReply(int32_t requestId)
{
    const std::optional<EmProto_DaemonKit::PendingRequest> request = m_learnedLabels.Find(requestId, true);
    if (!request) {
        TraceAt(kTraceRequests,
                " Error finding in client Id into the map (in delete Client Id and Generate NULL response)" +
                    std::to_string(requestId) + " \n");
        return;
    }
    SendNullReplies({*request});
}

void ELDPProtocolHandler::ServeAtmLabelReply(const uint8_t* payload, std::size_t length, int32_t requestId)
{
    const std::optional<EmProto_DaemonKit::PendingRequest> request = m_atmLabels.Find(requestId, false);
    if (!request) {
        TraceAt(kTraceRequests, " Error: Could not find client Id in reverse Map " + std::to_string(requestId) + " \n");
        return;
    }
    TraceAt(kTraceDetails, " Serving ClientId: " + std::to_string(requestId) + " \n");
    SendLabelReply(kAtmLabelsReply, request->client, request->path, payload, length);
}

void ELDPProtocolHandler::CompleteAtmLabelRequest(int32_t requestId)
{
    if (m_atmLabels.Find(requestId, true)) {
        TraceAt(kTraceMaps,
                " Deleted ClientId from both maps (request served successfully) " + std::to_string(requestId) + " \n");
    }
}

void ELDPProtocolHandler::AnswerPendingRequests()
{
    const std::vector<EmProto_DaemonKit::PendingRequest> learned = m_learnedLabels.CloseAll();
    const std::vector<EmProto_DaemonKit::PendingRequest> atm = m_atmLabels.CloseAll();
    SendNullReplies(learned);
    for (const auto& request : atm) SendLabelReply(kAtmLabelsReply, request.client, request.path, kAtmNullReply, sizeof kAtmNullReply);
}

// --- MAC flush -------------------------------------------------------------------------

namespace {

const ELDPRouter* FlushRouterOf(const EVPN::ConfigL2InterfaceRange& range) { return ELDPRouter::Of(range.GetParent()); }

}  // namespace

bool ELDPProtocolHandler::FlushVcRange(EVPN::ConfigL2VCRange* range, bool vpls)
{
    if (range == nullptr) return false;
    EVPN::ConfigL2VCRange::VplsMacRangeList& macs = range->GetVplsMacRanges();
    if (vpls && macs.Begin() != macs.End()) {
        for (auto i = macs.Begin(); i != macs.End(); ++i) {
            if (!FlushVplsMacRange(macs.GetItem(i))) return false;
        }
        return true;
    }
    TraceAt(kTraceMaps, "Trying to Flush All MACs (Empty MAC TLV) for VC Range\n");
    const EVPN::ConfigL2InterfaceRange* l2 = range->GetParent();
    const ELDPRouter* router = l2 != nullptr ? FlushRouterOf(*l2) : nullptr;
    ELDPOvOSSendRecvThread* codec = m_codec.Get();
    if (router == nullptr || codec == nullptr) return false;
    if (!router->GetL2ParamFlag() || !router->IsEnabled() || !l2->IsEnabled()) return true;
    codec->OvOSSendFlushMacs(*range, nullptr);
    return true;
}

bool ELDPProtocolHandler::FlushVplsMacRange(EVPN::ConfigL2VplsMacRange* macs)
{
    const EVPN::ConfigL2VCRange* range = macs != nullptr ? macs->GetParent() : nullptr;
    const EVPN::ConfigL2InterfaceRange* l2 = range != nullptr ? range->GetParent() : nullptr;
    const ELDPRouter* router = l2 != nullptr ? FlushRouterOf(*l2) : nullptr;
    ELDPOvOSSendRecvThread* codec = m_codec.Get();
    if (router == nullptr || codec == nullptr) return false;
    // A MAC range keeps no switch of its own: its VC range's decides.
    if (!router->GetL2ParamFlag() || !router->IsEnabled() || !l2->IsEnabled() || !range->IsEnabled()) return true;
    codec->OvOSSendFlushMacs(*range, macs);
    return true;
}

bool ELDPProtocolHandler::FlushL2InterfaceRange(EVPN::ConfigL2InterfaceRange* range, bool vpls)
{
    if (range == nullptr || range->GetVCRanges().Begin() == range->GetVCRanges().End()) return false;
    for (auto i = range->GetVCRanges().Begin(); i != range->GetVCRanges().End(); ++i) {
        if (!FlushVcRange(range->GetVCRanges().GetItem(i), vpls)) return false;
    }
    return true;
}

bool ELDPProtocolHandler::FlushWalk(const char* received, const char* invalid,
                                    const std::vector<EmProto_EComponentId>& paths, const FlushKinds& kinds)
{
    TraceAt(kTraceMaps, received);
    ELDPServer* root = GetLDPServer();
    if (root == nullptr || paths.empty()) return false;
    // The walk stops at the first path it cannot flush; those before it
    // were flushed.
    for (const EmProto_EComponentId& path : paths) {
        bool done = false;
        if (!kinds(*root, path, done)) TraceAt(kTraceMaps, invalid + path.ToString() + "\n");
        if (!done) return false;
    }
    return true;
}

bool ELDPProtocolHandler::ProcessFlushEmptyMacTlvs(const std::vector<EmProto_EComponentId>& paths)
{
    return FlushWalk("Received Flush Empty MAC TLVs from Client\n", "Flush Empty Mac TLV for Invalid ComponentId ",
                     paths, [this](ELDPServer& root, const EmProto_EComponentId& path, bool& done) {
                         if (EVPN::ConfigL2InterfaceRange* l2 = root.GetL2InterfaceRange(path, ELDPServer::kMatchExact)) {
                             TraceAt(kTraceMaps, "Flush Empty Mac TLV From a L2 Interface Range " + path.ToString() + "\n");
                             done = FlushL2InterfaceRange(l2, false);
                         } else if (EVPN::ConfigL2VCRange* vc = root.GetL2VCRange(path, ELDPServer::kMatchPrefix)) {
                             TraceAt(kTraceMaps, "Flush Empty Mac TLV From a L2 VC Range " + path.ToString() + "\n");
                             done = FlushVcRange(vc, false);
                         } else {
                             return false;
                         }
                         return true;
                     });
}

bool ELDPProtocolHandler::ProcessFlushVplsMacs(const std::vector<EmProto_EComponentId>& paths)
{
    return FlushWalk("Received Flush Vpls Macs Msg from Client\n", "Flush VPLS Macs for Invalid ComponentId ", paths,
                     [this](ELDPServer& root, const EmProto_EComponentId& path, bool& done) {
                         if (EVPN::ConfigL2InterfaceRange* l2 = root.GetL2InterfaceRange(path, ELDPServer::kMatchExact)) {
                             TraceAt(kTraceMaps, "Flush VPLS Macs From a L2 Interface Range " + path.ToString() + "\n");
                             done = FlushL2InterfaceRange(l2, true);
                         } else if (EVPN::ConfigL2VplsMacRange* macs =
                                        root.GetL2VplsMacRange(path, ELDPServer::kMatchExact)) {
                             TraceAt(kTraceMaps, "Flush VPLS Macs From a L2 Vpls MAC Range " + path.ToString() + "\n");
                             done = FlushVplsMacRange(macs);
                         } else if (EVPN::ConfigL2VCRange* vc = root.GetL2VCRange(path, ELDPServer::kMatchPrefix)) {
                             TraceAt(kTraceMaps, "Flush VPLS Macs From a L2 VC Range " + path.ToString() + "\n");
                             done = FlushVcRange(vc, true);
                         } else {
                             return false;
                         }
                         return true;
                     });
}

// --- installed labels ------------------------------------------------------------------

bool ELDPProtocolHandler::FindInterfacePath(uint32_t routerId, uint32_t interfaceId, EmProto_EComponentId& path)
{
    ELDPServer* root = GetLDPServer();
    ELDPRouter* router = root != nullptr ? root->GetRouters().GetByID(routerId) : nullptr;
    const ELDPInterface* iface = router != nullptr ? router->GetInterfaces().GetByID(interfaceId) : nullptr;
    if (iface == nullptr) return false;
    iface->GetIDPath(path);
    return true;
}

// The daemon's record past its converted head is in the port processor's
// order (little-endian), its entries' prefix lengths and counts big-endian.
// Only what the body holds is read.
void ELDPProtocolHandler::ServeInstalledLabels(const InstallLabelsReply& head, const uint8_t* body,
                                               std::size_t length)
{
    constexpr std::size_t kEntries = 28;
    constexpr std::size_t kEntryLength = 8;
    if (body == nullptr || length < kEntries) return;
    auto le16 = [body](std::size_t at) { return static_cast<uint16_t>(body[at] | body[at + 1] << 8); };
    auto le32 = [&](std::size_t at) { return static_cast<uint32_t>(le16(at)) | static_cast<uint32_t>(le16(at + 2)) << 16; };
    auto be16 = [body](std::size_t at) { return static_cast<uint16_t>(body[at] << 8 | body[at + 1]); };
    const uint32_t interfaceId = le32(12);
    const uint32_t routerId = le32(16);
    const uint16_t word20 = le16(20);
    const uint16_t part = le16(22);
    const uint32_t parts = le32(24);
    const std::size_t entries = std::min<std::size_t>(head.wordB, (length - kEntries) / kEntryLength);
    std::vector<EmProto_eHal::EmProto_EClientID> clients;
    {
        EmProto_EAutoLock guard(m_installLabelLock);
        for (auto i = m_installLabelClients.lower_bound({head.handle, EmProto_eHal::EmProto_EClientID()});
             i != m_installLabelClients.end() && i->first == head.handle;) {
            clients.push_back(i->second);
            i = static_cast<uint32_t>(part) + 1 == parts ? m_installLabelClients.erase(i) : std::next(i);
        }
    }
    EmProto_EComponentId path;
    if (clients.empty() || !FindInterfacePath(routerId, interfaceId, path)) return;
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    path.SerializeOut(ar);
    ar << head.handle << static_cast<unsigned short>(head.wordA) << static_cast<unsigned short>(word20)
       << static_cast<unsigned short>(part) << parts << static_cast<uint32_t>(entries);
    for (std::size_t e = 0; e < entries; ++e) {
        const std::size_t at = kEntries + e * kEntryLength;
        EmProto_eHal::BasicIPRouteRange range;
        range.SetFirstAddress(EmProto_EIPAddress(body + at, EmProto_EIPAddress::kFamilyIPv4));
        range.SetPrefixLength(be16(at + 4));
        range.SetCount(be16(at + 6));
        range.SetStep(1);
        range.SerializeOut(ar);
    }
    EmProto_EBlob data;
    ar.GetBlob(data);
    for (const EmProto_eHal::EmProto_EClientID& client : clients) {
        SendProtocolMessageToClient(kReplyType, kInstalledLabelsReply, GetProtocolName(), data, client);
    }
}
