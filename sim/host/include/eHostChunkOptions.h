// The chunks --make-chunk writes: any protocol switched on or off, and for
// OSPF, MPLS-TP and MPLS OAM (LSPOAM) the objects their configuration
// classes hold, from options on the command line or from a description
// file. Each chunk is archived by the protocol's own classes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace EmProto_SimHost {

// The words of a description file: one option a line, its name with or
// without the leading "--" and then its values; blank lines and text after
// "#" are skipped. Answers "" or why the file cannot be read.
std::string ReadDescriptionFile(const std::string& path, std::vector<std::string>& words);

// The chunk of `protocol`, switched on or off, built from option words
// (names with their "--"). Answers "" or why the words were refused.
std::string MakeProtocolChunk(const std::string& protocol, bool on, const std::vector<std::string>& words,
                              std::vector<uint8_t>& chunk);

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
