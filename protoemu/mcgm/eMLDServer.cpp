#include "eMLDServer.h"

#include "eArchive.h"

EMLDServer::EMLDServer(const EMLDServer& other) : Typed(other) { Fields().Assign(*this, other); }

EMLDServer::EMLDServer(const EMCGMServer& other) : Typed(other)
{
    EMCGMFamily::CopyOwn(*this, other, [] {});
}

EMLDServer& EMLDServer::operator=(const EMLDServer& other) { return *this = static_cast<const EMCGMServer&>(other); }

EMLDServer& EMLDServer::operator=(const EMCGMServer& other)
{
    if (&other == this) return *this;
    AssignServer(other);
    EMCGMFamily::CopyOwn(*this, other, [this] { Fields().Reset(*this); });
    return *this;
}

const EmProto_eHal::EmProto_ETableName& EMLDServer::TableName()
{
    static const EmProto_eHal::EmProto_ETableName name(EmProto_eHal::EProtocolName::MLD().GetName());
    return name;
}

const EmProto_eHal::ConfigFields<EMLDServer>& EMLDServer::Fields()
{
    using R = EMLDServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EMLDServer::SerializeIn",
        .version = kVersion,
        .oldest = 1,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EMLDServer::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_reportType>("MLDv2ReportType").Archived(2).Edit(kFieldMLDv2ReportType),
        F::Hook("base", &EMCGMFamily::ReadBase<EMCGMServer, R>, &EMCGMFamily::WriteBase<EMCGMServer, R>).Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EMLDServer::SerializeIn(EmProto_EArchive& ar)
{
    if (ClearWhenEmpty(ar)) return;
    Fields().Read(*this, ar);
}

void EMLDServer::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

bool EMLDServer::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                             EmProto_EArchive& ar)
{
    return EMCGMFamily::Edit<EMCGMServer>(*this, first, last, ar);
}
