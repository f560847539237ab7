#include "eISISL2NodeRangeSteps.h"

#include "eArchive.h"

namespace {

constexpr const char* kNodeMacStep = "00:00:00:00:01:00";

// step × n as a 48-bit number, carries beyond 48 bits dropped: the sum of
// n copies of the step.
EmProto_EMACAddress MacTimes(const EmProto_EMACAddress& step, uint32_t n)
{
    const EmProto_EBlob& bytes = step.GetBlob();
    uint64_t value = 0;
    for (unsigned i = 0; i < 6; ++i) value = value << 8 | (i < bytes.GetSize() ? bytes.GetData()[i] : 0);
    value *= n;
    unsigned char out[6];
    for (int i = 5; i >= 0; --i, value >>= 8) out[i] = static_cast<unsigned char>(value);
    EmProto_EMACAddress product;
    product = EmProto_EBlob(out, sizeof out);
    return product;
}

EmProto_EMACAddress ReadMac(EmProto_EArchive& ar)
{
    return EmProto_ReadFromArchive<EmProto_EMACAddress>(ar);
}

EmProto_EIPAddress ReadIp(EmProto_EArchive& ar)
{
    return EmProto_ReadFromArchive<EmProto_EIPAddress>(ar);
}

}  // namespace

// ---- unicast MAC ----

EISISL2UnicastMacSteps::EISISL2UnicastMacSteps() : macStep(kNodeMacStep) {}

bool EISISL2UnicastMacSteps::Edit(uint32_t id, EmProto_EArchive& ar)
{
    switch (id) {
    case kFieldEnabled: range.SetEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldVlanId: range.SetVlanId(ar.GetUnsigned()); return true;
    case kFieldCount: range.SetCount(ar.GetUnsigned()); return true;
    case kFieldStep: range.SetStep(ReadMac(ar)); return true;
    case kFieldStart: range.SetStart(ReadMac(ar)); return true;
    case kFieldNodeMacStep: macStep = ReadMac(ar); return true;
    default: return false;
    }
}

void EISISL2UnicastMacSteps::ForNode(uint32_t n, EISISUnicastMacRange& out) const
{
    out = range;
    if (n == 0) return;
    out.SetStart(out.GetStart() + MacTimes(macStep, n));
}

void EISISL2UnicastMacSteps::Swap(EISISL2UnicastMacSteps& o)
{
    range.Swap(o.range);
    macStep.Swap(o.macStep);
}

void EISISL2UnicastMacSteps::Write(EmProto_EArchive& ar) const
{
    ar << range << macStep;
}

void EISISL2UnicastMacSteps::Read(EmProto_EArchive& ar)
{
    ar >> range >> macStep;
}

// ---- multicast MAC ----

EISISL2MulticastMacSteps::EISISL2MulticastMacSteps() : groupStep(kNodeMacStep), sourceStep(kNodeMacStep) {}

bool EISISL2MulticastMacSteps::Edit(uint32_t id, EmProto_EArchive& ar)
{
    switch (id) {
    case kFieldMulticastEnabled: range.SetEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldMulticastVlanId: range.SetVlanId(ar.GetUnsigned()); return true;
    case kFieldMulticastGroupCount: range.SetGroupCount(ar.GetUnsigned()); return true;
    case kFieldMulticastGroupStep: range.SetGroupStep(ReadMac(ar)); return true;
    case kFieldMulticastSourceCount: range.SetSourceCount(ar.GetUnsigned()); return true;
    case kFieldMulticastSourceStep: range.SetSourceStep(ReadMac(ar)); return true;
    case kFieldMulticastGroupSourceStep: range.SetGroupSourceStep(ReadMac(ar)); return true;
    case kFieldMulticastGroupStart: range.SetGroupStart(ReadMac(ar)); return true;
    case kFieldMulticastSourceStart: range.SetSourceStart(ReadMac(ar)); return true;
    case kFieldMulticastSourceMode: range.SetSourceMode(ar.GetUnsigned()); return true;
    case kFieldNodeGroupStep: groupStep = ReadMac(ar); return true;
    case kFieldNodeSourceStep: sourceStep = ReadMac(ar); return true;
    default: return false;
    }
}

void EISISL2MulticastMacSteps::ForNode(uint32_t n, EISISMulticastMacRange& out) const
{
    out = range;
    if (n == 0) return;
    out.SetGroupStart(out.GetGroupStart() + MacTimes(groupStep, n));
    out.SetSourceStart(out.GetSourceStart() + MacTimes(sourceStep, n));
}

void EISISL2MulticastMacSteps::Swap(EISISL2MulticastMacSteps& o)
{
    range.Swap(o.range);
    groupStep.Swap(o.groupStep);
    sourceStep.Swap(o.sourceStep);
}

void EISISL2MulticastMacSteps::Write(EmProto_EArchive& ar) const
{
    ar << range << groupStep << sourceStep;
}

void EISISL2MulticastMacSteps::Read(EmProto_EArchive& ar)
{
    ar >> range >> groupStep >> sourceStep;
}

// ---- IP multicast groups ----

EISISL2GroupSteps::EISISL2GroupSteps(bool ipv6) : range(ipv6)
{
    groupStep.FromString(ipv6 ? "00::10" : "0.0.1.0");
    sourceStep = groupStep;
}

bool EISISL2GroupSteps::Edit(uint32_t id, EmProto_EArchive& ar)
{
    switch (id) {
    case kFieldMulticastEnabled: range.SetEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldMulticastVlanId: range.SetVlanId(ar.GetUnsigned()); return true;
    case kFieldMulticastGroupCount: range.SetGroupCount(ar.GetUnsigned()); return true;
    case kFieldMulticastGroupStep: range.SetGroupStep(ReadIp(ar)); return true;
    case kFieldMulticastSourceCount: range.SetSourceCount(ar.GetUnsigned()); return true;
    case kFieldMulticastSourceStep: range.SetSourceStep(ReadIp(ar)); return true;
    case kFieldMulticastGroupSourceStep: range.SetSourceGroupStep(ReadIp(ar)); return true;
    case kFieldMulticastGroupStart: range.SetGroupStart(ReadIp(ar)); return true;
    case kFieldMulticastSourceStart: range.SetSourceStart(ReadIp(ar)); return true;
    case kFieldMulticastSourceMode: range.SetSourceMode(ar.GetUnsigned()); return true;
    case kFieldNodeGroupStep: groupStep = ReadIp(ar); return true;
    case kFieldNodeSourceStep: sourceStep = ReadIp(ar); return true;
    default: return false;
    }
}

void EISISL2GroupSteps::ForNode(uint32_t n, EISISGroupRange& out) const
{
    out.Assign(range);
    if (n == 0) return;
    EmProto_EIPAddress group = out.GetGroupStart();
    group.Add(groupStep * n);
    EmProto_EIPAddress source = out.GetSourceStart();
    source.Add(sourceStep * n);
    out.SetGroupStart(group);
    out.SetSourceStart(source);
}

void EISISL2GroupSteps::Swap(EISISL2GroupSteps& o)
{
    range.Swap(o.range);
    groupStep.Swap(o.groupStep);
    sourceStep.Swap(o.sourceStep);
}

void EISISL2GroupSteps::Write(EmProto_EArchive& ar) const
{
    ar << range << groupStep << sourceStep;
}

void EISISL2GroupSteps::Read(EmProto_EArchive& ar)
{
    ar >> range >> groupStep >> sourceStep;
}
