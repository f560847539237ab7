// The configuration roots of the protocols whose own configuration classes
// do not exist yet: one generic recording root, EmProto_ERecordingRoot, under
// the class name each protocol's root has (so that its configuration event
// and its owner on the configuration side keep their types). A recording
// root keeps its switch, the port's interface table, its table name and its
// own id path, and notes the command types it was asked to apply. A protocol
// library that brings its real root replaces the class here and its row in
// the stand-in table (eStandInProtocols.cpp).
//
// Also the typed look-ups of these roots on a port's protocol server.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "eComponentId.h"
#include "eConfigEvent.h"

class ESingleCommand;
class EProtocolServer;
class EmProto_EInterfaceTable;
struct EmProto_RecordingRootProbe;

class EmProto_ERecordingRoot {
public:
    // `rootPath`: the root's own id path (empty for most roots).
    explicit EmProto_ERecordingRoot(std::string tableName, std::vector<uint32_t> rootPath = {});
    EmProto_ERecordingRoot(const EmProto_ERecordingRoot&) = default;
    EmProto_ERecordingRoot& operator=(const EmProto_ERecordingRoot&) = default;
    virtual ~EmProto_ERecordingRoot() = default;

    const std::string& GetTableName() const { return m_tableName; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    // The root is the top of its own tree; commands on the root itself
    // carry this path.
    void GetComponentId(EmProto_EComponentId& path) const { path = EmProto_EComponentId(m_rootPath); }
    void GetIDPath(std::vector<uint32_t>& path) const { path = m_rootPath; }

    // Notes the command and describes it in the event; a recording root
    // always reports a change. Commands on the root itself keep its switch:
    // a replace carries the root's archive (the switch alone), enable and
    // disable set it.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event);

protected:
    void ForgetCommands() { m_applied.clear(); }

private:
    friend struct EmProto_RecordingRootProbe;

    bool NamesRoot(const ESingleCommand& command) const;
    void ApplySwitch(const ESingleCommand& command);

    std::string m_tableName;
    std::vector<uint32_t> m_rootPath;
    bool m_enabled = false;
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // not owned
    std::vector<int> m_applied;  // command types, in the order applied
};

// A root without a protocol type id: the port's holder keeps no owner of it.
#define EMPROTO_RECORDING_ROOT(Class, Table)                        \
    class Class : public EmProto_ERecordingRoot {                   \
    public:                                                         \
        Class() : EmProto_ERecordingRoot(Table) {}                  \
    }
// A root with its protocol type id.
#define EMPROTO_RECORDING_ROOT_TYPED(Class, Table, Type)            \
    class Class : public EmProto_ERecordingRoot {                   \
    public:                                                         \
        static constexpr int32_t kProtocolType = Type;              \
        Class() : EmProto_ERecordingRoot(Table) {}                  \
    }

EMPROTO_RECORDING_ROOT(EPCEPServer, "PCEP");
EMPROTO_RECORDING_ROOT(EDOTONEXServer, "DOTONEX");
EMPROTO_RECORDING_ROOT(ENETCONFServer, "NETCONF");
EMPROTO_RECORDING_ROOT(EBONDEDGREServer, "BONDEDGRE");

#undef EMPROTO_RECORDING_ROOT
#undef EMPROTO_RECORDING_ROOT_TYPED

// The descriptor of a protocol of the stand-in table, by name; false when
// the table has no such row.
struct EProtocolDescriptor;
bool EmProto_StandInDescriptor(const std::string& name, EProtocolDescriptor& out);

// Typed look-ups of the roots above on a port's protocol server; null when
// the server holds no such root.
EPCEPServer* GetPCEPServer(EProtocolServer& server);
EDOTONEXServer* GetDOTONEXServer(EProtocolServer& server);
ENETCONFServer* GetNETCONFServer(EProtocolServer& server);
EBONDEDGREServer* GetBONDEDGREServer(EProtocolServer& server);
