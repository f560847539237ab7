// EMCGMHost: one emulated multicast host of a port: how it answers general,
// group-specific and unsolicited queries, how often it reports, the
// interface it runs on, and its group ranges. The base of the IGMPv3 and
// MLD hosts; the group range list's factory, given by the derived class,
// decides which group range class the list makes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMCGMChild.h"
#include "eInterfaceAccessor.h"
#include "eMCGMGroupRange.h"
#include "eUniqueIDMap.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;
class EMCGMServer;

using EMCGMGroupRangeList = EmProto_eHal::EUniqueIDMapComponent2<EMCGMGroupRange>;

class EMCGMHost : public EmProto_eHal::ConfigComponent2,
                  public EMCGMChild<EMCGMServer, kMcgmHostList> {
public:
    // The server as given, null included.
    void SetServer(const EMCGMServer* owner) { StoreOwner(owner); }
    // The form its list calls with the list's parent: null keeps the server,
    // a component of another class leaves none.
    void SetServer(const EmProto_eHal::ConfigComponent2* parent);
    static constexpr void (EMCGMHost::*kListParentSetter)(const EmProto_eHal::ConfigComponent2*) =
        &EMCGMHost::SetServer;

    using GroupRangeListFactory = EFactory<EMCGMGroupRangeList>;

    static constexpr int kVersion = 6;
    static constexpr uint32_t kGroupRangeList = 9;
    enum Field : uint32_t {
        kFieldRouterAlert = 1,
        kFieldGQResponseMode = 2,
        kFieldSQResponseMode = 3,
        kFieldUPResponseMode = 4,
        kFieldSuppressReports = 5,
        kFieldReportFreq = 6,
        kFieldVersion = 7,
        kFieldInterfaceId = 8,
        kFieldRespToQueryImmediately = 10,
        kFieldHostParameter = 11,
        kFieldHostRobustness = 13,
    };
    // RFC 3376 section 8.1: the robustness variable is at least 1; the
    // host takes at most 7.
    static constexpr EmProto_eHal::FieldClamp kRobustnessRule{.min = 1, .max = 7};

    // The group ranges a null factory makes are plain MCGM group ranges.
    explicit EMCGMHost(std::unique_ptr<GroupRangeListFactory> groupRanges = nullptr);
    // Every field but the parent; the group ranges copied deep by a list of
    // the other's factory.
    EMCGMHost(const EMCGMHost& other);
    // Every field but the parent; the group ranges deep, made by this host's
    // own list.
    EMCGMHost& operator=(const EMCGMHost& other);
    ~EMCGMHost() override;

    // An empty path and field 0 are not handled (false); a field the class
    // does not know is the serialise error "Unknown ID".
    virtual bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                             EmProto_EArchive& ar);
    // The server's hooks are told first.
    virtual void SetEnabled(bool enabled);
    virtual void SetVersion(uint32_t version) { m_version = version; }
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    // Versions 1 to 6; any other is the serialise error. An archive of
    // version 1 to 3 binds the host to its legacy interface word.
    virtual void SerializeIn(EmProto_EArchive& ar);


    bool IsEnabled() const { return m_enabled; }
    uint32_t GetVersion() const { return m_version; }
    bool GetRouterAlert() const { return m_routerAlert; }
    void SetRouterAlert(bool on) { m_routerAlert = on; }
    bool GetGQResponseMode() const { return m_gqResponseMode; }
    void SetGQResponseMode(bool on) { m_gqResponseMode = on; }
    bool GetSQResponseMode() const { return m_sqResponseMode; }
    void SetSQResponseMode(bool on) { m_sqResponseMode = on; }
    bool GetUPResponseMode() const { return m_upResponseMode; }
    void SetUPResponseMode(bool on) { m_upResponseMode = on; }
    bool GetSuppressReports() const { return m_suppressReports; }
    void SetSuppressReports(bool on) { m_suppressReports = on; }
    bool GetRespToQueryImmediately() const { return m_respToQueryImmediately; }
    void SetRespToQueryImmediately(bool on) { m_respToQueryImmediately = on; }
    uint32_t GetReportFreq() const { return m_reportFreq; }
    void SetReportFreq(uint32_t seconds) { m_reportFreq = seconds; }
    uint32_t GetHostParameter() const { return m_hostParameter; }
    void SetHostParameter(uint32_t value) { m_hostParameter = value; }
    uint8_t GetHostRobustness() const { return m_hostRobustness; }
    // 0 gives 1, above 7 gives 7.
    void SetHostRobustness(uint8_t robustness) { m_hostRobustness = kRobustnessRule(robustness); }
    bool GetExtraFlag() const { return m_extraFlag; }
    void SetExtraFlag(bool on) { m_extraFlag = on; }

    // The server's hooks are told first; the accessor then names the one
    // interface-table item `id`.
    void SetInterfaceId(uint32_t id);
    // The first interface of the accessor's list; 0 without one.
    uint32_t GetInterfaceId() const { return m_accessor.GetFirstId(); }
    // The item of the server's interface table the host runs on; null
    // without a server, a table or such an item.
    const EmProto_EInterfaceItem* GetInterfaceItem() const;
    // The item's description for an accessor of the default kind, else the
    // accessor's own interface reference; empty without either.
    std::string GetProtocolIdText() const;
    EInterfaceAccessorImpl<EMCGMHost>& GetInterfaceAccessor() { return m_accessor; }
    const EInterfaceAccessorImpl<EMCGMHost>& GetInterfaceAccessor() const { return m_accessor; }

    EMCGMGroupRangeList& GetGroupRangeList() { return *m_groupRanges; }
    const EMCGMGroupRangeList& GetGroupRangeList() const { return *m_groupRanges; }
    // The new group range's local ID (a copy is inserted), 0 when the list
    // refused it. No overlap check (the server's IsGroupRangeUnique has it).
    uint32_t AddGroupRange(const EMCGMGroupRange& range);
    EMCGMGroupRange* GetGroupRangeAt(unsigned index);
    const EMCGMGroupRange* GetGroupRangeAt(unsigned index) const;

    static const EmProto_eHal::ConfigFields<EMCGMHost>& Fields();

protected:
    // Every field but the parent and the group range list; the group ranges
    // deep into this host's own list.
    void AssignHost(const EMCGMHost& other);

private:
    template <class Call>
    void Tell(Call call);

    uint32_t m_version = 0;                 // the derived classes set their own
    bool m_enabled = false;
    bool m_routerAlert = true;
    bool m_gqResponseMode = true;
    bool m_sqResponseMode = true;
    uint32_t m_reportFreq = 120;
    std::unique_ptr<GroupRangeListFactory> m_groupRangeFactory;  // owned; makes m_groupRanges
    std::unique_ptr<EMCGMGroupRangeList> m_groupRanges;          // owned; parent: this host
    uint32_t m_hostParameter = 0;
    bool m_upResponseMode = false;
    bool m_suppressReports = false;
    bool m_respToQueryImmediately = false;
    uint8_t m_hostRobustness = 1;
    bool m_extraFlag = false;  // host flag bit 6 of the MLD codec; neither edited nor archived
    EInterfaceAccessorImpl<EMCGMHost> m_accessor;
};
