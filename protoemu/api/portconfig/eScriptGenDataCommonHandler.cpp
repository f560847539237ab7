#include "eScriptGenDataCommonHandler.h"

#include "eArchive.h"
#include "eChassisApi.h"
#include "eConfigPort.h"

namespace {

constexpr uint32_t kScriptGenVersion = 0;

EmProto_EArchive Storing()
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    return ar;
}

EmProto_EArchive Loading(int32_t length, const uint8_t* body)
{
    EmProto_EArchive ar;
    ar.SetBuffer(length > 0 && body != nullptr ? static_cast<unsigned>(length) : 0u, body, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

}  // namespace

ScriptGenDataCommonHandler& ScriptGenDataCommonHandler::Instance()
{
    static ScriptGenDataCommonHandler handler;
    return handler;
}

const char* ScriptGenDataCommonHandler::GetName() const { return "ScriptGenData"; }

void ScriptGenDataCommonHandler::SendDownConfig(ProtocolConfig::PortCommon&, std::list<EmProto_eHal::EmProto_EMessage>&)
{
}

void ScriptGenDataCommonHandler::SendConfigChunk(ProtocolConfig::PortCommon& common, void* hostContext,
                                                 int32_t hostHandle)
{
    ProtocolHandler::SendHandlerChunk(*this, common, hostContext, hostHandle);
}

void ScriptGenDataCommonHandler::GetConfigChunk(ProtocolConfig::PortCommon& common, EmProto_EBlob& chunk)
{
    EmProto_EArchive ar = Storing();
    const ProtocolConfig::FilterFlags* flags = common.GetFilterFlags();
    ar << kScriptGenVersion << (flags != nullptr && flags->arpFilterSet != 0)
       << (flags != nullptr && flags->pingFilterSet != 0);
    ProtocolHandler::BuildConfigChunk(GetName(), ar, chunk);
}

void ScriptGenDataCommonHandler::ApplyConfigChunk(ProtocolConfig::PortCommon& common, int32_t length,
                                                  const uint8_t* body)
{
    ProtocolConfig::FilterFlags* flags = common.GetFilterFlags();
    if (flags == nullptr) return;
    EmProto_EArchive ar = Loading(length, body);
    uint32_t version = 0;
    ar >> version;
    if (version != kScriptGenVersion) return;
    bool arp = false;
    bool ping = false;
    ar >> arp >> ping;
    flags->arpFilterSet = arp ? 1 : 0;
    flags->pingFilterSet = ping ? 1 : 0;
}

void ScriptGenDataCommonHandler::GetStatIndices(std::vector<int32_t>&) {}
void ScriptGenDataCommonHandler::Clear(ProtocolConfig::PortCommon&) {}
void ScriptGenDataCommonHandler::SendInterfaceRequirements(ProtocolConfig::PortCommon&, int32_t) {}
void ScriptGenDataCommonHandler::Initialize(ProtocolConfig::PortCommon&) {}

void ScriptGenDataCommonHandler::GetStatus(ProtocolHandler::StatusRecord& status)
{
    status.active = 0;
    status.hasStatistics = 0;
    status.enabled = 1;
}
