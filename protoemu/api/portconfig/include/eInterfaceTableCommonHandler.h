// The common handler of the port's interface table: moves the table between
// the holder, the host (chunks named "INTERFACEMANAGER") and the port CPU.
// It is not in the chassis API's registry: the interface-table chassis
// handler and the entry points that send configuration down or gather
// script-generation data reach it directly.
#pragma once

#include "ePHCommon.h"

class InterfaceTableCommonHandler final : public ProtocolHandler::PHCommonBase {
public:
    static InterfaceTableCommonHandler& Instance();

    const char* GetName() const override;
    // Owned port: one global message 38 carrying the table as records;
    // otherwise the command-log messages of one replace command for id 0.
    void SendDownConfig(ProtocolConfig::PortCommon& common, std::list<EmProto_eHal::EmProto_EMessage>& out) override;
    void SendConfigChunk(ProtocolConfig::PortCommon& common, void* hostContext, int32_t hostHandle) override;
    void GetConfigChunk(ProtocolConfig::PortCommon& common, EmProto_EBlob& chunk) override;
    void ApplyConfigChunk(ProtocolConfig::PortCommon& common, int32_t length, const uint8_t* body) override;
    void GetStatIndices(std::vector<int32_t>& indices) override;
    void Clear(ProtocolConfig::PortCommon& common) override;
    void SendInterfaceRequirements(ProtocolConfig::PortCommon& common, int32_t hostHandle) override;
    void Initialize(ProtocolConfig::PortCommon& common) override;
    void GetStatus(ProtocolHandler::StatusRecord& status) override;
};
