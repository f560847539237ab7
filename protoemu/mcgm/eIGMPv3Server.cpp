#include "eIGMPv3Server.h"

#include "eArchive.h"

EIGMPv3Server::EIGMPv3Server(const EIGMPv3Server& other) : Typed(other) { Fields().Assign(*this, other); }

EIGMPv3Server::EIGMPv3Server(const EMCGMServer& other) : Typed(other)
{
    EMCGMFamily::CopyOwn(*this, other, [] {});
}

EIGMPv3Server& EIGMPv3Server::operator=(const EIGMPv3Server& other)
{
    return *this = static_cast<const EMCGMServer&>(other);
}

EIGMPv3Server& EIGMPv3Server::operator=(const EMCGMServer& other)
{
    if (&other == this) return *this;
    AssignServer(other);
    EMCGMFamily::CopyOwn(*this, other, [this] { Fields().Reset(*this); });
    return *this;
}

const EmProto_eHal::EmProto_ETableName& EIGMPv3Server::TableName()
{
    static const EmProto_eHal::EmProto_ETableName name(EmProto_eHal::EProtocolName::IGMP().GetName());
    return name;
}

const EmProto_eHal::ConfigFields<EIGMPv3Server>& EIGMPv3Server::Fields()
{
    using R = EIGMPv3Server;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EIGMPv3Server::SerializeIn",
        .version = kVersion,
        .oldest = 1,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EIGMPv3Server::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_minHardwareGap>("MinHardwareGap").Archived(2).Edit(kFieldMinHardwareGap),
        F::Hook("base", &EMCGMFamily::ReadBase<EMCGMServer, R>, &EMCGMFamily::WriteBase<EMCGMServer, R>).Archived(1),
        F::Member<&R::m_requestGap>("RequestGap").Archived(1).Edit(kFieldRequestGap),
        F::Member<&R::m_requestGapQuantum>("RequestGapQuantum").Archived(1).Edit(kFieldRequestGapQuantum),
        F::Member<&R::m_requestGapCount>("RequestGapCount").Archived(1).Edit(kFieldRequestGapCount),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EIGMPv3Server::SerializeIn(EmProto_EArchive& ar)
{
    if (ClearWhenEmpty(ar)) return;
    Fields().Read(*this, ar);
}

void EIGMPv3Server::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

bool EIGMPv3Server::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                EmProto_EArchive& ar)
{
    return EMCGMFamily::Edit<EMCGMServer>(*this, first, last, ar);
}
