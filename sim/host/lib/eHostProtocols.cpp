// The host stand-in's protocols: the one list of their entries, and the
// messages and chunks the entries share.
#include "eHostProtocols.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "eMessage.h"
#include "eOutgoingMessage.h"
#include "eProtocolMessage.h"
#include "eProtocolName.h"

namespace EmProto_SimHost {

// One line per protocol: the function of the protocol's own file that makes
// its entry. The order is the order of --help and of the demonstration's
// chunks.
#define EMPROTO_HOST_PROTOCOLS(X) \
    X(OSPFHostProtocol)           \
    X(TPOAMHostProtocol)          \
    X(LSPOAMHostProtocol)         \
    X(RIPHostProtocol)            \
    X(RIPngHostProtocol)          \
    X(BGPHostProtocol)            \
    X(LDPHostProtocol)            \
    X(OSPF3HostProtocol)          \
    X(MCGMHostProtocol)           \
    X(MLDHostProtocol)            \
    X(ISISHostProtocol)           \
    X(RSVPHostProtocol)           \
    X(OAMHostProtocol)            \
    X(StaticHostProtocol)         \
    X(BFDHostProtocol)            \
    X(CFMHostProtocol)            \
    X(STPHostProtocol)            \
    X(PIMSMHostProtocol)          \
    X(ELMIHostProtocol)           \
    X(EIGRPHostProtocol)          \
    X(LACPHostProtocol)           \
    X(LISPHostProtocol)           \
    X(OpenFlowHostProtocol)

#define EMPROTO_DECLARE(maker) std::vector<EHostProtocol> maker();
EMPROTO_HOST_PROTOCOLS(EMPROTO_DECLARE)
#undef EMPROTO_DECLARE

namespace {

struct Entries {
    std::mutex lock;  // guards list; entries are filed once, before the first look-up returns
    std::vector<EHostProtocol> list;
};

Entries& TheEntries()
{
    static Entries entries;
    return entries;
}

void File(std::vector<EHostProtocol>& list, EHostProtocol protocol)
{
    for (EHostProtocol& known : list) {
        if (known.name == protocol.name) {
            known = std::move(protocol);
            return;
        }
    }
    list.push_back(std::move(protocol));
}

std::vector<EHostProtocol>& Filed()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Entries& entries = TheEntries();
        std::lock_guard<std::mutex> guard(entries.lock);
#define EMPROTO_FILE(maker) \
    for (EHostProtocol& p : maker()) File(entries.list, std::move(p));
        EMPROTO_HOST_PROTOCOLS(EMPROTO_FILE)
#undef EMPROTO_FILE
    });
    return TheEntries().list;
}

}  // namespace

const std::vector<EHostProtocol>& HostProtocols()
{
    return Filed();
}

const EHostProtocol* FindHostProtocol(const std::string& name)
{
    for (const EHostProtocol& p : Filed()) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

void RegisterHostProtocol(EHostProtocol protocol)
{
    std::vector<EHostProtocol>& list = Filed();
    std::lock_guard<std::mutex> guard(TheEntries().lock);
    File(list, std::move(protocol));
}

Bytes Chunk(const std::string& protocol, const EmProto_EArchive& ar)
{
    EmProto_EBlob body;
    ar.GetBlob(body);
    std::string chunk(4, '\0');
    chunk += protocol;
    chunk.push_back('\0');
    chunk.append(reinterpret_cast<const char*>(body.GetData()), body.GetSize());
    return Bytes(chunk.begin(), chunk.end());
}

std::string ChunkName(const Bytes& chunk)
{
    if (chunk.size() < 5) return "";
    const auto* name = reinterpret_cast<const char*>(chunk.data() + 4);
    const size_t n = strnlen(name, chunk.size() - 4);
    return n < chunk.size() - 4 ? std::string(name, n) : "";
}

Bytes ProtocolMessage(uint32_t type, uint32_t subType, const std::string& protocol, const EmProto_EBlob& data)
{
    EmProto_eHal::EmProto_EProtocolMessage request;
    request.Set(type, data);
    request.SetSubType(subType);
    request.SetProtocolName(EmProto_eHal::EProtocolName(protocol));
    EmProto_eHal::EmProto_EMessage message;
    message.Set(EmProto_eHal::EmProto_EMessage::kProtocol, ObjectArchive(request));
    const EmProto_EBlob blob = ObjectArchive(message);
    return Bytes(blob.GetData(), blob.GetData() + blob.GetSize());
}

EmProto_EBlob LearnedTablesRequest(const EmProto_EComponentId& path)
{
    EmProto_EArchive inner;
    inner.SetMode(EmProto_EArchive::kModeStoring);
    path.SerializeOut(inner);
    inner << 0u;
    EmProto_EBlob innerBlob;
    inner.GetBlob(innerBlob);
    return BlobRequest(innerBlob);
}

EmProto_EBlob BlobRequest(const EmProto_EBlob& inner)
{
    EmProto_EArchive outer;
    outer.SetMode(EmProto_EArchive::kModeStoring);
    outer << inner;
    EmProto_EBlob blob;
    outer.GetBlob(blob);
    return blob;
}

bool ReadProtocolReply(const Bytes& message, EmProto_eHal::EmProto_EOutgoingProtocolMessage& reply)
{
    try {
        EmProto_EArchive outer;
        outer.SetBuffer(EmProto_EBlob(message.data(), static_cast<unsigned>(message.size())), false);
        outer.SetMode(EmProto_EArchive::kModeLoading);
        EmProto_eHal::EmProto_EOutgoingMessage envelope;
        envelope.SerializeIn(outer);
        if (envelope.GetType() != EmProto_eHal::EmProto_EOutgoingMessage::kProtocol) return false;
        EmProto_EArchive inner;
        inner.SetBuffer(envelope.GetData(), false);
        inner.SetMode(EmProto_EArchive::kModeLoading);
        reply.SerializeIn(inner);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

EHostStep MessageStep(const std::string& what, Bytes message)
{
    EHostStep step;
    step.what = what;
    step.message = std::move(message);
    return step;
}

bool ReadPath(const std::string& word, EmProto_EComponentId& path)
{
    if (word.empty() || word.find_first_not_of("0123456789.") != std::string::npos) return false;
    path = EmProto_EComponentId(word);
    // What does not read back as written is no path ("1..2", "0x1", "1.").
    return path.GetLength() != 0 && path.ToString() == word;
}

EHostCommand PathCommand(const char* verb, const char* help,
                         std::function<void(const EHostCommandContext&, const EmProto_EComponentId& path,
                                            std::vector<EHostStep>& steps)>
                             steps)
{
    return {verb, help, [verb = std::string(verb), steps](const EHostCommandContext& context, const Words& words,
                                                         std::vector<EHostStep>& out) {
                EmProto_EComponentId path;
                if (words.size() != 1 || !ReadPath(words[0], path)) return verb + " takes one PATH";
                steps(context, path, out);
                return std::string();
            }};
}

std::pair<std::string, std::function<std::string(const LearnedRow&)>> Cell(const std::string& heading,
                                                                           const std::string& name)
{
    return {heading, [name](const LearnedRow& row) {
                const auto found = row.find(name);
                return found != row.end() ? found->second : std::string();
            }};
}

std::vector<std::string> AlignedTable(const std::vector<std::string>& headings,
                                      const std::vector<std::vector<std::string>>& rows)
{
    std::vector<size_t> widths;
    for (const std::string& h : headings) widths.push_back(h.size());
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i >= widths.size()) widths.push_back(0);
            widths[i] = std::max(widths[i], row[i].size());
        }
    }
    auto line = [&](const std::vector<std::string>& cells) {
        std::string out;
        for (size_t i = 0; i < cells.size(); ++i) {
            out += cells[i];
            if (i + 1 < cells.size()) out += std::string(widths[i] - cells[i].size() + 2, ' ');
        }
        return out;
    };
    std::vector<std::string> lines{line(headings)};
    for (const auto& row : rows) lines.push_back(line(row));
    return lines;
}

}  // namespace EmProto_SimHost
