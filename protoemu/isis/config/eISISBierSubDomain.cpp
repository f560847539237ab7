#include "eISISBierSubDomain.h"



#include "eArchive.h"
#include "eISISArchiveParts.h"
#include "eISISRouter.h"

namespace {

constexpr const char* kReader = "EISISBierSubDomain::SerializeIn";

// The component part sits behind the IPA, which the newest version added
// in front of it.
void WriteComponent(const EISISBierSubDomain& d, EmProto_EArchive& ar)
{
    d.EmProto_eHal::ConfigComponent2::SerializeOut(ar);
}

void ReadComponent(EISISBierSubDomain& d, EmProto_EArchive& ar)
{
    d.EmProto_eHal::ConfigComponent2::SerializeIn(ar);
}

}  // namespace

// An entry of the sub-domain's list: its rows and no version word.
const EmProto_eHal::ConfigFields<EISISBierMplsEncapsulation>& EISISBierMplsEncapsulation::Fields()
{
    using E = EISISBierMplsEncapsulation;
    using F = EmProto_eHal::ConfigRows<E>;
    static constexpr EmProto_eHal::ConfigClass kClass{.versioned = false};
    static constexpr EmProto_eHal::ConfigField<E> kRows[] = {
        F::Member<&E::bitStringLength>("bitStringLength").Archived(1),
        F::Member<&E::maxSi>("maxSi").Archived(1),
        F::Member<&E::label>("label").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<E> kFields(kClass, kRows);
    return kFields;
}

void EISISBierSubDomain::WriteEncapsulations(const EISISBierSubDomain& d, EmProto_EArchive& ar)
{
    ar << d.m_encapsulations;
}

void EISISBierSubDomain::ReadEncapsulations(EISISBierSubDomain& d, EmProto_EArchive& ar)
{
    // Three tokens an entry: a count beyond what is left is refused first.
    const unsigned count = ar.GetCount(kReader);
    if (count > ar.Remaining() / 6) EMPROTO_SERIALIZE_ERROR(kReader);
    d.m_encapsulations.resize(count);
    EISISArchiveParts::ReadEach<EISISBierSubDomain, &EISISBierSubDomain::m_encapsulations>(d, ar);
}

const EmProto_eHal::ConfigFields<EISISBierSubDomain>& EISISBierSubDomain::Fields()
{
    using R = EISISBierSubDomain;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlder[] = {{0x1101001, 1}, {0x1101002, 2}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kReader,
        .version = 3,
        .versionWord = kVersion,
        .legacy = kOlder,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_router>("router").NotCopied(),
        F::Member<&R::ipa>("ipa").Archived(3),
        F::Hook("component", ReadComponent, WriteComponent).Archived(2),
        F::Member<&R::subDomainId>("subDomainId").Archived(1),
        F::Member<&R::bar>("bar").Archived(1),
        F::Member<&R::bfrId>("bfrId").Archived(1),
        F::Member<&R::m_encapsulations>("encapsulations").Through(WriteEncapsulations, ReadEncapsulations).Archived(1),
        F::Member<&R::localId>("localId").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISBierSubDomain::~EISISBierSubDomain() = default;

void EISISBierSubDomain::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    m_router = dynamic_cast<const EISISRouter*>(parent);
}

void EISISBierSubDomain::GetRouterPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router != nullptr) m_router->GetComponentId(path);
}

bool EISISBierSubDomain::IsBierSubDomainPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndex;
}

