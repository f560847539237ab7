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

namespace {

// The chunk at `at`: "" and the offset after it when the port can take it
// (the interface table only after a protocol's chunk), else why not.
std::string CheckChunkAt(const std::vector<uint8_t>& file, size_t at, bool first, size_t& next)
{
    const size_t left = file.size() - at;
    if (left < kVersionBytes) return "too short for the chunk's version word";
    const uint8_t* chunk = file.data() + at;
    const uint32_t version = (uint32_t(chunk[0]) << 24) | (uint32_t(chunk[1]) << 16) | (uint32_t(chunk[2]) << 8) | chunk[3];
    if (version != 0) return "chunk version " + std::to_string(version) + " (a chunk starts with word 0)";
    const auto* name = reinterpret_cast<const char*>(chunk + kVersionBytes);
    const size_t length = strnlen(name, left - kVersionBytes);
    if (length == left - kVersionBytes) return "no protocol name ended by a zero byte after the version word";
    const std::string protocol(name, length);
    if (protocol.empty()) return "the protocol name is empty";
    EConfigPort port;
    ProtocolConfig::Owner* owner = port.FindOwner(protocol);
    if (owner == nullptr || (first && !IsProtocolOwner(*owner))) {
        return "unknown protocol \"" + protocol + "\" (known: " + KnownChunkProtocols() + ")";
    }
    const size_t body = kVersionBytes + length + 1;
    if (body == left) return "no " + protocol + " configuration after the name";
    // Read as the port reads it; an archive that is not the protocol's own
    // fails, or leaves bytes that do not start another chunk.
    EmProto_EArchive ar;
    ar.SetBuffer(static_cast<unsigned>(left - body), chunk + body, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    try {
        owner->SerializeIn(ar);
    } catch (const std::exception& e) {
        std::string what = e.what();
        while (!what.empty() && std::isspace(static_cast<unsigned char>(what.back()))) what.pop_back();
        return "the archive is not " + protocol + "'s configuration: " + what;
    }
    next = file.size() - ar.Remaining();
    return "";
}

}  // namespace

std::string SplitChunkFile(const std::vector<uint8_t>& file, std::vector<std::vector<uint8_t>>& chunks)
{
    if (file.empty()) return "the file is empty";
    std::vector<std::vector<uint8_t>> found;
    size_t last = 0;  // where the last chunk found starts
    for (size_t at = 0; at < file.size();) {
        size_t next = 0;
        std::string refused = CheckChunkAt(file, at, found.empty(), next);
        if (!refused.empty() && !found.empty()) {
            // What the last chunk's protocol did not read starts no chunk either.
            const std::string protocol(reinterpret_cast<const char*>(file.data() + last + kVersionBytes));
            const size_t body = last + kVersionBytes + protocol.size() + 1;
            refused = "the archive is not " + protocol + "'s configuration: " + std::to_string(file.size() - at) +
                      " of its " + std::to_string(file.size() - body) + " bytes are left over (nor do they start "
                      "another chunk: " + refused + ")";
        }
        if (!refused.empty()) return refused;
        last = at;
        found.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(next));
        at = next;
    }
    chunks.insert(chunks.end(), found.begin(), found.end());
    return "";
}

std::string RefusedChunk(const std::vector<uint8_t>& chunk)
{
    std::vector<std::vector<uint8_t>> chunks;
    const std::string refused = SplitChunkFile(chunk, chunks);
    if (!refused.empty()) return refused;
    if (chunks.size() == 1) return "";
    // A file of one chunk: what follows the first is not its protocol's.
    const std::string protocol(reinterpret_cast<const char*>(chunk.data() + kVersionBytes));
    const size_t body = chunk.size() - kVersionBytes - protocol.size() - 1;
    return "the archive is not " + protocol + "'s configuration: " + std::to_string(chunk.size() - chunks[0].size()) +
           " of its " + std::to_string(body) + " bytes are left over";
}

}  // namespace EmProto_SimHost
