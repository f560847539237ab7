#include "eRSVPObjFlowSpec.h"

#include <typeinfo>

#include "eRSVPCodecSupport.h"
#include "eRSVPObjectWriters.h"

namespace ERSVP {

// --- FLOWSPEC and SENDER_TSPEC slots ---------------------------------------------------

uint32_t ObjFlowSpec::Read(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                           std::unique_ptr<Object>& out, EmProto_EStringList* trace)
{
    out.reset();
    switch (cType) {
    case 2: return EIntServ::DecodeIntServObject(blob, pos, kClassFlowSpec, bodyLength, out, trace);
    case 3: {
        auto cos = std::make_unique<ObjCoSFlowSpec>();
        cos->SetBodyLength(bodyLength);
        const uint32_t consumed = cos->DecodeChecked(blob, pos, trace);
        out = std::move(cos);
        return consumed;
    }
    default: return 0;
    }
}

bool ObjFlowSpec::IsIntServOrCoS(const ObjFlowSpec& f)
{
    return dynamic_cast<const ObjControlledLoadFlowSpec*>(&f) != nullptr ||
           dynamic_cast<const ObjCoSFlowSpec*>(&f) != nullptr;
}

std::unique_ptr<ObjFlowSpec> ObjFlowSpec::FromSenderTSpec(const Object* object)
{
    std::unique_ptr<ObjFlowSpec> out;
    if (const auto* intServ = dynamic_cast<const ObjControlledLoadFlowSpec*>(object)) {
        auto flowSpec = std::make_unique<ObjControlledLoadFlowSpec>(*intServ);
        flowSpec->GetServiceBlock().SetServiceNumber(EIntServ::kServiceControlledLoad);
        out = std::move(flowSpec);
    } else if (const auto* cos = dynamic_cast<const ObjCoSFlowSpec*>(object)) {
        out = std::make_unique<ObjCoSFlowSpec>(*cos);
    } else {
        return out;
    }
    out->SetClass(kClassFlowSpec);
    return out;
}

// --- IntServ controlled load and guaranteed service (RFC 2210, 2211, 2212) ------------

ObjControlledLoadFlowSpec::ObjControlledLoadFlowSpec() : ObjectOf(2)
{
    ResetBody();
}

void ObjControlledLoadFlowSpec::ResetBody()
{
    m_block.ClearParameters();
    m_block.AddTokenBucket();
    m_block.SetServiceNumber(EIntServ::kServiceControlledLoad);
}

uint32_t ObjControlledLoadFlowSpec::GetLength() const
{
    return kHeaderLength + EIntServ::kHeaderLength + m_block.GetLength();
}

namespace {

// The usual body of a token bucket SENDER_TSPEC or controlled-load FLOWSPEC,
// as its in-room writer lays it.
constexpr uint16_t kTokenBucketBlockWords = Wire::InRoom<ObjControlledLoadFlowSpec>::kBlockWords;
constexpr uint16_t kTokenBucketWords = Wire::InRoom<ObjControlledLoadFlowSpec>::kBucketWords;
constexpr uint32_t kTokenBucketBlockBytes = Wire::InRoom<ObjControlledLoadFlowSpec>::kBlockBytes;

}  // namespace

uint32_t ObjControlledLoadFlowSpec::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    // The usual body, one block of one token bucket TSpec, under one check;
    // cut short, laid out as the general writer lays it.
    using Writer = Wire::InRoom<ObjControlledLoadFlowSpec>;
    return Wire::EncodeInRoom(*this, blob, pos, [&] {
        if (const EIntServ::TokenBucketTSpec* bucket = Writer::Bucket(*this)) {
            return Wire::PutObject(*this, blob, pos, Writer::kLength, [&](auto& out) {
                out.U16(0).U16(static_cast<uint16_t>(Writer::kBlockBytes / 4));
                out.U8(m_block.GetServiceNumber())
                    .U8(m_block.GetBreakBit() ? EIntServ::kBreakBit : 0)
                    .U16(Writer::kBlockWords);
                out.U8(bucket->GetParameterNumber()).U8(bucket->GetFlags()).U16(Writer::kBucketWords);
                out.U32(Wire::FloatBits(bucket->GetTokenBucketRate()))
                    .U32(Wire::FloatBits(bucket->GetTokenBucketSize()))
                    .U32(Wire::FloatBits(bucket->GetPeakDataRate()))
                    .U32(bucket->GetMinPolicedUnit())
                    .U32(bucket->GetMaxPacketSize());
            });
        }
        // The body first: the header takes the length it wrote.
        const uint32_t length = kHeaderLength + EIntServ::EncodeMessage(blob, pos + kHeaderLength, m_block);
        EncodeHeader(blob, pos, length);
        return length;
    });
}

bool ObjControlledLoadFlowSpec::DecodeTokenBucketBlock(const EmProto_EBlob& blob, uint32_t pos)
{
    // Only over the one token bucket TSpec the object is made with, which
    // the block then holds as a general read would leave it.
    if (GetBodyLength() < kTokenBucketBlockBytes || m_block.GetParameters().size() != 1) return false;
    EIntServ::Parameter& held = *m_block.GetParameters().front();
    if (typeid(held) != typeid(EIntServ::TokenBucketTSpec) ||
        held.GetParameterNumber() != EIntServ::kParamTokenBucketTSpec) {
        return false;
    }
    if (GetIntServWords() != EIntServ::kTokenBucketObjectWords) return false;
    const unsigned char* p = Wire::Body(blob, pos, kTokenBucketBlockBytes).At(0, kTokenBucketBlockBytes);
    if (p == nullptr || EmProto_Wire::Load16(p + 2) != kTokenBucketBlockWords ||
        p[4] != EIntServ::kParamTokenBucketTSpec || EmProto_Wire::Load16(p + 6) != kTokenBucketWords) {
        return false;
    }
    m_block.SetServiceNumber(p[0]);
    m_block.SetBreakBit((p[1] & EIntServ::kBreakBit) != 0);
    auto& bucket = static_cast<EIntServ::TokenBucketTSpec&>(held);
    bucket.ClearFlag(0xFF);
    bucket.SetFlag(p[5]);
    bucket.SetWords(kTokenBucketWords);
    bucket.SetIncluded(true);
    const unsigned char* v = p + 2 * EIntServ::kHeaderLength;
    bucket.SetTokenBucketRate(EIEEFloat::FromBits(EmProto_Wire::Load32(v)));
    bucket.SetTokenBucketSize(EIEEFloat::FromBits(EmProto_Wire::Load32(v + 4)));
    bucket.SetPeakDataRate(EIEEFloat::FromBits(EmProto_Wire::Load32(v + 8)));
    bucket.SetMinPolicedUnit(EmProto_Wire::Load32(v + 12));
    bucket.SetMaxPacketSize(EmProto_Wire::Load32(v + 16));
    return true;
}

uint32_t ObjControlledLoadFlowSpec::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    if (DecodeTokenBucketBlock(blob, pos)) return kTokenBucketBlockBytes;
    // Without a block header the body stays as it was, and so it does with
    // one whose parameters run past the object: read, that block would
    // come out without them, and go out again as an IntServ object of a
    // length no reader takes for this class.
    const uint64_t end = uint64_t{pos} + GetBodyLength();
    if (EIntServ::DataBlock::IsCutShort(blob, pos, end)) return 0;
    const uint32_t consumed = m_block.DecodeFrom(blob, pos, end);
    // Nor is a block taken that holds other than the words its class is
    // read for (one of no parameters with more behind it, a parameter cut
    // off or not known, one of another length): it would go out again with
    // a message length that selects another class or none.
    if (consumed != 0 && m_block.GetLength() != uint32_t{GetIntServWords()} * 4) {
        MakeBody();
        m_block.SetBreakBit(false);
    }
    return consumed;
}

ObjControlledLoadFlowSpec* ObjControlledLoadFlowSpec::Clone() const
{
    auto* copy = new ObjControlledLoadFlowSpec(*this);
    copy->m_block.SetServiceNumber(EIntServ::kServiceControlledLoad);
    return copy;
}

EIntServ::TokenBucketTSpec* ObjControlledLoadFlowSpec::TokenBucket() const
{
    return m_block.Find<EIntServ::TokenBucketTSpec>(EIntServ::kParamTokenBucketTSpec);
}

void ObjControlledLoadFlowSpec::SetTokenBucketRate(const EIEEFloat& r)
{
    if (auto* t = TokenBucket()) t->SetTokenBucketRate(r);
}
void ObjControlledLoadFlowSpec::GetTokenBucketRate(EIEEFloat& out) const
{
    if (const auto* t = TokenBucket()) out = t->GetTokenBucketRate();
}
void ObjControlledLoadFlowSpec::SetTokenBucketSize(const EIEEFloat& b)
{
    if (auto* t = TokenBucket()) t->SetTokenBucketSize(b);
}
void ObjControlledLoadFlowSpec::GetTokenBucketSize(EIEEFloat& out) const
{
    if (const auto* t = TokenBucket()) out = t->GetTokenBucketSize();
}
void ObjControlledLoadFlowSpec::SetPeakDataRate(const EIEEFloat& p)
{
    if (auto* t = TokenBucket()) t->SetPeakDataRate(p);
}
void ObjControlledLoadFlowSpec::GetPeakDataRate(EIEEFloat& out) const
{
    if (const auto* t = TokenBucket()) out = t->GetPeakDataRate();
}
void ObjControlledLoadFlowSpec::SetMinPolicedUnit(uint32_t m)
{
    if (auto* t = TokenBucket()) t->SetMinPolicedUnit(m);
}
uint32_t ObjControlledLoadFlowSpec::GetMinPolicedUnit() const
{
    const auto* t = TokenBucket();
    return t != nullptr ? t->GetMinPolicedUnit() : 0;
}
void ObjControlledLoadFlowSpec::SetMaxPacketSize(uint32_t mtu)
{
    if (auto* t = TokenBucket()) t->SetMaxPacketSize(mtu);
}
uint32_t ObjControlledLoadFlowSpec::GetMaxPacketSize() const
{
    const auto* t = TokenBucket();
    return t != nullptr ? t->GetMaxPacketSize() : 0;
}

ObjGuaranteedServiceFlowSpec::ObjGuaranteedServiceFlowSpec()
{
    AddRSpec();
}

void ObjGuaranteedServiceFlowSpec::AddRSpec()
{
    m_block.AddParameter(std::make_unique<EIntServ::GuaranteedServiceRSpec>());
    m_block.SetServiceNumber(EIntServ::kServiceGuaranteed);
}

void ObjGuaranteedServiceFlowSpec::MakeBody()
{
    ResetBody();
    AddRSpec();
}

void ObjGuaranteedServiceFlowSpec::SetRate(const EIEEFloat& rate)
{
    if (auto* r = m_block.Find<EIntServ::GuaranteedServiceRSpec>(EIntServ::kParamGuaranteedServiceRSpec)) {
        r->SetRate(rate);
    }
}
void ObjGuaranteedServiceFlowSpec::GetRate(EIEEFloat& out) const
{
    if (const auto* r = m_block.Find<EIntServ::GuaranteedServiceRSpec>(EIntServ::kParamGuaranteedServiceRSpec)) {
        out = r->GetRate();
    }
}
void ObjGuaranteedServiceFlowSpec::SetSlackTerm(uint32_t slack)
{
    if (auto* r = m_block.Find<EIntServ::GuaranteedServiceRSpec>(EIntServ::kParamGuaranteedServiceRSpec)) {
        r->SetSlackTerm(slack);
    }
}
uint32_t ObjGuaranteedServiceFlowSpec::GetSlackTerm() const
{
    const auto* r = m_block.Find<EIntServ::GuaranteedServiceRSpec>(EIntServ::kParamGuaranteedServiceRSpec);
    return r != nullptr ? r->GetSlackTerm() : 0;
}

ObjIntServSenderTSpec::ObjIntServSenderTSpec()
{
    SetClass(kClassSenderTSpec);
    m_block.SetServiceNumber(EIntServ::kServiceGeneral);
}

void ObjIntServSenderTSpec::MakeBody()
{
    ResetBody();
    m_block.SetServiceNumber(EIntServ::kServiceGeneral);
}

// --- class of service ------------------------------------------------------------------

uint32_t ObjCoSFlowSpec::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    EncodeHeader(blob, pos, GetLength());
    Wire::Putter(blob, uint64_t{pos} + kHeaderLength).Zeros(1).U8(m_cos).U16(m_maxPacketSize);
    return 8;
}

uint32_t ObjCoSFlowSpec::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    const Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    r.PeekU8(1, m_cos);
    r.PeekU16(2, m_maxPacketSize);
    return 4;
}

std::string ObjCoSFlowSpec::ToString() const
{
    return "CoS: " + Wire::Dec(m_cos) + " Maximum Packet Size: " + Wire::Dec(m_maxPacketSize);
}

}  // namespace ERSVP
