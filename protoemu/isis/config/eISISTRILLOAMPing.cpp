#include "eISISTRILLOAMPing.h"

#include <algorithm>

#include "eArchive.h"
#include "eISISRouter.h"

EISISTRILLOAMPing::EISISTRILLOAMPing(const EISISTRILLOAMPing& other)
    : EmProto_eHal::ConfigComponent(other),
      pingId(other.pingId),
      sourceNickname(other.sourceNickname),
      destinationNickname(other.destinationNickname),
      timeoutMs(other.timeoutMs),
      requestCount(other.requestCount),
      hopCount(other.hopCount),
      rbChannel(other.rbChannel)
{
}

EISISTRILLOAMPing& EISISTRILLOAMPing::operator=(const EISISTRILLOAMPing& other)
{
    if (&other == this) return *this;
    AssignComponentPart(other);
    pingId = other.pingId;
    sourceNickname = other.sourceNickname;
    destinationNickname = other.destinationNickname;
    timeoutMs = other.timeoutMs;
    requestCount = other.requestCount;
    hopCount = other.hopCount;
    rbChannel = other.rbChannel;
    return *this;
}

EISISTRILLOAMPing::~EISISTRILLOAMPing() = default;

void EISISTRILLOAMPing::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router != nullptr) m_router->GetComponentId(path);
    path.Append(kListIndex);
    path.Append(pingId);
}

bool EISISTRILLOAMPing::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                    EmProto_EArchive& ar)
{
    // IDs 0-3 are the channel's; the component's name edit (ID 1) is
    // therefore never reached.
    if (rbChannel.ProcessEdit(first, last, ar)) return true;
    if (first == last) return false;
    switch (*first) {
    case 4: ar >> sourceNickname; return true;
    case 5: ar >> destinationNickname; return true;
    case 6: timeoutMs = std::clamp(ar.GetSigned(), 0, kMaxTimeoutMs); return true;
    case 7: requestCount = std::clamp(ar.GetSigned(), 1, kMaxRequestCount); return true;
    case 8: hopCount = std::min(static_cast<uint8_t>(ar.GetSigned()), kMaxHopCount); return true;
    default: return false;
    }
}

void EISISTRILLOAMPing::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar << hopCount;
    EmProto_eHal::ConfigComponent::SerializeOut(ar);
    ar << pingId << sourceNickname << destinationNickname << timeoutMs << requestCount;
    ar << rbChannel;
}

void EISISTRILLOAMPing::SerializeIn(EmProto_EArchive& ar)
{
    switch (ar.GetUnsigned()) {
    case 2: ar >> hopCount; break;
    case 1: break;  // before the hop count was configurable
    default: EMPROTO_SERIALIZE_ERROR("EISISTRILLOAMPing::SerializeIn");
    }
    EmProto_eHal::ConfigComponent::SerializeIn(ar);
    ar >> pingId >> sourceNickname >> destinationNickname >> timeoutMs >> requestCount;
    ar >> rbChannel;
}

bool EISISTRILLOAMPing::IsTRILLOAMPingPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndex;
}

uint32_t EISISTRILLOAMPing::GetTRILLOAMPingId(const EmProto_EComponentId& path)
{
    return IsTRILLOAMPingPath(path) ? path.GetId(4) : 0;
}
