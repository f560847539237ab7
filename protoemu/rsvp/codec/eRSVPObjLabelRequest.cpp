#include "eRSVPObjLabelRequest.h"

#include <cstdio>

#include "eRSVPCodecSupport.h"
#include "eRSVPObjectWriters.h"

namespace ERSVP {

namespace {

constexpr uint32_t kAtmMergeBit = 0x80000000u;
constexpr unsigned kRangeHighShift = 16;  // VPI above the VCI in an ATM range word
constexpr unsigned kDliShift = 23;        // DLI above the DLCI in a Frame Relay range word

}  // namespace

// --- C-Type 1 -----------------------------------------------------------------------

uint32_t ObjLabelRequest::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    // The plain request under one check; a range request (its own length in
    // the header, its range written behind) as before.
    const uint32_t length = GetLength();
    if (length == kHeaderLength + 4) return Wire::InRoom<ObjLabelRequest>::Encode(*this, blob, pos);
    return Wire::OutOfLine([&] {
        EncodeHeader(blob, pos, length);
        Wire::PutExact(blob, uint64_t{pos} + kHeaderLength, 4, [&](auto& out) { out.Zeros(2).U16(m_l3pid); });
        return uint32_t{8};
    });
}

uint32_t ObjLabelRequest::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    r.Skip(2);  // reserved
    r.U16(m_l3pid);
    return 4;
}

std::string ObjLabelRequest::ToString() const
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", m_l3pid);
    return std::string("L3PID: ") + text;
}

uint32_t ObjLabelRequest::EncodeRange(EmProto_EBlob& blob, uint32_t pos, uint32_t minimum, uint32_t maximum) const
{
    const uint32_t n = ObjLabelRequest::Encode(blob, pos);
    Wire::Putter(blob, uint64_t{pos} + n).U32(minimum).U32(maximum);
    return n + 8;
}

void ObjLabelRequest::ReadRange(const EmProto_EBlob& blob, uint32_t pos, uint32_t& minimum, uint32_t& maximum)
{
    // Behind the reserved field and the L3PID.
    Wire::EWireReader r = Wire::Body(blob, uint64_t{pos} + 4, 8);
    minimum = 0;
    maximum = 0;
    r.U32(minimum);
    r.U32(maximum);
}

// --- C-Type 2: ATM label range (RFC 3209, section 4.2.2) ----------------------------

uint32_t ObjATMLabelRequest::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    const uint32_t minimum = (m_mergeCapable ? kAtmMergeBit : 0) |
                             (uint32_t{static_cast<uint16_t>(m_minVpi & kVpiMask)} << kRangeHighShift) | m_minVci;
    const uint32_t maximum = (uint32_t{static_cast<uint16_t>(m_maxVpi & kVpiMask)} << kRangeHighShift) | m_maxVci;
    return EncodeRange(blob, pos, minimum, maximum);
}

uint32_t ObjATMLabelRequest::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    ObjLabelRequest::Decode(blob, pos);
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    ReadRange(blob, pos, minimum, maximum);
    m_mergeCapable = (minimum & kAtmMergeBit) != 0;
    m_minVpi = static_cast<uint16_t>((minimum >> kRangeHighShift) & kVpiMask);
    m_minVci = static_cast<uint16_t>(minimum);
    m_maxVpi = static_cast<uint16_t>((maximum >> kRangeHighShift) & kVpiMask);
    m_maxVci = static_cast<uint16_t>(maximum);
    return 12;
}

std::string ObjATMLabelRequest::ToString() const
{
    return ObjLabelRequest::ToString() + " Merging Capable: " + (m_mergeCapable ? "true" : "false") +
           " Minimum VPI: " + Wire::Dec(m_minVpi) + " Minimum VCI: " + Wire::Dec(m_minVci) +
           " Maximum VPI: " + Wire::Dec(m_maxVpi) + " Maximum VCI: " + Wire::Dec(m_maxVci);
}

// --- C-Type 3: Frame Relay label range (RFC 3209, section 4.2.3) --------------------

uint32_t ObjFRLabelRequest::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    const uint32_t minimum = (uint32_t{static_cast<uint8_t>(m_dli & kDliMask)} << kDliShift) | GetMinimumDLCI();
    return EncodeRange(blob, pos, minimum, GetMaximumDLCI());
}

uint32_t ObjFRLabelRequest::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    ObjLabelRequest::Decode(blob, pos);
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    ReadRange(blob, pos, minimum, maximum);
    m_dli = static_cast<uint8_t>((minimum >> kDliShift) & kDliMask);
    m_minDlci = minimum & kDlciMask;
    m_maxDlci = maximum & kDlciMask;
    return 12;
}

std::string ObjFRLabelRequest::ToString() const
{
    std::string out = ObjLabelRequest::ToString();
    if (m_dli == kDli10Bits) {
        out += "DLCI Length: 10";
    } else if (m_dli == kDli23Bits) {
        out += "DLCI Length: 23";
    } else {
        out += "DLI value: " + Wire::Dec(m_dli);
    }
    return out + " Minimum DLCI: " + Wire::Dec(GetMinimumDLCI()) + " Maximum DLCI: " + Wire::Dec(GetMaximumDLCI());
}

bool TakeLabelRequest(ObjectList& list, std::unique_ptr<ObjLabelRequest>& holder)
{
    return TakeFirstOf(holder, list);
}

}  // namespace ERSVP
