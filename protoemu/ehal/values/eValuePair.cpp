#include "eValuePair.h"

#include <cerrno>
#include <cstdio>

#include "eArchive.h"
#include "eESData.h"
#include "eSettings.h"

EValuePair& EValuePair::operator=(const EValuePair& other)
{
    if (this != &other) {
        m_name = other.m_name;
        m_type = other.m_type;
        m_scalar = other.m_scalar;
        m_wide = other.m_wide;
        m_blob = other.m_blob;
        m_address = other.m_address;
        m_mac = other.m_mac;
        m_text = other.m_text;
        m_items = other.m_items;
    }
    return *this;
}

void EValuePair::SetValueIPAddress(const EmProto_EIPAddress& v)
{
    m_type = kValuePairIPAddress;
    m_address.Set(v.GetAddressBytes(), 16u, v.GetFamily());
}

void EValuePair::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(m_name) << static_cast<unsigned>(m_type);
    switch (m_type) {
    case kValuePairInt8:
        ar << static_cast<unsigned>(m_scalar & 0xFFu);
        break;
    case kValuePairInt16:
        ar << static_cast<unsigned>(m_scalar & 0xFFFFu);
        break;
    case kValuePairInt32:
    case kValuePairUInt32:
        ar << m_scalar;
        break;
    case kValuePairBool:
        ar << (m_scalar != 0 ? 1u : 0u);
        break;
    case kValuePairBlob:
        ar << m_blob;
        break;
    case kValuePairIPAddress:
        ar << m_address;
        break;
    case kValuePairMACAddress:
        ar << m_mac;
        break;
    case kValuePairString:
        ar << m_text;
        break;
    case kValuePairList:
        ::SerializeOut(ar, m_items);
        break;
    default:
        EMPROTO_SERIALIZE_ERROR_TEXT("SerializeOut", kValuePairSerializeErrorText);
    }
}

void EValuePair::SerializeIn(EmProto_EArchive& ar)
{
    ReadFrom(ar, 0);
}

void EValuePair::ReadFrom(EmProto_EArchive& ar, unsigned depth)
{
    m_name = static_cast<uint32_t>(ar.GetSigned());
    unsigned char type = 0;
    ar >> type;
    m_type = type;
    switch (m_type) {
    case kValuePairInt8: {
        unsigned char v = 0;
        ar >> v;
        m_scalar = v;
        break;
    }
    case kValuePairInt16: {
        unsigned short v = 0;
        ar >> v;
        m_scalar = v;
        break;
    }
    case kValuePairInt32:
    case kValuePairUInt32:
        ar >> m_scalar;
        break;
    case kValuePairBool: {
        bool v = false;
        ar >> v;
        m_scalar = v ? 1u : 0u;
        break;
    }
    case kValuePairBlob:
        ar >> m_blob;
        break;
    case kValuePairIPAddress:
        ar >> m_address;
        break;
    case kValuePairMACAddress:
        ar >> m_mac;
        break;
    case kValuePairString:
        ar >> m_text;
        break;
    case kValuePairList: {
        // The list container form, read here so that the nesting depth of
        // archived lists stays bounded.
        const EmProto_ArchiveErrorSite& site = EmProto_ArchiveItems::kListReader;
        m_items.clear();
        if (ar.IsStoring()) EmProto_SerializeError(site);
        if (depth >= kMaxListDepth) EMPROTO_SERIALIZE_ERROR_TEXT("SerializeIn", kValuePairSerializeErrorText);
        const unsigned count = ar.GetCount(site.function);
        for (unsigned i = 0; i < count; ++i) {
            m_items.emplace_back();
            m_items.back().ReadFrom(ar, depth + 1);
        }
        break;
    }
    default:
        EMPROTO_SERIALIZE_ERROR_TEXT("SerializeIn", kValuePairSerializeErrorText);
    }
}

void EValuePair::WriteForCopy(EmProto_EArchive& ar) const
{
    ar.SetMode(EmProto_EArchive::kModeStoring);
    SerializeOut(ar);
    ar.SetMode(EmProto_EArchive::kModeLoading);
}

void EValuePair::ToArchiveBlob(EmProto_EBlob& out) const
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    SerializeOut(ar);
    out = ar.GetBuffer();
}

void EValuePair::Dump(std::string& out) const
{
    char text[48];
    std::snprintf(text, sizeof text, "(Name = %u, Value = ", m_name);
    out += text;
    switch (m_type) {
    case kValuePairInt8:
    case kValuePairInt32:
    case kValuePairBool:
        std::snprintf(text, sizeof text, "%d)", static_cast<int>(m_scalar));
        out += text;
        break;
    case kValuePairBlob:
        out += m_blob.ToHexString(true);
        out += ")";
        break;
    case kValuePairIPAddress:
        out += m_address.ToString();
        out += ")";
        break;
    case kValuePairMACAddress:
        out += m_mac.ToString();
        out += ")";
        break;
    case kValuePairString:
        out += m_text;
        out += ")";
        break;
    case kValuePairList:
        out += "(";
        for (const EValuePair& item : m_items) {
            item.Dump(out);
        }
        out += "))";
        break;
    default:
        out += "Un-supported type\n";
        break;
    }
}

int EValuePair::TestValuePair()
{
    EValuePair number;
    number.SetValueInt32(1, 10);
    EValuePair flag;
    flag.SetValueBool(2, true);
    EValuePair text;
    text.SetValueString(3, "ABCDEFG");
    EValuePair list;
    list.AppendToList(4, number);
    list.AppendToList(flag);
    list.AppendToList(text);

    EmProto_EArchive pairArchive;
    pairArchive.SetMode(EmProto_EArchive::kModeStoring);
    pairArchive << list;
    EmProto_EESData record;
    record.type = EmProto_EESData::kDataValuePair;
    pairArchive.GetBlob(record.data);
    record.components.emplace_back();
    EmProto_EArchive recordArchive;
    recordArchive.SetMode(EmProto_EArchive::kModeStoring);
    recordArchive << record;

    // A full file table is retried after asking for more descriptors; off
    // the port card the request is refused and the test gives up instead.
    const std::string path = EmProto_Path("/shared/port/valuepair_selftest.log");
    FILE* log = nullptr;
    for (;;) {
        log = std::fopen(path.c_str(), "a");
        if (log) break;
        if (errno == ENFILE && EmProto_HostSideEffects::RaiseSystemFileMax(500)) continue;
        if (errno == EMFILE && EmProto_HostSideEffects::RaiseProcessFileLimit(500)) continue;
        return -1;
    }

    std::string dump;
    list.Dump(dump);
    std::fprintf(log, "%s\n", dump.c_str());
    std::fprintf(log, "EEventDataES Archive as Hex: %s\n", recordArchive.GetBuffer().ToHexString(true).c_str());

    recordArchive.SetMode(EmProto_EArchive::kModeLoading);
    EmProto_EESData readBack;
    recordArchive >> readBack;
    EmProto_EArchive payload;
    payload.SetMode(EmProto_EArchive::kModeLoading);
    payload.SetBuffer(readBack.data, true);
    EValuePair pair;
    payload >> pair;
    std::string again;
    pair.Dump(again);
    std::fprintf(log, "%s\n", again.c_str());
    std::fclose(log);
    return 0;
}
