// What the host stand-in checks before it downloads a chunk file: that the
// port can take the chunk as the protocol it names, read the way the port
// reads it (the port itself skips a chunk of a protocol it does not know,
// and a protocol reads what it can of a foreign archive).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace EmProto_SimHost {

// "" when the port can take the chunk; else why not, in a few words.
std::string RefusedChunk(const std::vector<uint8_t>& chunk);
// A chunk file of one chunk or of several, one after the other (the RSVP
// chunk with the port's interface table after it): "" and its chunks
// appended to `chunks` when the port can take every one of them, the first
// naming a protocol; else why not.
std::string SplitChunkFile(const std::vector<uint8_t>& file, std::vector<std::vector<uint8_t>>& chunks);
// Whether a chunk may name the protocol: the port has its configuration.
bool KnownChunkProtocol(const std::string& name);
// The protocols a chunk may name, blank-separated.
std::string KnownChunkProtocols();

}  // namespace EmProto_SimHost
