// The host stand-in's check of a chunk file takes every chunk the port
// itself writes.
#include <gtest/gtest.h>

#include "eArchive.h"
#include "eBlob.h"
#include "eConfigPort.h"
#include "eHostChunkCheck.h"
#include "eHostOSPFChunk.h"
#include "eProtocolOwner.h"

using namespace EmProto_SimHost;

TEST(HostChunkCheck, TakesEveryChunkThePortWrites)
{
    EConfigPort port;
    size_t protocols = 0;
    for (ProtocolConfig::Owner* owner : port.Owners()) {
        const std::string name = owner->GetTableName();
        if (name == "INTERFACEMANAGER") {
            EXPECT_FALSE(KnownChunkProtocol(name));
            continue;
        }
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        owner->ClearPending();
        owner->SerializeOut(ar);
        EmProto_EBlob body;
        ar.GetBlob(body);
        const std::string chunk = std::string(4, '\0') + name + std::string(1, '\0') +
                                  std::string(reinterpret_cast<const char*>(body.GetData()), body.GetSize());
        EXPECT_EQ(RefusedChunk(std::vector<uint8_t>(chunk.begin(), chunk.end())), "") << name;
        EXPECT_TRUE(KnownChunkProtocol(name)) << name;
        ++protocols;
    }
    EXPECT_EQ(KnownChunkProtocols().find("INTERFACEMANAGER"), std::string::npos);
    EXPECT_GT(protocols, 20u);

    OSPFChunkOptions options;
    options.hasInterface = true;
    options.systemInterface = "vE";
    EXPECT_EQ(RefusedChunk(OSPFChunk(options)), "");
}
