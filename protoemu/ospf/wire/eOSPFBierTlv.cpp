#include "eOSPFBierTlv.h"

#include <atomic>
#include <cstdio>

using EOSPFCodec::EWireReader;
using EOSPFCodec::EWireWriter;

namespace {

// RFC 8444 leaves the codes to IANA; tests against early peers set others.
std::atomic<uint16_t> g_bierSubTlvType{9};
std::atomic<uint16_t> g_bierMplsEncapSubTlvType{10};

}  // namespace

uint16_t EOSPFBierSubTlvType(uint16_t value, bool store)
{
    if (store) g_bierSubTlvType.store(value);
    return g_bierSubTlvType.load();
}

uint16_t EOSPFBierMplsEncapSubTlvType(uint16_t value, bool store)
{
    if (store) g_bierMplsEncapSubTlvType.store(value);
    return g_bierMplsEncapSubTlvType.load();
}

EOSPFBierTypes EOSPFBierTypes::Current() { return {EOSPFBierSubTlvType(), EOSPFBierMplsEncapSubTlvType()}; }

void EOSPFBIERSubTlv::EncodeFixed(EWireWriter& w) const
{
    w.U8(m_subDomainId);
    w.U8(m_mtId);
    w.U16(m_bfrId);
    w.U8(m_bar);
    w.U8(m_ipa);
    w.U16(m_reserved);
}

void EOSPFBIERSubTlv::DecodeFixed(EWireReader& r)
{
    r.U8(m_subDomainId);
    r.U8(m_mtId);
    r.U16(m_bfrId);
    r.U8(m_bar);
    r.U8(m_ipa);
    r.U16(m_reserved);
}

void EOSPFBIERSubTlv::DumpFixed(std::string& out) const
{
    char text[96];
    std::snprintf(text, sizeof text, " bier sd %u mt %u bfr %u bar %u ipa %u", m_subDomainId, m_mtId, m_bfrId, m_bar,
                  m_ipa);
    out += text;
}

EOSPFSRTlv* EOSPFBIERSubTlv::CreateSubTlv(uint16_t type) const
{
    return type == m_types.mplsEncapsulation ? new EOSPFBIERMPLSEncapSubTlv(type) : nullptr;
}

void EOSPFBIERMPLSEncapSubTlv::EncodeFixed(EWireWriter& w) const
{
    w.U8(m_maxSi);
    EOSPFCodec::U24(w, m_label);
    w.U32((static_cast<uint32_t>(m_bsl & 0x0F) << 28) | (m_reserved & 0x0FFFFFFF));
}

void EOSPFBIERMPLSEncapSubTlv::DecodeFixed(EWireReader& r)
{
    bool ok = false;
    r.U8(m_maxSi);
    m_label = EOSPFCodec::Load24(r, ok);
    uint32_t word = 0;
    r.U32(word);
    m_bsl = static_cast<uint8_t>(word >> 28);
    m_reserved = word & 0x0FFFFFFF;
}

void EOSPFBIERMPLSEncapSubTlv::DumpFixed(std::string& out) const
{
    char text[80];
    std::snprintf(text, sizeof text, " mpls max-si %u label %u bsl %u", m_maxSi, m_label, m_bsl);
    out += text;
}
