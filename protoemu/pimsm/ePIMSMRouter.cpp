#include "ePIMSMRouter.h"

#include "eConfigTree.h"
#include "ePIMSMServer.h"

namespace ePIMSM {

EPIMSMRouter::EPIMSMRouter() { m_interfaces.SetParent(this); }

EPIMSMRouter::EPIMSMRouter(const EPIMSMRouter& other) : EPIMSMRouter() { Fields().Assign(*this, other); }

EPIMSMRouter::~EPIMSMRouter() = default;

const EmProto_eHal::ConfigFields<EPIMSMRouter>& EPIMSMRouter::Fields()
{
    using R = EPIMSMRouter;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EPIMSMRouter::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 4,
        .resetBeforeRead = true,
        .line = 590,
    };
    static constexpr EmProto_eHal::FieldClamp kParam2Rule{.zero = 1};
    // The interval and hold time of an archive are stored as read.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_param9>("param9").Archived(3).Edit(9),
        F::Member<&R::m_param7>("param7").Archived(2).Edit(7),
        F::Member<&R::m_param8>("param8").Archived(2).Edit(8),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_interfaces>("interfaces").Archived(1),
        F::Member<&R::m_param2>("param2").Archived(1).Edit(2).Clamp(kParam2Rule),
        F::Member<&R::m_param3>("param3").Archived(1).Edit(3),
        F::Member<&R::m_param4>("param4").Setter<&R::SetParam4>().Archived(1).Edit(4),
        F::Member<&R::m_joinPruneInterval>("joinPruneInterval").Setter<&R::SetInterval>().Archived(1).Edit(5),
        F::Member<&R::m_joinPruneHoldTime>("joinPruneHoldTime").Setter<&R::SetHoldTime>().Archived(1).Edit(6),
        F::Member<&R::m_enabled>("enabled").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

const EPIMSMServer* EPIMSMRouter::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    EmProto_eHal::ConfigTree::StoreParent(m_parent, parent);
    return m_parent;
}

const EPIMSMServerHooksHolder* EPIMSMRouter::GetServerHooks() const
{
    return m_parent != nullptr ? m_parent->GetHooks() : nullptr;
}

void EPIMSMRouter::GetIDPath(EmProto_EComponentId& path) const
{
    EmProto_eHal::ConfigTree::BuildIDPath(m_parent, kListSelector, m_localId, path);
}

bool EPIMSMRouter::SetEnabled(bool on)
{
    if (const EPIMSMServerHooksHolder* hooks = GetServerHooks()) {
        hooks->Notify([&](EPIMSMServerHooks& h) { h.RouterEnabledChanged(*this, on); });
    }
    m_enabled = on;
    return true;
}

const EPIMSMInterface* EPIMSMRouter::GetInterfaceAt(uint32_t index) const
{
    return EmProto_eHal::ConfigTree::ItemAt(m_interfaces, index);
}

uint32_t EPIMSMRouter::AddInterfaceCopy(const EPIMSMInterface& iface)
{
    return EmProto_eHal::ConfigTree::AddCopyOf(m_interfaces, iface);
}

bool EPIMSMRouter::RemoveInterface(uint32_t id)
{
    if (const EPIMSMServerHooksHolder* hooks = GetServerHooks()) {
        hooks->Notify([&](EPIMSMServerHooks& h) { h.InterfaceRemoved(*this, id); });
    }
    return m_interfaces.EraseByID(id);
}

bool EPIMSMRouter::SetParam2(uint32_t v)
{
    m_param2 = v == 0 ? 1 : v;
    return v != 0;
}

uint32_t EPIMSMRouter::Tripled(uint32_t interval)
{
    const uint64_t hold = 3ull * interval;
    return hold > kMaxHoldTime ? kMaxHoldTime : static_cast<uint32_t>(hold);
}

bool EPIMSMRouter::SetInterval(uint32_t interval)
{
    bool given = true;
    if (interval == 0) {
        m_joinPruneInterval = kDefaultInterval;
        given = false;
    } else if (interval > kMaxInterval) {
        m_joinPruneInterval = kMaxInterval;
        given = false;
    } else {
        m_joinPruneInterval = interval;
    }
    if (m_joinPruneInterval >= m_joinPruneHoldTime) {
        m_joinPruneHoldTime = Tripled(m_joinPruneInterval);
        given = false;
    } else if (m_joinPruneHoldTime > kMaxHoldTime) {
        m_joinPruneHoldTime = kMaxHoldTime;
        given = false;
    }
    return given;
}

bool EPIMSMRouter::SetHoldTime(uint32_t holdTime)
{
    if (holdTime <= m_joinPruneInterval) {
        m_joinPruneHoldTime = Tripled(m_joinPruneInterval);
        return false;
    }
    if (holdTime > kMaxHoldTime) {
        m_joinPruneHoldTime = kMaxHoldTime;
        return false;
    }
    m_joinPruneHoldTime = holdTime;
    return true;
}

bool EPIMSMRouter::SetIntervalAndHoldTime(uint32_t interval, uint32_t holdTime)
{
    if (interval == 0) {
        m_joinPruneInterval = kDefaultInterval;
        m_joinPruneHoldTime = holdTime <= kDefaultInterval ? kDefaultHoldTime : holdTime;
        return false;
    }
    if (interval > kMaxInterval) {
        m_joinPruneInterval = kMaxInterval;
        if (holdTime <= kMaxInterval) {
            m_joinPruneHoldTime = kMaxHoldTime - 1;
        } else {
            m_joinPruneHoldTime = holdTime > kMaxHoldTime ? kMaxHoldTime : holdTime;
        }
        return false;
    }
    m_joinPruneInterval = interval;
    if (holdTime > kMaxHoldTime) {
        m_joinPruneHoldTime = kMaxHoldTime;
        return false;
    }
    if (holdTime > interval) {
        m_joinPruneHoldTime = holdTime;
        return true;
    }
    m_joinPruneHoldTime = Tripled(interval);
    return false;
}

}  // namespace ePIMSM
