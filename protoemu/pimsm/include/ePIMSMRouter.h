// EPIMSMRouter: one emulated PIM-SM router of a port and its interfaces;
// the Join/Prune interval and hold time it sends are kept so that the hold
// time outlasts the interval (RFC 7761 section 4.11), three intervals when
// none was given.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "ePIMSMInterface.h"
#include "ePIMSMServerHooks.h"
#include "eUniqueIDMapComponent.h"

namespace ePIMSM {

class EPIMSMServer;

class EPIMSMRouter : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 4;
    static constexpr uint32_t kListSelector = 1;  // in the server
    static constexpr uint32_t kMaxInterval = 715827882;  // 3 x this still fits 31 bits
    static constexpr uint32_t kMaxHoldTime = 2147483647;
    static constexpr uint32_t kDefaultInterval = 60;
    static constexpr uint32_t kDefaultHoldTime = 180;
    using InterfaceList = EmProto_eHal::EUniqueIDMapComponent2<EPIMSMInterface>;

    EPIMSMRouter();
    EPIMSMRouter(const EPIMSMRouter& other);
    EPIMSMRouter& operator=(const EPIMSMRouter& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~EPIMSMRouter() override;
    void Swap(EPIMSMRouter& other) { Fields().Swap(*this, other); }
    void Reset() { Fields().Reset(*this); }
    static const EmProto_eHal::ConfigFields<EPIMSMRouter>& Fields();

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EPIMSMServer* GetServer() const { return m_parent; }
    const EPIMSMServer* SetParent(const EmProto_eHal::ConfigComponent2* parent);
    const EPIMSMServerHooksHolder* GetServerHooks() const;
    void GetIDPath(EmProto_EComponentId& path) const;

    bool IsEnabled() const { return m_enabled; }
    // Tells the hooks, then stores.
    bool SetEnabled(bool on);
    bool IsValid() const
    {
        return m_param2 != 0 && m_joinPruneInterval != 0 && m_joinPruneInterval < m_joinPruneHoldTime;
    }

    InterfaceList& GetInterfaces() { return m_interfaces; }
    const InterfaceList& GetInterfaces() const { return m_interfaces; }
    const EPIMSMInterface* GetInterfaceAt(uint32_t index) const;
    EPIMSMInterface* FindInterface(uint32_t id) { return m_interfaces.GetByID(id); }
    const EPIMSMInterface* FindInterface(uint32_t id) const { return m_interfaces.GetByID(id); }
    uint32_t AddInterfaceCopy(const EPIMSMInterface& iface);
    // Tells the hooks, then erases.
    bool RemoveInterface(uint32_t id);
    bool ReplaceInterface(uint32_t id, const EPIMSMInterface& iface) { return m_interfaces.ModifyByID(id, iface); }

    uint32_t GetParam2() const { return m_param2; }
    bool SetParam2(uint32_t v);
    uint32_t GetParam3() const { return m_param3; }
    bool SetParam3(uint32_t v) { return Store(m_param3, v); }
    int32_t GetParam4() const { return m_param4; }
    // Whatever the value: only an archive carries another.
    bool SetParam4(int32_t)
    {
        m_param4 = 0;
        return true;
    }
    uint32_t GetParam7() const { return m_param7; }
    bool SetParam7(uint32_t v) { return Store(m_param7, v); }
    uint32_t GetParam8() const { return m_param8; }
    bool SetParam8(uint32_t v) { return Store(m_param8, v); }
    uint32_t GetParam9() const { return m_param9; }
    bool SetParam9(uint32_t v) { return Store(m_param9, v); }
    uint32_t GetInterval() const { return m_joinPruneInterval; }
    uint32_t GetHoldTime() const { return m_joinPruneHoldTime; }
    bool SetInterval(uint32_t interval);
    bool SetHoldTime(uint32_t holdTime);
    bool SetIntervalAndHoldTime(uint32_t interval, uint32_t holdTime);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

private:
    template <class T>
    static bool Store(T& to, T v)
    {
        to = v;
        return true;
    }
    static uint32_t Tripled(uint32_t interval);

    uint32_t m_localId = 0;
    const EPIMSMServer* m_parent = nullptr;  // not owned
    InterfaceList m_interfaces;
    uint32_t m_param2 = 1;
    uint32_t m_param3 = 0;
    int32_t m_param4 = 0;
    uint32_t m_joinPruneInterval = kDefaultInterval;
    uint32_t m_joinPruneHoldTime = kDefaultHoldTime;
    uint32_t m_param7 = 180;
    uint32_t m_param8 = 60;
    uint32_t m_param9 = 0;
    bool m_enabled = false;
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EPIMSMRouter& r)
{
    r.SerializeOut(ar);
    return ar;
}
inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, EPIMSMRouter& r)
{
    r.SerializeIn(ar);
    return ar;
}

}  // namespace ePIMSM
