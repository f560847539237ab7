// ConfigLISPMAPResolverSetting: the setting of a map resolver. Like the
// map-server setting it has a list, a factory and an archive form, and no
// object of the LISP tree holds it.
#pragma once

#include <cstdint>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eLISPConfig.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace LISP {

class ConfigLISPMAPResolverSetting : public ELISPConfigNode<ConfigLISPMAPResolverSetting> {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldResolverSetting = 101 };

    ConfigLISPMAPResolverSetting() = default;
    ConfigLISPMAPResolverSetting(const ConfigLISPMAPResolverSetting& other) : ELISPConfigNode(other)
    {
        AssignFrom(other);
    }
    ConfigLISPMAPResolverSetting& operator=(const ConfigLISPMAPResolverSetting& other) { return AssignFrom(other); }

    bool GetResolverSetting() const { return m_resolverSetting; }
    void SetResolverSetting(bool on) { m_resolverSetting = on; }

    static const EmProto_eHal::ConfigFields<ConfigLISPMAPResolverSetting>& Fields();

private:
    bool m_resolverSetting = false;
};

// Its list, which no object holds.
using ConfigLISPMAPResolverSettingList = EmProto_eHal::EUniqueIDMapComponent<ConfigLISPMAPResolverSetting>;

}  // namespace LISP
