// OpenFlow::ConfigOpenFlowSwitchOFChannel: an emulated switch's OpenFlow
// channel to one controller, given by the controller's address, with a
// description and the list of its auxiliary connections.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFieldComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowSwitchAuxiliaryConnection.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowSwitchOFChannel : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowSwitchOFChannel::SerializeIn";
    static constexpr const char* kAuxiliaryListName = "SwitchAuxiliaryConnectionList";
    static constexpr uint32_t kAuxiliaryListId = 101;
    // Auxiliary IDs are one byte and 0 is the main connection.
    static constexpr unsigned kMaxAuxiliaryConnections = 255;
    enum Field : uint32_t {
        kFieldAuxiliaryConnections = kAuxiliaryListId,
        kFieldRemoteAddress = 102,
        kFieldDescription = 103,
    };
    using AuxiliaryList = BoundList<ConfigOpenFlowSwitchAuxiliaryConnection>;

    ConfigOpenFlowSwitchOFChannel() = default;
    // The base part, then copies of the other's connections (in a list
    // of this channel's own), its description and address.
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigOpenFlowSwitchOFChannel)

    // 101 reads the whole list (emptied first), 102 the address, 103 the
    // description; any other id is the base's (1: the name).
    // Versions 1 (no description) and 2, after a reset.
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchOFChannel>& Fields();

    // A copy under the next free ID, which is returned; 0, and nothing
    // added, once the list holds 255.
    uint32_t AddAuxiliaryConnection(const ConfigOpenFlowSwitchAuxiliaryConnection& connection);
    AuxiliaryList& GetAuxiliaryConnections() { return auxiliaryConnections; }
    const AuxiliaryList& GetAuxiliaryConnections() const { return auxiliaryConnections; }

    const EmProto_EIPAddress& GetRemoteAddress() const { return remoteAddress; }
    void SetRemoteAddress(const EmProto_EIPAddress& address) { remoteAddress = address; }
    const std::string& GetDescription() const { return description; }
    void SetDescription(const std::string& text) { description = text; }

private:
    static EmProto_EIPAddress NoAddress();

    AuxiliaryList auxiliaryConnections{this, kAuxiliaryListName, kAuxiliaryListId};
    EmProto_EIPAddress remoteAddress = NoAddress();
    std::string description;
};

}  // namespace OpenFlow

// The code of these child lists is compiled once (eOpenFlowLists.h).
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowSwitchAuxiliaryConnection);
