// The host stand-in's check of a chunk file takes every chunk the port
// itself writes.
#include <gtest/gtest.h>

#include "eArchive.h"
#include "eBlob.h"
#include "eConfigPort.h"
#include "eHostChunkCheck.h"
#include "eHostChunkOptions.h"
#include "eProtocolOwner.h"

using namespace EmProto_SimHost;

// Rebuilds by hand the chunk of each owner the port lists and expects the check to take it, then
// does the same with chunks made from options. RefusedChunk answers with a reason, so an empty
// string means the chunk was taken.
TEST(HostChunkCheck, TakesEveryChunkThePortWrites)
{
    EConfigPort port;
    size_t protocols = 0;
    for (ProtocolConfig::Owner* owner : port.Owners()) {
        const std::string name = owner->GetTableName();
        // The interface manager is among the owners but must not be known as a chunk protocol, so
        // it is left before serializing and not counted.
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
        // SerializeOut gives the body alone; the header before it is four zero bytes, the name and
        // a closing zero. The counted constructors keep those zeros.
        const std::string chunk = std::string(4, '\0') + name + std::string(1, '\0') +
                                  std::string(reinterpret_cast<const char*>(body.GetData()), body.GetSize());
        EXPECT_EQ(RefusedChunk(std::vector<uint8_t>(chunk.begin(), chunk.end())), "") << name;
        EXPECT_TRUE(KnownChunkProtocol(name)) << name;
        ++protocols;
    }
    EXPECT_EQ(KnownChunkProtocols().find("INTERFACEMANAGER"), std::string::npos);
    // Without a minimum, a port that listed no owners would pass with nothing checked.
    EXPECT_GT(protocols, 20u);

    // And every chunk --make-chunk writes with objects in it.
    const std::vector<std::pair<std::string, std::vector<std::string>>> made = {
        {"OSPF", {"--router-id", "1.1.1.1", "--interface", "10.50.0.2/24", "--system-interface", "vE", "--interface",
                  "20.1.0.1/24", "--grid", "3x3", "--range", "external2", "10.70.0.0/24", "--count", "10"}},
        {"MPLS-TP", {"--interface-id", "1", "--range", "lsp", "--out-label", "1000", "--cc", "y1731"}},
        {"LSPOAM", {"--interface-id", "1", "--bfd-tx", "300"}},
        {"RIP", {"--router", "10.60.0.2/24", "--range", "30.0.0.0/24", "--count", "20"}},
    };
    for (const auto& [protocol, words] : made) {
        std::vector<uint8_t> chunk;
        ASSERT_EQ(MakeProtocolChunk(protocol, true, words, chunk), "") << protocol;
        EXPECT_EQ(RefusedChunk(chunk), "") << protocol;
    }
}
