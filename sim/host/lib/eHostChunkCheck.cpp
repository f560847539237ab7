#include "eHostChunkCheck.h"

#include <cctype>
#include <cstring>
#include <exception>

#include "eArchive.h"
#include "eConfigPort.h"
#include "eProtocolOwner.h"

namespace EmProto_SimHost {

namespace {

constexpr size_t kVersionBytes = 4;

// The port's interface table travels in a chunk of its own; a chunk file
// names a protocol.
bool IsProtocolOwner(const ProtocolConfig::Owner& owner) { return owner.GetTableName() != "INTERFACEMANAGER"; }

}  // namespace

bool KnownChunkProtocol(const std::string& name)
{
    EConfigPort port;
    const ProtocolConfig::Owner* owner = port.FindOwner(name);
    return owner != nullptr && IsProtocolOwner(*owner);
}

std::string KnownChunkProtocols()
{
    EConfigPort port;
    std::string names;
    for (const ProtocolConfig::Owner* owner : port.Owners()) {
        if (IsProtocolOwner(*owner)) names += (names.empty() ? "" : " ") + owner->GetTableName();
    }
    return names;
}

std::string RefusedChunk(const std::vector<uint8_t>& chunk)
{
    if (chunk.empty()) return "the file is empty";
    if (chunk.size() < kVersionBytes) return "too short for the chunk's version word";
    const uint32_t version = (uint32_t(chunk[0]) << 24) | (uint32_t(chunk[1]) << 16) | (uint32_t(chunk[2]) << 8) | chunk[3];
    if (version != 0) return "chunk version " + std::to_string(version) + " (a chunk starts with word 0)";
    const auto* name = reinterpret_cast<const char*>(chunk.data() + kVersionBytes);
    const size_t length = strnlen(name, chunk.size() - kVersionBytes);
    if (length == chunk.size() - kVersionBytes) return "no protocol name ended by a zero byte after the version word";
    const std::string protocol(name, length);
    if (protocol.empty()) return "the protocol name is empty";
    EConfigPort port;
    ProtocolConfig::Owner* owner = port.FindOwner(protocol);
    if (owner == nullptr || !IsProtocolOwner(*owner)) {
        return "unknown protocol \"" + protocol + "\" (known: " + KnownChunkProtocols() + ")";
    }
    const size_t at = kVersionBytes + length + 1;
    if (at == chunk.size()) return "no " + protocol + " configuration after the name";
    // Read as the port reads it; an archive that is not the protocol's own
    // fails, or leaves bytes the protocol does not read.
    EmProto_EArchive ar;
    ar.SetBuffer(static_cast<unsigned>(chunk.size() - at), chunk.data() + at, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    try {
        owner->SerializeIn(ar);
    } catch (const std::exception& e) {
        std::string what = e.what();
        while (!what.empty() && std::isspace(static_cast<unsigned char>(what.back()))) what.pop_back();
        return "the archive is not " + protocol + "'s configuration: " + what;
    }
    if (!ar.AtEnd()) {
        return "the archive is not " + protocol + "'s configuration: " + std::to_string(ar.Remaining()) + " of its " +
               std::to_string(chunk.size() - at) + " bytes are left over";
    }
    return "";
}

}  // namespace EmProto_SimHost
