#include "eMCGMRouter.h"

#include "eArchive.h"
#include "eMCGMChild.h"
#include "eMCGMServer.h"

void EMCGMRouter::SetServer(const EmProto_eHal::ConfigComponent2* parent)
{
    StoreListParent(parent);
}

EMCGMRouter::EMCGMRouter()
{
    m_accessor.SetOwner(this);
    m_accessor.SetFieldId(kMcgmInterfaceAccessor);
}

EMCGMRouter::EMCGMRouter(const EMCGMRouter& other) : ConfigComponent2(other)
{
    m_accessor.SetOwner(this);
    m_accessor.SetFieldId(kMcgmInterfaceAccessor);
    Fields().Assign(*this, other);
}

EMCGMRouter& EMCGMRouter::operator=(const EMCGMRouter& other)
{
    if (&other != this) Fields().Assign(*this, other);
    return *this;
}

EMCGMRouter::~EMCGMRouter() = default;

const EmProto_eHal::ConfigFields<EMCGMRouter>& EMCGMRouter::Fields()
{
    using R = EMCGMRouter;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EMCGMRouter::SerializeIn",
        .version = kVersion,
        .oldest = 1,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 4,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EMCGMRouter::ProcessEdit",
    };
    // Archived values are read as written: only edits pass the limits.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_accessor>("InterfaceAccessor").Archived(3),
        F::Edited<&R::SetInterfaceId>("InterfaceId").Edit(kFieldInterfaceId),
        F::Member<&R::m_routerFlags>("RouterFlags").Archived(2),
        F::View<&R::GetFlagBit, &R::SetFlagBit, 0u>("flagBit0").Edit(kFieldFlagBit0),
        F::View<&R::GetFlagBit, &R::SetFlagBit, 1u>("flagBit1").Edit(kFieldFlagBit1),
        F::View<&R::GetFlagBit, &R::SetFlagBit, 2u>("flagBit2").Edit(kFieldFlagBit2),
        F::View<&R::GetFlagBit, &R::SetFlagBit, 3u>("flagBit3").Edit(kFieldFlagBit3),
        F::View<&R::GetFlagBit, &R::SetFlagBit, 4u>("flagBit4").Edit(kFieldFlagBit4),
        F::View<&R::GetFlagBit, &R::SetFlagBit, 5u>("flagBit5").Edit(kFieldFlagBit5),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("Enabled").Archived(1),
        F::Hook("legacyInterface", [](R& r, EmProto_EArchive& ar) { r.SetInterfaceId(ar.GetUnsigned()); })
            .Archived(1, 2),
        F::Hook("legacyInterfaceWord", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); },
                [](const R&, EmProto_EArchive& ar) { ar << 0u; })
            .Archived(3),
        F::Member<&R::m_version>("Version").Archived(1).Edit(kFieldVersion),
        F::Member<&R::m_startupQueryCount>("StartupQueryCount")
            .Archived(1)
            .Edit(kFieldStartupQueryCount)
            .Clamp(kCountRule),
        F::Member<&R::m_queryInterval>("QueryInterval").Archived(1).Edit(kFieldQueryInterval).Clamp(kQueryIntervalRule),
        F::Member<&R::m_robustness>("Robustness").Archived(1).Edit(kFieldRobustness).Clamp(kRobustnessRule),
        F::Member<&R::m_queryResponseInterval>("QueryResponseInterval").Setter<&R::SetQueryResponseInterval>()
            .Archived(1)
            .Edit(kFieldQueryResponseInterval),
        F::Member<&R::m_lastMemberQueryInterval>("LastMemberQueryInterval").Setter<&R::SetLastMemberQueryInterval>()
            .Archived(1)
            .Edit(kFieldLastMemberQueryInterval),
        F::Member<&R::m_lastMemberQueryCount>("LastMemberQueryCount")
            .Archived(1)
            .Edit(kFieldLastMemberQueryCount)
            .Clamp(kCountRule),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EMCGMRouter::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                              EmProto_EArchive& ar)
{
    if (first == last || *first == 0) return false;
    return Fields().Edit(*this, first, last, ar);
}

uint32_t EMCGMRouter::SetQueryResponseInterval(uint32_t ms)
{
    m_queryResponseInterval = ms;
    return ms;
}

uint32_t EMCGMRouter::SetLastMemberQueryInterval(uint32_t ms)
{
    m_lastMemberQueryInterval = ms;
    return ms;
}

void EMCGMRouter::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void EMCGMRouter::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

void EMCGMRouter::SetFlagBit(unsigned bit, bool on)
{
    const uint8_t mask = static_cast<uint8_t>(1u << bit);
    m_routerFlags = static_cast<uint8_t>(on ? m_routerFlags | mask : m_routerFlags & ~mask);
}

template <class Call>
void EMCGMRouter::Tell(Call call)
{
    if (m_parent != nullptr) m_parent->TellHooks(call);
}

void EMCGMRouter::SetEnabled(bool enabled)
{
    Tell([&](EMCGMServerHooks& h) { h.RouterEnabledChanged(*this, enabled); });
    m_enabled = enabled;
}

void EMCGMRouter::SetInterfaceId(uint32_t id)
{
    Tell([&](EMCGMServerHooks& h) { h.RouterInterfaceChanged(*this, id); });
    m_accessor.Reset();
    m_accessor.SetIds({id});
}

const EmProto_EInterfaceItem* EMCGMRouter::GetInterfaceItem() const
{
    return EMCGMTree::InterfaceItem(m_parent, m_accessor);
}

std::string EMCGMRouter::GetProtocolIdText() const
{
    return EMCGMTree::ProtocolIdText(m_parent, m_accessor);
}
