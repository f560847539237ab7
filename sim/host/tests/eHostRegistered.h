// The registry as the host stand-in's chunk tests need it (the library's
// protocols and the host's handler family, filed once per program), and the
// download of a chunk --make-chunk wrote into a port.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigPort.h"
#include "eHostInterface.h"
#include "ePHCommon.h"
#include "eProtocols.h"

namespace hosttest {

inline void FileProtocols()
{
    static std::once_flag once;
    std::call_once(once, [] {
        EmProto_RegisterProtocols();
        HostBoundary::RegisterHandlerFamily();
    });
}

// What a protocol's chunk starts with: a zero word and the name, ended.
inline std::string ChunkHeader(const std::string& name) { return std::string(4, '\0') + name + std::string(1, '\0'); }

// Whether `chunk` is `name`'s header and a body and the port took it.
inline ::testing::AssertionResult Downloads(EConfigPort& port, const std::string& name,
                                            const std::vector<uint8_t>& chunk)
{
    const std::string header = ChunkHeader(name);
    if (chunk.size() <= header.size() || std::string(chunk.begin(), chunk.begin() + static_cast<long>(header.size())) != header) {
        return ::testing::AssertionFailure() << "the chunk is not " << name << "'s header and a body";
    }
    ProtocolHandler::ApplyChunkResult result;
    const int applied =
        ProtocolHandler::ApplyConfigChunk(port.Common(), static_cast<int32_t>(chunk.size()), chunk.data(), result);
    if (applied != 0) return ::testing::AssertionFailure() << "the port refused the chunk (" << applied << ")";
    return ::testing::AssertionSuccess();
}

// Whether the port's owner of `name` archives the chunk's bytes again.
inline ::testing::AssertionResult ArchivesAgain(EConfigPort& port, const std::string& name,
                                                const std::vector<uint8_t>& chunk)
{
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    port.FindOwner(name)->SerializeOut(out);
    const std::string again = ChunkHeader(name) + out.ToText();
    if (again == std::string(chunk.begin(), chunk.end())) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the owner archives\n" << again.substr(ChunkHeader(name).size());
}

}  // namespace hosttest
