#include "eIGMPv3Items.h"

#include "eArchive.h"

namespace {

EmProto_EIPAddress IgmpFirstGroup()
{
    const unsigned char group[4] = {224, 0, 0, 0};
    return EmProto_EIPAddress(group, EmProto_EIPAddress::kFamilyIPv4);
}

constexpr uint32_t kIgmpRouterVersion = 2;

}  // namespace

const EmProto_eHal::ConfigFields<EIGMPv3SourceRange>& EIGMPv3SourceRange::Fields()
{
    using R = EIGMPv3SourceRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EIGMPv3SourceRange::SerializeIn",
        .version = kVersion,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EIGMPv3SourceRange::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("base", &EMCGMFamily::ReadBase<EMCGMSourceRange, R>, &EMCGMFamily::WriteBase<EMCGMSourceRange, R>)
            .Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- group range ----------------------------------------------------------------------

EIGMPv3GroupRange::EIGMPv3GroupRange() : EMCGMDerived(EIGMPv3SourceRangeListFactory::New())
{
    SetGroupFrom(IgmpFirstGroup());
}

EIGMPv3GroupRange::EIGMPv3GroupRange(const EMCGMGroupRange& other) : EMCGMDerived(EIGMPv3SourceRangeListFactory::New())
{
    AssignRange(other);
    EMCGMFamily::CopyOwn(*this, other, [] {});
}

EIGMPv3GroupRange::EIGMPv3GroupRange(const EIGMPv3GroupRange& other) : EMCGMDerived(other)
{
    Fields().Assign(*this, other);
}

EIGMPv3GroupRange& EIGMPv3GroupRange::operator=(const EIGMPv3GroupRange& other)
{
    if (&other != this) {
        AssignRange(other);
        Fields().Assign(*this, other);
    }
    return *this;
}

const EmProto_eHal::ConfigFields<EIGMPv3GroupRange>& EIGMPv3GroupRange::Fields()
{
    using R = EIGMPv3GroupRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EIGMPv3GroupRange::SerializeIn",
        .version = kVersion,
        .oldest = 1,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EIGMPv3GroupRange::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_groupRangeParameter>("GroupRangeParameter").Archived(2),
        F::Hook("base", &EMCGMFamily::ReadBase<EMCGMGroupRange, R>, &EMCGMFamily::WriteBase<EMCGMGroupRange, R>)
            .Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- router ---------------------------------------------------------------------------

EIGMPv3Router::EIGMPv3Router() { SetVersion(kIgmpRouterVersion); }

const EmProto_eHal::ConfigFields<EIGMPv3Router>& EIGMPv3Router::Fields()
{
    using R = EIGMPv3Router;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EIGMPv3Router::SerializeIn",
        .version = kVersion,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EIGMPv3Router::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("base", &EMCGMFamily::ReadBase<EMCGMRouter, R>, &EMCGMFamily::WriteBase<EMCGMRouter, R>).Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- host -----------------------------------------------------------------------------

EIGMPv3Host::EIGMPv3Host() : EMCGMQueryHost(EIGMPv3GroupRangeListFactory::New()) {}

EIGMPv3Host::EIGMPv3Host(const EMCGMHost& other) : EMCGMQueryHost(EIGMPv3GroupRangeListFactory::New())
{
    TakeHost(other);
}

EIGMPv3Host& EIGMPv3Host::operator=(const EIGMPv3Host& other)
{
    AssignQueryHost(other);
    return *this;
}

EIGMPv3Host& EIGMPv3Host::operator=(const EMCGMHost& other)
{
    AssignQueryHost(other);
    return *this;
}

const EmProto_eHal::ConfigFields<EIGMPv3Host>& EIGMPv3Host::Fields()
{
    using R = EIGMPv3Host;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EIGMPv3Host::SerializeIn",
        .version = kVersion,
        .oldest = 1,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EIGMPv3Host::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_hostAddress>("HostAddress").Archived(2),
        F::Hook("base", &EMCGMFamily::ReadBase<EMCGMHost, R>, &EMCGMFamily::WriteBase<EMCGMHost, R>).Archived(1),
        F::Member<&R::m_respToQueries>("RespToQueries").Archived(1),
        F::Member<&R::m_maxResponseTime>("MaxResponseTime").Archived(1).Edit(kFieldMaxResponseTime),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
