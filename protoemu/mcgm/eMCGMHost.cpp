#include "eMCGMHost.h"

#include <iterator>

#include "eArchive.h"
#include "eMCGMChild.h"
#include "eMCGMLists.h"
#include "eMCGMServer.h"

void EMCGMHost::SetServer(const EmProto_eHal::ConfigComponent2* parent)
{
    StoreListParent(parent);
}

EMCGMHost::EMCGMHost(std::unique_ptr<GroupRangeListFactory> groupRanges)
    : m_groupRangeFactory(groupRanges ? std::move(groupRanges) : EDefaultFactory<EMCGMGroupRangeList>::New()),
      m_groupRanges(m_groupRangeFactory->Create())
{
    m_groupRanges->SetParent(this);
    m_accessor.SetOwner(this);
    m_accessor.SetFieldId(kMcgmInterfaceAccessor);
}

EMCGMHost::EMCGMHost(const EMCGMHost& other)
    : ConfigComponent2(other),
      m_groupRangeFactory(other.m_groupRangeFactory->CloneFactory()),
      m_groupRanges(m_groupRangeFactory->Create())
{
    m_groupRanges->SetParent(this);
    m_accessor.SetOwner(this);
    m_accessor.SetFieldId(kMcgmInterfaceAccessor);
    AssignHost(other);
}

EMCGMHost& EMCGMHost::operator=(const EMCGMHost& other)
{
    if (&other != this) AssignHost(other);
    return *this;
}

EMCGMHost::~EMCGMHost() = default;

void EMCGMHost::AssignHost(const EMCGMHost& other)
{
    Fields().Assign(*this, other);
    m_groupRanges->Assign(*other.m_groupRanges);
    m_groupRanges->SetParent(this);
}

const EmProto_eHal::ConfigFields<EMCGMHost>& EMCGMHost::Fields()
{
    using R = EMCGMHost;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EMCGMHost::SerializeIn",
        .version = kVersion,
        .oldest = 1,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EMCGMHost::ProcessEdit",
    };
    // The interface word in front of the version: up to version 3 the
    // host's binding, written as 0 and dropped since the accessor came.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_hostRobustness>("HostRobustness").Setter<&R::SetHostRobustness>()
            .Archived(6)
            .Edit(kFieldHostRobustness)
            .Clamp(kRobustnessRule),
        F::Hook("component", [](R& r, EmProto_EArchive& ar) { r.ConfigComponent2::SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.ConfigComponent2::SerializeOut(ar); })
            .Archived(5),
        F::Member<&R::m_accessor>("InterfaceAccessor").Archived(4),
        F::Edited<&R::SetInterfaceId>("InterfaceId").Edit(kFieldInterfaceId),
        F::Member<&R::m_hostParameter>("HostParameter").Archived(3).Edit(kFieldHostParameter),
        F::Member<&R::m_respToQueryImmediately>("RespToQueryImmediately")
            .Archived(2)
            .Edit(kFieldRespToQueryImmediately),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("Enabled").Archived(1),
        F::Member<&R::m_routerAlert>("RouterAlert").Archived(1).Edit(kFieldRouterAlert),
        F::Member<&R::m_gqResponseMode>("GQResponseMode").Archived(1).Edit(kFieldGQResponseMode),
        F::Member<&R::m_sqResponseMode>("SQResponseMode").Archived(1).Edit(kFieldSQResponseMode),
        F::Member<&R::m_upResponseMode>("UPResponseMode").Archived(1).Edit(kFieldUPResponseMode),
        F::Member<&R::m_suppressReports>("SuppressReports").Archived(1).Edit(kFieldSuppressReports),
        F::Member<&R::m_reportFreq>("ReportFreq").Archived(1).Edit(kFieldReportFreq),
        F::Hook("legacyInterface", [](R& r, EmProto_EArchive& ar) { r.SetInterfaceId(ar.GetUnsigned()); })
            .Archived(1, 3),
        F::Hook("legacyInterfaceWord", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); },
                [](const R&, EmProto_EArchive& ar) { ar << 0u; })
            .Archived(4),
        F::Member<&R::m_version>("Version").Setter<&R::SetVersion>().Archived(1).Edit(kFieldVersion),
        F::Hook("GroupRangeList", [](R& r, EmProto_EArchive& ar) { r.m_groupRanges->SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.m_groupRanges->SerializeOut(ar); })
            .Archived(1),
        F::Member<&R::m_extraFlag>("ExtraFlag"),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EMCGMHost::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                            EmProto_EArchive& ar)
{
    if (first == last || *first == 0) return false;
    return Fields().Edit(*this, first, last, ar);
}

void EMCGMHost::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void EMCGMHost::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

template <class Call>
void EMCGMHost::Tell(Call call)
{
    if (m_parent != nullptr) m_parent->TellHooks(call);
}

void EMCGMHost::SetEnabled(bool enabled)
{
    Tell([&](EMCGMServerHooks& h) { h.HostEnabledChanged(*this, enabled); });
    m_enabled = enabled;
}

void EMCGMHost::SetInterfaceId(uint32_t id)
{
    Tell([&](EMCGMServerHooks& h) { h.HostInterfaceChanged(*this, id); });
    m_accessor.Reset();
    m_accessor.SetIds({id});
}

const EmProto_EInterfaceItem* EMCGMHost::GetInterfaceItem() const
{
    return EMCGMTree::InterfaceItem(m_parent, m_accessor);
}

std::string EMCGMHost::GetProtocolIdText() const
{
    return EMCGMTree::ProtocolIdText(m_parent, m_accessor);
}

uint32_t EMCGMHost::AddGroupRange(const EMCGMGroupRange& range)
{
    auto it = m_groupRanges->AddCopy(range);
    return it == m_groupRanges->End() ? 0 : it->first;
}

EMCGMGroupRange* EMCGMHost::GetGroupRangeAt(unsigned index)
{
    return const_cast<EMCGMGroupRange*>(static_cast<const EMCGMHost*>(this)->GetGroupRangeAt(index));
}

const EMCGMGroupRange* EMCGMHost::GetGroupRangeAt(unsigned index) const
{
    if (index >= m_groupRanges->GetCount()) return nullptr;
    auto it = m_groupRanges->Begin();
    std::advance(it, index);
    return m_groupRanges->GetItem(it);
}
