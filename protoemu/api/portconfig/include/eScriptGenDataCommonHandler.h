#pragma once

#include "ePHCommon.h"

// The common handler of the port's ARP and PING filter settings, named
// "ScriptGenData"; its chunk body is the archive {version 0, arpFilterSet,
// pingFilterSet}. Not in the registry either.
class ScriptGenDataCommonHandler final : public ProtocolHandler::PHCommonBase {
public:
    static ScriptGenDataCommonHandler& Instance();

    const char* GetName() const override;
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
