#include "eOpenFlowPortModTrigger.h"

#include <bit>

#include "eArchive.h"
#include "eOpenFlowBitText.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowTriggerRules.h"

namespace OpenFlow {

namespace {

constexpr const char* kSpeedNames[] = {
    "OFPPF 10MB HD", "OFPPF 10MB FD", "OFPPF 100MB HD", "OFPPF 100MB FD", "OFPPF 1GB HD",  "OFPPF 1GB FD",
    "OFPPF 10GB FD", "OFPPF 40GB FD", "OFPPF 100GB FD", "OFPPF 1TB FD",   "OFPPF OTHER",
};
constexpr const char* kMediumNames[] = {"OFPPF COPPER", "OFPPF FIBER"};
constexpr const char* kAutoPauseNames[] = {"OFPPF AUTONEG", "OFPPF PAUSE", "OFPPF PAUSE_ASYM"};
constexpr const char* kPacketInReasonNames[] = {"No Matching Flow", "Action Output to Controller", "Invalid TTL"};
constexpr const char* kPortStatusReasonNames[] = {"Port Add", "Port Delete", "Port Modify"};
constexpr const char* kFlowRemovedReasonNames[] = {"Flow Idle Timeout", "Hard Timeout", "Flow Delete", "Group Delete"};

using PortMod = EPortFeatureModificationTriggerAttribute;
using Async = EAsyncConfStatsTriggerAttribute;
using PacketOut = EPacketOutTriggerAttribute;

static_assert(std::size(kSpeedNames) == PortMod::kSpeedBits);
static_assert(std::size(kMediumNames) == PortMod::kMediumBits);
static_assert(std::size(kAutoPauseNames) == PortMod::kAutoPauseBits);
static_assert(std::size(kPacketInReasonNames) == Async::kPacketInReasons);
static_assert(std::size(kPortStatusReasonNames) == Async::kPortStatusReasons);
static_assert(std::size(kFlowRemovedReasonNames) == Async::kFlowRemovedReasons);

template <size_t N>
void Names(const char* const (&table)[N], std::vector<std::string>& names)
{
    names.assign(std::begin(table), std::end(table));
}

template <size_t N>
void SetBit(std::bitset<N>& bits, unsigned position, bool on)
{
    if (position < N) bits.set(position, on);
}

// One bit of one element of a mask pair of `width` bits.
void SetMaskBit(Async::MaskPair& pair, unsigned width, unsigned element, unsigned position, bool on)
{
    if (element >= pair.size() || position >= width) return;
    const uint32_t bit = 1u << position;
    pair[element] = on ? (pair[element] | bit) : (pair[element] & ~bit);
}
int CountMaskBits(const Async::MaskPair& pair, unsigned width, unsigned element)
{
    if (element >= pair.size()) return 0;
    return std::popcount(pair[element] & ((1u << width) - 1));
}

constexpr ReservedNumber kNoBuffer[] = {{0, 0xFFFFFFFF}};
constexpr KindRule kBufferRule{kNoBuffer, 1};
// OFPP_CONTROLLER, OFPP_LOCAL.
constexpr ReservedNumber kInPorts[] = {{0, 0xFFFFFFFD}, {1, 0xFFFFFFFE}};
constexpr KindRule kInPortRule{kInPorts, 2};

}  // namespace

void GetSpeedNames(std::vector<std::string>& names) { Names(kSpeedNames, names); }
void GetMediumNames(std::vector<std::string>& names) { Names(kMediumNames, names); }
void GetAutoPauseNames(std::vector<std::string>& names) { Names(kAutoPauseNames, names); }
void GetPacketInReasonNames(std::vector<std::string>& names) { Names(kPacketInReasonNames, names); }
void GetPortStatusReasonNames(std::vector<std::string>& names) { Names(kPortStatusReasonNames, names); }
void GetFlowRemovedReasonNames(std::vector<std::string>& names) { Names(kFlowRemovedReasonNames, names); }

OPENFLOW_TRIGGER_FIELDS(PortMod, TriggerRow<PortMod, &PortMod::portDown>("portDown"),
                        TriggerRow<PortMod, &PortMod::noForward>("noForward"),
                        TriggerRow<PortMod, &PortMod::noReceive>("noReceive"),
                        TriggerRow<PortMod, &PortMod::noPacketIn>("noPacketIn"),
                        TriggerRow<PortMod, &PortMod::extraConfigFlag>("extraConfigFlag"),
                        BitText::BitsRow<PortMod, PortMod::kSpeedBits, &PortMod::speedBits>("speedBits"),
                        BitText::BitsRow<PortMod, PortMod::kMediumBits, &PortMod::mediumBits>("mediumBits"),
                        BitText::BitsRow<PortMod, PortMod::kAutoPauseBits, &PortMod::autoPauseBits>("autoPauseBits"),
                        TriggerRow<PortMod, &PortMod::portNo>("portNo"),
                        TriggerRow<PortMod, &PortMod::hwAddress>("hwAddress"),
                        TriggerRow<PortMod, &PortMod::configValue>("configValue"),
                        TriggerRow<PortMod, &PortMod::advertiseValue>("advertiseValue"),
                        TriggerRow<PortMod, &PortMod::useGivenPort>("useGivenPort"),
                        TriggerRow<PortMod, &PortMod::sendHwAddress>("sendHwAddress"),
                        TriggerRow<PortMod, &PortMod::useRawConfig>("useRawConfig"),
                        TriggerRow<PortMod, &PortMod::maskValue>("maskValue"),
                        TriggerRow<PortMod, &PortMod::useRawAdvertise>("useRawAdvertise"))

// The masks are copied and listed as pairs and archived element by element.
OPENFLOW_TRIGGER_FIELDS(Async, TriggerRow<Async, &Async::timeout>("timeout"),
                        TriggerRow<Async, &Async::setAsyncConfig>("setAsyncConfig"),
                        EmProto_eHal::ConfigRows<Async>::Member<&Async::packetInMask>("packetInMask"),
                        EmProto_eHal::ConfigRows<Async>::Member<&Async::portStatusMask>("portStatusMask"),
                        EmProto_eHal::ConfigRows<Async>::Member<&Async::flowRemovedMask>("flowRemovedMask"),
                        BitText::WordRow<Async, Async::kPacketInReasons, &Async::packetInMask, 0>("packetInMask0"),
                        BitText::WordRow<Async, Async::kPortStatusReasons, &Async::portStatusMask, 0>(
                            "portStatusMask0"),
                        BitText::WordRow<Async, Async::kFlowRemovedReasons, &Async::flowRemovedMask, 0>(
                            "flowRemovedMask0"),
                        BitText::WordRow<Async, Async::kPacketInReasons, &Async::packetInMask, 1>("packetInMask1"),
                        BitText::WordRow<Async, Async::kPortStatusReasons, &Async::portStatusMask, 1>(
                            "portStatusMask1"),
                        BitText::WordRow<Async, Async::kFlowRemovedReasons, &Async::flowRemovedMask, 1>(
                            "flowRemovedMask1"))

OPENFLOW_TRIGGER_FIELDS(PacketOut, TriggerRow<PacketOut, &PacketOut::packetData>("packetData"),
                        TriggerRow<PacketOut, &PacketOut::auxByte>("auxByte"),
                        TriggerRow<PacketOut, &PacketOut::bufferId>("bufferId"),
                        TriggerRow<PacketOut, &PacketOut::inPort>("inPort"),
                        TriggerRow<PacketOut, &PacketOut::auxValue>("auxValue"),
                        TriggerRow<PacketOut, &PacketOut::bufferKind>("bufferKind"),
                        TriggerRow<PacketOut, &PacketOut::inPortKind>("inPortKind"),
                        TriggerRow<PacketOut, &PacketOut::actions>("actions"))

void PortMod::SetSpeedBit(unsigned position, bool on) { SetBit(speedBits, position, on); }
void PortMod::SetMediumBit(unsigned position, bool on) { SetBit(mediumBits, position, on); }
void PortMod::SetAutoPauseBit(unsigned position, bool on) { SetBit(autoPauseBits, position, on); }

uint32_t PortMod::ConfigWord() const
{
    if (useRawConfig) return configValue;
    return (portDown ? 1u : 0u) | (noReceive ? 4u : 0u) | (noForward ? 32u : 0u) | (noPacketIn ? 64u : 0u);
}

uint32_t PortMod::AdvertisedWord() const
{
    if (useRawAdvertise) return advertiseValue;
    return static_cast<uint32_t>(speedBits.to_ulong() | (mediumBits.to_ulong() << kSpeedBits) |
                                 (autoPauseBits.to_ulong() << (kSpeedBits + kMediumBits)));
}

int Async::CountPacketInReasons(unsigned element) const
{
    return CountMaskBits(packetInMask, kPacketInReasons, element);
}
int Async::CountPortStatusReasons(unsigned element) const
{
    return CountMaskBits(portStatusMask, kPortStatusReasons, element);
}
int Async::CountFlowRemovedReasons(unsigned element) const
{
    return CountMaskBits(flowRemovedMask, kFlowRemovedReasons, element);
}
void Async::SetPacketInReason(unsigned element, unsigned position, bool on)
{
    SetMaskBit(packetInMask, kPacketInReasons, element, position, on);
}
void Async::SetPortStatusReason(unsigned element, unsigned position, bool on)
{
    SetMaskBit(portStatusMask, kPortStatusReasons, element, position, on);
}
void Async::SetFlowRemovedReason(unsigned element, unsigned position, bool on)
{
    SetMaskBit(flowRemovedMask, kFlowRemovedReasons, element, position, on);
}

void PacketOut::SetBufferKind(unsigned char kind) { ApplyKind(kBufferRule, bufferKind, bufferId, kind); }
void PacketOut::SetBufferId(unsigned id) { bufferId = kBufferRule.OnNumber(bufferKind, id, bufferId); }
void PacketOut::SetInPortKind(unsigned char kind) { ApplyKind(kInPortRule, inPortKind, inPort, kind); }
void PacketOut::SetInPort(unsigned port) { inPort = kInPortRule.OnNumber(inPortKind, port, inPort); }

uint32_t PacketOut::AddAction() { return AddCopyTo(actions, ConfigOpenFlowInstructionAction()); }

ConfigOpenFlowInstructionAction* PacketOut::SetAction(uint32_t id, const ConfigOpenFlowInstructionAction& action)
{
    ConfigOpenFlowInstructionAction* stored = actions.GetByID(id);
    if (stored == nullptr) return nullptr;
    // The copy takes the component part too; the map's key stays the ID.
    *stored = action;
    stored->SetLocalId(id);
    return stored;
}

}  // namespace OpenFlow
