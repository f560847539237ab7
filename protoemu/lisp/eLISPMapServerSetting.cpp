#include "eLISPMapServerSetting.h"

#include "eArchive.h"

namespace LISP {

const EmProto_eHal::ConfigFields<ConfigLISPMAPServerSetting>& ConfigLISPMAPServerSetting::Fields()
{
    using R = ConfigLISPMAPServerSetting;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass =
        LISPClassRow("LISP::ConfigLISPMAPServerSetting::SerializeIn", kVersion);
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

uint32_t ConfigLISPMAPServerSetting::AddAcceptPrefix(const ConfigLISPAcceptPrefix& prefix)
{
    return AddCopyTo(m_acceptPrefixes, prefix);
}

}  // namespace LISP
