// The in-room writers of the object classes a Path and a Resv carry, and
// the room a message's objects go into while the message walks its slots.
//
// InRoom<T> gives, for an object of exactly class T (or of a class that
// takes T's Encode as it is), the bytes its usual shape takes (0 for any
// other shape, which the class's own Encode writes), and the writer of
// those bytes into room found for them, with no check. A writer that finds
// out only as it goes whether the object is of the usual shape answers
// whether it was; when not, the class's Encode writes the object whole,
// over what the writer left. A class's Encode
// writes its usual shape through the same writer (EncodeInRoom); a message
// walking its slots by their exact class writes each object through it
// with no dispatch, under one check of its room (ObjectRoom::Exact).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "eBlob.h"
#include "eRSVPCodecSupport.h"
#include "eRSVPIntServ.h"
#include "eRSVPObjAdSpec.h"
#include "eRSVPObjFilterSpec.h"
#include "eRSVPObjFlowSpec.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjLabelRequest.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPObjSession.h"
#include "eRSVPObjSessionAttribute.h"
#include "eRSVPObject.h"
#include "eRSVPRoute.h"

namespace ERSVP::Wire {

// A class of no in-room writer: its objects are written by their Encode.
template <class T>
struct InRoom {
    static constexpr bool kWrites = false;
};

// The object header word of an object of `length` bytes.
[[gnu::always_inline]] inline uint32_t HeaderWord(const Object& object, uint32_t length)
{
    return (length << 16) | (uint32_t{object.GetClass()} << 8) | object.GetCType();
}

// The object through its in-room writer into room found for it; false
// when the writer found it of another shape.
template <class T>
[[gnu::always_inline]] inline bool PutInRoom(const T& object, unsigned char* p)
{
    if constexpr (std::is_void_v<decltype(InRoom<T>::Put(object, p))>) {
        InRoom<T>::Put(object, p);
        return true;
    } else {
        return InRoom<T>::Put(object, p);
    }
}

// An object's Encode over its in-room writer: its usual shape whole into
// the capacity under one check (the blob's size raised over it), anything
// else (another shape, or too little room) by `general` out of line.
template <class T, class General>
[[gnu::always_inline]] inline uint32_t EncodeInRoom(const T& object, EmProto_EBlob& blob, uint32_t pos,
                                                    General&& general)
{
    const uint32_t length = InRoom<T>::Length(object);
    // Two 32-bit values: their sum in 64 bits is exact.
    if (length != 0 && uint64_t{pos} + length <= blob.GetCapacity() && PutInRoom(object, blob.GetData() + pos))
        [[likely]] {
        if (pos + length > blob.GetSize()) blob.SetUsedSize(pos + length);
        return length;
    }
    return OutOfLine(general);
}

// --- the writers ----------------------------------------------------------------------

// The header and 32-bit body words of an object of a fixed length.
template <std::size_t N>
[[gnu::always_inline]] inline void PutWords(const Object& object, unsigned char* p,
                                            const std::array<uint32_t, N>& words)
{
    constexpr uint32_t kLength = Object::kHeaderLength + 4 * N;
    EmProto_Wire::Store32(p, HeaderWord(object, kLength));
    for (std::size_t i = 0; i < N; ++i) EmProto_Wire::Store32(p + Object::kHeaderLength + 4 * i, words[i]);
}

// An object whose body is its writer's Words: each word stored whole or
// not at all behind the header (as PutObjectWords writes them).
template <class T>
struct WordsInRoom {
    static constexpr bool kWrites = true;
    static uint32_t Length(const T& object)
    {
        return Object::kHeaderLength + 4 * static_cast<uint32_t>(InRoom<T>::Words(object).size());
    }
    [[gnu::always_inline]] static void Put(const T& object, unsigned char* p)
    {
        PutWords(object, p, InRoom<T>::Words(object));
    }
    static uint32_t Encode(const T& object, EmProto_EBlob& blob, uint32_t pos)
    {
        return EncodeInRoom(object, blob, pos, [&] {
            object.Object::Encode(blob, pos);
            Putter out(blob, uint64_t{pos} + Object::kHeaderLength);
            for (uint32_t word : InRoom<T>::Words(object)) out.U32(word);
            return Object::kHeaderLength + out.Written();
        });
    }
};

// An object whose body is its writer's Fields, which take the whole length
// less the header: each field stored whole or not at all (as PutObject
// writes them).
template <class T>
struct FieldsInRoom {
    static constexpr bool kWrites = true;
    [[gnu::always_inline]] static void Put(const T& object, unsigned char* p)
    {
        RawCursor out(p);
        out.U16(static_cast<uint16_t>(InRoom<T>::Length(object))).U8(object.GetClass()).U8(object.GetCType());
        InRoom<T>::Fields(object, out);
    }
    static uint32_t Encode(const T& object, EmProto_EBlob& blob, uint32_t pos)
    {
        return PutObject(object, blob, pos, InRoom<T>::Length(object),
                         [&](auto& out) { InRoom<T>::Fields(object, out); });
    }
};

// MESSAGE_ID (RFC 2961, section 4.1): flags and epoch, the id.
template <>
struct InRoom<ObjMessageId> : WordsInRoom<ObjMessageId> {
    static std::array<uint32_t, 2> Words(const ObjMessageId& id)
    {
        return {ObjMessageId::PackFlagsEpoch(id.GetFlags(), id.GetEpoch()), id.GetMessageId()};
    }
};

// TIME_VALUES (RFC 2205, appendix A.4): the refresh period.
template <>
struct InRoom<ObjTimeValues> : WordsInRoom<ObjTimeValues> {
    static std::array<uint32_t, 1> Words(const ObjTimeValues& values) { return {values.GetRefreshPeriod()}; }
};

// LABEL (RFC 3209, section 4.1): the label.
template <>
struct InRoom<ObjLabel> : WordsInRoom<ObjLabel> {
    static std::array<uint32_t, 1> Words(const ObjLabel& label) { return {label.GetLabel()}; }
};

// STYLE (RFC 2205, appendix A.7): flags, then the option vector's 24 bits.
template <>
struct InRoom<ObjStyle> : FieldsInRoom<ObjStyle> {
    static uint32_t Length(const ObjStyle&) { return 8; }
    template <class Out>
    [[gnu::always_inline]] static void Fields(const ObjStyle& style, Out& out)
    {
        out.U8(style.GetFlags()).U24(style.GetOptionVector() & ObjStyle::kOptionVectorMask);
    }
};

// LABEL_REQUEST without a label range (RFC 3209, section 4.2.1): the
// reserved half word, the L3PID.
template <>
struct InRoom<ObjLabelRequest> : FieldsInRoom<ObjLabelRequest> {
    static uint32_t Length(const ObjLabelRequest&) { return Object::kHeaderLength + 4; }
    template <class Out>
    [[gnu::always_inline]] static void Fields(const ObjLabelRequest& request, Out& out)
    {
        out.Zeros(2).U16(request.GetL3PID());
    }
};

// RSVP_HOP (RFC 2205, appendix A.2): the hop address in its family's
// width, the logical interface handle.
template <>
struct InRoom<ObjNextHop> : FieldsInRoom<ObjNextHop> {
    static uint32_t Length(const ObjNextHop& hop) { return hop.GetLength(); }
    template <class Out>
    [[gnu::always_inline]] static void Fields(const ObjNextHop& hop, Out& out)
    {
        out.OwnWidthAddress(hop.GetHopAddress()).U32(hop.GetLogicalInterfaceHandle());
    }
};

// FAST_REROUTE (RFC 4090, section 4.1): priorities, hop limit and flags,
// the bandwidth, the three affinity masks.
template <>
struct InRoom<ObjFastReroute> : FieldsInRoom<ObjFastReroute> {
    static uint32_t Length(const ObjFastReroute&) { return 24; }
    template <class Out>
    [[gnu::always_inline]] static void Fields(const ObjFastReroute& frr, Out& out)
    {
        out.U8(frr.GetSetupPriority())
            .U8(frr.GetHoldingPriority())
            .U8(frr.GetHopLimit())
            .U8(frr.GetFlags())
            .U32(FloatBits(frr.GetBandwidth()))
            .U32(frr.GetIncludeAny())
            .U32(frr.GetExcludeAny())
            .U32(frr.GetIncludeAll());
    }
};

// The LSP_TUNNEL SESSION of IPv4 addresses (RFC 3209, section 4.6.1.1):
// end point, reserved half word and tunnel id, extended tunnel id.
template <>
struct InRoom<ObjLSPTunnelSession> {
    static constexpr bool kWrites = true;
    static constexpr uint32_t kIPv4Length = Object::kHeaderLength + 12;
    static uint32_t Length(const ObjLSPTunnelSession& session)
    {
        return session.GetEndPoint().IsIPv4() && session.GetExtendedTunnelId().IsIPv4() ? kIPv4Length : 0;
    }
    [[gnu::always_inline]] static void Put(const ObjLSPTunnelSession& session, unsigned char* p)
    {
        EmProto_Wire::Store32(p, HeaderWord(session, kIPv4Length));
        std::memcpy(p + Object::kHeaderLength, session.GetEndPoint().GetAddressBytes(), 4);
        EmProto_Wire::Store32(p + Object::kHeaderLength + 4, session.GetTunnelId());
        std::memcpy(p + Object::kHeaderLength + 8, session.GetExtendedTunnelId().GetAddressBytes(), 4);
    }
};

// The LSP_TUNNEL_IPv4 FILTER_SPEC or SENDER_TEMPLATE of an IPv4 sender
// (RFC 3209, sections 4.6.2.1 and 4.6.3.1): the sender, the reserved half
// word and the LSP id.
template <>
struct InRoom<ObjFilterSpec> {
    static constexpr bool kWrites = true;
    static constexpr uint32_t kTunnelIPv4Length = Object::kHeaderLength + 8;
    static uint32_t Length(const ObjFilterSpec& filter)
    {
        return filter.GetCType() == ObjFilterSpec::kCTypeLspTunnelIPv4 && filter.GetSenderAddress().IsIPv4()
                   ? kTunnelIPv4Length
                   : 0;
    }
    [[gnu::always_inline]] static void Put(const ObjFilterSpec& filter, unsigned char* p)
    {
        EmProto_Wire::Store32(p, HeaderWord(filter, kTunnelIPv4Length));
        std::memcpy(p + Object::kHeaderLength, filter.GetSenderAddress().GetAddressBytes(), 4);
        EmProto_Wire::Store32(p + Object::kHeaderLength + 4, filter.GetLspId());
    }
};
template <>
struct InRoom<ObjSenderTemplate> : InRoom<ObjFilterSpec> {
};

// SESSION_ATTRIBUTE without resource affinities (RFC 3209, section 4.7.2):
// priorities, flags and name length, then the name padded with zeros to a
// whole word.
template <>
struct InRoom<ObjSessionAttributeLSPTunnel> {
    static constexpr bool kWrites = true;
    static uint32_t Length(const ObjSessionAttributeLSPTunnel& attribute)
    {
        return attribute.ObjSessionAttributeLSPTunnel::GetLength();
    }
    [[gnu::always_inline]] static void Put(const ObjSessionAttributeLSPTunnel& attribute, unsigned char* p)
    {
        // The two header words, then the name straight from the string over
        // its last word zeroed beforehand.
        const std::string& text = attribute.GetSessionName();
        const std::size_t n = text.size();
        const uint32_t length = Length(attribute);
        EmProto_Wire::Store32(p, HeaderWord(attribute, length));
        EmProto_Wire::Store32(p + Object::kHeaderLength, (uint32_t{attribute.GetSetupPriority()} << 24) |
                                                             (uint32_t{attribute.GetHoldingPriority()} << 16) |
                                                             (uint32_t{attribute.GetFlags()} << 8) |
                                                             static_cast<uint8_t>(n));
        unsigned char* name = p + Object::kHeaderLength + 4;
        const std::size_t padded = length - Object::kHeaderLength - 4;
        if (padded != 0) EmProto_Wire::Store32(name + padded - 4, 0);
        CopyShort(name, text.data(), n);
    }
};

// The usual body of a token bucket SENDER_TSPEC or controlled-load FLOWSPEC
// (RFC 2210, section 3.1): the IntServ header, then a block of 6 words
// holding one token bucket TSpec of 5 words.
template <>
struct InRoom<ObjControlledLoadFlowSpec> {
    static constexpr bool kWrites = true;
    static constexpr uint16_t kBlockWords = 6;
    static constexpr uint16_t kBucketWords = 5;
    static constexpr uint32_t kBlockBytes = EIntServ::kHeaderLength * 2 + kBucketWords * 4;
    static constexpr uint32_t kLength = Object::kHeaderLength + EIntServ::kHeaderLength + kBlockBytes;
    static_assert(kBlockBytes == EIntServ::kTokenBucketObjectWords * 4);
    static_assert(EIntServ::TokenBucketTSpec::kWords == kBucketWords);

    // The block's one token bucket TSpec; null for any other body.
    static const EIntServ::TokenBucketTSpec* Bucket(const ObjControlledLoadFlowSpec& flow)
    {
        const auto& parameters = flow.GetServiceBlock().GetParameters();
        // A token bucket held in its slot is exactly one.
        if (parameters.size() != 1) return nullptr;
        if (!parameters.front().IsInline()) {
            const auto& held = *parameters.front();
            if (typeid(held) != typeid(EIntServ::TokenBucketTSpec)) return nullptr;
        }
        return static_cast<const EIntServ::TokenBucketTSpec*>(parameters.front().get());
    }
    static uint32_t ServiceWord(const EIntServ::ServiceBlock& block)
    {
        return (uint32_t{block.GetServiceNumber()} << 24) |
               (uint32_t{block.GetBreakBit() ? EIntServ::kBreakBit : 0u} << 16) | kBlockWords;
    }
    static uint32_t ParameterWord(const EIntServ::TokenBucketTSpec& bucket)
    {
        return (uint32_t{bucket.GetParameterNumber()} << 24) | (uint32_t{bucket.GetFlags()} << 16) | kBucketWords;
    }
    static uint32_t Length(const ObjControlledLoadFlowSpec& flow) { return Bucket(flow) != nullptr ? kLength : 0; }
    [[gnu::always_inline]] static void Put(const ObjControlledLoadFlowSpec& flow, unsigned char* p)
    {
        // The object as its nine words: the IntServ header, the block's and
        // the parameter's with the object's own as one run of fields.
        const EIntServ::TokenBucketTSpec& bucket = *Bucket(flow);
        PutWords(flow, p,
                 std::array<uint32_t, 8>{kBlockBytes / 4, ServiceWord(flow.GetServiceBlock()), ParameterWord(bucket),
                                         FloatBits(bucket.GetTokenBucketRate()), FloatBits(bucket.GetTokenBucketSize()),
                                         FloatBits(bucket.GetPeakDataRate()), bucket.GetMinPolicedUnit(),
                                         bucket.GetMaxPacketSize()});
    }
};
template <>
struct InRoom<ObjIntServSenderTSpec> : InRoom<ObjControlledLoadFlowSpec> {
};

// The usual ADSPEC (RFC 2210, section 3.3): fragments of no parameters,
// each its block header alone, of no words, behind the IntServ header.
template <>
struct InRoom<ObjAdSpec> {
    static constexpr bool kWrites = true;
    // Header-only fragments written in one run; far more than an ADSPEC
    // holds, and few enough that the object's length stays a 16-bit field.
    static constexpr std::size_t kMaxHeaderOnlyBlocks = 1024;
    static uint32_t Length(const ObjAdSpec& adSpec)
    {
        // A plain walk over the few fragments (no trip count worked out first).
        const EIntServ::DataBlockList& blocks = adSpec.GetBlocks();
        for (const auto& block : blocks) {
            if (!block.GetParameters().empty()) return 0;
        }
        if (blocks.size() > kMaxHeaderOnlyBlocks) return 0;
        return Object::kHeaderLength + EIntServ::kHeaderLength +
               static_cast<uint32_t>(blocks.size()) * EIntServ::kHeaderLength;
    }
    [[gnu::always_inline]] static void Put(const ObjAdSpec& adSpec, unsigned char* p)
    {
        // Each block header a word of its own.
        const EIntServ::DataBlockList& blocks = adSpec.GetBlocks();
        const auto words = static_cast<uint32_t>(blocks.size());
        EmProto_Wire::Store32(
            p, HeaderWord(adSpec, Object::kHeaderLength + EIntServ::kHeaderLength + words * EIntServ::kHeaderLength));
        EmProto_Wire::Store32(p + Object::kHeaderLength, words);
        p += Object::kHeaderLength + EIntServ::kHeaderLength;
        for (const auto& block : blocks) {
            EmProto_Wire::Store32(p, (uint32_t{block.GetServiceNumber()} << 24) |
                                         (uint32_t{block.GetBreakBit() ? EIntServ::kBreakBit : 0u} << 16));
            p += EIntServ::kHeaderLength;
        }
    }
};

// EXPLICIT_ROUTE and RECORD_ROUTE (RFC 3209, sections 4.3 and 4.4) of IPv4
// address hops held in the route's list.
template <>
struct InRoom<ObjExplicitRoute> {
    static constexpr bool kWrites = true;
    static uint32_t Length(const ObjExplicitRoute& route) { return route.GetIPv4HopsLength(); }
    [[gnu::always_inline]] static bool Put(const ObjExplicitRoute& route, unsigned char* p)
    {
        return route.PutIPv4Hops(p);
    }
};
template <>
struct InRoom<ObjRecordRoute> : InRoom<ObjExplicitRoute> {
};

// --- the room of a message's objects ---------------------------------------------------

// The room a message's objects go into, one after another from a position,
// while the message walks them (Message::EncodeWalked): any object by its
// own Encode, one of an exact class with an in-room writer straight into
// the room when it fits whole. The blob's bytes and capacity are held
// apart from the blob, so the objects' stores leave them where they are
// (objects write into the capacity and never move the bytes).
class ObjectRoom {
public:
    ObjectRoom(EmProto_EBlob& blob, uint64_t at)
        : m_blob(blob), m_data(blob.GetData()), m_capacity(blob.GetCapacity()), m_at(at)
    {
    }

    [[gnu::always_inline]] void operator()(const Object* object)
    {
        m_at += object->Encode(m_blob, static_cast<uint32_t>(m_at));
    }
    // An object of exactly class T: what its Encode would write, with no
    // dispatch. One that does not fit whole, or of a shape its writer does
    // not take, goes by its Encode.
    template <class T>
    [[gnu::always_inline]] void Exact(const T& object)
    {
        if constexpr (InRoom<T>::kWrites) {
            const uint32_t length = InRoom<T>::Length(object);
            // Positions stay far below 2^64: the end of the object bounds it whole.
            if (length != 0 && m_at + length <= m_capacity && PutInRoom(object, m_data + m_at)) [[likely]] {
                m_at += length;
                return;
            }
            m_at += EncodeOwn(object, m_blob, m_at);
        } else {
            m_at += object.T::Encode(m_blob, static_cast<uint32_t>(m_at));
        }
    }
    uint64_t At() const { return m_at; }

private:
    // An object by its own Encode, out of the walk's way. The call takes
    // values, not the room (whose fields then stay in registers), and is
    // not marked cold: a cold call here has the compiler move the whole
    // walk that follows it into the encoder's cold part.
    [[gnu::noinline]] static uint32_t EncodeOwn(const Object& object, EmProto_EBlob& blob, uint64_t at)
    {
        return object.Encode(blob, static_cast<uint32_t>(at));
    }

    EmProto_EBlob& m_blob;
    unsigned char* m_data;
    uint64_t m_capacity;
    uint64_t m_at;
};

}  // namespace ERSVP::Wire
