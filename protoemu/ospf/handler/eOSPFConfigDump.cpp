// The running OSPF configuration of a port as readable text, appended to a
// file under /shared/port/ named by the local time of the dump. Passwords
// and keys are never written: their lines carry the label alone.
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <typeinfo>

#include "eLSServer.h"
#include "eOSPFProtocolHandler.h"
#include "eOSPFRouterId.h"
#include "eOSPFServer.h"
#include "eOSPFUserLSA.h"
#include "ePort.h"
#include "eSettings.h"

namespace {

class DumpText {
public:
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char buffer[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        m_text += buffer;
    }
    void Flag(const char* label, bool value) { Line("%s = %s\n", label, value ? "true" : "false"); }
    void ClassName(const char* name) { Line("Class Name::%s \n", name[0] == '*' ? name + 1 : name); }
    std::string& Get() { return m_text; }

private:
    std::string m_text;
};

// An ID held in a blob: its first four bytes as dotted text.
std::string Dotted(const EmProto_EBlob& id)
{
    uint32_t word = 0;
    if (id.GetSize() >= 4) std::memcpy(&word, id.GetData(), 4);
    return EOSPFRouterId(word).ToIPAddress().ToString();
}

std::string Dotted(uint32_t wireWord)
{
    return EOSPFRouterId(wireWord).ToIPAddress().ToString();
}

void TrafficEngineering(DumpText& t, const EmProto_ETrafficEngineeringData& te)
{
    t.ClassName("31EmProto_ETrafficEngineeringData");
    t.Line("AdministrativeGroup = %u\n", te.GetAdminGroup());
    t.Line("Metric = %u\n", te.GetTEMetric());
    t.Line("MaxBandwidth = %s\n", te.GetMaxBandwidth().ToString().c_str());
    t.Line("MaxReservableBandwidth = %s\n", te.GetMaxReservableBandwidth().ToString().c_str());
}

void Interface(DumpText& t, const std::string& r, const EOSPFInterface& iface)
{
    const std::string i = iface.GetIPAddress().ToString();
    t.Line("\nRouter Id :: %s  -> Interface ::\n", r.c_str());
    t.ClassName(typeid(iface).name());
    t.Line("Interface = %s\n", i.c_str());
    t.Line("HelloInterval = %d\n", static_cast<int>(iface.GetHelloInterval()));
    t.Line("DeadInterval = %d\n", static_cast<int>(iface.GetDeadInterval()));
    t.Line("Priority = %d\n", static_cast<int>(iface.GetPriority()));
    t.Line("Options = %d\n", static_cast<int>(iface.GetOptions()));
    t.Line("AreaID = %d\n", static_cast<int>(iface.GetAreaID()));
    t.Line("LinkType = %d\n", iface.GetLinkType());
    t.Line("AuthenticationMethod = %d\n", iface.GetAuthenticationMethod());
    t.Line("AuthenticationPassword = \n");
    t.Line("MD5AuthenticationKeyId = %u\n", static_cast<unsigned>(iface.GetMD5AuthenticationKeyId()));
    t.Line("MD5AuthenticationKey = \n");
    t.Flag("IsRegisteredWithBFD", iface.IsRegisteredWithBFD());
    t.Line("NeighborIPAddress = %s\n", iface.GetNeighborIPAddress().ToString().c_str());
    t.Flag("AdvertiseNetworkRange", iface.GetAdvertiseNetworkRange());
    t.Flag("IsTEEnabled", iface.IsTEEnabled());
    t.Flag("GetValidateReceivedMTUSize", iface.GetValidateReceivedMTUSize());
    t.Line("NeighborRouterID = %s\n", Dotted(iface.GetNeighborRouterID()).c_str());
    t.Line("\nRouter Id :: %s  -> Interface :: %s ->TrafficEngineeringData::\n", r.c_str(), i.c_str());
    TrafficEngineering(t, iface.GetTrafficEngineeringData());
    t.Line("\n\n");
    for (const EOSPFNetworkRange& range : iface.GetNetworkRanges()) {
        t.Line("\nRouter Id :: %s  -> Interface :: %s -> NetworkRange::\n", r.c_str(), i.c_str());
        t.ClassName("St20_List_const_iteratorI17EOSPFNetworkRangeE");
        t.Flag("GetIncrementAddressFromMask", range.GetIncrementAddressFromMask());
        t.Line("RouterIDIncrementBy = %d\n", range.GetRouterIDIncrementBy());
        t.Line("AddressIncrementBy = %d\n", range.GetAddressIncrementBy());
        t.Line("NumberOfCols = %d\n", range.GetNumberOfCols());
        t.Line("NumberOfRows = %d\n", range.GetNumberOfRows());
        t.Line("NoOfSubnets = %d\n", static_cast<int>(range.NoOfSubnets()));
        t.Line("NoOfRouters = %d\n", static_cast<int>(range.NoOfRouters()));
        t.Line("NoOfInterfaces = %d\n", static_cast<int>(range.NoOfInterfaces()));
        t.Line("NoOfGeneratedLSAs = %d\n", static_cast<int>(range.NoOfGeneratedLSAs()));
        t.Line("FirstRouterID = %s\n", Dotted(range.GetFirstRouterID()).c_str());
        t.Line("LastRouterID = %s\n", Dotted(range.LastRouterID()).c_str());
        t.Line("FirstSubnetIP = %s\n", range.FirstSubnetIP().ToString().c_str());
        t.Line("LastSubnetIP = %s\n", range.LastSubnetIP().ToString().c_str());
        t.Line("EntryRouterLocalId = %d\n", range.EntryRouterLocalId());
        t.Flag("IsTEEnabled", range.IsTEEnabled());
        t.Line("EntryNBInterfaceIP = %s\n", range.GetEntryNBInterfaceIP().ToString().c_str());
        t.Line("EntryInterfaceIP = %s\n", range.GetEntryInterfaceIP().ToString().c_str());
        t.Line("EntryNBRouterID = %s\n", Dotted(range.GetEntryNBRouterID()).c_str());
        t.Line("EntryRouterID = %s\n", Dotted(range.EntryRouterID()).c_str());
        t.Line("EntryNBInterfaceID = %s\n", Dotted(range.GetEntryNBInterfaceID()).c_str());
        t.Flag("RouterLSAAdvertiseLoopback", range.GetRouterLSAAdvertiseLoopback());
        t.Line("\nRouter Id :: %s  -> Interface :: %s -> TrafficEngineeringData for the NetworkRange::\n", r.c_str(),
               i.c_str());
        TrafficEngineering(t, range.GetTrafficEngineeringData());
    }
}

void Router(DumpText& t, const EOSPFRouter& router)
{
    const std::string r = Dotted(router.GetRouterId());
    t.Line("\n\nRouter\n");
    t.ClassName(typeid(router).name());
    t.Line("Router Id = %s\n", r.c_str());
    t.Flag("GenerateRouterLSA", router.GetGenerateRouterLSA());
    t.Flag("GetDiscardLearnedLSAs", router.GetDiscardLearnedLSAs());
    t.Flag("GetGracefulRestart", router.GetGracefulRestart());
    t.Flag("GetRebuildAdjForLSDBChange", router.GetRebuildAdjForLSDBChange());
    t.Flag("GetSupportForRFC3623", router.GetSupportForRFC3623());
    t.Flag("GetStrictLSAChecking", router.GetStrictLSAChecking());
    t.Flag("GetReasonSoftRestart", router.GetReasonSoftRestart());
    t.Flag("GetReasonSoftReloadUpgrade", router.GetReasonSoftReloadUpgrade());
    t.Flag("GetReasonRedundantProcessor", router.GetReasonRedundantProcessor());
    t.Flag("GetReasonUnknown", router.GetReasonUnknown());
    t.Line("RestartOptions = %u\n", static_cast<unsigned>(router.GetRestartOptions()));
    t.Line("LSAMaxAgeMinutes = %d\n", router.GetLSAMaxAgeMinutes());
    t.Line("MaxLSAsPerUpdatePacket = %d\n", router.GetMaxLSAsPerUpdatePacket());
    t.Line("TrafficGroupId = %u\n", router.GetTrafficGroupId());
    t.Flag("IsRouterABR", router.IsRouterABR());
    t.Flag("IsRouterASBR", router.IsRouterASBR());
    t.Line("MaxFloodLSUpdatesPerBurst = %d\n", static_cast<int>(router.GetMaxFloodLSUpdatesPerBurst()));
    t.Line("InterFloodLSUpdateBurstGap = %d\n", static_cast<int>(router.GetInterFloodLSUpdateBurstGap()));
    t.Line("MaxLSUpdateRetransmissionsPerBurst = %d\n",
           static_cast<int>(router.GetMaxLSUpdateRetransmissionsPerBurst()));
    t.Line("InterLSUpdateRetransmissionBurstGap = %d\n",
           static_cast<int>(router.GetInterLSUpdateRetransmissionBurstGap()));
    t.Line("LSARetransmitTime = %d\n", static_cast<int>(router.GetLSARetransmitTime()));
    t.Line("LSARefreshTime = %d\n", static_cast<int>(router.GetLSARefreshTime()));
    t.Line("\n\n");

    const ELSInterfaceList& interfaces = router.GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        if (const auto* iface = dynamic_cast<const EOSPFInterface*>(interfaces.GetItem(it))) {
            Interface(t, r, *iface);
        }
    }
    t.Line("\n\n");
    const ELSRouteRangeList& ranges = router.GetRouteRangeList();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const auto* range = dynamic_cast<const EOSPFRouteRange*>(ranges.GetItem(it));
        if (range == nullptr) continue;
        t.Line("\nRouter Id :: %s  -> RouteRange::\n", r.c_str());
        t.ClassName(typeid(*range).name());
        t.Line("GetOrigin = %d\n", static_cast<int>(range->GetOrigin()));
        t.Flag("IsPropagateEnabled", range->IsPropagateEnabled());
        t.Line("Metric = %d\n", static_cast<int>(range->GetMetric()));
        t.Line("NetworkNumber = %s\n", range->GetAddress().ToString().c_str());
        t.Line("MaskFrom = %d\n", range->GetMaskStart());
        t.Line("MaskTo = %d\n", range->GetMaskEnd());
        t.Line("MaxNumberOfRoutes = %d\n", static_cast<int>(range->GetCount()));
        t.Line("Step = %d\n", static_cast<int>(range->GetStep()));
    }
    t.Line("\n\n");
    const EOSPFRouter::GroupMap& groups = router.GetUserLSAGroups();
    for (auto it = groups.Begin(); it != groups.End(); ++it) {
        const EOSPFUserLSAGroup* group = groups.GetItem(it);
        if (group == nullptr) continue;
        const int g = static_cast<int>(groups.GetIDAt(it));
        t.Line("\nRouter Id :: %s  -> UserLSAGroup::\n", r.c_str());
        t.ClassName(typeid(*group).name());
        t.Line("LocalId = %d\n", g);
        t.Flag("IsEnabled", group->IsEnabled());
        t.Line("AreaId = %d\n", static_cast<int>(group->GetAreaId()));
        t.Line("GetDescription = %s\n", group->GetDescription().c_str());
        t.Line("\n\n");
        const EOSPFUserLSAGroup::UserLSAMap& lsas = group->GetUserLSAs();
        for (auto l = lsas.Begin(); l != lsas.End(); ++l) {
            const EOSPFUserLSA* lsa = lsas.GetItem(l);
            if (lsa == nullptr) continue;
            t.Line("\nRouter Id :: %s  -> UserLSAGroup LocalId:: %d -> UserLSA ::\n", r.c_str(), g);
            t.ClassName(typeid(*lsa).name());
            t.Line("LocalId = %d\n", static_cast<int>(lsas.GetIDAt(l)));
            t.Flag("IsEnabled", lsa->IsEnabled());
            t.Line("LinkStateId = %s\n", Dotted(lsa->GetLinkStateId()).c_str());
            t.Line("AdvertisingRouterId = %s\n", Dotted(lsa->GetAdvertisingRouterId()).c_str());
            t.Line("LSAType = %d\n", static_cast<int>(lsa->GetLSType()));
            t.Line("IncrementLinkStateIdBy = %d\n", static_cast<int>(lsa->GetIncrementLinkStateIdBy()));
            t.Line("NumberOfLSAs = %d\n", static_cast<int>(lsa->GetNumberOfLSAs()));
            t.Line("Option = %d\n", static_cast<int>(lsa->GetOption()));
            t.Line("NetworkMask = %s\n", lsa->GetNetworkMask().ToString().c_str());
            t.Line("Metric = %d\n", static_cast<int>(lsa->GetMetric()));
            t.Line("GetLSA:: \n");
            t.Line("Type = %d\n", static_cast<int>(lsa->GetLSA().GetLSType()));
            t.Line("Size = %d\n", static_cast<int>(lsa->GetLSA().GetTotalLength()));
        }
    }
}

}  // namespace

std::string EOSPFProtocolHandler::ConfigurationText()
{
    EOSPFServer* server = GetServer();
    if (server == nullptr) {
        return std::string();
    }
    // The protocol server's thread edits the tree under this lock.
    EmProto_EAutoLock guard(*GetServerLock());
    DumpText t;
    t.Line("\nServer::\n");
    t.ClassName(typeid(*server).name());
    t.Flag("GetEnableDRouter", server->GetEnableDRouter());
    t.Line("RateControlInterval = %u\n", server->GetRateControlInterval());
    t.Line("GetFloodLSUpdatesPerInterval = %u\n", server->GetFloodLSUpdatesPerInterval());
    ELSRouterList& routers = server->GetRouterList();
    for (auto it = routers.Begin(); it != routers.End(); ++it) {
        if (const auto* router = dynamic_cast<const EOSPFRouter*>(routers.GetItem(it))) {
            Router(t, *router);
        }
    }
    return std::move(t.Get());
}

std::string EOSPFProtocolHandler::DumpFileName(const std::tm& local)
{
    // The calendar year: the ISO week-based year would name the last days
    // of December after the next year.
    char name[50];
    if (std::strftime(name, sizeof name, "/shared/port/%d_%b_%Y_%I_%M_%S_%P.txt", &local) == 0) {
        return std::string();
    }
    return name;
}

void EOSPFProtocolHandler::DumpConfiguration()
{
    if (GetServer() == nullptr) {
        return;
    }
    const std::string text = ConfigurationText();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string name = DumpFileName(local);
    if (name.empty()) {
        return;
    }
    std::FILE* file = std::fopen(EmProto_Path(name).c_str(), "a");
    if (file == nullptr) {
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}
