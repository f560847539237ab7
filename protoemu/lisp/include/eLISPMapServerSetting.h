// ConfigLISPMAPServerSetting: settings of a map server, its accept prefixes
// and one value. The library keeps its list, factory and archive form, but
// no object of the LISP tree holds it, so the host never reaches it.
#pragma once

#include <cstdint>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eLISPConfig.h"
#include "eLISPAcceptPrefix.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace LISP {

class ConfigLISPMAPServerSetting : public ELISPConfigNode<ConfigLISPMAPServerSetting> {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kAcceptPrefixListId = 101;
    using AcceptPrefixList = EmProto_eHal::EUniqueIDMapComponent<ConfigLISPAcceptPrefix>;

    enum Field : uint32_t {
        kFieldAcceptPrefixes = kAcceptPrefixListId,
        kFieldServerSetting = 102,
    };
    static constexpr EmProto_eHal::FieldClamp kServerSettingRule{.min = 60, .max = 0xFFFFF};

    ConfigLISPMAPServerSetting();
    ConfigLISPMAPServerSetting(const ConfigLISPMAPServerSetting& other) : ConfigLISPMAPServerSetting()
    {
        AssignFrom(other);
    }
    ConfigLISPMAPServerSetting& operator=(const ConfigLISPMAPServerSetting& other) { return AssignFrom(other); }

    AcceptPrefixList& GetAcceptPrefixList() { return m_acceptPrefixes; }
    const AcceptPrefixList& GetAcceptPrefixList() const { return m_acceptPrefixes; }
    // A copy under the next free id: that id, 0 when none was added.
    uint32_t AddAcceptPrefix(const ConfigLISPAcceptPrefix& prefix);
    uint32_t GetServerSetting() const { return m_serverSetting; }
    void SetServerSetting(uint32_t v) { m_serverSetting = kServerSettingRule(v); }

    static const EmProto_eHal::ConfigFields<ConfigLISPMAPServerSetting>& Fields();

private:
    AcceptPrefixList m_acceptPrefixes;
    uint32_t m_serverSetting = 180;
};

// Its list, which no object holds.
using ConfigLISPMAPServerSettingList = EmProto_eHal::EUniqueIDMapComponent<ConfigLISPMAPServerSetting>;

}  // namespace LISP
