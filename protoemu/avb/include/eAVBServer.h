// EAVBServer: a port's AVB configuration root. AVB (802.1Qat stream
// reservation and VLAN registration) is configured in its outside daemon:
// the root has no fields and no children, takes no table commands and
// keeps no switch; it gives the protocol server its table name "AVB".
#pragma once

#include <string>

#include "eComponentId.h"
#include "eConfigComponent.h"

class EProtocolServer;
class EmProto_EInterfaceTable;

class EAVBServer : public EmProto_eHal::ConfigComponent2 {
public:
    EAVBServer() = default;
    EAVBServer(const EAVBServer&) = default;
    // Nothing to copy.
    EAVBServer& operator=(const EAVBServer&) { return *this; }
    ~EAVBServer() override = default;

    static const std::string& TableName();
    const std::string& GetTableName() const { return TableName(); }
    bool IsEnabled() const { return false; }
    void SetInterfaceTable(const EmProto_EInterfaceTable*) {}
    void GetComponentId(EmProto_EComponentId& path) const { path = EmProto_EComponentId(); }
};

// Null when the server holds no AVB root.
EAVBServer* GetAVBServer(EProtocolServer& server);
