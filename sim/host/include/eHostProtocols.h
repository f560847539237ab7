// What the host stand-in knows of each protocol: how --make-chunk writes
// its chunk, what --help says of its options and session commands, the
// client messages of those commands, what it shows of the protocol's
// replies and learned records, and how the port's CPU plays a protocol the
// library has no handler for. Each protocol's entry is made by one file
// under sim/host/lib (eHost<PROTOCOL>... or, for the stand-ins' protocols,
// eHostStandInProtocols.cpp); eHostProtocols.cpp lists them, one line each.
// The rest of the host stand-in walks the entries and names no protocol.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eComponentId.h"

namespace EmProto_SimHost {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<std::string>;

// A command of --serve on the object at a component path.
struct EHostCommand {
    const char* verb;
    // Its lines of --help, each ending in a line end.
    const char* help;
    // The client message for the object at `path`; `verb` is the one
    // given (one entry may take two verbs, as enable and disable).
    std::function<Bytes(const EmProto_EComponentId& path, const std::string& verb)> request;
};

struct EHostProtocol {
    std::string name;  // the protocol's name, as the registry has it
    // The chunk from option words (their names with the "--"), switched on
    // or off; "" or why the words were refused. Null: the protocol takes no
    // options.
    std::function<std::string(bool on, const Words& words, Bytes& chunk)> makeChunk;
    // The chunk switched on or off and otherwise at its defaults, when the
    // root's archive is more than the switch alone; null: the switch alone.
    std::function<Bytes(bool on)> defaultChunk;
    // --help's lines of the options (when it takes some).
    std::function<std::string()> optionsHelp;
    std::vector<EHostCommand> commands;
    // The lines of a message the port's CPU sends its client; false when
    // the message is not one of the protocol's.
    std::function<bool(const Bytes& message, std::vector<std::string>& lines)> replyLines;
    // The protocol's code in the port's learned-information messages (0:
    // none), and the lines of its learned records, one a record (null: the
    // records' layout is not shown).
    int learnedCode = 0;
    std::function<std::vector<std::string>(uint32_t count, const void* records)> learnedRecordLines;
    // The port's CPU plays the protocol with a handler that counts itself
    // configured and running in these statistics of its global list (-1:
    // none), when the library has no handler of the protocol.
    bool playedByCpu = false;
    int32_t configuredStat = -1;
    int32_t runningStat = -1;
    // The protocol's chunk, switched on, is one of the demonstration's when
    // it is given no CHUNK file.
    bool inDemonstration = false;
};

// Every entry, in the order of the list; the list is filed on first use.
const std::vector<EHostProtocol>& HostProtocols();
// Null for a protocol without an entry.
const EHostProtocol* FindHostProtocol(const std::string& name);
// The command of `verb`: the entry of `protocol` when it takes the verb,
// else the first entry that does; null when none does.
const EHostCommand* FindHostCommand(const std::string& protocol, const std::string& verb);
// Files an entry (a later one of the same name replaces it): for the list
// and for a test's own protocol.
void RegisterHostProtocol(EHostProtocol protocol);

// --- what the entries share ---------------------------------------------------------------

// A chunk: word 0, the protocol's name and its zero byte, the archive.
Bytes Chunk(const std::string& protocol, const EmProto_EArchive& ar);

template <typename Root>
Bytes RootChunk(const std::string& protocol, const Root& root)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    root.SerializeOut(ar);
    return Chunk(protocol, ar);
}

// A root of class Root switched on or off and otherwise at its defaults.
template <typename Root>
Bytes DefaultRootChunk(const std::string& protocol, bool on)
{
    Root root;
    root.SetEnabled(on);
    return RootChunk(protocol, root);
}

// Options of one value each, in order; "" or the first refusal.
template <typename Build>
std::string ReadPairs(const Words& words, Build& build,
                      std::string (*read)(Build&, const std::string&, const std::string&))
{
    for (size_t i = 0; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) return words[i] + " needs a value";
        const std::string refused = read(build, words[i], words[i + 1]);
        if (!refused.empty()) return refused;
    }
    return "";
}

// The chunk builder of a protocol whose options fill a Build's `server`
// root one option and value at a time, the root switched on or off.
template <typename Build>
std::function<std::string(bool, const Words&, Bytes&)> PairsChunk(
    std::string protocol, std::string (*read)(Build&, const std::string&, const std::string&))
{
    return [protocol, read](bool on, const Words& words, Bytes& chunk) {
        Build build;
        build.server.SetEnabled(on);
        const std::string refused = ReadPairs(words, build, read);
        if (!refused.empty()) return refused;
        chunk = RootChunk(protocol, build.server);
        return std::string();
    };
}

// An archived client message to one protocol of the port: a protocol
// message of `type` and `subType` whose data is `data`.
Bytes ProtocolMessage(uint32_t type, uint32_t subType, const std::string& protocol, const EmProto_EBlob& data);

}  // namespace EmProto_SimHost
