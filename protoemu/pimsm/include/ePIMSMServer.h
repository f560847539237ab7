// EPIMSMServer: the root of a port's PIM-SM configuration tree: the
// port-wide settings (rate control, the source IP filter list), the routers
// with everything below them, the path lookups, the named observers, the
// port's packet filters for PIM and the application of the host's
// configuration commands.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "ePIMSMConfigEvent.h"
#include "ePIMSMRouter.h"
#include "ePIMSMServerHooks.h"
#include "eProtocolName.h"
#include "eUniqueIDMapComponent.h"

class EFilterManagerBase;
class EmProto_EArchive;
class EmProto_EInterfaceTable;
class EmProto_EMultiComponentId;
class ESingleCommand;

namespace ePIMSM {

class EPIMSMServer : public EmProto_eHal::ConfigComponent2, public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int32_t kProtocolType = 15;
    static constexpr int kVersion = 14;
    static constexpr uint32_t kRootId = 0;
    static constexpr uint16_t kUdpPort = 3232;
    static constexpr uint8_t kIpProtocolPim = 103;
    static constexpr uint32_t kMaxParam4 = 1000;
    static constexpr EmProto_eHal::FieldClamp kParam4Rule{.max = kMaxParam4};
    using RouterList = EmProto_eHal::EUniqueIDMapComponent2<EPIMSMRouter>;
    using Event = EmProto_eHal::ConfigEventPIMSM;
    // Whether the port's PIM hardware filter exists; tests answer for the
    // port.
    using HwFilterQuery = std::function<bool()>;

    enum Field : uint32_t {
        kFieldRateControl = 2,
        kFieldSrcIpFilterMode = 11,
        kFieldSrcIpFilters = 12,
        kFieldSkipJoinPruneHwFilter = 14,
    };

    EPIMSMServer();
    // Every router, setting and filter; not the observers.
    EPIMSMServer(const EPIMSMServer& other);
    EPIMSMServer& operator=(const EPIMSMServer& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~EPIMSMServer() override;
    void Swap(EPIMSMServer& other) { Fields().Swap(*this, other); }
    void Reset() { Fields().Reset(*this); }
    static const EmProto_eHal::ConfigFields<EPIMSMServer>& Fields();

    static const EmProto_eHal::EmProto_ETableName& TableName();
    const std::string& GetTableName() const { return TableName().GetName(); }
    void GetIDPath(EmProto_EComponentId& path) const;
    void GetComponentId(EmProto_EComponentId& path) const { GetIDPath(path); }

    // Fewer than 2 bytes keep the defaults; versions 1 to 14.
    void SerializeIn(EmProto_EArchive& ar);
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }

    bool IsEnabled() const { return m_enabled; }
    // Tells the hooks, then stores.
    void SetEnabled(bool on);
    bool IsRateControlEnabled() const { return m_rateControlEnabled; }
    void SetRateControlEnabled(bool on) { m_rateControlEnabled = on; }
#define EPIMSM_SETTING(Name, member, Type) \
    Type Get##Name() const { return member; } \
    bool Set##Name(Type v)                    \
    {                                         \
        member = v;                           \
        return true;                          \
    }
    EPIMSM_SETTING(Param3, m_param3, uint32_t)
    EPIMSM_SETTING(Param5, m_param5, uint32_t)
    EPIMSM_SETTING(Param6, m_param6, uint32_t)
    EPIMSM_SETTING(Param8, m_param8, uint32_t)
    EPIMSM_SETTING(Param9, m_param9, uint32_t)
    EPIMSM_SETTING(Param10, m_param10, uint32_t)
    EPIMSM_SETTING(Param13, m_param13, uint32_t)
    EPIMSM_SETTING(SkipJoinPruneHwFilter, m_skipJoinPruneHwFilter, bool)
    EPIMSM_SETTING(Param7, m_param7, bool)
    EPIMSM_SETTING(Param15, m_param15, uint32_t)
    EPIMSM_SETTING(Param16, m_param16, bool)
    EPIMSM_SETTING(SrcIpFilterMode, m_srcIpFilterMode, int32_t)
#undef EPIMSM_SETTING
    uint32_t GetParam4() const { return m_param4; }
    bool SetParam4(uint32_t v);
    const EPIMSMFilterList& GetSrcIpFilters() const { return m_srcIpFilters; }
    void SetSrcIpFilters(const EPIMSMFilterList& filters) { m_srcIpFilters = filters; }
    // A single IPv4 "address/prefix"; any other text leaves the list.
    void SetSrcIpFiltersFromText(const std::string& text);

    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }

    void RegisterHooks(const std::string& name, std::shared_ptr<EPIMSMServerHooks> hooks);
    void UnregisterHooks(const std::string& name);
    const EPIMSMServerHooksHolder* GetHooks() const { return m_hooks.get(); }

    RouterList& GetRouters() { return m_routers; }
    const RouterList& GetRouters() const { return m_routers; }
    EPIMSMRouter* GetRouter(uint32_t id) { return m_routers.GetByID(id); }
    const EPIMSMRouter* GetRouterAt(uint32_t index) const;
    // Tells the hooks after the insert.
    uint32_t AddRouterCopy(const EPIMSMRouter& router);
    // Tells the hooks before the erase.
    bool RemoveRouter(uint32_t id);
    bool ReplaceRouter(uint32_t id, const EPIMSMRouter& router) { return m_routers.ModifyByID(id, router); }

    // Path lookups: [0, 1, r, 1, i, s, m]; element 0 is not looked at.
#define EPIMSM_FIND(Name, Type)                                                              \
    Type* Find##Name(const EmProto_EComponentId& path, int mode = kMatchExact);              \
    const Type* Find##Name(const EmProto_EComponentId& path, int mode = kMatchExact) const
    EPIMSM_FIND(Router, EPIMSMRouter);
    EPIMSM_FIND(Interface, EPIMSMInterface);
    EPIMSM_FIND(MulticastGroupRange, EPIMSMMulticastGroupRange);
    EPIMSM_FIND(RegisterRange, EPIMSMRegisterRange);
    EPIMSM_FIND(AssertRange, EPIMSMAssertRange);
    EPIMSM_FIND(DataMDTRange, EPIMSMDataMDTRange);
    EPIMSM_FIND(CRPRange, EPIMSMCRPRange);
    EPIMSM_FIND(RouterList, RouterList);
    EPIMSM_FIND(InterfaceList, EPIMSMRouter::InterfaceList);
    EPIMSM_FIND(MulticastGroupRangeList, EPIMSMInterface::MulticastGroupRangeList);
    EPIMSM_FIND(RegisterRangeList, EPIMSMInterface::RegisterRangeList);
    EPIMSM_FIND(AssertRangeList, EPIMSMInterface::AssertRangeList);
    EPIMSM_FIND(DataMDTRangeList, EPIMSMInterface::DataMDTRangeList);
    EPIMSM_FIND(CRPRangeList, EPIMSMInterface::CRPRangeList);
#undef EPIMSM_FIND

    // UDP 3232 and the PIM messages: through the port's PIM hardware filter
    // where it has one (Join/Prune left out on request), else IP protocol
    // 103.
    static void SetPimPortFilters(EFilterManagerBase& filters, bool skipJoinPrune);
    static void ClearPimPortFilters(EFilterManagerBase& filters);
    // Replaces the port's answer (the host's capability query); null asks
    // the host again.
    static void SetHwFilterQuery(HwFilterQuery query);
    static bool PortSupportsPIMHwFilter();

    // One host command; `applied`, when given, receives the event also when
    // nothing was applied; `newPath` the path of an added object.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* applied = nullptr,
                          EmProto_EComponentId* newPath = nullptr);
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId* created);

    // The command steps the shared dispatcher calls.
    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ReplaceObject(const ESingleCommand& command, Event& event);
    bool EnableObject(const ESingleCommand& command, Event& event);
    bool AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& created);
    bool RemoveObjects(const ESingleCommand& command, Event& event);
    bool EditObject(const ESingleCommand& command, Event& event);

private:
    template <class Call>
    void Notify(Call call);
    static void ReadFilters(EPIMSMServer& s, EmProto_EArchive& ar);
    static void WriteFilters(const EPIMSMServer& s, EmProto_EArchive& ar);
    static bool EditFilters(EmProto_eHal::EditSelection<EPIMSMServer> selection, EmProto_eHal::FieldIterator next,
                            EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    static void AfterRead(EPIMSMServer& s, unsigned version);

    RouterList m_routers;
    bool m_enabled = false;
    bool m_rateControlEnabled = false;  // off: the daemon gets the eight values as 0
    uint32_t m_param3 = 0;
    uint32_t m_param5 = 0;
    uint32_t m_param6 = 0;
    uint32_t m_param4 = 0;
    uint32_t m_param8 = 0;
    uint32_t m_param9 = 0;
    uint32_t m_param10 = 0;
    uint32_t m_param13 = 0;
    bool m_skipJoinPruneHwFilter = false;
    bool m_param7 = false;
    uint32_t m_param15 = 0;
    bool m_param16 = false;
    std::shared_ptr<EPIMSMServerHooksHolder> m_hooks;  // made by the first registration
    int32_t m_srcIpFilterMode = 1;
    EPIMSMFilterList m_srcIpFilters;
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // not owned
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EPIMSMServer& s)
{
    s.SerializeOut(ar);
    return ar;
}
inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, EPIMSMServer& s)
{
    s.SerializeIn(ar);
    return ar;
}

}  // namespace ePIMSM
