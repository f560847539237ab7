// The LDP daemon messages: every frame the library sends the daemon, built
// in place from the configuration tree through the bounded writer and
// handed to the link, the owner's answers a push reads once, and the dumps
// of sent frames. The
// daemon's answers are read in eLDPDaemonAnswers.cpp and eLDPLabelTables.cpp.
#include "eLDPDaemonCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <initializer_list>
#include <string>

#include "eConfigIPRouteRange.h"
#include "eFrameWriter.h"
#include "eLDPAdvertisingFecRange.h"
#include "eLDPIncludeIpFecRange.h"
#include "eLDPInterface.h"
#include "eLDPMulticastLeafRange.h"
#include "eLDPRequestingFecRange.h"
#include "eLDPRouter.h"
#include "eLDPServer.h"
#include "eLDPTargetedPeer.h"
#include "eOvOSSendRecvThread.h"
#include "eTrace.h"
#include "eBlob.h"
#include "eVPLSId.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigL2VCMultiSegment.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNConfigL2VplsMacRange.h"
#include "eWireBytes.h"

namespace {

using Bytes = ELDPDaemonCodec::Bytes;

// How a message's bytes are cleared before its builder writes it.
enum class Clearing {
    // Every byte: the builder writes only the fields it sets.
    kAll,
    // None: the builder writes every byte past the headers itself, so that
    // the message the buffer held before is never cleared first (a push
    // sends thousands).
    kNone,
};

// Zeros n bytes through the library's memset, out of line so that the
// size stays unknown here: a size the compiler knows it may clear with a
// string store, whose start-up costs more than the vector stores of the
// library at the few hundred bytes of a message, thousands of times a push.
// (clang has no noipa; out of line is as near as it comes.)
#if __has_cpp_attribute(gnu::noipa)
[[gnu::noipa]]
#else
[[gnu::noinline]]
#endif
void ClearBytes(uint8_t* bytes, std::size_t n)
{
    std::memset(bytes, 0, n);
}

// A message of `total` bytes built in place in the sender's buffer: the
// buffer is sized to the message, cleared as the builder asks, both headers
// are written, and the fields go straight into it through the bounded
// writer, so that a push of thousands of messages neither moves the buffer
// into a writer and back nor allocates once the buffer has held the
// largest message.
class Message : public EmProto_eHal::EFieldWriter {
public:
    [[gnu::always_inline]] Message(Bytes& out, uint8_t port, uint16_t type, std::size_t total, uint8_t subType = 0,
                                   Clearing clearing = Clearing::kAll)
        : EFieldWriter(nullptr, 0, &m_failed), m_out(out)
    {
        static_assert(OV_FRAME_OFF_LENGTH + 2 <= OV_LDP_HEAD_LEN && OV_LDP_OFF_LENGTH + 2 <= OV_LDP_HEAD_LEN);
        // A push sends run after run of messages of one size: the buffer
        // then keeps its size. Otherwise a buffer to be cleared is emptied
        // first, so that the new size is cleared in one pass.
        if (out.size() != total) {
            if (clearing == Clearing::kAll) out.clear();
            out.resize(total);
        } else if (clearing == Clearing::kAll) {
            ClearBytes(out.data(), total);
        }
        Seat(out.data(), out.size(), &m_failed);
        // Both headers, every byte of them, under one bound check: the push
        // writes thousands.
        if (uint8_t* head = At(0, OV_LDP_HEAD_LEN)) {
            head[OV_FRAME_OFF_KIND] = OV_APP_LDP;
            head[OV_FRAME_OFF_PORT] = port;
            EmProto_Wire::Store16(head + OV_FRAME_OFF_LENGTH, static_cast<uint16_t>(total - OV_FRAME_HDR_LEN));
            head[OV_LDP_OFF_VERSION] = OV_LDP_VERSION;
            head[OV_LDP_OFF_STATUS] = 0;
            head[OV_LDP_OFF_SUBTYPE] = subType;
            head[OV_LDP_OFF_RESERVED] = 0;
            EmProto_Wire::Store16(head + OV_LDP_OFF_MSG_TYPE, type);
            EmProto_Wire::Store16(head + OV_LDP_OFF_LENGTH, static_cast<uint16_t>(total - OV_LDP_HEAD_LEN));
        }
    }
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    // The buffer the message is built in.
    Bytes& Out() const { return m_out; }

private:
    Bytes& m_out;
    bool m_failed = false;
};

// The object header after the common header: the router header for one
// id, the object header for two, the sub-object header for three; its
// data length counts the rest of the message.
template <std::size_t N>
void ObjectHeader(EmProto_eHal::EFieldWriter& w, uint8_t op, uint8_t qualifier, const uint32_t (&ids)[N])
{
    static_assert(OV_LDP_OBJ_OFF_QUALIFIER == OV_LDP_OBJ_OFF_OP + 1 &&
                  OV_LDP_OBJ_OFF_DATA_LENGTH == OV_LDP_OBJ_OFF_OP + 2 && OV_LDP_OBJ_OFF_ROUTER == OV_LDP_OBJ_OFF_OP + 4);
    static_assert(N >= 1 && N <= 3);
    constexpr std::size_t header = 4 + 4 * N;
    uint8_t* p = w.At(OV_LDP_OBJ_OFF_OP, header);
    if (p == nullptr) return;
    p[0] = op;
    p[1] = qualifier;
    EmProto_Wire::Store16(p + 2, static_cast<uint16_t>(w.Size() - OV_LDP_HEAD_LEN - header));
    for (std::size_t i = 0; i < N; ++i) EmProto_Wire::Store32(p + 4 + 4 * i, ids[i]);
}

// A block of fixed length filled in place, in the frame's own zeroed
// bytes: every offset is a constant, checked against the length when this
// is compiled, so a builder writes the block with no check per field and
// no copy after it.
template <std::size_t N>
struct FixedBlock {
    // The frame's N bytes at `at`; a frame too short for them has failed,
    // and the block is then written into `spare` and dropped.
    FixedBlock(EmProto_eHal::EFieldWriter& w, std::size_t at) : bytes(w.At(at, N))
    {
        if (bytes == nullptr) bytes = spare;
    }
    // N bytes the caller has made sure of.
    explicit FixedBlock(uint8_t* at) : bytes(at) {}
    FixedBlock(const FixedBlock&) = delete;
    FixedBlock& operator=(const FixedBlock&) = delete;

    uint8_t* bytes;
    uint8_t spare[N];

    template <std::size_t At>
    void Byte(uint8_t value)
    {
        static_assert(At < N);
        bytes[At] = value;
    }
    template <std::size_t At>
    void BE16(uint16_t value)
    {
        static_assert(At + 2 <= N);
        EmProto_Wire::Store16(bytes + At, value);
    }
    template <std::size_t At>
    void BE32(uint32_t value)
    {
        static_assert(At + 4 <= N);
        EmProto_Wire::Store32(bytes + At, value);
    }
    template <std::size_t At>
    void LE32(uint32_t value)
    {
        static_assert(At + 4 <= N);
        for (std::size_t i = 0; i < 4; ++i) bytes[At + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    // The Count bytes at At, for an encoder that writes them itself.
    template <std::size_t At, std::size_t Count>
    uint8_t* Span(std::integral_constant<std::size_t, Count>)
    {
        static_assert(At + Count <= N);
        return bytes + At;
    }
    template <std::size_t At, std::size_t Count>
    void Zero(std::integral_constant<std::size_t, Count>)
    {
        static_assert(At + Count <= N);
        std::memset(bytes + At, 0, Count);
    }
    template <std::size_t At, std::size_t Count>
    void Put(const void* from, std::integral_constant<std::size_t, Count>)
    {
        static_assert(At + Count <= N);
        std::memcpy(bytes + At, from, Count);
    }
    // At most the text's first Count bytes at At, the bytes after them as
    // they were.
    template <std::size_t At, std::size_t Count>
    void Chars(const std::string& text, std::integral_constant<std::size_t, Count>)
    {
        static_assert(At + Count <= N);
        std::memcpy(bytes + At, text.data(), std::min(text.size(), Count));
    }
    // Consecutive big-endian words.
    template <std::size_t At, std::size_t Count>
    void Words(const uint32_t (&values)[Count])
    {
        static_assert(At + 4 * Count <= N);
        for (std::size_t i = 0; i < Count; ++i) EmProto_Wire::Store32(bytes + At + 4 * i, values[i]);
    }
};

template <std::size_t Count>
constexpr std::integral_constant<std::size_t, Count> kBytes{};

// The frame, or -1 and nothing when a field did not fit or the frame
// passes the longest one the link carries.
int Finish(Message& w)
{
    if (!w.Ok() || w.Size() > OV_FRAME_MAX) {
        w.Out().clear();
        return -1;
    }
    return 0;
}

int Missing(Bytes& out)
{
    out.clear();
    return -1;
}

// A disable form: the object header alone.
template <std::size_t N>
int Disable(uint8_t port, uint16_t type, uint8_t qualifier, const uint32_t (&ids)[N], Bytes& out)
{
    Message w(out, port, type, OV_LDP_HEAD_LEN + 4 + 4 * N);
    ObjectHeader(w, kLdpOpDisable, qualifier, ids);
    return Finish(w);
}

// The bits of a flag field, lowest first.
template <typename T = uint8_t>
T Bits(std::initializer_list<bool> bits)
{
    uint32_t out = 0;
    uint32_t bit = 1;
    for (bool on : bits) {
        if (on) out |= bit;
        bit <<= 1;
    }
    return static_cast<T>(out);
}

// The daemon reads these in the port processor's order, which is
// little-endian.
void LE16(EmProto_eHal::EFieldWriter& w, std::size_t at, uint16_t value)
{
    w.Byte(at, static_cast<uint8_t>(value));
    w.Byte(at + 1, static_cast<uint8_t>(value >> 8));
}

void Address16(EmProto_eHal::EFieldWriter& w, std::size_t at, const EmProto_EIPAddress& address)
{
    w.Put(at, address.GetAddressBytes(), 16);
}

// The mLDP leaf range's addresses go last octet first.
void ReversedIPv4(EmProto_eHal::EFieldWriter& w, std::size_t at, const EmProto_EIPAddress& address)
{
    const unsigned char* b = address.GetAddressBytes();
    const uint8_t reversed[4] = {b[3], b[2], b[1], b[0]};
    w.Put(at, reversed, 4);
}

uint8_t FamilyByte(const EmProto_EIPAddress& address) { return address.IsIPv4() ? 0 : 1; }

const ELDPRouter* RouterOf(const EVPN::ConfigL2InterfaceRange& range) { return ELDPRouter::Of(range.GetParent()); }

// Hello values are the object's own only when both were set.
constexpr uint8_t kBothHellosSet = 0x3;

// Interface flag bit of each discovery mode.
constexpr uint16_t kDiscoveryBits[] = {kLdpIfBasicDiscovery, kLdpIfDiscoveryMode1, kLdpIfDiscoveryMode2};
// ATM byte bits of each merge capability.
constexpr uint8_t kMergeBits[] = {0x00, 0x40, 0x80, 0xC0};

constexpr uint16_t kDefaultHelloInterval = 5;
constexpr uint16_t kDefaultHelloHoldTime = 15;
constexpr uint16_t kDefaultTargetedHelloInterval = 15;
constexpr uint16_t kDefaultTargetedHelloHoldTime = 45;
constexpr uint8_t kNoMessageBytes[4] = {1, 1, 1, 1};

}  // namespace

namespace {

// The owner's answers a push scope holds for this thread.
struct PushCache {
    const ELDPDaemonCodec* codec = nullptr;
    uint8_t port = 0;
    EmProto_ETrace* trace = nullptr;
    // Whether a sent frame is dumped and whether the configuration lines
    // are written: read once for the push, as the handler reads its own
    // push level once for a walk.
    bool dumping = false;
    bool configTracing = false;
    // Whether the owner's port is an ATM port: asked once, not for each
    // interface.
    bool atm = false;
    // The ids of the L2 interface range whose VC ranges were sent last and
    // of its router: a push sends each range's VC ranges together, and the
    // tree does not change while a push sends.
    const EVPN::ConfigL2InterfaceRange* vcParent = nullptr;
    uint32_t vcRouter = 0;
    uint32_t vcRange = 0;
    // The bytes a VC range enable of vcParent without texts begins with,
    // up to its own id: both headers and the object header's ids, the same
    // for every range of the run. Made with the ids, for this codec's port.
    std::array<uint8_t, OV_LDP_OBJ_OFF_ROUTER + 8> vcHead{};
};

PushCache& ThisThreadsPush()
{
    thread_local PushCache cache;
    return cache;
}

}  // namespace

ELDPDaemonCodec::PushScope::PushScope(const ELDPDaemonCodec* codec)
{
    PushCache& cache = ThisThreadsPush();
    if (codec == nullptr || cache.codec != nullptr) return;
    cache.port = codec->Port();
    cache.trace = codec->Trace();
    cache.dumping = cache.trace != nullptr && cache.trace->IsLevelEnabled(kSentTraceLevel);
    cache.configTracing = cache.trace != nullptr && cache.trace->IsLevelEnabled(kConfigTraceLevel);
    cache.atm = codec->m_handler != nullptr && codec->m_handler->IsAtmPort();
    cache.codec = codec;
    m_outer = true;
}

ELDPDaemonCodec::PushScope::~PushScope()
{
    if (m_outer) ThisThreadsPush() = PushCache{};
}

// Defined before the builders of this file, which inline it: a push asks
// for each of thousands of messages.
[[gnu::always_inline]] inline uint8_t ELDPDaemonCodec::Port() const
{
    const PushCache& cache = ThisThreadsPush();
    if (cache.codec == this) return cache.port;
    return m_handler != nullptr ? m_handler->GetPortNumber() : 0;
}

EmProto_ETrace* ELDPDaemonCodec::Trace() const
{
    const PushCache& cache = ThisThreadsPush();
    if (cache.codec == this) return cache.trace;
    return m_handler != nullptr ? m_handler->GetTrace() : nullptr;
}

bool ELDPDaemonCodec::Tracing(int level) const
{
    const PushCache& cache = ThisThreadsPush();
    if (cache.codec == this && level == kConfigTraceLevel) return cache.configTracing;
    EmProto_ETrace* trace = Trace();
    return trace != nullptr && trace->IsLevelEnabled(level);
}

void ELDPDaemonCodec::Say(int level, const std::string& text) const
{
    if (EmProto_ETrace* trace = Trace(); trace != nullptr && trace->IsLevelEnabled(level)) trace->TraceString(level, text);
}

// Inline, like ConfigTracing, in the interface enable (no other uses them):
// a push asks for each of its interfaces.
inline bool ELDPDaemonCodec::ConfigTracing() const
{
    const PushCache& cache = ThisThreadsPush();
    if (cache.codec == this) return cache.configTracing;
    return Tracing(kConfigTraceLevel);
}

inline bool ELDPDaemonCodec::AtmPort() const
{
    const PushCache& cache = ThisThreadsPush();
    if (cache.codec == this) return cache.atm;
    return m_handler != nullptr && m_handler->IsAtmPort();
}

// Inline in Deliver, for each frame of a push.
[[gnu::always_inline]] inline bool ELDPDaemonCodec::DumpsSent() const
{
    const PushCache& cache = ThisThreadsPush();
    return cache.codec != this || cache.dumping;
}

void ELDPDaemonCodec::HexDump(const uint8_t* bytes, std::size_t size, int level) const
{
    Dump(bytes, size, level, Hidden{0, 0});
}

void ELDPDaemonCodec::Dump(const uint8_t* bytes, std::size_t size, int level, Hidden hidden) const
{
    if (bytes == nullptr || size == 0 || !Tracing(level)) return;
    static const char kDigits[] = "0123456789abcdef";
    std::string text = "PDU HexDump:\n";
    text.reserve(text.size() + size * 3 + size / kDumpLineBytes + 2);
    for (std::size_t i = 0; i < size; ++i) {
        const bool hide = i >= hidden.at && i - hidden.at < hidden.length;
        const uint8_t b = hide ? 0 : bytes[i];
        text += ' ';
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
        if ((i + 1) % kDumpLineBytes == 0) text += '\n';
    }
    text += '\n';
    Trace()->TraceString(level, text);
}


// ---- configuration messages ------------------------------------------------

int ELDPDaemonCodec::OvOSBuildRouterMsgEnable(const ELDPRouter* router, Bytes& out) const
{
    if (router == nullptr || router->GetParent() == nullptr) return Missing(out);
    const ELDPServer& root = *router->GetParent();
    const ELDPRouter& r = *router;
    Message w(out, Port(), kLdpMsgRouter, OV_LDP_RTR_ENABLE_LEN);
    const uint8_t qualifier = Bits({r.GetFlag5(), r.GetL2ParamFlag()});
    ObjectHeader(w, kLdpOpEnable, qualifier, {r.GetId()});
    w.Byte(OV_LDP_RTR_FLAGS_A, Bits({r.GetFlag5(), r.GetL2ParamFlag(), r.GetFlag8(), r.GetExplicitIncludeFlag(),
                                     r.GetFlag11(), r.GetFlag13(), r.GetInterfaceFlag(), r.GetFlag21()}));
    w.Byte(OV_LDP_RTR_FLAGS_B, Bits({r.GetFlag22(), r.GetFlag24(), r.GetFlag25(), r.GetFlag23(),
                                     r.GetSecondInterfaceFlag(), r.GetMessageFlag(), r.GetMessageMode() == 1,
                                     r.GetMessageMode() == 2}));
    const bool byteMode = r.GetMessageByteMode() == 1;
    w.Byte(OV_LDP_RTR_FLAGS_C, Bits({byteMode && r.GetSecondInterfaceFlag(), byteMode && !r.GetSecondInterfaceFlag(),
                                     r.GetMessageBytesFlag()}));
    w.BE16(OV_LDP_RTR_VALUE12, static_cast<uint16_t>(r.GetValue12()));
    w.BE32(OV_LDP_RTR_ROUTER_ID, r.GetRouterId());
    w.BE16(OV_LDP_RTR_HELLO_INTERVAL, static_cast<uint16_t>(root.GetHelloInterval()));
    w.BE16(OV_LDP_RTR_HELLO_HOLD, static_cast<uint16_t>(root.GetHelloHoldTime()));
    w.BE16(OV_LDP_RTR_TARGETED_INTERVAL, static_cast<uint16_t>(root.GetTargetedHelloInterval()));
    w.BE16(OV_LDP_RTR_TARGETED_HOLD, static_cast<uint16_t>(root.GetTargetedHelloHoldTime()));
    const uint8_t mask = r.GetKeepAliveSetMask();
    w.BE16(OV_LDP_RTR_KEEPALIVE_INTERVAL,
           static_cast<uint16_t>((mask & 1) != 0 ? r.GetKeepAliveInterval() : root.GetKeepAliveInterval()));
    w.BE16(OV_LDP_RTR_KEEPALIVE_HOLD,
           static_cast<uint16_t>((mask & 2) != 0 ? r.GetKeepAliveHoldTime() : root.GetKeepAliveHoldTime()));
    w.BE32(OV_LDP_RTR_VALUE14, r.GetValue14());
    w.BE32(OV_LDP_RTR_VALUE15, r.GetValue15());
    // Names of at most 131 characters: the field's last byte stays zero.
    constexpr std::size_t kName = OV_LDP_RTR_NAME_LEN - 1;
    if (r.GetInterfaceFlag()) {
        w.BE32(OV_LDP_RTR_IF_ID, r.GetInterfaceId());
        if (const char* name = r.GetInterfaceName()) w.Text(OV_LDP_RTR_IF_NAME, std::string(name), kName);
    }
    if (r.GetSecondInterfaceFlag()) {
        w.BE32(OV_LDP_RTR_SECOND_IF_ID, r.GetSecondInterfaceId());
        if (const char* name = r.GetSecondInterfaceName()) w.Text(OV_LDP_RTR_SECOND_IF_NAME, std::string(name), kName);
    }
    Address16(w, OV_LDP_RTR_ADDRESS_A, r.GetAddressA());
    w.Put(OV_LDP_RTR_ADDRESS_B, r.GetAddressB().GetAddressBytes(), 4);
    w.Put(OV_LDP_RTR_MESSAGE_BYTES, r.GetMessageBytesFlag() ? r.GetMessageBytes().data() : kNoMessageBytes, 4);
    return Finish(w);
}

int ELDPDaemonCodec::OvOSBuildRouterMsgDisable(const ELDPRouter* router, Bytes& out) const
{
    if (router == nullptr) return Missing(out);
    return Disable(Port(), kLdpMsgRouter, 0, {router->GetId()}, out);
}

int ELDPDaemonCodec::OvOSBuildRouterL2ParamsMsg(const ELDPRouter* router, Bytes& out) const
{
    if (router == nullptr) return Missing(out);
    Message w(out, Port(), kLdpMsgRouter, OV_LDP_RTR_L2_PARAMS_LEN);
    ObjectHeader(w, kLdpOpConfig, Bits({router->GetFlag5(), router->GetL2ParamFlag()}), {router->GetId()});
    return Finish(w);
}

int ELDPDaemonCodec::OvOSBuildInterfaceMsgEnable(const ELDPInterface* iface, Bytes& out) const
{
    if (iface == nullptr) return Missing(out);
    return BuildInterfaceMsgEnable(*iface, iface->GetInterfaceName(), out);
}

int ELDPDaemonCodec::BuildInterfaceMsgEnable(const ELDPInterface& i, const std::string* name, Bytes& out) const
{
    if (i.GetParent() == nullptr) return Missing(out);
    const bool atm = AtmPort() && i.IsAtmRoutedInterface() &&
                     i.GetAtmSessionEnabled() && i.GetDiscoveryMode() == 0 && i.GetAdvertiseMode() == 2;
    // Read once: a push sends a thousand interfaces, each traced twice.
    const bool tracing = ConfigTracing();
    // At most 15, held here: a push of a thousand interfaces allocates none.
    const ELDPAtmLabelRangeComponent* ranges[OV_LDP_IF_MAX_ATM_RANGES];
    std::size_t rangeCount = 0;
    if (atm) {
        for (uint32_t n = 0; n < OV_LDP_IF_MAX_ATM_RANGES; ++n) {
            const ELDPAtmLabelRangeComponent* range = i.GetAtmLabelRangeAt(n);
            if (range == nullptr) break;
            ranges[rangeCount++] = range;
        }
    } else if (tracing) {
        Say(kConfigTraceLevel, "ATM session params for interface " + std::to_string(i.GetInterfaceId()) +
                                   " not sent to daemon.  ATM session params are only sent when interface has ATM "
                                   "routed mode, basic discovery, DoD distribution, and ATM session tlv enabled\n");
    }
    Message w(out, Port(), kLdpMsgInterface, OV_LDP_IF_ENABLE_LEN + OV_LDP_IF_ATM_RANGE_LEN * rangeCount);
    ObjectHeader(w, kLdpOpEnable, 0, {i.GetParent()->GetId(), i.GetId()});
    // The fixed part's fields under one bound check (the buffer was
    // cleared, so the rest of each text stays zero): a push sends a
    // thousand.
    FixedBlock<OV_LDP_IF_ENABLE_LEN> m(w, 0);
    const uint8_t family = i.GetLowerLayerAddress().IsIPv6() ? 1 : 0;
    m.Byte<OV_LDP_IF_FAMILY>(family);
    uint8_t atmByte = static_cast<uint8_t>(rangeCount);
    const int32_t merge = i.GetAtmMergeCapability();
    if (atm && merge >= 0 && merge < 4) atmByte |= kMergeBits[merge];
    m.Byte<OV_LDP_IF_ATM>(atmByte);
    m.BE32<OV_LDP_IF_ID>(i.GetInterfaceId());
    m.BE16<OV_LDP_IF_LABEL_SPACE>(static_cast<uint16_t>(i.GetLabelSpaceId().Get()));
    const bool ownHellos = (i.GetHelloSetMask() & kBothHellosSet) == kBothHellosSet;
    m.BE16<OV_LDP_IF_HELLO_INTERVAL>(ownHellos ? static_cast<uint16_t>(i.GetHelloInterval()) : kDefaultHelloInterval);
    m.BE16<OV_LDP_IF_HELLO_HOLD>(ownHellos ? static_cast<uint16_t>(i.GetHelloHoldTime()) : kDefaultHelloHoldTime);
    uint16_t flags = 0;
    if (i.GetAdvertiseMode() == 2) flags |= kLdpIfDownstreamOnDemand;
    const int32_t discovery = i.GetDiscoveryMode();
    if (discovery >= 0 && discovery < 3) flags |= kDiscoveryBits[discovery];
    if (i.GetOptionFlag()) flags |= kLdpIfOptionFlag;
    if (i.GetOptionMode() == 1) flags |= kLdpIfOptionMode;
    if (atm) flags |= kLdpIfAtmSession;
    if (atm && i.GetAtmVcDirection() == 1) flags |= kLdpIfAtmVcDirection;
    if (ownHellos) flags |= kLdpIfOwnHellos;
    m.BE16<OV_LDP_IF_FLAGS>(flags);
    if (name != nullptr) m.Chars<OV_LDP_IF_NAME>(*name, kBytes<OV_LDP_IF_NAME_LEN - 1>);
    m.BE16<OV_LDP_IF_AUTH_TYPE>(static_cast<uint16_t>(i.GetAuthenticationType()));
    m.Chars<OV_LDP_IF_AUTH_KEY>(i.GetAuthenticationKey(), kBytes<OV_LDP_AUTH_KEY_LEN - 1>);
    m.Put<OV_LDP_IF_LOWER_ADDRESS>(i.GetLowerLayerAddress().GetAddressBytes(), kBytes<16>);
    std::size_t at = OV_LDP_IF_ENABLE_LEN;
    for (std::size_t n = 0; n < rangeCount; ++n) {
        const ELDPAtmLabelRangeComponent* range = ranges[n];
        w.BE16(at, static_cast<uint16_t>(range->GetMinVpi()));
        w.BE16(at + 2, static_cast<uint16_t>(range->GetMinVci()));
        w.BE16(at + 4, static_cast<uint16_t>(range->GetMaxVpi()));
        w.BE16(at + 6, static_cast<uint16_t>(range->GetMaxVci()));
        at += OV_LDP_IF_ATM_RANGE_LEN;
    }
    if (tracing) {
        Say(kConfigTraceLevel, "Address Family for LowerLayer Ip Address = " + std::to_string(family) + "\n");
    }
    const std::size_t size = w.Size();
    return Finish(w) == 0 ? static_cast<int>(size) : -1;
}

int ELDPDaemonCodec::OvOSBuildInterfaceMsgDisable(const ELDPInterface* iface, Bytes& out) const
{
    if (iface == nullptr || iface->GetParent() == nullptr) return Missing(out);
    return Disable(Port(), kLdpMsgInterface, 0, {iface->GetParent()->GetId(), iface->GetId()}, out);
}

int ELDPDaemonCodec::OvOSBuildTargetedPeerMsgEnable(const ELDPTargetedPeer* peer, Bytes& out) const
{
    if (peer == nullptr || peer->GetParent() == nullptr || peer->GetParent()->GetParent() == nullptr) {
        return Missing(out);
    }
    const ELDPTargetedPeer& p = *peer;
    const bool v4 = p.GetAddress().IsIPv4();
    Message w(out, Port(), v4 ? kLdpMsgTargetedPeer : kLdpMsgTargetedPeerV6, OV_LDP_TP_ENABLE_LEN);
    ObjectHeader(w, kLdpOpEnable, FamilyByte(p.GetAddress()),
                 {p.GetParent()->GetParent()->GetId(), p.GetParent()->GetId(), p.GetId()});
    Address16(w, OV_LDP_TP_ADDRESS, p.GetAddress());
    w.BE16(OV_LDP_TP_AUTH_TYPE, static_cast<uint16_t>(p.GetAuthenticationType()));
    const bool ownHellos = (p.GetHelloSetMask() & kBothHellosSet) == kBothHellosSet;
    LE16(w, OV_LDP_TP_HELLO_INTERVAL,
         ownHellos ? static_cast<uint16_t>(p.GetHelloInterval()) : kDefaultTargetedHelloInterval);
    LE16(w, OV_LDP_TP_HELLO_HOLD,
         ownHellos ? static_cast<uint16_t>(p.GetHelloHoldTime()) : kDefaultTargetedHelloHoldTime);
    w.Byte(OV_LDP_TP_PEER_FLAG, p.GetPeerFlag() ? 1 : 0);
    w.Byte(OV_LDP_TP_OWN_HELLOS, ownHellos ? 1 : 0);
    w.Text(OV_LDP_TP_AUTH_KEY, p.GetAuthenticationKey(), OV_LDP_AUTH_KEY_LEN - 1);
    return Finish(w);
}

int ELDPDaemonCodec::OvOSBuildTargetedPeerMsgDisable(const ELDPTargetedPeer* peer, Bytes& out) const
{
    if (peer == nullptr || peer->GetParent() == nullptr || peer->GetParent()->GetParent() == nullptr) {
        return Missing(out);
    }
    const bool v4 = peer->GetAddress().IsIPv4();
    return Disable(Port(), v4 ? kLdpMsgTargetedPeer : kLdpMsgTargetedPeerV6, FamilyByte(peer->GetAddress()),
                   {peer->GetParent()->GetParent()->GetId(), peer->GetParent()->GetId(), peer->GetId()}, out);
}

int ELDPDaemonCodec::OvOSBuildAdvFecRangeMsgEnable(const ELDPAdvertisingFecRange* range, Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    const EmProto_EAnyIpRouteRange& fec = range->GetFecRange();
    const EmProto_EIPAddress& address = fec.GetAddress();
    const uint8_t family = FamilyByte(address);
    Message w(out, Port(), family == 0 ? kLdpMsgAdvFecRange : kLdpMsgAdvFecRangeV6, OV_LDP_AFR_ENABLE_LEN, 0,
              Clearing::kNone);
    ObjectHeader(w, kLdpOpEnable, family, {range->GetParent()->GetId(), range->GetId()});
    // The rest in the frame under one bound check, every byte of it, the
    // reserved one as zero: the buffer still holds the message before, and
    // a push sends a thousand.
    FixedBlock<OV_LDP_AFR_ENABLE_LEN> m(w, 0);
    static_assert(OV_LDP_AFR_FAMILY == OV_LDP_OBJ_DISABLE_LEN && OV_LDP_AFR_FLAGS + 2 == OV_LDP_AFR_ADDRESS &&
                  OV_LDP_AFR_ADDRESS + 16 == OV_LDP_AFR_LABEL);
    m.Byte<OV_LDP_AFR_FAMILY>(family);
    m.Byte<OV_LDP_AFR_PREFIX>(static_cast<uint8_t>(fec.GetMaskStart()));
    m.Byte<OV_LDP_AFR_FLAGS>(Bits({range->GetLabelIncrement() == 1, range->GetFlag6(), range->GetFlag7()}));
    m.Byte<OV_LDP_AFR_FLAGS + 1>(0);
    m.Put<OV_LDP_AFR_ADDRESS>(address.GetAddressBytes(), kBytes<16>);
    m.BE32<OV_LDP_AFR_LABEL>(range->GetLabel());
    m.BE32<OV_LDP_AFR_STEP>(fec.GetStep());
    m.BE32<OV_LDP_AFR_COUNT>(fec.GetCount());
    return Finish(w);
}

int ELDPDaemonCodec::OvOSBuildAdvFecRangeMsgDisable(const ELDPAdvertisingFecRange* range, Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    // The type names the family; the disable form's qualifier stays 0, as
    // every disable's but the targeted peer's.
    const uint8_t family = FamilyByte(range->GetFecRange().GetAddress());
    return Disable(Port(), family == 0 ? kLdpMsgAdvFecRange : kLdpMsgAdvFecRangeV6, 0,
                   {range->GetParent()->GetId(), range->GetId()}, out);
}

int ELDPDaemonCodec::OvOSBuildReqFecRangeMsgEnable(const ELDPRequestingFecRange* range, Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    const EmProto_EAnyIpRouteRange& fec = range->GetFecRange();
    Message w(out, Port(), kLdpMsgReqFecRange, OV_LDP_RFR_ENABLE_LEN);
    ObjectHeader(w, kLdpOpEnable, 0, {range->GetParent()->GetId(), range->GetId()});
    w.Byte(OV_LDP_RFR_PREFIX, static_cast<uint8_t>(fec.GetMaskStart()));
    w.Byte(OV_LDP_RFR_FLAGS, Bits({range->GetFlag3(), range->GetHopCountFlag()}));
    w.Byte(OV_LDP_RFR_HOP_COUNT, static_cast<uint8_t>(range->GetHopCount()));
    Address16(w, OV_LDP_RFR_ADDRESS, fec.GetAddress());
    Address16(w, OV_LDP_RFR_PEER, range->GetPeerAddress());
    w.BE32(OV_LDP_RFR_VALUE4, range->GetValue4());
    w.BE32(OV_LDP_RFR_STEP, fec.GetStep());
    return Finish(w);
}

int ELDPDaemonCodec::OvOSBuildReqFecRangeMsgDisable(const ELDPRequestingFecRange* range, Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    return Disable(Port(), kLdpMsgReqFecRange, 0, {range->GetParent()->GetId(), range->GetId()}, out);
}

int ELDPDaemonCodec::OvOSBuildIncludeIpFecRangeMsgEnable(const ELDPIncludeIpFecRange* range, Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    const EmProto_EAnyIpRouteRange& fec = range->GetFecRange();
    Message w(out, Port(), kLdpMsgIncludeIpFecRange, OV_LDP_IFR_ENABLE_LEN);
    ObjectHeader(w, kLdpOpEnable, 0, {range->GetParent()->GetId(), range->GetId()});
    w.Byte(OV_LDP_IFR_PREFIX, static_cast<uint8_t>(fec.GetMaskStart()));
    w.Byte(OV_LDP_IFR_FLAGS, Bits({range->GetFlag2()}));
    Address16(w, OV_LDP_IFR_ADDRESS, fec.GetAddress());
    w.BE32(OV_LDP_IFR_STEP, fec.GetStep());
    return Finish(w);
}

int ELDPDaemonCodec::OvOSBuildIncludeIpFecRangeMsgDisable(const ELDPIncludeIpFecRange* range, Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    return Disable(Port(), kLdpMsgIncludeIpFecRange, 0, {range->GetParent()->GetId(), range->GetId()}, out);
}

int ELDPDaemonCodec::OvOSBuildL2InterfaceRangeMsgEnable(const EVPN::ConfigL2InterfaceRange* range,
                                                               Bytes& out) const
{
    const ELDPRouter* router = range != nullptr ? RouterOf(*range) : nullptr;
    if (router == nullptr) return Missing(out);
    Message w(out, Port(), kLdpMsgL2InterfaceRange, OV_LDP_L2IF_ENABLE_LEN);
    ObjectHeader(w, kLdpOpEnable, 0, {router->GetId(), range->GetId()});
    w.BE32(OV_LDP_L2IF_GROUP, range->GetGroupId());
    w.BE32(OV_LDP_L2IF_VC_TYPE, range->GetVcType());
    w.BE32(OV_LDP_L2IF_COUNT, range->GetCount());
    return Finish(w);
}

int ELDPDaemonCodec::OvOSBuildL2InterfaceRangeMsgDisable(const EVPN::ConfigL2InterfaceRange* range,
                                                                Bytes& out) const
{
    const ELDPRouter* router = range != nullptr ? RouterOf(*range) : nullptr;
    if (router == nullptr) return Missing(out);
    return Disable(Port(), kLdpMsgL2InterfaceRange, 0, {router->GetId(), range->GetId()}, out);
}

int ELDPDaemonCodec::OvOSBuildMulticastLeafRangeMsgEnable(const ELDPMulticastLeafRange* range,
                                                                 Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    const auto elements = range->GetOpaqueValueList();
    std::size_t total = OV_LDP_LEAF_ENABLE_LEN;
    std::size_t count = 0;
    for (const EMulticastLDPConfigOpaqueValueElement& e : elements) {
        total += OV_LDP_OPAQUE_HEAD_LEN + 2u * e.GetLength();
        ++count;
    }
    if (total > OV_FRAME_MAX) return Missing(out);
    Message w(out, Port(), kLdpMsgMulticastLeafRange, total);
    ObjectHeader(w, kLdpOpEnable, 0, {range->GetParent()->GetId(), range->GetId()});
    w.Byte(OV_LDP_LEAF_RANGE_FLAG, range->GetRangeFlag() != 0 ? 1 : 0);
    w.Byte(OV_LDP_LEAF_RANGE_OPTION, range->GetRangeOption() ? 1 : 0);
    w.BE16(OV_LDP_LEAF_ROOT_COUNT, range->GetRootAddressCount());
    w.BE16(OV_LDP_LEAF_LSP_COUNT, range->GetLspCount());
    ReversedIPv4(w, OV_LDP_LEAF_ROOT_ADDRESS, range->GetRootAddress());
    ReversedIPv4(w, OV_LDP_LEAF_ROOT_STEP, range->GetRootAddressStep());
    w.BE32(OV_LDP_LEAF_LABEL_START, range->GetLabelValueStart());
    w.BE32(OV_LDP_LEAF_LABEL_STEP, range->GetLabelValueStep());
    w.BE16(OV_LDP_LEAF_ELEMENT_COUNT, static_cast<uint16_t>(count));
    std::size_t at = OV_LDP_LEAF_ELEMENTS;
    for (const EMulticastLDPConfigOpaqueValueElement& e : elements) {
        const std::size_t length = e.GetLength();
        w.Byte(at + OV_LDP_OPAQUE_TYPE, e.GetType());
        w.BE16(at + OV_LDP_OPAQUE_LENGTH, e.GetLength());
        w.BE16(at + OV_LDP_OPAQUE_DECLARED, e.GetDeclaredLength());
        at += OV_LDP_OPAQUE_HEAD_LEN;
        // A value or increment shorter than the length leaves zeros.
        w.Put(at, e.GetValue().GetData(), std::min<std::size_t>(e.GetValue().GetSize(), length));
        at += length;
        w.Put(at, e.GetIncrement().GetData(), std::min<std::size_t>(e.GetIncrement().GetSize(), length));
        at += length;
    }
    return Finish(w);
}

int ELDPDaemonCodec::OvOSBuildMulticastLeafRangeMsgDisable(const ELDPMulticastLeafRange* range,
                                                                  Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    return Disable(Port(), kLdpMsgMulticastLeafRange, 0, {range->GetParent()->GetId(), range->GetId()}, out);
}


// ---- L2 VC ranges -------------------------------------------------------------

namespace {

constexpr uint8_t kFec129 = 0x81;
// The PW type of circuit emulation over SONET/SDH (RFC 4446): its payload
// bytes are the CEP ones.
constexpr uint32_t kVcTypeCep = 0x8008;

// The FEC mark of the VC range messages: 2 for the generalized PWid FEC.
uint8_t FecMark(const EVPN::ConfigL2VCRange& range)
{
    return range.GetFecType() == kFec129 ? OV_LDP_FEC_129_MARK : OV_LDP_FEC_128_MARK;
}

// The bits of the VC parameter block's flag word that the option bits 11 to
// 18 of a VC range set: 12 and 13 to bits 0 and 1, 15 to 2, 18 to 3, 14 to
// 4, 11 to 6 and 17 to 7 (16, the enable, to none), for each value of those
// eight bits.
constexpr unsigned kVcOptionFirstBit = 11;
constexpr std::array<uint8_t, 256> kVcOptionWordBits = [] {
    constexpr uint8_t kTo[8] = {0x40, 0x01, 0x02, 0x10, 0x04, 0x00, 0x80, 0x08};
    std::array<uint8_t, 256> bits{};
    for (unsigned value = 0; value < 256; ++value) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            if ((value & (1u << bit)) != 0) bits[value] = static_cast<uint8_t>(bits[value] | kTo[bit]);
        }
    }
    return bits;
}();

// The first bytes of a VC range enable without texts, up to the range's
// own id: the frame and LDP headers, then the object header with the
// router's and the L2 interface range's ids, as the builder's writer puts
// them.
void VcHead(std::array<uint8_t, OV_LDP_OBJ_OFF_ROUTER + 8>& head, uint8_t port, uint32_t router, uint32_t l2Range)
{
    static_assert(OV_FRAME_OFF_KIND == 0 && OV_FRAME_OFF_PORT == 1 && OV_FRAME_OFF_LENGTH == 2 &&
                  OV_LDP_OFF_VERSION == 4 && OV_LDP_OFF_STATUS == 5 && OV_LDP_OFF_SUBTYPE == 6 &&
                  OV_LDP_OFF_RESERVED == 7 && OV_LDP_OFF_MSG_TYPE == 8 && OV_LDP_OFF_LENGTH == 10 &&
                  OV_LDP_HEAD_LEN == 12 && OV_LDP_OBJ_OFF_OP == OV_LDP_HEAD_LEN);
    constexpr std::size_t total = OV_LDP_VC_ENABLE_LEN;
    uint8_t* p = head.data();
    p[OV_FRAME_OFF_KIND] = OV_APP_LDP;
    p[OV_FRAME_OFF_PORT] = port;
    EmProto_Wire::Store16(p + OV_FRAME_OFF_LENGTH, static_cast<uint16_t>(total - OV_FRAME_HDR_LEN));
    p[OV_LDP_OFF_VERSION] = OV_LDP_VERSION;
    p[OV_LDP_OFF_STATUS] = 0;
    p[OV_LDP_OFF_SUBTYPE] = 0;
    p[OV_LDP_OFF_RESERVED] = 0;
    EmProto_Wire::Store16(p + OV_LDP_OFF_MSG_TYPE, kLdpMsgL2VCRange);
    EmProto_Wire::Store16(p + OV_LDP_OFF_LENGTH, static_cast<uint16_t>(total - OV_LDP_HEAD_LEN));
    p[OV_LDP_OBJ_OFF_OP] = kLdpOpEnable;
    p[OV_LDP_OBJ_OFF_QUALIFIER] = 0;
    EmProto_Wire::Store16(p + OV_LDP_OBJ_OFF_DATA_LENGTH, static_cast<uint16_t>(total - OV_LDP_VC_BLOCK));
    EmProto_Wire::Store32(p + OV_LDP_OBJ_OFF_ROUTER, router);
    EmProto_Wire::Store32(p + OV_LDP_OBJ_OFF_ROUTER + 4, l2Range);
}

// The three ids that name a VC range; false when it hangs below no L2
// interface range of an LDP router.
[[gnu::always_inline]] inline bool VcRangeIds(const EVPN::ConfigL2VCRange* range, uint32_t& router,
                                              uint32_t& l2Range)
{
    const EVPN::ConfigL2InterfaceRange* parent = range != nullptr ? range->GetParent() : nullptr;
    // Within a push, the ids of the parent before are the usual answer.
    PushCache& push = ThisThreadsPush();
    if (parent != nullptr && parent == push.vcParent && push.codec != nullptr) {
        router = push.vcRouter;
        l2Range = push.vcRange;
        return true;
    }
    const ELDPRouter* r = parent != nullptr ? RouterOf(*parent) : nullptr;
    if (r == nullptr) return false;
    router = r->GetId();
    l2Range = parent->GetId();
    if (push.codec != nullptr) {
        push.vcParent = parent;
        push.vcRouter = router;
        push.vcRange = l2Range;
        VcHead(push.vcHead, push.port, router, l2Range);
    }
    return true;
}

// A VPLS id as a route distinguisher's 8 bytes (RFC 4364 section 4.2):
// type 0 keeps its assigned number as the 2-byte AS number and its second
// number as the 4-byte assigned number; every other type becomes type 1,
// its IPv4 address and its second number as the 2-byte assigned number.
// Written straight from the id: a VC range push builds two per range.
uint16_t VplsRdType(const EmProto_eHal::EVPLSId& id) { return id.GetType() == 0 ? 0 : 1; }

[[gnu::always_inline]] inline void VplsIdBytes(const EmProto_eHal::EVPLSId& id, uint8_t* out)
{
    constexpr uint32_t kMax16 = 0xFFFF;
    const auto clamp16 = [](uint32_t v) { return static_cast<uint16_t>(v > kMax16 ? kMax16 : v); };
    const uint16_t type = VplsRdType(id);
    EmProto_Wire::Store16(out, type);
    if (type == 0) {
        EmProto_Wire::Store16(out + 2, clamp16(id.GetAssignedNumber()));
        EmProto_Wire::Store32(out + 4, id.GetSecondNumber());
    } else {
        std::memcpy(out + 2, id.GetIpAddress().GetAddressBytes(), 4);
        EmProto_Wire::Store16(out + 6, clamp16(id.GetSecondNumber()));
    }
}

// An attachment individual identifier: its number, or its IPv4 address.
template <std::size_t At, std::size_t N>
void Aii(FixedBlock<N>& block, bool number, uint32_t value, const EmProto_EIPAddress& address)
{
    if (number) {
        block.template BE32<At>(value);
    } else {
        block.template Put<At>(address.GetAddressBytes(), kBytes<4>);
    }
}

}  // namespace

// Inline in its caller: the VC range enable, which a push builds for each
// of thousands of ranges, makes no second call to build it.
[[gnu::always_inline]] inline int ELDPDaemonCodec::BuildL2VCRangeEnable(const EVPN::ConfigL2VCRange* range,
                                                                              const VeskVpnIntfInfo_t* info,
                                                                              Bytes& out) const
{
    // Within this codec's push, a range of the L2 interface range before
    // has its ids in the bytes prepared for that range.
    const PushCache& push = ThisThreadsPush();
    const EVPN::ConfigL2InterfaceRange* parent = range != nullptr ? range->GetParent() : nullptr;
    const bool prepared = parent != nullptr && parent == push.vcParent && push.codec == this;
    uint32_t router = 0;
    uint32_t l2Range = 0;
    if (!prepared && !VcRangeIds(range, router, l2Range)) return Missing(out);
    const EVPN::ConfigL2VCRange& r = *range;
    // The two flag words, read once: every option below is one of their
    // bits.
    const uint32_t flags = r.GetFlags();
    const uint32_t tdmFlags = r.GetTdmFlags();
    const auto option = [flags](unsigned bit) { return (flags & (1u << bit)) != 0; };
    const auto tdm = [tdmFlags](unsigned bit) { return (tdmFlags & (1u << bit)) != 0; };

    const EmProto_eHal::EVPLSId& vplsStart = r.GetVplsIdStart();
    const EmProto_eHal::EVPLSId& vplsStep = r.GetVplsIdStep();
    if (VplsRdType(vplsStart) != VplsRdType(vplsStep)) {
        Say(2, "ERROR ! : VPLS Id type and the VPLS Id Step Type is different. Invalid Configuration!");
        return Missing(out);
    }

    // The record's text up to its first zero, then the description (up to
    // its first zero, at most 80 characters), each with a terminating zero.
    const char* infoChars = info != nullptr ? info->text.c_str() : nullptr;
    const std::size_t infoText = info != nullptr ? std::strlen(infoChars) + 1 : 0;
    const bool description = option(14);
    const char* descriptionChars = description ? r.GetDescription().c_str() : nullptr;
    const std::size_t descriptionText =
        description ? strnlen(descriptionChars, OV_LDP_VC_MAX_DESCRIPTION) + 1 : 0;

    constexpr std::size_t B = OV_LDP_VC_BLOCK;
    static_assert(OV_LDP_OBJ_OFF_QUALIFIER == OV_LDP_OBJ_OFF_OP + 1 && OV_LDP_OBJ_OFF_DATA_LENGTH == OV_LDP_OBJ_OFF_OP + 2 &&
                  OV_LDP_OBJ_OFF_ROUTER == OV_LDP_OBJ_OFF_OP + 4 && OV_LDP_OBJ_OFF_ROUTER + 12 == B);
    // The fixed part past the ids, every byte of it, the reserved ones as
    // zeros: the buffer still holds the message before. Its offsets are
    // checked when this is compiled.
    const auto body = [&](FixedBlock<OV_LDP_VC_ENABLE_LEN>& m) __attribute__((always_inline)) {
        const bool cep = r.GetParent()->GetVcType() == kVcTypeCep;
        uint16_t payload = option(15) && cep ? static_cast<uint16_t>(r.GetCemPayloadBytes()) : 0;
        const bool tdmPayload = tdm(2) && !cep && r.GetPayloadSize() != 0;
        if (tdmPayload) payload = r.GetPayloadSize();
        const uint32_t bitRate = tdm(3) ? r.GetTdmBitRate() : 0;

        // The block's flag word: option bits 11 to 18 by one look-up, TDM
        // bits 0 and 1 to bits 8 and 9.
        const uint32_t word = kVcOptionWordBits[(flags >> kVcOptionFirstBit) & 0xFF] |
                              (r.GetLabelSpace().GetMode() == 1 ? 0x20 : 0) | ((tdmFlags & 0x03) << 8) |
                              (r.GetFecType() == kFec129 ? 0x400 : 0) | (r.GetAutoDiscovery() == 1 ? 0x800 : 0) |
                              (r.GetSourceAiiForm() == 1 ? 0x1000 : 0) | (r.GetTargetAiiForm() == 1 ? 0x2000 : 0) |
                              (info != nullptr ? 0x8000 : 0);
        m.BE16<B + OV_LDP_VCB_FLAGS>(static_cast<uint16_t>(word));
        m.BE16<B + OV_LDP_VCB_VC_ID_STEP>(static_cast<uint16_t>(r.GetVcIdStep()));
        m.BE32<B + OV_LDP_VCB_VC_ID>(r.GetVcId());
        m.Put<B + OV_LDP_VCB_PEER>(r.GetPeerAddress().GetAddressBytes(), kBytes<4>);
        m.Put<B + OV_LDP_VCB_SECOND_ADDRESS>(r.GetReservedAddress().GetAddressBytes(), kBytes<16>);
        m.BE32<B + OV_LDP_VCB_LABEL_START>(r.GetLabelSpace().GetStart());
        m.BE32<B + OV_LDP_VCB_COUNT>(r.GetVcCount());
        m.BE16<B + OV_LDP_VCB_MTU>(option(12) ? static_cast<uint16_t>(r.GetMtu()) : 0);
        m.BE16<B + OV_LDP_VCB_MAX_ATM_CELLS>(option(13) ? static_cast<uint16_t>(r.GetMaxATMCells()) : 0);
        m.BE16<B + OV_LDP_VCB_PAYLOAD_BYTES>(payload);
        m.BE16<B + OV_LDP_VCB_CEM_OPTIONS>(option(18) ? static_cast<uint16_t>(r.GetCemOptions()) : 0);
        m.Byte<B + OV_LDP_VCB_FAMILY>(r.GetIpAddressFamily() != EmProto_EIPAddress::kFamilyIPv4 ? 1 : 0);
        m.Byte<B + OV_LDP_VCB_BYTE_SETTING>(r.GetReservedByte());
        m.BE16<B + OV_LDP_VCB_BYTE_SETTING + 1>(0);
        m.Put<B + OV_LDP_VCB_IP_ADDRESS>(r.GetIpAddress().GetAddressBytes(), kBytes<16>);
        m.BE32<B + OV_LDP_VCB_IP_PARAMETER>(r.GetIpAddressParameter());
        const uint32_t extras[] = {r.GetExtraValue27(), r.GetExtraValue28(), r.GetExtraValue29(), r.GetExtraValue30(),
                                   r.GetExtraValue31()};
        m.Words<B + OV_LDP_VCB_EXTRA_27>(extras);
        // Eight bytes each, written where they go.
        VplsIdBytes(vplsStart, m.Span<B + OV_LDP_VCB_VPLS_ID>(kBytes<8>));
        VplsIdBytes(vplsStep, m.Span<B + OV_LDP_VCB_VPLS_ID_STEP>(kBytes<8>));
        m.BE32<B + OV_LDP_VCB_VPLS_ID_COUNT>(r.GetVplsIdCount());
        Aii<B + OV_LDP_VCB_SOURCE_AII>(m, r.GetSourceAiiForm() == 1, r.GetSourceAiiNumber(), r.GetSourceAiiAddress());
        Aii<B + OV_LDP_VCB_TARGET_AII>(m, r.GetTargetAiiForm() == 1, r.GetTargetAiiNumber(), r.GetTargetAiiAddress());
        m.BE32<B + OV_LDP_VCB_SSRC>(r.GetSsrc());
        m.LE32<B + OV_LDP_VCB_TDM_BIT_RATE>(bitRate);
        m.Byte<B + OV_LDP_VCB_TDM_BITS_A>(static_cast<uint8_t>(r.GetTdmOptionCas() | r.GetTdmOptionSignalling() << 2 |
                                                               r.GetTdmOptionByte() << 6 | (tdm(4) ? 0x80 : 0)));
        // TDM bits 5, 6 and 7 to bits 0, 2 and 4 by shifts.
        m.Byte<B + OV_LDP_VCB_TDM_BITS_B>(static_cast<uint8_t>(((tdmFlags >> 5) & 0x01) | ((tdmFlags >> 4) & 0x04) |
                                                               ((tdmFlags >> 3) & 0x10) | (bitRate != 0 ? 0x02 : 0) |
                                                               (tdmPayload ? 0x08 : 0)));
        m.BE16<B + OV_LDP_VCB_FREQUENCY>(static_cast<uint16_t>(r.GetFreq()));
        m.Byte<B + OV_LDP_VCB_PAYLOAD_TYPE>(static_cast<uint8_t>(r.GetPayloadType()));
        m.BE16<B + OV_LDP_VCB_PAYLOAD_TYPE + 1>(0);
        m.Byte<B + OV_LDP_VCB_SEGMENTS>(static_cast<uint8_t>(r.GetMultiSegmentCount()));
        // The nine option bits go with bit 0 only while it enables them.
        m.BE16<B + OV_LDP_VCB_OPTION_BITS>(option(0) ? static_cast<uint16_t>(flags & 0x3FF) : 0);
        m.BE16<B + OV_LDP_VCB_OPTION_BITS + 2>(0);
        static_assert(OV_LDP_VCB_OPTION_BITS + 4 == OV_LDP_VC_BLOCK_LEN &&
                      OV_LDP_VCB_SEGMENTS == OV_LDP_VCB_PAYLOAD_TYPE + 3 &&
                      OV_LDP_VCB_IP_ADDRESS == OV_LDP_VCB_BYTE_SETTING + 3);

        static_assert(OV_LDP_VC_INFO_TEXT_LENGTH == OV_LDP_VC_INFO_VALUE + 4 &&
                      OV_LDP_VC_TEXTS == OV_LDP_VC_INFO_VALUE + 8);
        if (info != nullptr) {
            m.LE32<OV_LDP_VC_INFO_VALUE>(info->value);
            m.LE32<OV_LDP_VC_INFO_TEXT_LENGTH>(static_cast<uint16_t>(infoText));
        } else {
            m.Zero<OV_LDP_VC_INFO_VALUE>(kBytes<8>);
        }
    };

    // A prepared range without texts (the usual one) begins with those
    // bytes: the buffer is sized to the fixed part, which fits it, and is
    // written whole.
    if (prepared && infoText + descriptionText == 0) {
        if (out.size() != OV_LDP_VC_ENABLE_LEN) out.resize(OV_LDP_VC_ENABLE_LEN);
        FixedBlock<OV_LDP_VC_ENABLE_LEN> m(out.data());
        m.Put<0>(push.vcHead.data(), kBytes<sizeof push.vcHead>);
        m.BE32<OV_LDP_OBJ_OFF_ROUTER + 8>(r.GetId());
        body(m);
        static_assert(OV_LDP_VC_ENABLE_LEN <= OV_FRAME_MAX);
        return OV_LDP_VC_ENABLE_LEN;
    }

    if (prepared) {
        router = push.vcRouter;
        l2Range = push.vcRange;
    }
    Message w(out, Port(), kLdpMsgL2VCRange, OV_LDP_VC_ENABLE_LEN + infoText + descriptionText, 0, Clearing::kNone);
    // The whole fixed part is written in the frame under one bound check.
    FixedBlock<OV_LDP_VC_ENABLE_LEN> m(w, 0);
    m.Byte<OV_LDP_OBJ_OFF_OP>(kLdpOpEnable);
    m.Byte<OV_LDP_OBJ_OFF_QUALIFIER>(0);
    m.BE16<OV_LDP_OBJ_OFF_DATA_LENGTH>(static_cast<uint16_t>(w.Size() - B));
    m.BE32<OV_LDP_OBJ_OFF_ROUTER>(router);
    m.BE32<OV_LDP_OBJ_OFF_ROUTER + 4>(l2Range);
    m.BE32<OV_LDP_OBJ_OFF_ROUTER + 8>(r.GetId());
    body(m);
    if (infoText + descriptionText != 0) {
        if (uint8_t* texts = w.At(OV_LDP_VC_TEXTS, infoText + descriptionText)) {
            if (infoText != 0) std::memcpy(texts, infoChars, infoText);
            if (descriptionText != 0) {
                std::memcpy(texts + infoText, descriptionChars, descriptionText - 1);
                texts[infoText + descriptionText - 1] = 0;
            }
        }
    }
    const std::size_t size = w.Size();
    return Finish(w) == 0 ? static_cast<int>(size) : -1;
}

int ELDPDaemonCodec::OvOSBuildL2VCRangeMsgEnable(const EVPN::ConfigL2VCRange* range,
                                                        const VeskVpnIntfInfo_t* info, Bytes& out) const
{
    return BuildL2VCRangeEnable(range, info, out);
}

int ELDPDaemonCodec::OvOSBuildL2VCRangeMsgDisable(const EVPN::ConfigL2VCRange* range, Bytes& out) const
{
    uint32_t router = 0;
    uint32_t l2Range = 0;
    if (!VcRangeIds(range, router, l2Range)) return Missing(out);
    return Disable(Port(), kLdpMsgL2VCRange, FecMark(*range), {router, l2Range, range->GetId()}, out);
}

int ELDPDaemonCodec::OvOSBuildL2VCMultiSegmentMsg(const EVPN::ConfigL2VCMultiSegment* segment,
                                                         Bytes& out) const
{
    const EVPN::ConfigL2VCRange* range = segment != nullptr ? segment->GetParent() : nullptr;
    uint32_t router = 0;
    uint32_t l2Range = 0;
    if (!VcRangeIds(range, router, l2Range)) return Missing(out);
    using Segment = EVPN::ConfigL2VCMultiSegment;
    const Segment& s = *segment;
    const bool fec129 = s.GetFecType() == kFec129;
    const bool text = s.GetSegmentFlag(Segment::kSegmentFlag13);
    const bool address = s.GetSegmentFlag(Segment::kSegmentFlag15);
    Message w(out, Port(), kLdpMsgL2VCRange, OV_LDP_MS_LEN);
    ObjectHeader(w, kLdpOpMultiSegment, FecMark(*range), {router, l2Range, range->GetId()});
    if (!fec129) w.BE32(OV_LDP_MS_PW_ID, s.GetVcId());
    w.Byte(OV_LDP_MS_FLAGS, Bits({s.GetSegmentFlag(Segment::kSegmentFlag1), s.GetSegmentFlag(Segment::kSegmentFlag19),
                                  text, s.GetSegmentFlag(Segment::kSegmentFlag18), address, fec129,
                                  address && !s.IsAddressIPv6()}));
    if (fec129) {
        // Each identifier: its type, its length in bytes (two a unit, at
        // most 127 units), its value bytes, zeros after them.
        constexpr std::size_t kValues[] = {OV_LDP_MS_AGI, OV_LDP_MS_SAII, OV_LDP_MS_TAII};
        for (unsigned which = Segment::kAgi; which < Segment::kTlvCount; ++which) {
            const std::size_t units = std::min<std::size_t>(s.GetTlvLength(which), OV_LDP_MS_MAX_UNITS);
            w.Byte(OV_LDP_MS_AGI_TYPE + 2 * which, s.GetTlvType(which));
            w.Byte(OV_LDP_MS_AGI_TYPE + 2 * which + 1, static_cast<uint8_t>(2 * units));
            EmProto_EBlob value;
            value.FromHexString(s.GetTlvValue(which));
            w.Put(kValues[which], value.GetData(), std::min<std::size_t>(value.GetSize(), 2 * units));
        }
    }
    if (address) Address16(w, OV_LDP_MS_ADDRESS, s.GetAddress());
    if (text) w.Text(OV_LDP_MS_TEXT, s.GetSegmentText(), OV_LDP_MS_TEXT_LEN);
    return Finish(w) == 0 ? static_cast<int>(OV_LDP_MS_LEN) : -1;
}

int ELDPDaemonCodec::OvOSBuildFlushMacMsg(const EVPN::ConfigL2VCRange* range,
                                                 const EVPN::ConfigL2VplsMacRange* macs, Bytes& out) const
{
    uint32_t router = 0;
    uint32_t l2Range = 0;
    if (!VcRangeIds(range, router, l2Range)) return Missing(out);
    Message w(out, Port(), kLdpMsgFlushMac, OV_LDP_MAC_LEN);
    w.BE32(OV_LDP_MAC_ROUTER, router);
    w.BE32(OV_LDP_MAC_L2_RANGE, l2Range);
    w.BE32(OV_LDP_MAC_VC_RANGE, range->GetId());
    if (macs != nullptr) {
        const EmProto_EBlob& mac = macs->GetMacAddress().GetBlob();
        w.Put(OV_LDP_MAC_ADDRESS, mac.GetData(), std::min<std::size_t>(mac.GetSize(), 6));
        w.Byte(OV_LDP_MAC_FLAGS, macs->GetMacFlag() ? 1 : 0);
        w.BE32(OV_LDP_MAC_COUNT, macs->GetCount());
    }
    w.Byte(OV_LDP_MAC_FEC_MARK, FecMark(*range));
    return Finish(w);
}

// ---- port settings and requests ----------------------------------------------

int ELDPDaemonCodec::BuildPortParams(uint8_t subType, Bytes& out) const
{
    if (subType >= kLdpPortSettingCount) return Missing(out);
    const bool multicast = subType == kLdpPortMulticast;
    const ELDPServer* root = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    // The mLDP setting carries the root's values.
    if (multicast && root == nullptr) return Missing(out);
    Message w(out, Port(), kLdpMsgPortParams, multicast ? OV_LDP_PORT_MLDP_LEN : OV_LDP_PORT_LEN, subType);
    if (multicast) {
        w.BE16(OV_LDP_PORT_MLDP_TLV_TYPE, root->GetP2mpCapabilityTlvType());
        w.Byte(OV_LDP_PORT_MLDP_FEC_TYPE, root->GetP2mpFecType());
    }
    return Finish(w);
}

namespace {

// The 16-byte body of a learned-labels or ATM-labels request.
void LabelRequest(Message& w, uint32_t request, uint32_t router, uint32_t iface)
{
    w.BE32(OV_LDP_LL_REQUEST, request);
    w.BE32(OV_LDP_LL_ROUTER, router);
    w.BE32(OV_LDP_LL_INTERFACE, iface);
}

}  // namespace

int ELDPDaemonCodec::BuildLabelRequest(uint16_t type, uint32_t routerId, uint32_t interfaceId, uint32_t requestId,
                                       Bytes& out) const
{
    Message w(out, Port(), type, OV_LDP_LL_LEN);
    LabelRequest(w, requestId, routerId, interfaceId);
    return Finish(w);
}

int ELDPDaemonCodec::BuildRouterLabelRequest(uint32_t routerId, uint8_t fecType, uint8_t flags, uint32_t requestId,
                                             Bytes& out) const
{
    Message w(out, Port(), kLdpMsgLearnedLabels, OV_LDP_LL_LEN);
    LabelRequest(w, requestId, routerId, 0);
    w.Byte(OV_LDP_LL_FEC_TYPE, fecType);
    w.Byte(OV_LDP_LL_DB_CODE, OV_LDP_LL_DB_ROUTER);
    w.Byte(OV_LDP_LL_FLAGS, flags);
    return Finish(w);
}

int ELDPDaemonCodec::BuildInstallLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestA, uint32_t requestB,
                                        const std::vector<EmProto_eHal::BasicIPRouteRange>& ranges, bool install,
                                        std::vector<Bytes>& out) const
{
    out.clear();
    for (std::size_t first = 0; first < ranges.size(); first += OV_LDP_IL_MAX_ENTRIES) {
        const std::size_t k = std::min<std::size_t>(OV_LDP_IL_MAX_ENTRIES, ranges.size() - first);
        Bytes frame;
        Message w(frame, Port(), kLdpMsgInstallLabels, OV_LDP_IL_ENTRIES + OV_LDP_IL_ENTRY_LEN * k);
        w.BE32(OV_LDP_IL_REQUEST_A, requestA);
        w.BE32(OV_LDP_IL_REQUEST_B, requestB);
        w.BE32(OV_LDP_IL_ROUTER, routerId);
        w.BE32(OV_LDP_IL_INTERFACE, interfaceId);
        LE16(w, OV_LDP_IL_MODE, install ? 1 : 2);
        w.BE32(OV_LDP_IL_TOTAL, static_cast<uint32_t>(ranges.size()));
        LE16(w, OV_LDP_IL_FIRST, static_cast<uint16_t>(first));
        LE16(w, OV_LDP_IL_LAST, static_cast<uint16_t>(first + k - 1));
        for (std::size_t n = 0; n < k; ++n) {
            const EmProto_eHal::BasicIPRouteRange& range = ranges[first + n];
            EmProto_eHal::EFieldWriter entry = w.Sub(OV_LDP_IL_ENTRIES + OV_LDP_IL_ENTRY_LEN * n, OV_LDP_IL_ENTRY_LEN);
            entry.Put(0, range.GetFirstAddress().GetAddressBytes(), 4);
            entry.BE16(OV_LDP_IL_ENTRY_PREFIX, static_cast<uint16_t>(range.GetPrefixLength()));
            entry.BE16(OV_LDP_IL_ENTRY_COUNT, static_cast<uint16_t>(range.GetCount()));
        }
        if (Finish(w) != 0) {
            out.clear();
            return -1;
        }
        out.push_back(std::move(frame));
    }
    return 0;
}

// ---- answers ----------------------------------------------------------------------

int ELDPDaemonCodec::HandleOvLdpInstallLabelsMsg(const Answer& answer)
{
    const uint8_t* body = answer.body;
    const std::size_t length = answer.length;
    EmProto_Wire::EWireReader in(body, length);
    ELDPCodecOwner::InstallLabelsReply head;
    if (!in.U32(head.handle) || !in.U16(head.wordA) || !in.U16(head.wordB) || !in.U32(head.wordC)) return -1;
    if (m_handler != nullptr) m_handler->ServeInstalledLabels(head, body, length);
    return 0;
}

// ---- sending on the link -------------------------------------------------------------

namespace {

// The buffer a sender builds its frame into and the link copies from: one
// per thread, so that a push of thousands of messages allocates only when a
// message outgrows every one before it, and two threads never share one.
Bytes& Scratch()
{
    thread_local Bytes frame;
    return frame;
}

}  // namespace

bool ELDPDaemonCodec::SendFrame(const Bytes& frame)
{
    return m_link != nullptr && m_link->Send(frame.data(), static_cast<int>(frame.size()));
}

[[gnu::always_inline]] inline int ELDPDaemonCodec::Deliver(int built, const Bytes& frame, Hidden hidden)
{
    if (built < 0 || frame.empty()) return -1;
    // SendFrame's test, written here: thousands of frames a push.
    if (m_link == nullptr || !m_link->Send(frame.data(), static_cast<int>(frame.size()))) return -1;
    if (DumpsSent()) Dump(frame.data(), frame.size(), kSentTraceLevel, hidden);
    return built;
}

template <class Item>
[[gnu::always_inline]] inline int ELDPDaemonCodec::DeliverEither(
    const Item& item, bool enable, int (ELDPDaemonCodec::*on)(const Item*, Bytes&) const,
    int (ELDPDaemonCodec::*off)(const Item*, Bytes&) const)
{
    Bytes& frame = Scratch();
    // Each builder called by its own name once this is inlined, not through
    // a pointer chosen first: a direct call the compiler may fold in.
    return Deliver(enable ? (this->*on)(&item, frame) : (this->*off)(&item, frame), frame);
}

int ELDPDaemonCodec::OvOSSendRouter(const ELDPRouter& router, bool enable)
{
    return DeliverEither(router, enable, &ELDPDaemonCodec::OvOSBuildRouterMsgEnable,
                         &ELDPDaemonCodec::OvOSBuildRouterMsgDisable);
}

int ELDPDaemonCodec::OvOSSendRouterL2Params(const ELDPRouter& router)
{
    Bytes& frame = Scratch();
    return Deliver(OvOSBuildRouterL2ParamsMsg(&router, frame), frame);
}

int ELDPDaemonCodec::OvOSSendInterface(const ELDPInterface& iface, bool enable)
{
    return OvOSSendInterface(iface, enable, enable ? iface.GetInterfaceName() : nullptr);
}

int ELDPDaemonCodec::OvOSSendInterface(const ELDPInterface& iface, bool enable, const std::string* name)
{
    Bytes& frame = Scratch();
    if (!enable) return Deliver(OvOSBuildInterfaceMsgDisable(&iface, frame), frame);
    const int size = BuildInterfaceMsgEnable(iface, name, frame);
    return Deliver(size < 0 ? -1 : 0, frame, {OV_LDP_IF_AUTH_KEY, OV_LDP_AUTH_KEY_LEN});
}

int ELDPDaemonCodec::OvOSSendTargetedPeer(const ELDPTargetedPeer& peer, bool enable)
{
    Bytes& frame = Scratch();
    if (!enable) return Deliver(OvOSBuildTargetedPeerMsgDisable(&peer, frame), frame);
    return Deliver(OvOSBuildTargetedPeerMsgEnable(&peer, frame), frame, {OV_LDP_TP_AUTH_KEY, OV_LDP_AUTH_KEY_LEN});
}

int ELDPDaemonCodec::OvOSSendAdvFecRange(const ELDPAdvertisingFecRange& range, bool enable)
{
    return DeliverEither(range, enable, &ELDPDaemonCodec::OvOSBuildAdvFecRangeMsgEnable,
                         &ELDPDaemonCodec::OvOSBuildAdvFecRangeMsgDisable);
}

int ELDPDaemonCodec::OvOSSendReqFecRange(const ELDPRequestingFecRange& range, bool enable)
{
    return DeliverEither(range, enable, &ELDPDaemonCodec::OvOSBuildReqFecRangeMsgEnable,
                         &ELDPDaemonCodec::OvOSBuildReqFecRangeMsgDisable);
}

int ELDPDaemonCodec::OvOSSendIncludeIpFecRange(const ELDPIncludeIpFecRange& range, bool enable)
{
    return DeliverEither(range, enable, &ELDPDaemonCodec::OvOSBuildIncludeIpFecRangeMsgEnable,
                         &ELDPDaemonCodec::OvOSBuildIncludeIpFecRangeMsgDisable);
}

int ELDPDaemonCodec::OvOSSendL2InterfaceRange(const EVPN::ConfigL2InterfaceRange& range, bool enable)
{
    return DeliverEither(range, enable, &ELDPDaemonCodec::OvOSBuildL2InterfaceRangeMsgEnable,
                         &ELDPDaemonCodec::OvOSBuildL2InterfaceRangeMsgDisable);
}

int ELDPDaemonCodec::OvOSSendMulticastLeafRange(const ELDPMulticastLeafRange& range, bool enable)
{
    return DeliverEither(range, enable, &ELDPDaemonCodec::OvOSBuildMulticastLeafRangeMsgEnable,
                         &ELDPDaemonCodec::OvOSBuildMulticastLeafRangeMsgDisable);
}

int ELDPDaemonCodec::OvOSSendL2VCRange(const EVPN::ConfigL2VCRange& range, bool enable, const VeskVpnIntfInfo_t* info)
{
    Bytes& frame = Scratch();
    if (!enable) return Deliver(OvOSBuildL2VCRangeMsgDisable(&range, frame), frame);
    // The enable built here, not by a call: thousands a push.
    if (Deliver(BuildL2VCRangeEnable(&range, info, frame) < 0 ? -1 : 0, frame) != 0) return -1;
    // Most VC ranges have none.
    if (range.GetMultiSegmentCount() == 0 || OvOSSendL2VCMultiSegments(range) == 0) return 0;
    Say(kConfigTraceLevel, "Unable to send L2VCMultiSegment Message. \n");
    return -1;
}

int ELDPDaemonCodec::OvOSSendL2VCMultiSegments(const EVPN::ConfigL2VCRange& range)
{
    const unsigned n = range.GetMultiSegmentCount();
    if (n == 0) return 0;
    unsigned sent = 0;
    for (unsigned i = 0; i < n; ++i) {
        Bytes& frame = Scratch();
        if (Deliver(OvOSBuildL2VCMultiSegmentMsg(range.GetMultiSegmentAt(i), frame), frame) >= 0) ++sent;
    }
    return sent != 0 ? 0 : -1;
}

int ELDPDaemonCodec::OvOSSendFlushMacs(const EVPN::ConfigL2VCRange& range, const EVPN::ConfigL2VplsMacRange* macs)
{
    Bytes& frame = Scratch();
    if (OvOSBuildFlushMacMsg(&range, macs, frame) != 0) return -1;
    return SendFrame(frame) ? 0 : -1;
}

int ELDPDaemonCodec::OvOSSendPortParams(uint8_t subType)
{
    Bytes& frame = Scratch();
    return Deliver(BuildPortParams(subType, frame), frame);
}

int ELDPDaemonCodec::OvOSSendTraceLevel(uint8_t level)
{
    return m_link != nullptr && m_link->SendControl(kOV_MSG_GLOBAL_SET_TRACE_LEVEL, level, Port()) ? 0 : -1;
}

int ELDPDaemonCodec::OvOSSendGetLearnedLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestId)
{
    Bytes& frame = Scratch();
    return Deliver(BuildLabelRequest(kLdpMsgLearnedLabels, routerId, interfaceId, requestId, frame), frame);
}

int ELDPDaemonCodec::OvOSSendGetRouterLearnedLabels(uint32_t routerId, uint8_t fecType, uint8_t flags,
                                                    uint32_t requestId)
{
    Bytes& frame = Scratch();
    return Deliver(BuildRouterLabelRequest(routerId, fecType, flags, requestId, frame), frame);
}

int ELDPDaemonCodec::OvOSSendGetAtmLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestId)
{
    Bytes& frame = Scratch();
    return Deliver(BuildLabelRequest(kLdpMsgAtmLabels, routerId, interfaceId, requestId, frame), frame);
}

int ELDPDaemonCodec::OvOSSendInstallLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestA,
                                           uint32_t requestB,
                                           const std::vector<EmProto_eHal::BasicIPRouteRange>& ranges, bool install)
{
    std::vector<Bytes> messages;
    if (BuildInstallLabels(routerId, interfaceId, requestA, requestB, ranges, install, messages) != 0) return -1;
    for (const Bytes& frame : messages) {
        if (!SendFrame(frame)) return -1;
    }
    return 0;
}

void ELDPDaemonCodec::DaemonText(const std::string& text, uint8_t level)
{
    if (m_link != nullptr) m_link->Log(text.c_str(), level);
}

int ELDPDaemonCodec::SetStatValue(uint32_t, uint32_t statId, uint32_t value)
{
    if (m_handler != nullptr) m_handler->SetStat(statId, value);
    return 0;
}
