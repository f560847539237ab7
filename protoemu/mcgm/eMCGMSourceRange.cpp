#include "eMCGMSourceRange.h"

#include "eArchive.h"
#include "eMCGMChild.h"
#include "eMCGMGroupRange.h"

void EMCGMSourceRange::SetGroupRange(const EmProto_eHal::ConfigComponent2* parent)
{
    StoreListParent(parent);
}

namespace {

EmProto_EIPAddress McgmSourceStep()
{
    const unsigned char one[4] = {0, 0, 0, 1};
    return EmProto_EIPAddress(one, EmProto_EIPAddress::kFamilyIPv4);
}

}  // namespace

EMCGMSourceRange::EMCGMSourceRange() : m_sourceIncrement(McgmSourceStep()) {}

EMCGMSourceRange::EMCGMSourceRange(const EMCGMSourceRange& other) : ConfigComponent2(other)
{
    Fields().Assign(*this, other);
}

EMCGMSourceRange& EMCGMSourceRange::operator=(const EMCGMSourceRange& other)
{
    if (&other != this) Fields().Assign(*this, other);
    return *this;
}

EMCGMSourceRange::~EMCGMSourceRange() = default;

const EmProto_eHal::ConfigFields<EMCGMSourceRange>& EMCGMSourceRange::Fields()
{
    using R = EMCGMSourceRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EMCGMSourceRange::SerializeIn",
        .version = kVersion,
        .oldest = 1,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EMCGMSourceRange::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_count>("Count").Archived(1).Edit(kFieldCount),
        F::Member<&R::m_start>("Start").Archived(1).Edit(kFieldStart),
        F::Member<&R::m_sourceIncrement>("SourceIncrement"),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EMCGMSourceRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                   EmProto_EArchive& ar)
{
    if (first == last || *first == 0) return false;
    return Fields().Edit(*this, first, last, ar);
}

void EMCGMSourceRange::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void EMCGMSourceRange::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

bool EMCGMSourceRange::Overlaps(const EMCGMSourceRange& other) const
{
    const bool wide = m_start.IsIPv6();
    auto last = [wide](const EMCGMSourceRange& r) {
        return EMCGMTree::Advance(r.m_start, r.m_count > 1 ? r.m_count - 1 : 0, wide);
    };
    return EMCGMTree::RunsOverlap(m_start, last(*this), other.m_start, last(other));
}
