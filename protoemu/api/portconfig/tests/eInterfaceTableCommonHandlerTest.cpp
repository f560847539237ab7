#include <gtest/gtest.h>

#include <cstring>

#include "PortConfigTestSupport.h"
#include "RecordingHost.h"
#include "eArchive.h"
#include "eCommandLog.h"
#include "eConfigPort.h"
#include "eGlobalMessage.h"
#include "eInterfaceTableCommonHandler.h"
#include "eInterfaceTableTLV.h"
#include "eMessage.h"
#include "eScriptGenDataCommonHandler.h"

namespace {

std::string ChunkName(const EmProto_EBlob& chunk)
{
    int32_t length = static_cast<int32_t>(chunk.GetSize());
    const uint8_t* data = chunk.GetData();
    const char* name = ProtocolHandler::ParseConfigChunkHeader(length, data);
    return name != nullptr ? name : "<refused>";
}

}  // namespace

TEST(InterfaceTableCommonHandler, ChunkStartsWithTheTableName)
{
    EConfigPort port;
    EmProto_EBlob chunk;
    InterfaceTableCommonHandler::Instance().GetConfigChunk(port.Common(), chunk);
    ASSERT_GT(chunk.GetSize(), 21u);
    EXPECT_EQ(0, std::memcmp(chunk.GetData(), "\0\0\0\0INTERFACEMANAGER\0", 21));
    // And reads back.
    int32_t length = static_cast<int32_t>(chunk.GetSize());
    const uint8_t* data = chunk.GetData();
    ASSERT_NE(nullptr, ProtocolHandler::ParseConfigChunkHeader(length, data));
    EXPECT_NO_THROW(InterfaceTableCommonHandler::Instance().ApplyConfigChunk(port.Common(), length, data));
}

TEST(InterfaceTableCommonHandler, SendDownConfigByOwnership)
{
    RegisterInterfaceTableKeyNames();
    EConfigPort port;
    std::list<EmProto_eHal::EmProto_EMessage> free;
    InterfaceTableCommonHandler::Instance().SendDownConfig(port.Common(), free);
    ASSERT_EQ(1u, free.size());
    EXPECT_EQ(EmProto_eHal::EmProto_EMessage::kTable, free.front().GetType());

    port.Common().applicationOwnedCopy = 1;
    std::list<EmProto_eHal::EmProto_EMessage> owned;
    InterfaceTableCommonHandler::Instance().SendDownConfig(port.Common(), owned);
    ASSERT_EQ(1u, owned.size());
    EXPECT_EQ(EmProto_eHal::EmProto_EMessage::kGlobal, owned.front().GetType());
    EmProto_EArchive ar = Loading(owned.front().GetData());
    EmProto_eHal::EmProto_EGlobalMessage global;
    global.SerializeIn(ar);
    EXPECT_EQ(38u, global.GetType());
    ASSERT_GE(global.GetData().GetSize(), 4u);
    const uint8_t* d = global.GetData().GetData();
    EXPECT_EQ(static_cast<uint32_t>(EmProto_InterfaceKeys::InterfaceTable),
              (uint32_t(d[0]) << 24) | (uint32_t(d[1]) << 16) | (uint32_t(d[2]) << 8) | d[3]);
}

TEST(InterfaceTableCommonHandler, HandlersOutsideTheRegistryAreNotFoundByChunks)
{
    EConfigPort port;
    for (ProtocolHandler::PHCommonBase* handler :
         {static_cast<ProtocolHandler::PHCommonBase*>(&InterfaceTableCommonHandler::Instance()),
          static_cast<ProtocolHandler::PHCommonBase*>(&ScriptGenDataCommonHandler::Instance())}) {
        EmProto_EBlob chunk;
        handler->GetConfigChunk(port.Common(), chunk);
        ProtocolHandler::ApplyChunkResult result;
        EXPECT_EQ(0, ProtocolHandler::ApplyConfigChunk(port.Common(), static_cast<int32_t>(chunk.GetSize()),
                                                       chunk.GetData(), result));
        EXPECT_EQ(nullptr, result.name);
    }
}

TEST(ScriptGenDataCommonHandler, ChunkCarriesTheFilterBytes)
{
    EConfigPort port;
    port.GetFilterFlags().arpFilterSet = 1;
    port.GetFilterFlags().pingFilterSet = 1;
    EmProto_EBlob chunk;
    ScriptGenDataCommonHandler::Instance().GetConfigChunk(port.Common(), chunk);
    EXPECT_EQ("ScriptGenData", ChunkName(chunk));
    EmProto_EArchive expected;
    expected.SetMode(EmProto_EArchive::kModeStoring);
    expected << 0u << true << true;
    EmProto_EBlob body;
    expected.GetBlob(body);
    ASSERT_EQ(4u + 14u + body.GetSize(), chunk.GetSize());
    EXPECT_EQ(0, std::memcmp(chunk.GetData() + 18, body.GetData(), body.GetSize()));

    EConfigPort other;
    ScriptGenDataCommonHandler::Instance().ApplyConfigChunk(other.Common(), static_cast<int32_t>(body.GetSize()),
                                                           body.GetData());
    EXPECT_EQ(1, other.GetFilterFlags().arpFilterSet);
    EXPECT_EQ(1, other.GetFilterFlags().pingFilterSet);
}

TEST(ScriptGenDataCommonHandler, AnotherVersionChangesNothing)
{
    EConfigPort port;
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << 1u << true << true;
    EmProto_EBlob body;
    ar.GetBlob(body);
    ScriptGenDataCommonHandler::Instance().ApplyConfigChunk(port.Common(), static_cast<int32_t>(body.GetSize()),
                                                           body.GetData());
    EXPECT_EQ(0, port.GetFilterFlags().arpFilterSet);
    EXPECT_EQ(0, port.GetFilterFlags().pingFilterSet);
    ProtocolHandler::StatusRecord status;
    status.common = &port.Common();
    ScriptGenDataCommonHandler::Instance().GetStatus(status);
    EXPECT_EQ(0, status.active);
    EXPECT_EQ(0, status.hasStatistics);
    EXPECT_EQ(1, status.enabled);
}
