#include "eOAMLearnedParams.h"

#include <algorithm>

#include "eArchive.h"
#include "eWireBytes.h"

namespace OAM {

// ---- variable descriptor ----

ConfigVarReqLearnedParams& ConfigVarReqLearnedParams::operator=(const ConfigVarReqLearnedParams& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        m_branch = other.m_branch;
        m_leaf = other.m_leaf;
    }
    return *this;
}

ConfigVarReqLearnedParams::~ConfigVarReqLearnedParams() = default;

bool ConfigVarReqLearnedParams::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                            EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldBranch: ar >> m_branch; return true;
    case kFieldLeaf: ar >> m_leaf; return true;
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigVarReqLearnedParams::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigComponent::SerializeOut(ar);
    ar.PutSigned(kVersion);
    ar << m_branch << m_leaf;
}

void ConfigVarReqLearnedParams::SerializeIn(EmProto_EArchive& ar)
{
    ConfigComponent::SerializeIn(ar);
    if (ar.GetSigned() != kVersion) EMPROTO_SERIALIZE_ERROR("OAM::ConfigVarReqLearnedParams::SerializeIn");
    ar >> m_branch >> m_leaf;
}

// ---- request parameters ----

EOAMLearnedParams::EOAMLearnedParams() { AdoptList(); }

EOAMLearnedParams::EOAMLearnedParams(const EOAMLearnedParams& other)
    : ConfigComponent(other),
      m_interval(other.m_interval),
      m_requestValue(other.m_requestValue),
      m_loopbackByte(other.m_loopbackByte),
      m_list(other.m_list)
{
    AdoptList();
}

EOAMLearnedParams& EOAMLearnedParams::operator=(const EOAMLearnedParams& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        m_interval = other.m_interval;
        m_requestValue = other.m_requestValue;
        m_loopbackByte = other.m_loopbackByte;
        m_list = other.m_list;
        AdoptList();
    }
    return *this;
}

EOAMLearnedParams::~EOAMLearnedParams() = default;

void EOAMLearnedParams::AdoptList()
{
    m_list.SetName("VarReqLearnedParamList");
    m_list.SetLocalId(kListId);
    m_list.SetParent(this);
}

void EOAMLearnedParams::SetInterval(uint16_t interval)
{
    m_interval = std::clamp(interval, kMinInterval, kMaxInterval);
}

void EOAMLearnedParams::SetLoopbackFlag(bool on)
{
    m_loopbackByte = static_cast<uint8_t>(on ? (m_loopbackByte | 1u) : (m_loopbackByte & ~1u));
}

bool EOAMLearnedParams::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                    EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldInterval: ar >> m_interval; return true;
    case kFieldRequestValue: ar >> m_requestValue; return true;
    case kFieldLoopbackByte: ar >> m_loopbackByte; return true;
    case kFieldList: m_list.SerializeIn(ar); return true;
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void EOAMLearnedParams::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigComponent::SerializeOut(ar);
    ar.PutSigned(kVersion);
    ar << m_interval << m_loopbackByte << m_requestValue;
    m_list.SerializeOut(ar);
}

void EOAMLearnedParams::SerializeIn(EmProto_EArchive& ar)
{
    m_list.Clear();
    ConfigComponent::SerializeIn(ar);
    const int version = ar.GetSigned();
    if (version != 1 && version != 2) EMPROTO_SERIALIZE_ERROR("OAM::EOAMLearnedParam::SerializeIn");
    if (version == 2) ar >> m_interval >> m_loopbackByte;
    ar >> m_requestValue;
    m_list.SerializeIn(ar);
}

// ---- learned data ----

namespace LearnedData {

bool WalkVarResponse(const uint8_t* data, std::size_t size, uint16_t& containers,
                     const std::function<void(const VarContainer&)>& visit)
{
    containers = 0;
    EmProto_Wire::EWireReader reader(data, size);
    // Link id, count, flags (bit 0: response), value byte.
    if (!reader.Skip(4) || !reader.U16(containers) || !reader.Skip(2)) return false;
    for (uint16_t i = 0; i < containers; ++i) {
        VarContainer container;
        uint8_t indication = 0;
        if (!reader.U8(container.branch) || !reader.U8(indication) || !reader.Skip(1) ||
            !reader.U8(container.width) || !reader.U16(container.leaf)) {
            return false;
        }
        container.indication = indication != 0;
        if (!container.indication) {
            container.value = reader.Here();
            if (!reader.Skip(container.width)) return false;
        }
        if (visit) visit(container);
    }
    return true;
}

}  // namespace LearnedData

}  // namespace OAM
