// EOSPFServer: the OSPFv2 configuration root of one port. Beside the
// link-state base's routers, interfaces and route ranges it resolves and
// changes the OSPF objects (user LSA groups and user LSAs, BIER
// sub-domains, SR mapping-server mappings) and keeps six server-wide
// settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eConfigFields.h"
#include "eOSPFConfigRows.h"
#include "eLSServer.h"
#include "eOSPFInterface.h"
#include "eOSPFRouteRange.h"
#include "eOSPFRouter.h"

class EOSPFServer : public ELSServer {
public:
    static constexpr int kVersion = 0x1101005;
    // The protocol type id of OSPFv2 configuration.
    static constexpr int32_t kProtocolType = 3;
    static constexpr uint32_t kMaxFloodLSUpdatesPerInterval = 100000;
    enum Field : uint32_t {
        kFieldEnableDRouter = 1,
        kFieldRateControlInterval = 2,
        kFieldFloodLSUpdatesPerInterval = 3,
        kFieldDRouterOption = 5,
    };

    EOSPFServer();
    EOSPFServer(const EOSPFServer& other);
    ~EOSPFServer() override = default;

    EOSPF_CONFIG_LEVEL_MEMBERS(EOSPFServer, ELSServer, ELSServer);
    // Versions 0x1101001 to 0x1101005, after a reset; an empty archive
    // keeps the defaults.
    void SerializeIn(EmProto_EArchive& ar) override;
    const std::string& GetName() const override;

    uint16_t GetBierSubTlvType() const { return m_bierSubTlvType; }
    void SetBierSubTlvType(uint16_t type) { m_bierSubTlvType = type; }
    uint16_t GetBierMplsEncapSubTlvType() const { return m_bierMplsEncapSubTlvType; }
    void SetBierMplsEncapSubTlvType(uint16_t type) { m_bierMplsEncapSubTlvType = type; }
    bool GetEnableDRouter() const { return m_enableDRouter; }
    void SetEnableDRouter(bool on) { m_enableDRouter = on; }
    bool GetDRouterOption() const { return m_dRouterOption; }
    void SetDRouterOption(bool on) { m_dRouterOption = on; }
    uint32_t GetRateControlInterval() const { return m_rateControlInterval; }
    void SetRateControlInterval(uint32_t ms) { m_rateControlInterval = ms; }
    uint32_t GetFloodLSUpdatesPerInterval() const { return m_floodPerInterval; }
    void SetFloodLSUpdatesPerInterval(uint32_t n)
    {
        m_floodPerInterval = n > kMaxFloodLSUpdatesPerInterval ? kMaxFloodLSUpdatesPerInterval : n;
    }

    EOSPFRouterList& GetOSPFRouterList();

    // Lookups by ID path; null when the path does not resolve or names an
    // object of another class.
    EOSPFRouter* FindOSPFRouter(const Path& path, int mode);
    EOSPFInterface* FindOSPFInterface(const Path& path, int mode);
    EOSPFRouteRange* FindOSPFRouteRange(const Path& path, int mode);
    EOSPFRouter::GroupMap* FindUserLSAGroupList(const Path& path, int mode);
    EOSPFUserLSAGroup* FindUserLSAGroup(const Path& path, int mode);
    EOSPFUserLSAGroup::UserLSAMap* FindUserLSAList(const Path& path, int mode);
    EOSPFUserLSA* FindUserLSA(const Path& path, int mode);
    EOSPFRouter::BierMap* FindBierSubDomainList(const Path& path, int mode);
    EOSPFBierSubDomain* FindBierSubDomain(const Path& path, int mode);
    EOSPFInterface::SRMappingMap* FindSRMappingServerMappingList(const Path& path, int mode);
    EOSPFSRMappingServerMapping* FindSRMappingServerMapping(const Path& path, int mode);

    // One entry per ID in the order given (null where none exists); false
    // when the parent names no such list or no ID is given.
    bool CollectUserLSAGroups(const EmProto_EMultiComponentId& ids, std::vector<EOSPFUserLSAGroup*>& out);
    bool CollectUserLSAs(const EmProto_EMultiComponentId& ids, std::vector<EOSPFUserLSA*>& out);
    bool CollectBierSubDomains(const EmProto_EMultiComponentId& ids, std::vector<EOSPFBierSubDomain*>& out);
    bool CollectSRMappingServerMappings(const EmProto_EMultiComponentId& ids,
                                        std::vector<EOSPFSRMappingServerMapping*>& out);

    bool ApplyServerEdit(const std::vector<uint32_t>& path, EmProto_EArchive& ar);

private:
    bool ApplyReplaceCommand(const ESingleCommand& command, Event& event) override;
    bool ApplyEnableCommand(const ESingleCommand& command, Event& event) override;
    bool ApplyAddCommand(const ESingleCommand& command, Event& event, EmProto_EMultiComponentId* created) override;
    bool ApplyRemoveCommand(const ESingleCommand& command, Event& event) override;
    bool ApplyEditCommand(const ESingleCommand& command, Event& event) override;
    bool ApplyInterfaceAccessorEdit(const ESingleCommand& command);

    uint16_t m_bierSubTlvType = 9;
    uint16_t m_bierMplsEncapSubTlvType = 10;
    bool m_enableDRouter = false;
    bool m_dRouterOption = false;
    uint32_t m_rateControlInterval = 0;  // ms, the port rate limiter's window
    uint32_t m_floodPerInterval = 0;     // events the limiter allows per window
};
