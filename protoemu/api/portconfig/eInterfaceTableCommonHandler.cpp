#include "eInterfaceTableCommonHandler.h"

#include "eArchive.h"
#include "ePortConfigArchive.h"
#include "eChassisApi.h"
#include "eCommandLog.h"
#include "eConfigCommandPath.h"
#include "eConfigPort.h"
#include "eGlobalMessage.h"
#include "eInterfaceTableTLV.h"
#include "eMessage.h"

namespace {

constexpr uint32_t kInterfaceRecordsMessage = 38;  // the global message that carries table records
constexpr int kCommandReplace = EmProto_eHal::CommandPath::RootCommands::kCommandReplace;

using PortConfigArchive::Loading;
using PortConfigArchive::Storing;

}  // namespace

InterfaceTableCommonHandler& InterfaceTableCommonHandler::Instance()
{
    static InterfaceTableCommonHandler handler;
    return handler;
}

const char* InterfaceTableCommonHandler::GetName() const
{
    static const std::string name = EmProto_EInterfaceTable::GetProtocolName().GetName();
    return name.c_str();
}

void InterfaceTableCommonHandler::SendDownConfig(ProtocolConfig::PortCommon& common,
                                                 std::list<EmProto_eHal::EmProto_EMessage>& out)
{
    const EmProto_EInterfaceTable* table = common.GetInterfaceTableRoot();
    if (table == nullptr) return;
    if (common.applicationOwnedCopy != 0) {
        std::vector<uint8_t> records;
        table->WriteTlv(records, EmProto_InterfaceKeys::InterfaceTable);
        EmProto_eHal::EmProto_EGlobalMessage global;
        global.Set(kInterfaceRecordsMessage, EmProto_EBlob(records.data(), static_cast<unsigned>(records.size())));
        EmProto_EArchive ar = Storing();
        global.SerializeOut(ar);
        EmProto_EBlob body;
        ar.GetBlob(body);
        EmProto_eHal::EmProto_EMessage message;
        message.Set(EmProto_eHal::EmProto_EMessage::kGlobal, body);
        out.push_back(message);
        return;
    }
    EmProto_EArchive ar = Storing();
    table->SerializeOut(ar);
    ESingleCommand command;
    command.SetType(kCommandReplace);
    command.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>(), std::vector<uint32_t>{0}));
    ar.GetBlob(command.GetDataRef());
    EmProto_ECommandLog log;
    log.AddCommand(0, command);
    log.SendInChunks(GetName(), out, ECustomDataInserter::GetDefault());
}

void InterfaceTableCommonHandler::SendConfigChunk(ProtocolConfig::PortCommon& common, void* hostContext,
                                                  int32_t hostHandle)
{
    ProtocolHandler::SendHandlerChunk(*this, common, hostContext, hostHandle);
}

void InterfaceTableCommonHandler::GetConfigChunk(ProtocolConfig::PortCommon& common, EmProto_EBlob& chunk)
{
    EmProto_EArchive ar = Storing();
    if (const EmProto_EInterfaceTable* table = common.GetInterfaceTableRoot()) table->SerializeOut(ar);
    ProtocolHandler::BuildConfigChunk(GetName(), ar, chunk);
}

void InterfaceTableCommonHandler::ApplyConfigChunk(ProtocolConfig::PortCommon& common, int32_t length,
                                                   const uint8_t* body)
{
    EmProto_EInterfaceTable* table = common.GetInterfaceTableRoot();
    if (table == nullptr) return;
    EmProto_EArchive ar = Loading(length, body);
    table->SerializeIn(ar);
}

void InterfaceTableCommonHandler::GetStatIndices(std::vector<int32_t>&) {}

void InterfaceTableCommonHandler::Clear(ProtocolConfig::PortCommon& common)
{
    if (EmProto_EInterfaceTable* table = common.GetInterfaceTableRoot()) table->Clear();
}

void InterfaceTableCommonHandler::SendInterfaceRequirements(ProtocolConfig::PortCommon&, int32_t) {}
void InterfaceTableCommonHandler::Initialize(ProtocolConfig::PortCommon&) {}

void InterfaceTableCommonHandler::GetStatus(ProtocolHandler::StatusRecord& status)
{
    status.active = 0;
    status.hasStatistics = 1;
    status.enabled = 1;
}
