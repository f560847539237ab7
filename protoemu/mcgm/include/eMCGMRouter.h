// EMCGMRouter: one emulated multicast querier of a port: its query timing
// (RFC 3376 section 8, RFC 3810 section 9), its option bits and the
// interface it runs on. The base of the IGMPv3 and MLD routers, which
// limit the two response intervals each to what its maximum response code
// can carry.
#pragma once

#include <cstdint>
#include <string>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMCGMChild.h"
#include "eInterfaceAccessor.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;
class EMCGMServer;

class EMCGMRouter : public EmProto_eHal::ConfigComponent2,
                    public EMCGMChild<EMCGMServer, kMcgmRouterList> {
public:
    // The server as given, null included.
    void SetServer(const EMCGMServer* owner) { StoreOwner(owner); }
    // The form its list calls with the list's parent: null keeps the server,
    // a component of another class leaves none.
    void SetServer(const EmProto_eHal::ConfigComponent2* parent);
    static constexpr void (EMCGMRouter::*kListParentSetter)(const EmProto_eHal::ConfigComponent2*) =
        &EMCGMRouter::SetServer;

    static constexpr int kVersion = 4;
    enum Field : uint32_t {
        kFieldVersion = 1,
        kFieldInterfaceId = 2,
        kFieldStartupQueryCount = 3,
        kFieldQueryInterval = 4,
        kFieldFlagBit1 = 5,
        kFieldRobustness = 6,
        kFieldQueryResponseInterval = 7,
        kFieldFlagBit2 = 8,
        kFieldFlagBit3 = 9,
        kFieldFlagBit4 = 10,
        kFieldFlagBit0 = 11,
        kFieldLastMemberQueryInterval = 12,
        kFieldLastMemberQueryCount = 13,
        kFieldFlagBit5 = 15,
    };
    // The counts of a query are at least 1; an edit reads 8 bits, a setter
    // takes 16 and holds them to 255.
    static constexpr EmProto_eHal::FieldClamp kCountRule{.min = 1, .max = 255};
    // RFC 3376 section 8.1: the robustness variable is at least 1; the
    // router takes at most 7.
    static constexpr EmProto_eHal::FieldClamp kRobustnessRule{.min = 1, .max = 7};
    // Seconds; the largest query interval the querier sends.
    static constexpr EmProto_eHal::FieldClamp kQueryIntervalRule{.min = 1, .max = 31744};
    static constexpr uint8_t kFlagBitsUsed = 0x3F;

    EMCGMRouter();
    // Every field but the parent.
    EMCGMRouter(const EMCGMRouter& other);
    EMCGMRouter& operator=(const EMCGMRouter& other);
    ~EMCGMRouter() override;

    // An empty path and field 0 are not handled (false); a field the class
    // does not know is the serialise error "Unknown ID".
    virtual bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                             EmProto_EArchive& ar);
    // Milliseconds, stored as given here; the IGMPv3 and MLD routers limit
    // them. Each returns the value stored.
    virtual uint32_t SetQueryResponseInterval(uint32_t ms);
    virtual uint32_t SetLastMemberQueryInterval(uint32_t ms);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    // Versions 1 to 4, values as written; any other version is the
    // serialise error. An archive of version 1 or 2 binds the router to its
    // legacy interface word.
    virtual void SerializeIn(EmProto_EArchive& ar);


    bool IsEnabled() const { return m_enabled; }
    // The server's hooks are told first.
    void SetEnabled(bool enabled);
    uint32_t GetVersion() const { return m_version; }
    void SetVersion(uint32_t version) { m_version = version; }
    uint8_t GetStartupQueryCount() const { return m_startupQueryCount; }
    void SetStartupQueryCount(uint16_t count) { m_startupQueryCount = static_cast<uint8_t>(kCountRule(count)); }
    uint8_t GetRobustness() const { return m_robustness; }
    void SetRobustness(uint8_t robustness) { m_robustness = kRobustnessRule(robustness); }
    uint8_t GetLastMemberQueryCount() const { return m_lastMemberQueryCount; }
    void SetLastMemberQueryCount(uint16_t count)
    {
        m_lastMemberQueryCount = static_cast<uint8_t>(kCountRule(count));
    }
    uint32_t GetQueryResponseInterval() const { return m_queryResponseInterval; }
    uint32_t GetLastMemberQueryInterval() const { return m_lastMemberQueryInterval; }
    uint16_t GetQueryInterval() const { return m_queryInterval; }
    void SetQueryInterval(uint16_t seconds) { m_queryInterval = kQueryIntervalRule(seconds); }
    uint8_t GetRouterFlags() const { return m_routerFlags; }
    void SetRouterFlags(uint8_t flags) { m_routerFlags = flags & kFlagBitsUsed; }
    bool GetFlagBit(unsigned bit) const { return (m_routerFlags >> bit & 1u) != 0; }
    void SetFlagBit(unsigned bit, bool on);

    // The server's hooks are told first; the accessor then names the one
    // interface-table item `id`.
    void SetInterfaceId(uint32_t id);
    uint32_t GetInterfaceId() const { return m_accessor.GetFirstId(); }
    const EmProto_EInterfaceItem* GetInterfaceItem() const;
    // As a host's: the item's description, or the accessor's reference.
    std::string GetProtocolIdText() const;
    EInterfaceAccessorImpl<EMCGMRouter>& GetInterfaceAccessor() { return m_accessor; }
    const EInterfaceAccessorImpl<EMCGMRouter>& GetInterfaceAccessor() const { return m_accessor; }

    static const EmProto_eHal::ConfigFields<EMCGMRouter>& Fields();

protected:
    // Stores the intervals as given, for the derived classes' limits.
    void StoreQueryResponseInterval(uint32_t ms) { m_queryResponseInterval = ms; }
    void StoreLastMemberQueryInterval(uint32_t ms) { m_lastMemberQueryInterval = ms; }

private:
    template <class Call>
    void Tell(Call call);

    uint32_t m_version = 1;                 // the derived classes set their own
    bool m_enabled = false;
    uint8_t m_startupQueryCount = 2;
    uint8_t m_robustness = 2;
    uint8_t m_lastMemberQueryCount = 2;
    uint32_t m_queryResponseInterval = 10000;
    uint32_t m_lastMemberQueryInterval = 1000;
    uint16_t m_queryInterval = 125;
    uint8_t m_routerFlags = 0x1F;  // bits 0 to 5 used
    EInterfaceAccessorImpl<EMCGMRouter> m_accessor;
};
