#include "eBFDSession.h"

#include "eBFDInterface.h"

namespace BFD {

ConfigBFDSession::ConfigBFDSession(const ConfigBFDSession& other) : ConfigComponent() { Fields().Assign(*this, other); }

ConfigBFDSession& ConfigBFDSession::operator=(const ConfigBFDSession& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

ConfigBFDSession::~ConfigBFDSession() = default;

const EmProto_eHal::ConfigFields<ConfigBFDSession>& ConfigBFDSession::Fields()
{
    using R = ConfigBFDSession;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "BFD::ConfigBFDSession::SerializeIn",
        .version = kVersion,
        .oldest = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .line = 63,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_address108>("SessionAddress108").Archived(2).Edit(kFieldAddress108),
        F::Member<&R::m_param107>("SessionParam107").Archived(2).Edit(kFieldParam107),
        F::Member<&R::m_flag101>("SessionFlag101").Archived(2).Edit(kFieldFlag101),
        F::Member<&R::m_flag102>("SessionFlag102").Archived(2).Edit(kFieldFlag102),
        F::Member<&R::m_param103>("SessionParam103").Archived(2).Edit(kFieldParam103),
        F::Member<&R::m_address104>("SessionAddress104").Archived(2).Edit(kFieldAddress104),
        F::Member<&R::m_param105>("SessionParam105").Archived(2).Edit(kFieldParam105),
        F::Member<&R::m_param106>("SessionParam106").Archived(2).Edit(kFieldParam106),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigBFDInterface* ConfigBFDSession::GetInterface() const
{
    return EmProto_eHal::ListOwner<ConfigBFDInterface>(*this);
}

std::string ConfigBFDSession::ToString() const { return ConfigComponent::ToString() + Fields().List(*this); }

}  // namespace BFD
