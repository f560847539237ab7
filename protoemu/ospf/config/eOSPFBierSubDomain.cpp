#include "eOSPFBierSubDomain.h"

#include <utility>

#include "eArchive.h"
#include "eArchiveCounts.h"
#include "eOSPFRouter.h"

void EOSPFBierSubDomain::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    Parent = dynamic_cast<const EOSPFRouter*>(parent);
}

void EOSPFBierSubDomain::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (Parent) Parent->GetComponentId(path);
}

void EOSPFBierSubDomain::AddEncapsulation(const EBierMPLSEncapsulation& encapsulation)
{
    Encapsulations.push_back(encapsulation);
    EncapsulationCount = static_cast<int32_t>(Encapsulations.size());
}

bool EOSPFBierSubDomain::IsBierSubDomainPath(const EmProto_EComponentId& path)
{
    return path.GetLength() >= 5 && path.GetId(static_cast<int>(path.GetLength()) - 2) == kListId;
}

uint32_t EOSPFBierSubDomain::GetBierSubDomainId(const EmProto_EComponentId& path)
{
    return IsBierSubDomainPath(path) ? path.GetLastId() : 0xFFFFFFFFu;
}

namespace {

constexpr const char* kBierFn = "EOSPFBierSubDomain::SerializeIn";

// The count written is the list's, so writer and list never disagree; a
// read adds each through AddEncapsulation.
using EncapsulationList =
    EmProto_eHal::ConfigCountedList<EOSPFBierSubDomain, &EOSPFBierSubDomain::Encapsulations,
                                    EmProto_eHal::ConfigCountWord::kSigned32, &kBierFn,
                                    EmProto_eHal::ConfigListRead::kAppend, &EOSPFBierSubDomain::AddEncapsulation>;

}  // namespace

const EmProto_eHal::ConfigFields<EOSPFBierSubDomain>& EOSPFBierSubDomain::Fields()
{
    using R = EOSPFBierSubDomain;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {{kVersionNoComponent, 1}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kBierFn,
        .version = 2,
        .versionWord = kVersion,
        .legacy = kOlderWords,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::Parent>("parent").NotCopied(),
        F::Member<&R::MTID>("mtId").Archived(1),
        F::Member<&R::IPA>("ipa").Archived(1),
        F::Member<&R::SubDomainId>("subDomainId").Archived(1),
        F::Member<&R::BAR>("bar").Archived(1),
        F::Member<&R::BFRId>("bfrId").Archived(1),
        F::Member<&R::Encapsulations>("encapsulations")
            .Through(EncapsulationList::Write, EncapsulationList::ReadItems)
            .Archived(1),
        F::Member<&R::EncapsulationCount>("encapsulationCount"),
        F::Member<&R::LocalId>("localId").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
