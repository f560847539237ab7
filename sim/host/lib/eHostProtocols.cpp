// The host stand-in's protocols: the one list of their entries, and the
// messages and chunks the entries share.
#include "eHostProtocols.h"

#include <mutex>

#include "eMessage.h"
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
    X(ISISHostProtocol)           \
    X(RSVPHostProtocol)           \
    X(OAMHostProtocol)            \
    X(StaticHostProtocol)         \
    X(StandInHostProtocols)       \
    X(STPHostProtocol)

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

const EHostCommand* FindHostCommand(const std::string& protocol, const std::string& verb)
{
    if (const EHostProtocol* own = FindHostProtocol(protocol)) {
        for (const EHostCommand& c : own->commands) {
            if (verb == c.verb) return &c;
        }
    }
    for (const EHostProtocol& p : Filed()) {
        for (const EHostCommand& c : p.commands) {
            if (verb == c.verb) return &c;
        }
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

Bytes ProtocolMessage(uint32_t type, uint32_t subType, const std::string& protocol, const EmProto_EBlob& data)
{
    EmProto_eHal::EmProto_EProtocolMessage request;
    request.Set(type, data);
    request.SetSubType(subType);
    request.SetProtocolName(EmProto_eHal::EProtocolName(protocol));
    EmProto_EArchive inner;
    inner.SetMode(EmProto_EArchive::kModeStoring);
    request.SerializeOut(inner);
    EmProto_EBlob innerBlob;
    inner.GetBlob(innerBlob);
    EmProto_eHal::EmProto_EMessage message;
    message.Set(EmProto_eHal::EmProto_EMessage::kProtocol, innerBlob);
    EmProto_EArchive outer;
    outer.SetMode(EmProto_EArchive::kModeStoring);
    message.SerializeOut(outer);
    EmProto_EBlob blob;
    outer.GetBlob(blob);
    return Bytes(blob.GetData(), blob.GetData() + blob.GetSize());
}

}  // namespace EmProto_SimHost
