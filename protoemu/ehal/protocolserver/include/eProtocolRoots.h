// The configuration roots a port's protocol server holds for the protocols
// whose own configuration classes do not exist yet. Each is a small
// recording root: an enabled flag, the port's interface table, its table
// name, its own id path, and the list of command types it was asked to
// apply. The protocol libraries replace these one by one with their real
// roots (same class names), which keep the operations used here.
#pragma once

#include "eConfigOAMServer.h"
#include "eConfigTPOAMServer.h"
#include "eLSPOAMServer.h"
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigEvent.h"
#include "eLSServer.h"

class EmProto_EInterfaceTable;

class EmProto_EStandInRoot {
public:
    // `rootPath`: the root's own id path (empty for most roots).
    explicit EmProto_EStandInRoot(std::string tableName, std::vector<uint32_t> rootPath = {})
        : m_tableName(std::move(tableName)), m_rootPath(std::move(rootPath))
    {
    }
    EmProto_EStandInRoot(const EmProto_EStandInRoot&) = default;
    EmProto_EStandInRoot& operator=(const EmProto_EStandInRoot&) = default;
    virtual ~EmProto_EStandInRoot() = default;

    const std::string& GetTableName() const { return m_tableName; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    // The root is the top of its own tree; commands on the root itself
    // carry this path.
    void GetComponentId(EmProto_EComponentId& path) const { path = EmProto_EComponentId(m_rootPath); }
    void GetIDPath(std::vector<uint32_t>& path) const { path = m_rootPath; }

    // Records the command and describes it in the event; answers whether the
    // root changed (`reportChange`, on by default). Commands on the root
    // itself keep its switch: a replace carries the root's archive (the
    // switch alone), enable and disable set it.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event)
    {
        applied.push_back(command.GetType());
        if (NamesRoot(command)) ApplySwitch(command);
        if (event != nullptr) {
            event->SetCommandType(command.GetType());
            event->SetMultiComponentId(command.GetMultiComponentId());
        }
        return reportChange;
    }

    std::vector<int> applied;  // command types, in the order applied
    bool reportChange = true;

private:
    // Whether the command's objects are the root itself: its path as the
    // parent with no ids, or as one full path.
    bool NamesRoot(const ESingleCommand& command) const
    {
        std::vector<uint32_t> path;
        command.GetMultiComponentId().GetParentPath(path);
        const std::vector<uint32_t> ids = command.GetMultiComponentId().GetIds();
        if (ids.size() > 1) return false;
        if (ids.size() == 1) path.push_back(ids.front());
        return path == m_rootPath;
    }
    void ApplySwitch(const ESingleCommand& command)
    {
        enum : int { kReplace = 2, kEnable = 3, kDisable = 4 };
        switch (command.GetType()) {
        case kReplace: {
            EmProto_EArchive ar;
            ar.SetBuffer(command.GetData(), false);
            ar.SetMode(EmProto_EArchive::kModeLoading);
            bool enabled = false;
            try {
                ar >> enabled;
            } catch (const std::exception&) {
                return;  // not a stand-in's archive: the switch stays
            }
            m_enabled = enabled;
            break;
        }
        case kEnable: m_enabled = true; break;
        case kDisable: m_enabled = false; break;
        default: break;
        }
    }

    std::string m_tableName;
    std::vector<uint32_t> m_rootPath;
    bool m_enabled = false;
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // not owned
};

#define EMPROTO_STAND_IN_ROOT(Class, Table)                      \
    class Class : public EmProto_EStandInRoot {                  \
    public:                                                      \
        Class() : EmProto_EStandInRoot(Table) {}                 \
    }

class EBGPServer : public EmProto_EStandInRoot {
public:
    EBGPServer() : EmProto_EStandInRoot("BGP") {}
    void ResetToDefaults()
    {
        SetEnabled(false);
        applied.clear();
        ++resets;
    }
    int resets = 0;
};

// The multicast root shared by IGMPv3 and MLD; its own path is the one
// id 0.
class EMCGMServer : public EmProto_EStandInRoot {
public:
    explicit EMCGMServer(std::string tableName) : EmProto_EStandInRoot(std::move(tableName), {0}) {}
};
class EIGMPv3Server : public EMCGMServer {
public:
    EIGMPv3Server() : EMCGMServer("IGMP") {}
};
class EMLDServer : public EMCGMServer {
public:
    EMLDServer() : EMCGMServer("MLD") {}
};

// The LDP root; its own path is the one id 0.
class ELDPServer : public EmProto_EStandInRoot {
public:
    ELDPServer() : EmProto_EStandInRoot("LDP", {0}) {}
};
EMPROTO_STAND_IN_ROOT(EAVBServer, "AVB");
EMPROTO_STAND_IN_ROOT(EPCEPServer, "PCEP");
EMPROTO_STAND_IN_ROOT(EDOTONEXServer, "DOTONEX");
EMPROTO_STAND_IN_ROOT(ENETCONFServer, "NETCONF");
EMPROTO_STAND_IN_ROOT(EBONDEDGREServer, "BONDEDGRE");
EMPROTO_STAND_IN_ROOT(ERIPngServer, "RIPNG");
EMPROTO_STAND_IN_ROOT(ERSVPServer, "RSVP");
EMPROTO_STAND_IN_ROOT(ERIPServer, "RIP");
EMPROTO_STAND_IN_ROOT(EOSPF3Server, "OSPF3");
namespace ePIMSM { EMPROTO_STAND_IN_ROOT(EPIMSMServer, "PIMSM"); }
namespace STP { EMPROTO_STAND_IN_ROOT(ConfigServer, "STP"); }
namespace Static { EMPROTO_STAND_IN_ROOT(ConfigServer, "Static"); }
namespace EIGRP { EMPROTO_STAND_IN_ROOT(ConfigEigrpServer, "EIGRP"); }
namespace OpenFlow { EMPROTO_STAND_IN_ROOT(ConfigOpenFlowServer, "OpenFlow"); }
namespace BFD { EMPROTO_STAND_IN_ROOT(ConfigBFDServer, "BFD"); }
namespace CFM { EMPROTO_STAND_IN_ROOT(ConfigCFMServer, "CFM"); }
namespace LACP { EMPROTO_STAND_IN_ROOT(ConfigLACPServer, "LACP"); }
namespace ELMI { EMPROTO_STAND_IN_ROOT(ConfigELMIServer, "ELMI"); }
namespace LISP { EMPROTO_STAND_IN_ROOT(ConfigLISPServer, "LISP"); }

// The IS-IS root: the link-state root under the name "ISIS".
class EISISServer : public ELSServer {
public:
    const std::string& GetName() const override
    {
        static const std::string name("ISIS");
        return name;
    }
};

#undef EMPROTO_STAND_IN_ROOT
