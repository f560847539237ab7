#include "eRSVPIntServ.h"

#include <typeinfo>

#include "eRSVPCodecSupport.h"
#include "eRSVPObjAdSpec.h"
#include "eRSVPObjFlowSpec.h"

namespace EIntServ {

namespace Wire = ERSVP::Wire;

namespace {

// The bytes from `pos` up to `end`, never past the blob's size.
Wire::EWireReader IntServSpan(const EmProto_EBlob& blob, uint64_t pos, uint64_t end)
{
    return Wire::Body(blob, pos, end > pos ? end - pos : 0);
}

// The header word shared by the message, a block and a parameter: two
// bytes, then a length in words.
struct IntServHeader {
    uint8_t first = 0;
    uint8_t second = 0;
    uint16_t words = 0;
};

bool ReadIntServHeader(const Wire::EWireReader& r, IntServHeader& h)
{
    // The whole word or nothing: a header cut short reads as none.
    const unsigned char* p = r.At(0, kHeaderLength);
    if (p == nullptr) return false;
    h.first = p[0];
    h.second = p[1];
    h.words = EmProto_Wire::Load16(p + 2);
    return true;
}

std::string IntServSigned(uint32_t value)
{
    return std::to_string(static_cast<int32_t>(value));
}

// The value words of a parameter body, each read when it is there.
uint32_t ReadParameterWords(const EmProto_EBlob& blob, uint32_t pos, uint32_t words,
                        std::initializer_list<uint32_t*> values)
{
    for (uint32_t* v : values) *v = 0;
    Wire::PeekWords(Wire::Body(blob, pos, uint64_t{words} * 4), values);
    return static_cast<uint32_t>(values.size() * 4);
}

// The parameter classes by number.
struct ParameterKind {
    uint8_t number;
    uint16_t words;  // the one value length its class reads
    std::unique_ptr<Parameter> (*make)();
    const std::type_info* type;
};
template <class T>
std::unique_ptr<Parameter> MakeParameter()
{
    return std::make_unique<T>();
}
template <class T>
constexpr ParameterKind Kind(uint8_t number)
{
    return {number, T::kWords, &MakeParameter<T>, &typeid(T)};
}
const ParameterKind kParameterKinds[] = {
    Kind<NumberOfISHops>(kParamNumberOfISHops),
    Kind<AvailablePathBW>(kParamAvailablePathBW),
    Kind<MinimumPathLatency>(kParamMinimumPathLatency),
    Kind<ComposedPathMTU>(kParamComposedPathMTU),
    Kind<TokenBucketTSpec>(kParamTokenBucketTSpec),
    Kind<GuaranteedServiceRSpec>(kParamGuaranteedServiceRSpec),
    Kind<ComposedCtot>(kParamComposedCtot),
    Kind<ComposedDtot>(kParamComposedDtot),
    Kind<ComposedCsum>(kParamComposedCsum),
    Kind<ComposedDsum>(kParamComposedDsum),
};

const ParameterKind* FindParameterKind(uint8_t number)
{
    for (const ParameterKind& kind : kParameterKinds) {
        if (kind.number == number) return &kind;
    }
    return nullptr;
}

}  // namespace

// --- parameters (RFC 2210, section 3.3) -----------------------------------------------

uint32_t Parameter::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    const uint16_t words = static_cast<uint16_t>(GetLength() / 4 - 1);
    Wire::PutExact(blob, pos, kHeaderLength, [&](auto& out) { out.U8(m_number).U8(m_flags).U16(words); });
    return kHeaderLength;
}

uint32_t WordParameter::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    Parameter::Encode(blob, pos);
    Wire::PutExact(blob, uint64_t{pos} + kHeaderLength, 4, [&](auto& out) { out.U32(m_word); });
    return GetLength();
}

uint32_t WordParameter::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    uint32_t word = 0;
    const uint32_t n = ReadParameterWords(blob, pos, GetWords(), {&word});
    SetWord(word);
    return n;
}

std::string NumberOfISHops::ToString() const { return "Hops: " + Wire::Dec(GetHops()); }
std::string AvailablePathBW::ToString() const { return "bandwith: " + GetBandwidth().ToString(); }
std::string MinimumPathLatency::ToString() const { return "Latency: " + IntServSigned(GetLatency()); }
std::string ComposedPathMTU::ToString() const { return "MTU: " + Wire::Dec(GetMTU()); }
std::string ComposedCtot::ToString() const { return "Ctot: " + Wire::Dec(GetValue()); }
std::string ComposedDtot::ToString() const { return "Dtot: " + Wire::Dec(GetValue()); }
std::string ComposedCsum::ToString() const { return "Csum: " + Wire::Dec(GetValue()); }
std::string ComposedDsum::ToString() const { return "Dsum: " + Wire::Dec(GetValue()); }

uint32_t TokenBucketTSpec::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    // The parameter header and the five words as one run of fields.
    const uint32_t rate = Wire::FloatBits(m_rate);
    const uint32_t size = Wire::FloatBits(m_size);
    const uint32_t peak = Wire::FloatBits(m_peak);
    constexpr uint32_t kLength = kHeaderLength + kWords * 4;
    return Wire::PutExact(blob, pos, kLength, [&](auto& out) {
        out.U8(GetParameterNumber()).U8(GetFlags()).U16(static_cast<uint16_t>(kLength / 4 - 1));
        out.U32(rate).U32(size).U32(peak).U32(m_minPolicedUnit).U32(m_maxPacketSize);
    });
}

uint32_t TokenBucketTSpec::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    uint32_t r = 0;
    uint32_t b = 0;
    uint32_t p = 0;
    const uint32_t n = ReadParameterWords(blob, pos, GetWords(), {&r, &b, &p, &m_minPolicedUnit, &m_maxPacketSize});
    m_rate = EIEEFloat::FromBits(r);
    m_size = EIEEFloat::FromBits(b);
    m_peak = EIEEFloat::FromBits(p);
    return n;
}

std::string TokenBucketTSpec::ToString() const
{
    return "TokenBucketRate: " + m_rate.ToString() + ", TokenBucketSize: " + m_size.ToString() +
           ", PeakDataRate: " + m_peak.ToString() + ", MinimumPolicedUnit: " + IntServSigned(m_minPolicedUnit) +
           ", MaximumPacketSize: " + IntServSigned(m_maxPacketSize);
}

uint32_t GuaranteedServiceRSpec::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    Parameter::Encode(blob, pos);
    const uint32_t rate = Wire::FloatBits(m_rate);
    Wire::PutExact(blob, uint64_t{pos} + kHeaderLength, 8, [&](auto& out) { out.U32(rate).U32(m_slackTerm); });
    return GetLength();
}

uint32_t GuaranteedServiceRSpec::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    uint32_t rate = 0;
    const uint32_t n = ReadParameterWords(blob, pos, GetWords(), {&rate, &m_slackTerm});
    m_rate = EIEEFloat::FromBits(rate);
    return n;
}

std::string GuaranteedServiceRSpec::ToString() const
{
    return "Rate: " + m_rate.ToString() + ", Slack Term: " + IntServSigned(m_slackTerm);
}

namespace {

// A new parameter of a kind in `out`; a slot holds a token bucket in its
// own room.
template <class Holder>
Parameter& MakeIn(Holder& out, const ParameterKind& kind)
{
    if constexpr (ERSVP::kIsObjectSlot<Holder>) {
        if (*kind.type == typeid(TokenBucketTSpec)) return out.emplace();
        out.reset(kind.make().release());
    } else {
        out = kind.make();
    }
    return *out;
}

// A parameter whose value may run up to `end`; one of a length its class
// does not have is passed over whole only up to `blockEnd`. What `out`
// holds (the parameter a block held before at this place) is taken again,
// instead of a new one, when it is of the number's class and the length is
// one its decode fills every value of; `out` is empty when no parameter is
// read.
template <class Holder>
uint32_t DecodeParameterIn(const EmProto_EBlob& blob, uint32_t pos, Holder& out, uint64_t end, uint64_t blockEnd)
{
    Parameter* const spare = out.get();
    const Wire::EWireReader r = IntServSpan(blob, pos, end);
    IntServHeader h;
    if (!ReadIntServHeader(r, h)) {
        out.reset();
        return 0;
    }
    const uint32_t valueBytes = uint32_t{h.words} * 4;
    const ParameterKind* kind = r.HasAt(kHeaderLength, valueBytes) ? FindParameterKind(h.first) : nullptr;
    if (kind == nullptr) {
        out.reset();
        return kHeaderLength;
    }
    Parameter* p = nullptr;
    if (spare != nullptr && typeid(*spare) == *kind->type && spare->GetParameterNumber() == h.first) {
        spare->SetWords(h.words);
        if (spare->IsLengthValid()) {
            // As a new one: no flags, included, and every value decoded below.
            spare->ClearFlag(0xFF);
            spare->SetIncluded(true);
            p = spare;
        }
    }
    if (p == nullptr) p = &MakeIn(out, *kind);
    p->SetFlag(h.second);
    p->SetWords(h.words);
    // A known parameter of a length its class does not have keeps zero
    // values; it is passed over whole when it ends inside its block, since
    // its value words are not parameter headers.
    uint32_t consumed = kHeaderLength;
    if (p->IsLengthValid()) {
        consumed += p->Decode(blob, pos + kHeaderLength);
    } else if (uint64_t{pos} + kHeaderLength + valueBytes <= blockEnd) {
        consumed += valueBytes;
    }
    return consumed;
}

}  // namespace

uint32_t DecodeParameter(const EmProto_EBlob& blob, uint32_t pos, std::unique_ptr<Parameter>& out, uint64_t end)
{
    out.reset();
    return DecodeParameterIn(blob, pos, out, end, end);
}

// --- data blocks (RFC 2210, section 3.2) ----------------------------------------------

DataBlock::DataBlock(const DataBlock& other) : m_serviceNumber(other.m_serviceNumber), m_breakBit(other.m_breakBit)
{
    for (const auto& p : other.m_parameters) ERSVP::ReplaceWithClone(m_parameters.emplace_back(), p.get());
}

DataBlock& DataBlock::operator=(const DataBlock& other)
{
    if (this != &other) {
        DataBlock copy(other);
        *this = std::move(copy);
    }
    return *this;
}

uint32_t DataBlock::GetLength() const
{
    uint32_t length = kHeaderLength;
    for (const auto& p : m_parameters) length += p->GetLength();
    return length;
}

uint32_t DataBlock::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    // The parameters first: each gives its own length, so the header's
    // length needs no second walk over them.
    uint64_t at = uint64_t{pos} + kHeaderLength;
    for (const auto& p : m_parameters) at += p->Encode(blob, static_cast<uint32_t>(at));
    const uint16_t words = static_cast<uint16_t>((at - pos) / 4 - 1);
    Wire::PutExact(blob, pos, kHeaderLength,
                   [&](auto& out) { out.U8(m_serviceNumber).U8(m_breakBit ? kBreakBit : 0).U16(words); });
    return static_cast<uint32_t>(at - pos);
}

uint32_t DataBlock::Decode(const EmProto_EBlob& blob, uint32_t pos, std::unique_ptr<DataBlock>& out, uint64_t end)
{
    out.reset();
    auto block = std::make_unique<DataBlock>();
    const uint32_t consumed = block->DecodeFrom(blob, pos, end);
    if (consumed != 0) out = std::move(block);
    return consumed;
}

bool DataBlock::IsCutShort(const EmProto_EBlob& blob, uint32_t pos, uint64_t end)
{
    const Wire::EWireReader r = IntServSpan(blob, pos, end);
    IntServHeader h;
    return ReadIntServHeader(r, h) && !r.HasAt(kHeaderLength, uint32_t{h.words} * 4);
}

uint32_t DataBlock::DecodeFrom(const EmProto_EBlob& blob, uint32_t pos, uint64_t end)
{
    const Wire::EWireReader r = IntServSpan(blob, pos, end);
    IntServHeader h;
    if (!ReadIntServHeader(r, h)) return 0;
    m_serviceNumber = h.first;
    SetBreakBit((h.second & kBreakBit) != 0);
    const uint32_t length = uint32_t{h.words} * 4;
    if (!r.HasAt(kHeaderLength, length)) {
        m_parameters.clear();
        return kHeaderLength;
    }
    const uint64_t limit = uint64_t{pos} + r.Size();
    const uint64_t blockEnd = uint64_t{pos} + kHeaderLength + length;
    // The parameters read take the places of those held, which they may
    // take over (the token bucket a flowspec is made with); the rest go.
    std::size_t count = 0;
    uint64_t consumed = 0;
    while (consumed < length) {
        if (count == m_parameters.size()) m_parameters.emplace_back();
        ParameterSlot& slot = m_parameters[count];
        consumed += DecodeParameterIn(blob, static_cast<uint32_t>(pos + kHeaderLength + consumed), slot, limit,
                                      blockEnd);
        if (!slot) break;
        ++count;
    }
    m_parameters.erase(m_parameters.begin() + static_cast<std::ptrdiff_t>(count), m_parameters.end());
    return static_cast<uint32_t>(kHeaderLength + consumed);
}

void DataBlock::SetParameter(const Parameter& p)
{
    bool copied = false;
    for (auto& held : m_parameters) {
        if (held->GetParameterNumber() != p.GetParameterNumber()) continue;
        if (!held->CopyFrom(&p)) break;
        copied = true;
    }
    if (!copied) ERSVP::ReplaceWithClone(m_parameters.emplace_back(), &p);
}

bool DataBlock::GetParameter(Parameter& p) const
{
    bool copied = false;
    for (const auto& held : m_parameters) {
        if (held->GetParameterNumber() != p.GetParameterNumber()) continue;
        if (!p.CopyFrom(held.get())) break;
        copied = true;
    }
    return copied;
}

void DataBlock::RemoveParameter(uint8_t number)
{
    if (number == 0) {
        m_parameters.clear();
        return;
    }
    for (auto it = m_parameters.begin(); it != m_parameters.end(); ++it) {
        if ((*it)->GetParameterNumber() == number) {
            m_parameters.erase(it);
            return;
        }
    }
}

std::string DataBlock::ToString() const
{
    std::string out = "Service Type: ";
    switch (m_serviceNumber) {
    case kServiceGeneral: out += "General"; break;
    case kServiceGuaranteed: out += "Guaranteed"; break;
    case kServiceControlledLoad: out += "ControlledLoad"; break;
    default: out += Wire::Dec(m_serviceNumber); break;
    }
    out += std::string(", Break bit: ") + (m_breakBit ? "1" : "0");
    for (const auto& p : m_parameters) out += "\n" + p->GetName() + ": " + p->ToString();
    return out;
}

namespace {

template <class P, class V, class Set>
void SetBlockParameter(DataBlock& block, V value, Set set)
{
    P p;
    (p.*set)(value);
    block.SetParameter(p);
}

template <class P, class Get>
auto GetBlockParameter(const DataBlock& block, Get get)
{
    P p;
    block.GetParameter(p);
    return (p.*get)();
}

}  // namespace

void DataBlock::SetNumberOfISHops(uint16_t v) { SetBlockParameter<NumberOfISHops>(*this, v, &NumberOfISHops::SetHops); }
uint16_t DataBlock::GetNumberOfISHops() const { return GetBlockParameter<NumberOfISHops>(*this, &NumberOfISHops::GetHops); }
void DataBlock::SetAvailablePathBW(const EIEEFloat& v)
{
    SetBlockParameter<AvailablePathBW, const EIEEFloat&>(*this, v, &AvailablePathBW::SetBandwidth);
}
void DataBlock::GetAvailablePathBW(EIEEFloat& out) const
{
    out = GetBlockParameter<AvailablePathBW>(*this, &AvailablePathBW::GetBandwidth);
}
void DataBlock::SetMinimumPathLatency(uint32_t v)
{
    SetBlockParameter<MinimumPathLatency>(*this, v, &MinimumPathLatency::SetLatency);
}
uint32_t DataBlock::GetMinimumPathLatency() const
{
    return GetBlockParameter<MinimumPathLatency>(*this, &MinimumPathLatency::GetLatency);
}
void DataBlock::SetComposedPathMTU(uint16_t v) { SetBlockParameter<ComposedPathMTU>(*this, v, &ComposedPathMTU::SetMTU); }
uint16_t DataBlock::GetComposedPathMTU() const { return GetBlockParameter<ComposedPathMTU>(*this, &ComposedPathMTU::GetMTU); }
void DataBlock::SetCtot(uint32_t v) { SetBlockParameter<ComposedCtot>(*this, v, &ComposedCtot::SetValue); }
uint32_t DataBlock::GetCtot() const { return GetBlockParameter<ComposedCtot>(*this, &ComposedCtot::GetValue); }
void DataBlock::SetDtot(uint32_t v) { SetBlockParameter<ComposedDtot>(*this, v, &ComposedDtot::SetValue); }
uint32_t DataBlock::GetDtot() const { return GetBlockParameter<ComposedDtot>(*this, &ComposedDtot::GetValue); }
void DataBlock::SetCsum(uint32_t v) { SetBlockParameter<ComposedCsum>(*this, v, &ComposedCsum::SetValue); }
uint32_t DataBlock::GetCsum() const { return GetBlockParameter<ComposedCsum>(*this, &ComposedCsum::GetValue); }
void DataBlock::SetDsum(uint32_t v) { SetBlockParameter<ComposedDsum>(*this, v, &ComposedDsum::SetValue); }
uint32_t DataBlock::GetDsum() const { return GetBlockParameter<ComposedDsum>(*this, &ComposedDsum::GetValue); }

// --- the message (RFC 2210, section 3.1) ----------------------------------------------

namespace {

uint32_t EncodeIntServBlocks(EmProto_EBlob& blob, uint32_t pos, const DataBlock* blocks, size_t n)
{
    uint64_t at = uint64_t{pos} + kHeaderLength;
    for (size_t i = 0; i < n; ++i) {
        const DataBlock& block = blocks[i];
        if (!block.GetParameters().empty()) {
            at += block.Encode(blob, static_cast<uint32_t>(at));
            continue;
        }
        // A block of no parameters (an ADSPEC's fragments, mostly) is its
        // header alone, of no words, written here as the block writes it.
        at += Wire::PutExact(blob, at, kHeaderLength, [&](auto& out) {
            out.U8(block.GetServiceNumber()).U8(block.GetBreakBit() ? kBreakBit : 0).U16(0);
        });
    }
    const uint64_t bytes = at - pos - kHeaderLength;
    // Version 0 in the top nibble, reserved bits 0, then the words that follow.
    Wire::PutExact(blob, pos, kHeaderLength, [&](auto& out) { out.U16(0).U16(static_cast<uint16_t>(bytes / 4)); });
    return static_cast<uint32_t>(kHeaderLength + bytes);
}

}  // namespace

uint32_t EncodeMessage(EmProto_EBlob& blob, uint32_t pos, const DataBlock& block)
{
    return EncodeIntServBlocks(blob, pos, &block, 1);
}

uint32_t EncodeMessage(EmProto_EBlob& blob, uint32_t pos, const DataBlockList& blocks)
{
    return EncodeIntServBlocks(blob, pos, blocks.data(), blocks.size());
}

namespace {

// Whether the `length` bytes of an IntServ message read whole: its header's
// length covers them exactly, and they hold `minBlocks` to `maxBlocks`
// blocks, each filled exactly by parameters of known numbers and of the
// length their classes read.
bool ReadsWhole(const unsigned char* body, uint32_t length, std::size_t minBlocks, std::size_t maxBlocks)
{
    if (length < kHeaderLength || uint32_t{EmProto_Wire::Load16(body + 2)} * 4 != length - kHeaderLength) {
        return false;
    }
    std::size_t blocks = 0;
    uint32_t at = kHeaderLength;
    while (at < length) {
        if (++blocks > maxBlocks || length - at < kHeaderLength) return false;
        const uint32_t blockEnd = at + kHeaderLength + uint32_t{EmProto_Wire::Load16(body + at + 2)} * 4;
        if (blockEnd > length) return false;
        at += kHeaderLength;
        while (at < blockEnd) {
            if (blockEnd - at < kHeaderLength) return false;
            const ParameterKind* kind = FindParameterKind(body[at]);
            const uint16_t words = EmProto_Wire::Load16(body + at + 2);
            if (kind == nullptr || words != kind->words) return false;
            at += kHeaderLength + uint32_t{words} * 4;
            if (at > blockEnd) return false;
        }
    }
    return blocks >= minBlocks;
}

}  // namespace

const std::type_info* IntServObjectType(const EmProto_EBlob& blob, uint32_t pos, uint8_t classNum,
                                       uint32_t bodyLength)
{
    IntServHeader h;
    const Wire::EWireReader r = Wire::Body(blob, pos, bodyLength);
    if (!ReadIntServHeader(r, h) || (h.first >> 4) != 0) return nullptr;
    // The body lies in the data, or it cannot read whole.
    const unsigned char* body = r.At(0, bodyLength);
    if (body == nullptr) return nullptr;
    // An ADSPEC carries a block per service (RFC 2210 section 3.3); the
    // flow specifications and the TSpec one service block.
    const bool adspec = classNum == ERSVP::kClassAdSpec;
    if (!ReadsWhole(body, bodyLength, adspec ? 0 : 1, adspec ? SIZE_MAX : 1)) return nullptr;
    // The RSVP class and the message length select the object; the blocks'
    // service numbers play no part.
    const uint16_t words = h.words;
    if (classNum == ERSVP::kClassSenderTSpec && words == kTokenBucketObjectWords) {
        return &typeid(ERSVP::ObjIntServSenderTSpec);
    }
    if (classNum == ERSVP::kClassAdSpec) return &typeid(ERSVP::ObjAdSpec);
    if (classNum == ERSVP::kClassFlowSpec && words == kTokenBucketObjectWords) {
        return &typeid(ERSVP::ObjControlledLoadFlowSpec);
    }
    if (classNum == ERSVP::kClassFlowSpec && words == kGuaranteedObjectWords) {
        return &typeid(ERSVP::ObjGuaranteedServiceFlowSpec);
    }
    return nullptr;
}

uint32_t FillIntServObject(const EmProto_EBlob& blob, uint32_t pos, uint8_t, uint32_t bodyLength,
                           ERSVP::Object& into, EmProto_EStringList* trace)
{
    into.SetBodyLength(bodyLength - kHeaderLength);
    return kHeaderLength + into.DecodeChecked(blob, pos + kHeaderLength, trace);
}

uint32_t DecodeIntServObject(const EmProto_EBlob& blob, uint32_t pos, uint8_t classNum, uint32_t bodyLength,
                             std::unique_ptr<ERSVP::Object>& out, EmProto_EStringList* trace)
{
    out.reset();
    IntServHeader h;
    if (!ReadIntServHeader(Wire::Body(blob, pos, bodyLength), h)) return 0;
    const std::type_info* type = IntServObjectType(blob, pos, classNum, bodyLength);
    std::unique_ptr<ERSVP::Object> object;
    if (type == nullptr) {
        return kHeaderLength;
    } else if (*type == typeid(ERSVP::ObjIntServSenderTSpec)) {
        object = std::make_unique<ERSVP::ObjIntServSenderTSpec>();
    } else if (*type == typeid(ERSVP::ObjAdSpec)) {
        object = std::make_unique<ERSVP::ObjAdSpec>();
    } else if (*type == typeid(ERSVP::ObjControlledLoadFlowSpec)) {
        object = std::make_unique<ERSVP::ObjControlledLoadFlowSpec>();
    } else {
        object = std::make_unique<ERSVP::ObjGuaranteedServiceFlowSpec>();
    }
    const uint32_t consumed = FillIntServObject(blob, pos, 0, bodyLength, *object, trace);
    out = std::move(object);
    return consumed;
}

}  // namespace EIntServ
