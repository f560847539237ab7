// The chunks --make-chunk writes: any protocol switched on or off, and for
// OSPF, MPLS-TP and MPLS OAM (LSPOAM) the objects their configuration
// classes hold, from options on the command line or from a description
// file. Each chunk is archived by the protocol's own classes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Value readers shared by the protocols' options.
namespace ChunkValue {
bool Dotted(const std::string& text, uint32_t& hostOrder);
bool Number(const std::string& text, uint32_t low, uint32_t high, uint32_t& out);
bool Switch(const std::string& text, bool& out);
// A.B.C.D/LEN
bool Prefix(const std::string& text, uint32_t& hostOrder, uint32_t& length);
}  // namespace ChunkValue

}  // namespace EmProto_SimHost
