// The Integrated Services data that RSVP carries in its SENDER_TSPEC,
// FLOWSPEC and ADSPEC bodies (RFC 2210, section 3): the message header, the
// per-service data blocks and their parameters. The parameters known are
// the general characterisation parameters of RFC 2215, the token bucket
// TSpec of RFC 2210/2211, and the guaranteed-service RSpec and composed
// error terms of RFC 2212; each is one EIntServ::Parameter class.
//
// Every length on the wire counts 32-bit words and leaves out the header
// word that carries it. Decoders never read past the end they are given
// (the blob's size, or the end of the RSVP object that holds the data).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eIEEFloat.h"
#include "eRSVPInlineList.h"
#include "eRSVPObject.h"

namespace EIntServ {

enum ParameterNumber : uint8_t {
    kParamNumberOfISHops = 4,
    kParamAvailablePathBW = 6,
    kParamMinimumPathLatency = 8,
    kParamComposedPathMTU = 10,
    kParamTokenBucketTSpec = 127,
    kParamGuaranteedServiceRSpec = 130,
    kParamComposedCtot = 133,
    kParamComposedDtot = 134,
    kParamComposedCsum = 135,
    kParamComposedDsum = 136,
};

enum ServiceNumber : uint8_t {
    kServiceGeneral = 1,
    kServiceGuaranteed = 2,
    kServiceControlledLoad = 5,
};

constexpr uint32_t kHeaderLength = 4;  // of the message, a block and a parameter alike
constexpr uint8_t kBreakBit = 0x80;    // second byte of a block header

// The message lengths (in words, behind the message header) that select a
// token bucket SENDER_TSPEC or controlled-load FLOWSPEC, and a guaranteed
// FLOWSPEC (RFC 2210, section 3.1 and 3.3).
constexpr uint16_t kTokenBucketObjectWords = 7;
constexpr uint16_t kGuaranteedObjectWords = 10;

// One parameter: its number, its flags byte and its value words. The
// object's length field holds the length in words, fixed by each class and
// overwritten by what a decoder received; class number and C-Type unused.
class Parameter : public ERSVP::Object {
public:
    uint32_t GetLength() const override { return kHeaderLength; }
    // The parameter header: number, flags, value words.
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    virtual Parameter* Clone() const = 0;

    uint8_t GetParameterNumber() const { return m_number; }
    void SetParameterNumber(uint8_t number) { m_number = number; }
    uint8_t GetFlags() const { return m_flags; }
    void SetFlag(uint8_t bits) { m_flags |= bits; }
    void ClearFlag(uint8_t bits) { m_flags &= static_cast<uint8_t>(~bits); }
    bool IsFlagSet(uint8_t bits) const { return (m_flags & bits) != 0; }

    uint16_t GetWords() const { return static_cast<uint16_t>(GetBodyLength()); }
    void SetWords(uint16_t words) { SetBodyLength(words); }

protected:
    Parameter(uint8_t number, uint16_t words) : ERSVP::Object(0, 0), m_number(number) { SetWords(words); }

private:
    uint8_t m_number;
    uint8_t m_flags = 0;
};

// A parameter of one value word; `mask` keeps the bits of the word that
// carry the value (a 16-bit value sits in the low half, RFC 2215 has 32).
class WordParameter : public Parameter {
public:
    static constexpr uint16_t kWords = 1;
    uint32_t GetLength() const override { return kHeaderLength + kWords * 4; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetWords() == kWords; }

protected:
    WordParameter(uint8_t number, uint32_t mask) : Parameter(number, kWords), m_mask(mask) {}
    uint32_t Word() const { return m_word; }
    void SetWord(uint32_t word) { m_word = word & m_mask; }

private:
    uint32_t m_word = 0;
    uint32_t m_mask;
};

// A parameter class T on Base: a copy takes a parameter of T's own class
// alone.
template <class T, class Base>
using ParameterOf = ERSVP::ObjectOf<T, Base, ERSVP::CopyRule::kSameClass>;

// Parameter 4: the number of IntServ-aware hops (RFC 2215, section 3.1).
class NumberOfISHops : public ParameterOf<NumberOfISHops, WordParameter> {
public:
    NumberOfISHops() : ObjectOf(kParamNumberOfISHops, 0xFFFF) {}
    std::string GetName() const override { return "Number Of IS Hops"; }
    std::string ToString() const override;
    NumberOfISHops* Clone() const override { return new NumberOfISHops(*this); }
    uint16_t GetHops() const { return static_cast<uint16_t>(Word()); }
    void SetHops(uint16_t hops) { SetWord(hops); }
};

// Parameter 6: the available path bandwidth (RFC 2215, section 3.2).
class AvailablePathBW : public ParameterOf<AvailablePathBW, WordParameter> {
public:
    AvailablePathBW() : ObjectOf(kParamAvailablePathBW, 0xFFFFFFFF) {}
    std::string GetName() const override { return "Available Path Bandwith"; }
    std::string ToString() const override;
    AvailablePathBW* Clone() const override { return new AvailablePathBW(*this); }
    EIEEFloat GetBandwidth() const { return EIEEFloat::FromBits(Word()); }
    void SetBandwidth(const EIEEFloat& bandwidth) { SetWord(bandwidth.ToBits()); }
};

// Parameter 8: the minimum path latency (RFC 2215, section 3.4).
class MinimumPathLatency : public ParameterOf<MinimumPathLatency, WordParameter> {
public:
    MinimumPathLatency() : ObjectOf(kParamMinimumPathLatency, 0xFFFFFFFF) {}
    std::string GetName() const override { return "Minimum Path Latency"; }
    std::string ToString() const override;
    MinimumPathLatency* Clone() const override { return new MinimumPathLatency(*this); }
    uint32_t GetLatency() const { return Word(); }
    void SetLatency(uint32_t latency) { SetWord(latency); }
};

// Parameter 10: the composed path MTU (RFC 2215, section 3.5).
class ComposedPathMTU : public ParameterOf<ComposedPathMTU, WordParameter> {
public:
    ComposedPathMTU() : ObjectOf(kParamComposedPathMTU, 0xFFFF) {}
    std::string GetName() const override { return "Composed Path MTU"; }
    std::string ToString() const override;
    ComposedPathMTU* Clone() const override { return new ComposedPathMTU(*this); }
    uint16_t GetMTU() const { return static_cast<uint16_t>(Word()); }
    void SetMTU(uint16_t mtu) { SetWord(mtu); }
};

// Parameters 133 to 136: the composed error terms of the guaranteed
// service (RFC 2212, section 6).
class ComposedCtot : public ParameterOf<ComposedCtot, WordParameter> {
public:
    ComposedCtot() : ObjectOf(kParamComposedCtot, 0xFFFFFFFF) {}
    std::string GetName() const override { return "Composed Ctot"; }
    std::string ToString() const override;
    ComposedCtot* Clone() const override { return new ComposedCtot(*this); }
    uint32_t GetValue() const { return Word(); }
    void SetValue(uint32_t value) { SetWord(value); }
};

class ComposedDtot : public ParameterOf<ComposedDtot, WordParameter> {
public:
    ComposedDtot() : ObjectOf(kParamComposedDtot, 0xFFFFFFFF) {}
    std::string GetName() const override { return "Composed Dtot"; }
    std::string ToString() const override;
    ComposedDtot* Clone() const override { return new ComposedDtot(*this); }
    uint32_t GetValue() const { return Word(); }
    void SetValue(uint32_t value) { SetWord(value); }
};

class ComposedCsum : public ParameterOf<ComposedCsum, WordParameter> {
public:
    ComposedCsum() : ObjectOf(kParamComposedCsum, 0xFFFFFFFF) {}
    std::string GetName() const override { return "Composed Csum"; }
    std::string ToString() const override;
    ComposedCsum* Clone() const override { return new ComposedCsum(*this); }
    uint32_t GetValue() const { return Word(); }
    void SetValue(uint32_t value) { SetWord(value); }
};

class ComposedDsum : public ParameterOf<ComposedDsum, WordParameter> {
public:
    ComposedDsum() : ObjectOf(kParamComposedDsum, 0xFFFFFFFF) {}
    std::string GetName() const override { return "Composed Dsum"; }
    std::string ToString() const override;
    ComposedDsum* Clone() const override { return new ComposedDsum(*this); }
    uint32_t GetValue() const { return Word(); }
    void SetValue(uint32_t value) { SetWord(value); }
};

// Parameter 127: the token bucket TSpec (RFC 2210, section 3.1; RFC 2211).
class TokenBucketTSpec final : public ParameterOf<TokenBucketTSpec, Parameter> {
public:
    static constexpr uint16_t kWords = 5;
    TokenBucketTSpec() : ObjectOf(kParamTokenBucketTSpec, kWords) {}
    uint32_t GetLength() const override { return kHeaderLength + kWords * 4; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetWords() == kWords; }
    std::string GetName() const override { return "Token Bucket TSpec"; }
    std::string ToString() const override;
    TokenBucketTSpec* Clone() const override { return new TokenBucketTSpec(*this); }

    const EIEEFloat& GetTokenBucketRate() const { return m_rate; }
    void SetTokenBucketRate(const EIEEFloat& r) { m_rate = r; }
    const EIEEFloat& GetTokenBucketSize() const { return m_size; }
    void SetTokenBucketSize(const EIEEFloat& b) { m_size = b; }
    const EIEEFloat& GetPeakDataRate() const { return m_peak; }
    void SetPeakDataRate(const EIEEFloat& p) { m_peak = p; }
    uint32_t GetMinPolicedUnit() const { return m_minPolicedUnit; }
    void SetMinPolicedUnit(uint32_t m) { m_minPolicedUnit = m; }
    uint32_t GetMaxPacketSize() const { return m_maxPacketSize; }
    void SetMaxPacketSize(uint32_t mtu) { m_maxPacketSize = mtu; }

private:
    EIEEFloat m_rate;  // r, bytes per second
    EIEEFloat m_size;  // b, bytes
    EIEEFloat m_peak;  // p, bytes per second
    uint32_t m_minPolicedUnit = 0;
    uint32_t m_maxPacketSize = 0;
};

// Parameter 130: the guaranteed-service RSpec (RFC 2212, section 3).
class GuaranteedServiceRSpec : public ParameterOf<GuaranteedServiceRSpec, Parameter> {
public:
    static constexpr uint16_t kWords = 2;
    GuaranteedServiceRSpec() : ObjectOf(kParamGuaranteedServiceRSpec, kWords) {}
    uint32_t GetLength() const override { return kHeaderLength + kWords * 4; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetWords() == kWords; }
    std::string GetName() const override { return "Guaranteed Service RSpec"; }
    std::string ToString() const override;
    GuaranteedServiceRSpec* Clone() const override { return new GuaranteedServiceRSpec(*this); }

    const EIEEFloat& GetRate() const { return m_rate; }
    void SetRate(const EIEEFloat& rate) { m_rate = rate; }
    uint32_t GetSlackTerm() const { return m_slackTerm; }
    void SetSlackTerm(uint32_t slack) { m_slackTerm = slack; }

private:
    EIEEFloat m_rate;  // R
    uint32_t m_slackTerm = 0;  // S, microseconds
};

// One per-service data block: its service number, break bit and parameters
// in wire order (insertion order for a block built here).
class DataBlock {
public:
    // The parameters of the usual blocks (a TSpec's token bucket, a
    // guaranteed flowspec's bucket and RSpec) fit the block's own room, and
    // a token bucket its slot's.
    using ParameterSlot = ERSVP::ObjectSlot<Parameter, TokenBucketTSpec>;
    using Parameters = ERSVP::InlineList<ParameterSlot, 2>;

    explicit DataBlock(uint8_t serviceNumber = 0) : m_serviceNumber(serviceNumber) {}
    DataBlock(const DataBlock& other);
    DataBlock& operator=(const DataBlock& other);
    DataBlock(DataBlock&&) = default;
    DataBlock& operator=(DataBlock&&) = default;
    ~DataBlock() = default;

    uint8_t GetServiceNumber() const { return m_serviceNumber; }
    void SetServiceNumber(uint8_t number) { m_serviceNumber = number; }
    bool GetBreakBit() const { return m_breakBit; }
    void SetBreakBit(bool set) { m_breakBit = set; }

    uint32_t GetLength() const;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const;
    // One block at `pos`, read up to `end` (the blob's size when nearer);
    // `out` gets the new block or null. Returns the bytes consumed.
    static uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos, std::unique_ptr<DataBlock>& out,
                           uint64_t end = UINT64_MAX);
    // The same into this block, which is left as it was when no block
    // header is there (the result is then 0).
    uint32_t DecodeFrom(const EmProto_EBlob& blob, uint32_t pos, uint64_t end = UINT64_MAX);
    // True when a block header is at `pos` whose parameters run past `end`
    // (or the blob's size when nearer).
    static bool IsCutShort(const EmProto_EBlob& blob, uint32_t pos, uint64_t end = UINT64_MAX);

    // Copies `p` onto the parameters of its number, or appends a clone.
    void SetParameter(const Parameter& p);
    // Copies the parameter of p's number into p; false when there is none.
    bool GetParameter(Parameter& p) const;
    // The first parameter of that number; 0 removes them all.
    void RemoveParameter(uint8_t number);
    void ClearParameters() { m_parameters.clear(); }
    void AddParameter(std::unique_ptr<Parameter> p) { m_parameters.emplace_back().reset(p.release()); }
    // Appends a token bucket TSpec of zero values, held in its slot.
    TokenBucketTSpec& AddTokenBucket() { return m_parameters.emplace_back().emplace(); }
    const Parameters& GetParameters() const { return m_parameters; }
    // The first parameter of the number when it is a T, else null.
    template <class T>
    T* Find(uint8_t number) const
    {
        for (const auto& p : m_parameters) {
            if (p->GetParameterNumber() == number) return dynamic_cast<T*>(p.get());
        }
        return nullptr;
    }

    std::string ToString() const;

    void SetNumberOfISHops(uint16_t hops);
    uint16_t GetNumberOfISHops() const;
    void SetAvailablePathBW(const EIEEFloat& bandwidth);
    void GetAvailablePathBW(EIEEFloat& out) const;
    void SetMinimumPathLatency(uint32_t latency);
    uint32_t GetMinimumPathLatency() const;
    void SetComposedPathMTU(uint16_t mtu);
    uint16_t GetComposedPathMTU() const;
    void SetCtot(uint32_t value);
    uint32_t GetCtot() const;
    void SetDtot(uint32_t value);
    uint32_t GetDtot() const;
    void SetCsum(uint32_t value);
    uint32_t GetCsum() const;
    void SetDsum(uint32_t value);
    uint32_t GetDsum() const;

private:
    uint8_t m_serviceNumber;
    bool m_breakBit = false;
    Parameters m_parameters;
};

// The service block a FLOWSPEC or SENDER_TSPEC holds.
using ServiceBlock = DataBlock;
// An ADSPEC's three fragments fit the list's own room.
using DataBlockList = ERSVP::InlineList<DataBlock, 3>;

// One parameter at `pos`, read up to `end`: `out` gets the new parameter or
// null. Returns the bytes consumed.
uint32_t DecodeParameter(const EmProto_EBlob& blob, uint32_t pos, std::unique_ptr<Parameter>& out,
                         uint64_t end = UINT64_MAX);

// The IntServ message header and then the block, or the blocks in order;
// returns 4 + the blocks' bytes.
uint32_t EncodeMessage(EmProto_EBlob& blob, uint32_t pos, const DataBlock& block);
uint32_t EncodeMessage(EmProto_EBlob& blob, uint32_t pos, const DataBlockList& blocks);

// An IntServ object body (classes 9, 12 and 13, C-Type 2) at `pos`: reads
// the message header and makes the object its RSVP class and length select;
// `out` stays null for a version other than 0, a length no class takes, or
// a body that does not read whole (see IntServObjectType). Returns the body
// bytes consumed.
uint32_t DecodeIntServObject(const EmProto_EBlob& blob, uint32_t pos, uint8_t classNum, uint32_t bodyLength,
                             std::unique_ptr<ERSVP::Object>& out, EmProto_EStringList* trace = nullptr);
// The class DecodeIntServObject makes of a body (null for none), and its
// decode of the body into a default-constructed object of that class. A
// body is taken only when it reads whole (RFC 2210 section 3): the message
// length covers the body exactly, and its blocks (one for a FLOWSPEC or a
// SENDER_TSPEC) are filled exactly by parameters of known numbers, each of
// its class's length. Any other body would be held short or with values it
// does not carry and go out again other than it came, where an object is
// passed on unchanged or not at all (RFC 2205 section 3.10): it is refused.
const std::type_info* IntServObjectType(const EmProto_EBlob& blob, uint32_t pos, uint8_t classNum,
                                       uint32_t bodyLength);
uint32_t FillIntServObject(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                           ERSVP::Object& into, EmProto_EStringList* trace);

}  // namespace EIntServ
