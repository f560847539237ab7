#include "eLISPMapServerSetting.h"

#include "eArchive.h"

namespace LISP {

const EmProto_eHal::ConfigFields<ConfigLISPMAPServerSetting>& ConfigLISPMAPServerSetting::Fields()
{
    using R = ConfigLISPMAPServerSetting;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "LISP::ConfigLISPMAPServerSetting::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_acceptPrefixes>("AcceptPrefixList").Archived(1).Edit(kFieldAcceptPrefixes),
        F::Member<&R::m_serverSetting>("serverSetting").Archived(1).Edit(kFieldServerSetting).Clamp(kServerSettingRule),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigLISPMAPServerSetting::ConfigLISPMAPServerSetting()
{
    BindList(m_acceptPrefixes, "AcceptPrefixList", kAcceptPrefixListId, this);
}

ConfigLISPMAPServerSetting::~ConfigLISPMAPServerSetting() = default;

ConfigLISPMAPServerSetting& ConfigLISPMAPServerSetting::operator=(const ConfigLISPMAPServerSetting& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

bool ConfigLISPMAPServerSetting::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                             EmProto_EArchive& ar)
{
    return Fields().Edit(*this, first, last, ar) || ConfigComponent::ProcessEdit(first, last, ar);
}

uint32_t ConfigLISPMAPServerSetting::AddAcceptPrefix(const ConfigLISPAcceptPrefix& prefix)
{
    return AddCopyTo(m_acceptPrefixes, prefix);
}

}  // namespace LISP
