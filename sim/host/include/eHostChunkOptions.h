// The chunks --make-chunk writes: any protocol switched on or off, and for
// the protocols whose host entries take options (eHostProtocols.h) the
// objects their configuration classes hold, from options on the command
// line or from a description file. Each chunk is archived by the protocol's
// own classes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eConfigComponent.h"
#include "eInterfaceTable.h"

class ESingleCommand;

namespace EmProto_SimHost {

// The words of a description file: one option a line, its name with or
// without the leading "--" and then its values; blank lines and text after
// "#" are skipped. Answers "" or why the file cannot be read.
std::string ReadDescriptionFile(const std::string& path, std::vector<std::string>& words);

// The chunk of `protocol`, switched on or off, built from option words
// (names with their "--"). Answers "" or why the words were refused.
std::string MakeProtocolChunk(const std::string& protocol, bool on, const std::vector<std::string>& words,
                              std::vector<uint8_t>& chunk);

// The configuration message a client sends for one command on the table
// (a protocol's name, or the interface table's "INTERFACEMANAGER"): an
// archived table message, as the library takes it from its host.
std::vector<uint8_t> TableCommandMessage(const std::string& table, const ESingleCommand& command);

// The message that puts the interface table of an interface-table chunk in
// place of the port's (a replace of the table itself); empty when the chunk
// is none. The port takes its interface table from such messages: a
// download skips the chunk.
std::vector<uint8_t> InterfaceTableMessage(const std::vector<uint8_t>& chunk);

// The options of the protocols that take some, as --help shows them.
std::string ProtocolChunkOptionsHelp();
// The names of those protocols, as a list for --help.
std::string ProtocolsTakingOptions();

// The ID of the port's interface `name` in a chunk's interface table: the
// item of that name, or a new one (enabled, named and described so); 0 when
// the table holds no more.
uint32_t SystemInterfaceId(EmProto_EInterfaceTable& table, const std::string& name);

// The Ethernet address of the Linux interface `name` where the chunk is
// made; false when there is no such interface or it is not Ethernet.
bool SystemInterfaceMac(const std::string& name, EmProto_EBlob& mac);

// Value readers shared by the protocols' options.
namespace ChunkValue {
bool Dotted(const std::string& text, uint32_t& hostOrder);
bool Number(const std::string& text, uint32_t low, uint32_t high, uint32_t& out);
bool Switch(const std::string& text, bool& out);
// A.B.C.D/LEN
bool Prefix(const std::string& text, uint32_t& hostOrder, uint32_t& length);
// A value in milliseconds, fractions allowed, as a single-precision float.
bool Milliseconds(const std::string& text, float& out);

// One field of a configuration object set through the object's own edit of
// that field, as the host's edits set it.
template <typename Write>
bool Edit(EmProto_eHal::ConfigComponent& object, uint32_t field, Write write)
{
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    write(out);
    EmProto_EBlob blob;
    out.GetBlob(blob);
    EmProto_EArchive in;
    in.SetBuffer(blob, false);
    in.SetMode(EmProto_EArchive::kModeLoading);
    const std::vector<uint32_t> path{field};
    return object.ProcessEdit(path.begin(), path.end(), in);
}

inline bool EditNumber(EmProto_eHal::ConfigComponent& object, uint32_t field, uint32_t value)
{
    return Edit(object, field, [&](EmProto_EArchive& ar) { ar << value; });
}

// What an option does with its value on the object it applies to; false
// when the value is refused.
template <typename Object>
using Setter = std::function<bool(Object&, const std::string&)>;

template <typename Object>
Setter<Object> NumberField(uint32_t field, uint32_t low, uint32_t high)
{
    return [=](Object& o, const std::string& v) {
        uint32_t n = 0;
        return Number(v, low, high, n) && EditNumber(o, field, n);
    };
}

template <typename Object>
Setter<Object> SwitchSetter(std::function<void(Object&, bool)> set)
{
    return [=](Object& o, const std::string& v) {
        bool on = false;
        if (!Switch(v, on)) return false;
        set(o, on);
        return true;
    };
}
}  // namespace ChunkValue

}  // namespace EmProto_SimHost
