#include "eMLDItems.h"

#include "eArchive.h"

namespace {

EmProto_EIPAddress MldAddress(unsigned char first, unsigned char second, unsigned char last)
{
    unsigned char bytes[16] = {};
    bytes[0] = first;
    bytes[1] = second;
    bytes[15] = last;
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv6);
}

// FF03::, the first realm-local group (RFC 7346).
EmProto_EIPAddress MldFirstGroup() { return MldAddress(0xFF, 0x03, 0); }
EmProto_EIPAddress MldOne() { return MldAddress(0, 0, 1); }

}  // namespace

// --- source range ---------------------------------------------------------------------

EMLDSourceRange::EMLDSourceRange()
{
    SetStart(MldAddress(0, 0, 0));
    SetSourceIncrement(MldOne());
}

const EmProto_eHal::ConfigFields<EMLDSourceRange>& EMLDSourceRange::Fields()
{
    using R = EMLDSourceRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EMLDSourceRange::SerializeIn",
        .version = kVersion,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EMLDSourceRange::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("base", &EMCGMFamily::ReadBase<EMCGMSourceRange, R>, &EMCGMFamily::WriteBase<EMCGMSourceRange, R>)
            .Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- group range ----------------------------------------------------------------------

EMLDGroupRange::EMLDGroupRange() : EMCGMDerived(EMLDSourceRangeListFactory::New()), m_incrementAddress(MldOne())
{
    SetGroupFrom(MldFirstGroup());
}

// A copy keeps the step it was given: a range added or copied into a list is
// sent with the same groups as the one it came from. Only a range of another
// protocol, which has none, gets the zero address.
EMLDGroupRange::EMLDGroupRange(const EMCGMGroupRange& other) : EMCGMDerived(EMLDSourceRangeListFactory::New())
{
    AssignRange(other);
    if (const auto* mld = dynamic_cast<const EMLDGroupRange*>(&other)) m_incrementAddress = mld->m_incrementAddress;
}

EMLDGroupRange::EMLDGroupRange(const EMLDGroupRange& other)
    : EMCGMDerived(other), m_incrementAddress(other.m_incrementAddress)
{
}

EMLDGroupRange& EMLDGroupRange::operator=(const EMLDGroupRange& other)
{
    if (&other != this) AssignRange(other);
    return *this;
}

const EmProto_eHal::ConfigFields<EMLDGroupRange>& EMLDGroupRange::Fields()
{
    using R = EMLDGroupRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EMLDGroupRange::SerializeIn",
        .version = kVersion,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EMLDGroupRange::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("base", &EMCGMFamily::ReadBase<EMCGMGroupRange, R>, &EMCGMFamily::WriteBase<EMCGMGroupRange, R>)
            .Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- router ---------------------------------------------------------------------------

const EmProto_eHal::ConfigFields<EMLDRouter>& EMLDRouter::Fields()
{
    using R = EMLDRouter;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EMLDRouter::SerializeIn",
        .version = kVersion,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EMLDRouter::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("base", &EMCGMFamily::ReadBase<EMCGMRouter, R>, &EMCGMFamily::WriteBase<EMCGMRouter, R>).Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- host -----------------------------------------------------------------------------

EMLDHost::EMLDHost() : EMCGMQueryHost(EMLDGroupRangeListFactory::New()) {}

EMLDHost::EMLDHost(const EMCGMHost& other) : EMCGMQueryHost(EMLDGroupRangeListFactory::New())
{
    TakeHost(other);
}

EMLDHost& EMLDHost::operator=(const EMLDHost& other)
{
    AssignQueryHost(other);
    return *this;
}

EMLDHost& EMLDHost::operator=(const EMCGMHost& other)
{
    AssignQueryHost(other);
    return *this;
}

const EmProto_eHal::ConfigFields<EMLDHost>& EMLDHost::Fields()
{
    using R = EMLDHost;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EMLDHost::SerializeIn",
        .version = kVersion,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EMLDHost::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("base", &EMCGMFamily::ReadBase<EMCGMHost, R>, &EMCGMFamily::WriteBase<EMCGMHost, R>).Archived(1),
        F::Member<&R::m_respToQueries>("RespToQueries").Archived(1),
        F::Member<&R::m_maxResponseTime>("MaxResponseTime").Archived(1).Edit(kFieldMaxResponseTime),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
