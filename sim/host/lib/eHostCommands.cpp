#include "eHostCommands.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eConfigCommandPath.h"
#include "eHostChunkCheck.h"
#include "eHostChunkOptions.h"
#include "eIPAddress.h"

namespace EmProto_SimHost {

namespace {

using Commands = EmProto_eHal::CommandPath::RootCommands;

// The object's parent path and its own ID; an empty path names the root.
EmProto_EMultiComponentId Objects(const EmProto_EComponentId& path)
{
    std::vector<uint32_t> parent = path.AsVector();
    if (parent.empty()) return EmProto_EMultiComponentId();
    const uint32_t id = parent.back();
    parent.pop_back();
    return EmProto_EMultiComponentId(parent, std::vector<uint32_t>{id});
}

std::string ReadFile(const std::string& name, Bytes& bytes)
{
    std::ifstream in(name, std::ios::binary);
    if (!in) return "cannot read " + name;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return "";
}

// The chunks of a chunk file the port can take, each checked as the
// command line's are.
std::string ReadChunkFile(const std::string& name, std::vector<Bytes>& chunks)
{
    Bytes file;
    const std::string unread = ReadFile(name, file);
    if (!unread.empty()) return unread;
    const std::string refused = SplitChunkFile(file, chunks);
    return refused.empty() ? "" : name + " refused: " + refused;
}

std::string Joined(const Words& words, size_t from)
{
    std::string out;
    for (size_t i = from; i < words.size(); ++i) out += " " + words[i];
    return out;
}

EHostStep TableStep(const std::string& verb, const Words& words, Bytes message)
{
    return MessageStep(verb + Joined(words, 0), std::move(message));
}

std::string StateCommand(const std::string& verb, const EHostCommandContext& context, const Words& words,
                         std::vector<EHostStep>& steps)
{
    EmProto_EComponentId path;
    if (words.size() != 1 || !ReadPath(words[0], path)) return verb + " takes one PATH";
    const int type = verb == "enable" ? Commands::kCommandEnable : Commands::kCommandDisable;
    steps.push_back(TableStep(verb, words, ConfigurationCommand(context.protocol, type, path)));
    return "";
}

std::string EditCommand(const EHostCommandContext& context, const Words& words, std::vector<EHostStep>& steps)
{
    EmProto_EComponentId path;
    if (words.size() < 3 || !ReadPath(words[0], path)) return "edit takes PATH FIELD... VALUE";
    std::vector<uint32_t> fields;
    for (size_t i = 1; i + 1 < words.size(); ++i) {
        uint32_t field = 0;
        // A 0 passes the field path on to the next, more derived class.
        if (!ChunkValue::Number(words[i], 0, 0xFFFFFFFFu, field)) return "edit: not a field ID: " + words[i];
        fields.push_back(field);
    }
    EmProto_EBlob data;
    if (!EditValue(words.back(), data)) {
        return "edit: not a value: " + words.back() + " (a number, on, off, ip:ADDRESS or text:TEXT)";
    }
    steps.push_back(
        TableStep("edit", words, ConfigurationCommand(context.protocol, Commands::kCommandEdit, path, fields, data)));
    return "";
}

std::string AddCommand(const EHostCommandContext& context, const Words& words, std::vector<EHostStep>& steps)
{
    EmProto_EComponentId path;
    if (words.size() != 2 || !ReadPath(words[0], path) || path.GetLength() < 2) return "add takes PATH CHUNK";
    const EHostProtocol* entry = FindHostProtocol(context.protocol);
    if (entry == nullptr || !entry->objectAt) return "add: the host reads no " + context.protocol + " objects from a chunk";
    std::vector<Bytes> chunks;
    const std::string unread = ReadChunkFile(words[1], chunks);
    if (!unread.empty()) return "add: " + unread;
    const Bytes* own = nullptr;
    for (const Bytes& chunk : chunks) {
        if (ChunkName(chunk) == context.protocol) own = &chunk;
    }
    if (own == nullptr) return "add: " + words[1] + " holds no " + context.protocol + " chunk";
    EmProto_EBlob object;
    const std::string missing = entry->objectAt(*own, path, object);
    if (!missing.empty()) return "add: " + missing;
    // An add names the list the object joins; the list gives it its ID.
    std::vector<uint32_t> list = path.AsVector();
    list.pop_back();
    ESingleCommand command;
    command.SetType(Commands::kCommandAdd);
    command.SetMultiComponentId(EmProto_EMultiComponentId(list));
    command.GetDataRef() = object;
    steps.push_back(TableStep("add", words, TableCommandMessage(context.protocol, command)));
    return "";
}

std::string RemoveCommand(const EHostCommandContext& context, const Words& words, std::vector<EHostStep>& steps)
{
    EmProto_EComponentId path;
    if (words.size() != 1 || !ReadPath(words[0], path)) return "remove takes one PATH";
    steps.push_back(TableStep("remove", words, ConfigurationCommand(context.protocol, Commands::kCommandRemove, path)));
    return "";
}

std::string DownloadCommand(const EHostCommandContext&, const Words& words, std::vector<EHostStep>& steps)
{
    if (words.empty()) return "download takes CHUNK...";
    EHostStep step;
    step.what = "download" + Joined(words, 0);
    for (const std::string& file : words) {
        const std::string unread = ReadChunkFile(file, step.download);
        if (!unread.empty()) return "download: " + unread;
    }
    steps.push_back(std::move(step));
    return "";
}

// "request TYPE.SUBTYPE PATH [VALUE...]": the protocol message of that
// type and subtype whose data archives the path, then each value. A
// learned-tables request (101) carries them in an archive of its own, in a
// blob, with its option word 0 when no value is given.
std::string RequestCommand(const EHostCommandContext& context, const Words& words, std::vector<EHostStep>& steps)
{
    const char* usage = "request takes TYPE.SUBTYPE PATH [VALUE...]";
    if (words.size() < 2) return usage;
    const std::string& kind = words[0];
    const size_t dot = kind.find('.');
    uint32_t type = 0, subType = 0;
    EmProto_EComponentId path;
    if (dot == std::string::npos || !ChunkValue::Number(kind.substr(0, dot), 0, 0xFFFFFFFFu, type) ||
        !ChunkValue::Number(kind.substr(dot + 1), 0, 0xFFFFFFFFu, subType) || !ReadPath(words[1], path)) {
        return usage;
    }
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    path.SerializeOut(ar);
    for (size_t i = 2; i < words.size(); ++i) {
        if (!ArchiveValue(words[i], ar)) {
            return "request: not a value: " + words[i] + " (a number, on, off, ip:ADDRESS or text:TEXT)";
        }
    }
    if (type == kLearnedTablesRequestType && words.size() == 2) ar << 0u;
    EmProto_EBlob data;
    ar.GetBlob(data);
    if (type == kLearnedTablesRequestType) data = BlobRequest(data);
    steps.push_back(TableStep("request", words, ProtocolMessage(type, subType, context.protocol, data)));
    return "";
}

// The commands that send a protocol a client message of its own choosing.
const std::vector<EHostCommand>& ClientCommands()
{
    static const std::vector<EHostCommand> commands = {
        {"request",
         "    request TYPE.SUBTYPE PATH [VALUE...]  send the protocol the client message of that\n"
         "                        type and subtype: the path, then each value (a number, on,\n"
         "                        off, ip:ADDRESS or text:TEXT); 101 carries them in a blob as\n"
         "                        a learned-tables request does. What the port answers is\n"
         "                        shown as it comes\n",
         &RequestCommand},
    };
    return commands;
}

const std::vector<EHostCommand>& ConfigurationCommands()
{
    auto state = [](const char* verb) {
        return [verb](const EHostCommandContext& context, const Words& words, std::vector<EHostStep>& steps) {
            return StateCommand(verb, context, words, steps);
        };
    };
    static const std::vector<EHostCommand> commands = {
        {"enable",
         "    enable PATH, disable PATH   switch the object at PATH on or off (a state command)\n", state("enable")},
        {"disable", "", state("disable")},
        {"edit",
         "    edit PATH FIELD... VALUE    set a field of the object at PATH (a field edit): the\n"
         "                        field path, then the value: a number, on, off, ip:ADDRESS or\n"
         "                        text:TEXT\n",
         &EditCommand},
        {"add",
         "    add PATH CHUNK      add the object at PATH of the chunk file CHUNK (written by\n"
         "                        --make-chunk) to the list PATH names; the list gives it its\n"
         "                        own ID\n",
         &AddCommand},
        {"remove", "    remove PATH         remove the object at PATH\n", &RemoveCommand},
        {"download",
         "    download CHUNK...   download the chunk files as the port's whole configuration,\n"
         "                        as a host downloads one: the protocols they do not name go\n"
         "                        back to their defaults and every protocol stops (start it\n"
         "                        again)\n",
         &DownloadCommand},
    };
    return commands;
}

}  // namespace

const EHostCommand* FindHostCommand(const std::string& protocol, const std::string& verb)
{
    if (const EHostProtocol* own = FindHostProtocol(protocol)) {
        for (const EHostCommand& c : own->commands) {
            if (verb == c.verb) return &c;
        }
    }
    for (const std::vector<EHostCommand>* list : {&ConfigurationCommands(), &ClientCommands()}) {
        for (const EHostCommand& c : *list) {
            if (verb == c.verb) return &c;
        }
    }
    return nullptr;
}

std::string ConfigurationCommandsHelp()
{
    std::string help;
    for (const EHostCommand& c : ConfigurationCommands()) help += c.help;
    return help;
}

std::string ClientCommandsHelp()
{
    std::string help;
    for (const EHostCommand& c : ClientCommands()) help += c.help;
    return help;
}

Bytes ConfigurationCommand(const std::string& protocol, int type, const EmProto_EComponentId& path,
                           const std::vector<uint32_t>& fields, const EmProto_EBlob& data)
{
    ESingleCommand command;
    command.SetType(type);
    command.SetMultiComponentId(Objects(path));
    command.SetPath(fields);
    command.GetDataRef() = data;
    return TableCommandMessage(protocol, command);
}

bool EditValue(const std::string& word, EmProto_EBlob& data)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    if (!ArchiveValue(word, ar)) return false;
    ar.GetBlob(data);
    return true;
}

bool ArchiveValue(const std::string& word, EmProto_EArchive& ar)
{
    if (word == "on" || word == "off") {
        ar << (word == "on");
    } else if (word.rfind("ip:", 0) == 0) {
        EmProto_EIPAddress address;
        if (!address.FromString(word.substr(3))) return false;
        address.SerializeOut(ar);
    } else if (word.rfind("text:", 0) == 0) {
        ar << word.substr(5);
    } else {
        const bool negative = !word.empty() && word[0] == '-';
        uint32_t magnitude = 0;
        if (!ChunkValue::Number(negative ? word.substr(1) : word, 0, 0xFFFFFFFFu, magnitude)) return false;
        if (negative) {
            if (magnitude > 0x80000000u) return false;
            ar << static_cast<int>(-static_cast<int64_t>(magnitude));
        } else {
            ar << magnitude;
        }
    }
    return true;
}

}  // namespace EmProto_SimHost
