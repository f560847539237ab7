// What the host stand-in knows of each protocol: how --make-chunk writes
// its chunk, what --help says of its options and session commands, the
// steps of the commands of its own (the configuration commands every
// protocol takes are eHostCommands.h's), how an add reads its objects, what
// it shows of the protocol's replies, learned tables and learned records,
// and how the port's CPU plays a protocol the library has no handler for.
// Each protocol's entry is made by one file under sim/host/lib
// (eHost<PROTOCOL>... or, for the stand-ins' protocols,
// eHostStandInProtocols.cpp); eHostProtocols.cpp lists them, one line each.
// The rest of the host stand-in walks the entries and names no protocol.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eComponentId.h"
#include "eOutgoingProtocolMessage.h"

namespace EmProto_SimHost {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<std::string>;

// One step of a command of --serve, in the order of its steps: a client
// message to the port, a new download of chunks, or lines shown when the
// step is reached.
struct EHostStep {
    std::string what;             // shown with the entry point's result: "-> WHAT: RESULT"
    Bytes message;                // an archived client message, or
    std::vector<Bytes> download;  // the chunks of a new download, or
    std::function<std::vector<std::string>()> lines;  // lines to show
};

// What a command works with besides its words.
struct EHostCommandContext {
    std::string protocol;  // the protocol it goes to
    // The protocol's chunk as the host downloaded it last; empty when none.
    Bytes chunk;
};

// A command of --serve.
struct EHostCommand {
    const char* verb;
    // Its lines of --help, each ending in a line end.
    const char* help;
    // The steps for the words after the verb (the protocol's name, when the
    // command gave it, taken off): "" or why the words were refused.
    std::function<std::string(const EHostCommandContext& context, const Words& words, std::vector<EHostStep>& steps)>
        run;
};

// A row of a learned-information table: each column's cell as text, by
// column name.
using LearnedRow = std::map<std::string, std::string>;

// How an entry shows one learned-information table as a user reads it: a
// title, and the columns shown, in order, each a heading and the text its
// cell takes from the row.
struct EHostLearnedView {
    std::string table;
    std::string title;
    std::vector<std::pair<std::string, std::function<std::string(const LearnedRow&)>>> columns;
};

// The column of a view that shows the row's cell of `name` as it is.
std::pair<std::string, std::function<std::string(const LearnedRow&)>> Cell(const std::string& heading,
                                                                           const std::string& name);

// A stand-in of a protocol's daemon that the host's own walk runs in its
// process, on a free loopback port.
class EHostDaemonStandIn {
public:
    virtual ~EHostDaemonStandIn() = default;
    // The loopback port it listens on; 0 when it could not listen.
    virtual int Port() const = 0;
    // Cues the statistics it sends each port after the port's next
    // request, and gives them (id, value): one start of the protocol waits
    // for them before the port reports its statistics.
    virtual std::vector<std::pair<uint32_t, uint32_t>> CueStatistics() = 0;
    // What it was told since the last call, a line each, once the port's
    // link detached from it (a bounded wait).
    virtual std::vector<std::string> TakeRecord() = 0;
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
    // The commands of the protocol's own; the configuration commands every
    // protocol takes (eHostCommands.h) need no entry.
    std::vector<EHostCommand> commands;
    // The archive of the object at `path` of the protocol's chunk (as a
    // host sends it in an add command), or why there is none; null: the
    // entry reads no objects, and `add` is refused for the protocol.
    std::function<std::string(const Bytes& chunk, const EmProto_EComponentId& path, EmProto_EBlob& object)> objectAt;
    // The lines of a message the port's CPU sends its client; false when
    // the message is not one of the protocol's.
    std::function<bool(const Bytes& message, std::vector<std::string>& lines)> replyLines;
    // The protocol's code in the port's learned-information messages (0:
    // none), and the lines of its learned records, one a record (null: the
    // records' layout is not shown).
    int learnedCode = 0;
    std::function<std::vector<std::string>(uint32_t count, const void* records)> learnedRecordLines;
    // The tables of its learned-information replies shown as tables; none:
    // the replies are shown as learned-info XML.
    std::vector<EHostLearnedView> learnedViews;
    // The port's CPU plays the protocol with a handler that counts itself
    // configured and running in these statistics of its global list (-1:
    // none), when the library has no handler of the protocol.
    bool playedByCpu = false;
    int32_t configuredStat = -1;
    int32_t runningStat = -1;
    // The protocol's chunk, switched on, is one of the demonstration's when
    // it is given no CHUNK file.
    bool inDemonstration = false;
    // The daemon whose link --daemon moves: a protocol the CPU plays goes to
    // its own handler once its daemon was moved (a stand-in serves it).
    std::string daemon;
    // The stand-in of `daemon` the walk without CHUNK files starts first
    // when --daemon did not move the daemon; null: none.
    std::function<std::unique_ptr<EHostDaemonStandIn>()> demoStandIn;
};

// Every entry, in the order of the list; the list is filed on first use.
const std::vector<EHostProtocol>& HostProtocols();
// Null for a protocol without an entry.
const EHostProtocol* FindHostProtocol(const std::string& name);
// Files an entry (a later one of the same name replaces it): for the list
// and for a test's own protocol.
void RegisterHostProtocol(EHostProtocol protocol);

// --- what the entries share ---------------------------------------------------------------

// A chunk: word 0, the protocol's name and its zero byte, the archive.
Bytes Chunk(const std::string& protocol, const EmProto_EArchive& ar);
// The protocol name of a chunk; "" for one too short to carry a name and
// its zero byte.
std::string ChunkName(const Bytes& chunk);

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
// root one option and value at a time, the root switched on or off. A
// Build with `interfaces` (the port's interface table its options named)
// writes that table's chunk after the root's when it holds any.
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
        if constexpr (requires { build.interfaces; }) {
            if (build.interfaces.GetInterfaces().GetCount() != 0) {
                using Table = std::remove_cvref_t<decltype(build.interfaces)>;
                const Bytes table = RootChunk(Table::GetTableName().GetName(), build.interfaces);
                chunk.insert(chunk.end(), table.begin(), table.end());
            }
        }
        return std::string();
    };
}

// An archived client message to one protocol of the port: a protocol
// message of `type` and `subType` whose data is `data`.
Bytes ProtocolMessage(uint32_t type, uint32_t subType, const std::string& protocol, const EmProto_EBlob& data);

// The request of a learned-information message in table form (101, as
// OSPF and IS-IS take it): a blob whose own archive holds the object's path
// and an option word.
EmProto_EBlob LearnedTablesRequest(const EmProto_EComponentId& path);
// The data of such a request around the archive `inner` holds.
EmProto_EBlob BlobRequest(const EmProto_EBlob& inner);

// The protocol message a message of the port's CPU to its client carries;
// false when it carries none (or does not read).
bool ReadProtocolReply(const Bytes& message, EmProto_eHal::EmProto_EOutgoingProtocolMessage& reply);

// The step of one client message.
EHostStep MessageStep(const std::string& what, Bytes message);

// The component path of a command's word ("0.1.1", "1.1": decimal IDs
// joined by dots); false when the word is none.
bool ReadPath(const std::string& word, EmProto_EComponentId& path);

// A command of one PATH word whose steps `steps` makes.
EHostCommand PathCommand(const char* verb, const char* help,
                         std::function<void(const EHostCommandContext&, const EmProto_EComponentId& path,
                                            std::vector<EHostStep>& steps)>
                             steps);

// Lines of a table as a user reads it: the headings, then one line per row,
// each column as wide as its widest cell.
std::vector<std::string> AlignedTable(const std::vector<std::string>& headings,
                                      const std::vector<std::vector<std::string>>& rows);

// The root of a chunk read back, as the port reads it; false when the chunk
// is not the protocol's (its name) or its archive does not read.
template <typename Root>
bool ReadRootChunk(const Bytes& chunk, const std::string& protocol, Root& root)
{
    const size_t header = 4 + protocol.size() + 1;
    if (chunk.size() <= header || ChunkName(chunk) != protocol) return false;
    try {
        EmProto_EArchive ar;
        ar.SetBuffer(EmProto_EBlob(chunk.data() + header, static_cast<unsigned>(chunk.size() - header)), false);
        ar.SetMode(EmProto_EArchive::kModeLoading);
        root.SerializeIn(ar);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The request of many client messages: the object's path, then a value.
template <typename Value>
EmProto_EBlob PathRequest(const EmProto_EComponentId& path, Value value)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    path.SerializeOut(ar);
    ar << value;
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return blob;
}

// The archive of an object (its SerializeOut).
template <typename Object>
EmProto_EBlob ObjectArchive(const Object& object)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    object.SerializeOut(ar);
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return blob;
}

}  // namespace EmProto_SimHost
