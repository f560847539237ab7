#include "eHostChunkOptions.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "eArchive.h"
#include "eBlob.h"
#include "eCommandLog.h"
#include "eConfigPort.h"
#include "eHostProtocols.h"
#include "eInterfaceTable.h"
#include "eMessage.h"

namespace EmProto_SimHost {

uint32_t SystemInterfaceId(EmProto_EInterfaceTable& table, const std::string& name)
{
    // The item's ID is the list's, as the port's table reads it back.
    auto find = [&] {
        const EmProto_EInterfaceList& list = table.GetInterfaces();
        for (auto it = list.Begin(); it != list.End(); ++it) {
            if (list.GetItem(it) != nullptr && list.GetItem(it)->GetName() == name) return list.GetIDAt(it);
        }
        return 0u;
    };
    if (const uint32_t id = find()) return id;
    EmProto_EInterfaceItem item;
    item.SetEnabled(true);
    item.SetName(name);
    item.SetDescription(name);
    table.AddInterface(item);
    return find();
}

bool SystemInterfaceMac(const std::string& name, EmProto_EBlob& mac)
{
    if (name.empty() || name.size() >= IFNAMSIZ) return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::memcpy(request.ifr_name, name.c_str(), name.size());
    const bool ethernet = ::ioctl(fd, SIOCGIFHWADDR, &request) == 0 && request.ifr_hwaddr.sa_family == ARPHRD_ETHER;
    ::close(fd);
    if (!ethernet) return false;
    mac = EmProto_EBlob(reinterpret_cast<const unsigned char*>(request.ifr_hwaddr.sa_data), 6);
    return true;
}

namespace ChunkValue {

bool Dotted(const std::string& text, uint32_t& hostOrder)
{
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    hostOrder = ntohl(a.s_addr);
    return true;
}

bool Number(const std::string& text, uint32_t low, uint32_t high, uint32_t& out)
{
    if (text.empty() || text.size() > 10 || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || value < low || value > high) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool Switch(const std::string& text, bool& out)
{
    if (text != "on" && text != "off") return false;
    out = text == "on";
    return true;
}

bool Prefix(const std::string& text, uint32_t& hostOrder, uint32_t& length)
{
    const size_t slash = text.find('/');
    return slash != std::string::npos && Dotted(text.substr(0, slash), hostOrder) &&
           Number(text.substr(slash + 1), 0, 32, length);
}

}  // namespace ChunkValue

using namespace ChunkValue;

namespace {

// The switch alone, as a stand-in's recording root archives it.
Bytes SwitchChunk(const std::string& protocol, bool on)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << on;
    return Chunk(protocol, ar);
}

// The names of the protocols whose entries take options, as "A, B and C"
// (each followed by `suffix`).
std::string TakingOptions(const std::string& suffix)
{
    std::vector<std::string> names;
    for (const EHostProtocol& p : HostProtocols()) {
        if (p.makeChunk) names.push_back(p.name);
    }
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i] + suffix;
    }
    return out;
}

}  // namespace

namespace ChunkValue {

bool Milliseconds(const std::string& text, float& out)
{
    if (text.empty() || text.size() > 12) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !(value > 0.0) || value > 3600000.0) return false;
    out = static_cast<float>(value);
    return true;
}

}  // namespace ChunkValue

std::string ReadDescriptionFile(const std::string& path, std::vector<std::string>& words)
{
    std::ifstream in(path);
    if (!in) return "cannot read " + path;
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string word;
        bool first = true;
        while (fields >> word) {
            words.push_back(first && word.rfind("--", 0) != 0 ? "--" + word : word);
            first = false;
        }
    }
    return "";
}

std::string MakeProtocolChunk(const std::string& protocol, bool on, const std::vector<std::string>& words,
                              std::vector<uint8_t>& chunk)
{
    const EHostProtocol* entry = FindHostProtocol(protocol);
    if (entry != nullptr && entry->makeChunk) return entry->makeChunk(on, words, chunk);
    if (!words.empty()) return "options are " + TakingOptions("'s") + " only";
    chunk = entry != nullptr && entry->defaultChunk ? entry->defaultChunk(on) : SwitchChunk(protocol, on);
    return "";
}

std::vector<uint8_t> TableCommandMessage(const std::string& table, const ESingleCommand& command)
{
    EConfigPort port;
    const ProtocolConfig::Owner* owner = port.FindOwner(table);
    EmProto_ECommandLog log;
    log.AddCommand(owner != nullptr ? owner->GetProtocolType() : 0, command);
    std::list<EmProto_eHal::EmProto_EMessage> messages;
    log.SendInChunks(table, messages, ECustomDataInserter::GetDefault());
    if (messages.empty()) return {};
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    messages.front().SerializeOut(ar);
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize());
}

std::vector<uint8_t> InterfaceTableMessage(const std::vector<uint8_t>& chunk)
{
    const std::string name = EmProto_EInterfaceTable::GetTableName().GetName();
    const size_t body = 4 + name.size() + 1;
    if (chunk.size() <= body || ChunkName(chunk) != name) return {};
    // The table itself: no parent, id 0.
    ESingleCommand command;
    command.SetType(EmProto_EInterfaceTable::kCommandReplace);
    command.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>(), std::vector<uint32_t>{0}));
    command.GetDataRef() = EmProto_EBlob(chunk.data() + body, static_cast<unsigned>(chunk.size() - body));
    return TableCommandMessage(name, command);
}

std::string ProtocolChunkOptionsHelp()
{
    std::string help;
    for (const EHostProtocol& p : HostProtocols()) {
        if (p.optionsHelp) help += p.optionsHelp();
    }
    return help +
           "\n  Instead of options, --from DESCRIPTION reads them from a file: one option a\n"
           "  line, with or without its \"--\", then its values; \"#\" starts a comment.\n";
}

std::string ProtocolsTakingOptions()
{
    return TakingOptions("");
}

}  // namespace EmProto_SimHost
