// The router's own PDUs and the small CLVs the assembly places in them: a
// new empty fragment with its header bits and authentication, a copy of a
// PDU, the wire image of an own LSP, the router capability (RFC 7981) and
// interface address CLVs, the MSD lists (RFC 8491) and the SID-to-label
// mapping of the SR capability ranges (RFC 8667 2.1).
#include <algorithm>
#include <cstring>
#include <string>

#include "eISISClvRouterCap.h"
#include "eISISLayer2State.h"
#include "eIsisFloodingView.h"
#include "eIsisOwnPdus.h"

#include "eISISInterface.h"
#include "eISISNetworkTopology.h"
#include "eISISOwnLsp.h"
#include "eISISRouter.h"
#include "eISISSubClvCodePoints.h"

EIsisOwnPdus::~EIsisOwnPdus()
{
    delete m_view;
}

const EIsisFloodingView& EIsisOwnPdus::View()
{
    if (m_view == nullptr) m_view = new EIsisFloodingView(FloodingViewOf(db));
    return *m_view;
}

uint32_t EIsisOwnPdus::EmptyLspPduLength(bool mgroup)
{
    const EIsisFloodingView& view = View();
    // As NewLspPdu sets it up: an MGROUP PDU has no authentication, an LSP
    // the level's (EISISMessage::GetPduLength counts the CLV it adds).
    constexpr uint32_t kHeader = EISISLayout::Lsp::kSize;
    if (mgroup || (view.level != 1 && view.level != 2)) return kHeader;
    const LevelAuth auth = LevelAuthOf(view);
    if (auth.type == EISISAuthSettings::kHmacMd5) return kHeader + EISISMessage::kHmacClvLength;
    if (auth.type == EISISAuthSettings::kClearText)
        return kHeader + static_cast<uint32_t>(std::min<size_t>(auth.key->size(), 254)) + 3;
    return kHeader;
}

EIsisOwnPdus::LevelAuth EIsisOwnPdus::LevelAuthOf(const EIsisFloodingView& view)
{
    const int32_t type = view.level == 1 ? view.settings.l1AuthType : view.settings.l2AuthType;
    const std::string& key = view.level == 1 ? view.settings.l1AuthKey : view.settings.l2AuthKey;
    // Only clear text and HMAC-MD5 are sent; any other type is none.
    if (type == EISISAuthSettings::kClearText || type == EISISAuthSettings::kHmacMd5)
        return {static_cast<uint32_t>(type), &key};
    return {EISISAuthSettings::kNone, nullptr};
}

bool EIsisOwnPdus::HasLevelAuth(const EISISBaseLinkState& pdu)
{
    const EIsisFloodingView& view = View();
    if (view.level != 1 && view.level != 2) return false;
    const LevelAuth auth = LevelAuthOf(view);
    // What NewLspPdu sets: the type, and the key unless it is empty.
    const size_t keySize = auth.key != nullptr ? auth.key->size() : 0;
    if (pdu.GetAuthType() != auth.type || pdu.GetAuthKeyLength() != keySize) return false;
    return keySize == 0 || std::memcmp(pdu.GetAuthKey().GetData(), auth.key->data(), keySize) == 0;
}

EISISBaseLinkState* EIsisOwnPdus::NewLspPdu(bool mgroup)
{
    const EIsisFloodingView& view = View();
    EISISBaseLinkState* pdu = nullptr;
    if (mgroup) {
        pdu = new EISISMGroupPduL1;
    } else if (view.level == 1) {
        pdu = new EISISLinkStateL1;
    } else if (view.level == 2) {
        pdu = new EISISLinkStateL2;
    } else {
        return nullptr;
    }
    if (!mgroup) {
        const LevelAuth auth = LevelAuthOf(view);
        if (auth.type != EISISAuthSettings::kNone) {
            pdu->SetAuthType(auth.type);
            if (!auth.key->empty()) pdu->SetAuthKey(*auth.key);
        }
    }
    // A level-1-only router, and every layer-2 emulation, sends level-1
    // LSPs; the attached bit means nothing there (ISO 10589 7.3.9).
    if (view.settings.routerIsType == 1 || view.emulationMode != 0) {
        pdu->SetISType(1);
        pdu->SetAttachedDefault(false);
        view.settings.attachedBit = false;
    } else {
        pdu->SetISType(3);
        // The attached bit tells level-1 routers of the area that this
        // level-1-2 router reaches other areas: level-1 LSPs only (ISO 10589
        // 7.2.9.1); a pseudonode LSP clears it again (CreateLspFragment).
        pdu->SetAttachedDefault(view.settings.attachedBit && view.level == 1);
    }
    pdu->SetPartitionRepair(view.settings.partitionRepairBit);
    pdu->SetOverload(view.settings.overloadBit);
    return pdu;
}

EISISBaseLinkState* EIsisOwnPdus::ClonePdu(const EISISBaseLinkState* pdu)
{
    if (const auto* l1 = dynamic_cast<const EISISLinkStateL1*>(pdu)) return new EISISLinkStateL1(*l1);
    if (const auto* l2 = dynamic_cast<const EISISLinkStateL2*>(pdu)) return new EISISLinkStateL2(*l2);
    if (const auto* mg = dynamic_cast<const EISISMGroupPduL1*>(pdu)) return new EISISMGroupPduL1(*mg);
    return nullptr;
}

namespace {

// A digest of the octets of an encoded LSP that make its contents: all
// but the remaining lifetime, the sequence number and the checksum, and
// the value of an authentication CLV (RFC 5304: its digest covers the
// sequence number). The header, with those three fields zeroed, is one
// run; the CLVs between authentication CLVs are one run each (their type
// and length octets are in it). A run's octets are taken eight at a time,
// a last part of fewer as one word (the run's last eight octets when it
// has as many, some of them then taken twice), each word mixed in by a
// multiply and a shift, then the run's length. The digest is only ever
// compared with the fragment's own last one, and a match is confirmed by
// the checksum.
uint64_t ContentDigest(const EmProto_EBlob& image)
{
    using Lsp = EISISLayout::Lsp;
    const unsigned char* bytes = image.GetData();
    const uint32_t size = image.GetSize();
    uint64_t digest = 0xcbf29ce484222325ull;
    const auto mix = [&digest](uint64_t value) {
        digest = (digest ^ value) * 0x9E3779B97F4A7C15ull;
        digest ^= digest >> 29;
    };
    const auto word = [](const unsigned char* at) {
        uint64_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    const auto add = [&](const unsigned char* run, uint32_t length) {
        uint32_t i = 0;
        for (; i + 8 <= length; i += 8) mix(word(run + i));
        if (i < length) {
            if (length >= 8) {
                mix(word(run + length - 8));
            } else {
                uint64_t value = 0;
                for (; i < length; ++i) value = value << 8 | run[i];
                mix(value);
            }
        }
        // The run's length, so that octets moved between runs differ.
        mix(0x100u + length);
    };
    unsigned char header[Lsp::kSize] = {};
    const uint32_t headerSize = std::min<uint32_t>(size, Lsp::kSize);
    if (headerSize == Lsp::kSize) {
        std::memcpy(header, bytes, Lsp::kSize);
    } else {
        std::memcpy(header, bytes, headerSize);
    }
    std::memset(header + Lsp::kLifetime, 0, Lsp::kLspId - Lsp::kLifetime);
    std::memset(header + Lsp::kSequence, 0, Lsp::kFlags - Lsp::kSequence);
    add(header, headerSize);
    const unsigned authentication = EISISClvRows::CodeOf<EISISClvAuInformation>();
    uint32_t run = Lsp::kSize;
    for (uint32_t at = Lsp::kSize; at < size;) {
        const uint32_t end = at + 2 <= size ? std::min<uint32_t>(size, at + 2 + bytes[at + 1]) : size;
        if (bytes[at] == authentication) {
            if (run < at) add(bytes + run, at - run);
            add(bytes + at, std::min(end, at + 2) - at);
            run = end;
        }
        at = end;
    }
    if (run < size) add(bytes + run, size - run);
    return digest;
}

void EncodeImage(EISISBaseLinkState& pdu, EmProto_EBlob& buffer)
{
    using Lsp = EISISLayout::Lsp;
    const bool neverEncoded = pdu.GetChecksum() == 0;
    buffer.SetCapacity(pdu.GetPduLength(), false);
    buffer.SetSize(0);
    pdu.Encode(buffer, 0);
    if (!neverEncoded) return;
    // A PDU that was never encoded has no checksum yet and reports no
    // lifetime left, so its first image went out as a purge; the encode set
    // the checksum. The lifetime is the one field a second encode would
    // write otherwise: the checksum begins at the LSP ID, after it, and an
    // HMAC-MD5 digest is computed over a zero lifetime (RFC 5304 2).
    if (pdu.GetChecksum() != 0 && buffer.GetSize() >= Lsp::kLifetime + 2) {
        const uint16_t lifetime = pdu.GetRemainingLifetime();
        buffer.GetData()[Lsp::kLifetime] = static_cast<unsigned char>(lifetime >> 8);
        buffer.GetData()[Lsp::kLifetime + 1] = static_cast<unsigned char>(lifetime);
        return;
    }
    buffer.SetCapacity(pdu.GetPduLength(), false);
    buffer.SetSize(0);
    pdu.Encode(buffer, 0);
}

}  // namespace

void EIsisOwnPdus::RegenerateLsp(EIsisLSP& lsp, EmProto_EBlob& buffer, bool mgroup)
{
    const EIsisFloodingView& view = View();
    auto at = view.store.FindLsp(lsp.GetLspId(), mgroup);
    if (at != view.store.GetStore(mgroup).end()) at->encoded = true;
    EISISBaseLinkState* pdu = lsp.GetPdu();
    // A changed LSP goes out with the next number (ISO 10589 7.3.16.1), and
    // the checksum is computed over that number: the entry is what every
    // CSNP lists, and a neighbour flooding the LSP back must find it the
    // same, not a conflict to be re-originated above.
    const uint32_t sequence = pdu->GetSequenceNumber();
    pdu->SetSequenceNumber(sequence + 1);
    EncodeImage(*pdu, buffer);
    EIsisOwnFragments::List::iterator own;
    if (!view.store.FindLspInfo(lsp.GetLspId(), own, mgroup)) return;
    EIsisOwnLsp& fragment = **own;
    const uint64_t digest = ContentDigest(buffer);
    if (fragment.imageKnown && fragment.imageSequence == sequence && fragment.imageDigest == digest) {
        // Changed and changed back, or rebuilt as it was: the image the
        // neighbours hold under this number is still the LSP, octet for
        // octet (its checksum says so; a new authentication key does not).
        pdu->SetSequenceNumber(sequence);
        EncodeImage(*pdu, buffer);
        if (pdu->GetChecksum() == fragment.imageChecksum) return;
        pdu->SetSequenceNumber(sequence + 1);
        EncodeImage(*pdu, buffer);
    }
    fragment.imageKnown = true;
    fragment.imageSequence = sequence + 1;
    fragment.imageDigest = digest;
    fragment.imageChecksum = static_cast<uint16_t>(pdu->GetChecksum());
}

void EIsisOwnPdus::RegenerateLspIfStale(EIsisLSP& lsp, EmProto_EBlob& buffer, bool mgroup)
{
    if (!lsp.encoded) RegenerateLsp(lsp, buffer, mgroup);
}

namespace {

uint32_t Ipv4FromBlob(const EmProto_EBlob& blob)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < 4 && i < blob.GetSize(); ++i) value = value << 8 | blob.GetData()[i];
    return value;
}

uint8_t CapabilityFlags(bool d, bool s)
{
    return static_cast<uint8_t>((d ? 0x02 : 0) | (s ? 0x01 : 0));
}

// (type, value) pairs of the enabled entries 1 to 5, in that order.
template <class Entries>
int MsdPairs(const Entries& entries, bool fromOne, uint8_t* out)
{
    const EISISSubClvCodePoints codes = EISISSubClvCodePoints::Current();
    int length = 0;
    for (unsigned kind = 1; kind <= 5; ++kind) {
        const auto& entry = entries[fromOne ? kind : kind - 1];
        if (!entry.enabled) continue;
        out[length++] = codes.MsdType(kind);
        out[length++] = static_cast<uint8_t>(entry.value);
    }
    return length;
}

}  // namespace

EISISClvRouterCapability* EIsisOwnPdus::NewRouterCapabilityClv(const EISISRouter& router)
{
    // RFC 7981 2: the router's own IPv4 router ID, 0.0.0.0 only for a
    // router without one. The one the router's SRv6 or SR-MPLS settings
    // give, else its TE router ID, else its first interface address.
    auto* clv = new EISISClvRouterCapability;
    uint32_t id = 0;
    if (router.IsSrv6Enabled()) {
        id = Ipv4FromBlob(router.GetSrv6RouterId());
        clv->flags = CapabilityFlags(router.GetSrv6CapabilityDFlag(), router.GetSrv6CapabilitySFlag());
    } else {
        if (router.IsSrEnabled()) id = Ipv4FromBlob(router.GetSrRouterId());
        clv->flags = CapabilityFlags(router.GetSrCapabilityDFlag(), router.GetSrCapabilitySFlag());
    }
    if (id == 0) id = Ipv4FromBlob(router.GetTeRouterId());
    const ELSInterfaceList& interfaces = router.GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End() && id == 0; ++it) {
        const ELSInterface* iface = interfaces.GetItem(it);
        if (iface == nullptr || !iface->IsEnabled()) continue;
        const EmProto_EIPMaskedAddress address = iface->GetIPAddress();
        if (address.IsIPv4()) id = Ipv4FromBlob(EmProto_EBlob(address.GetAddressBytes(), 4));
    }
    clv->routerId = id;
    return clv;
}

EISISClvRouterCapability* EIsisOwnPdus::NewNodeRouterCapabilityClv(const EISISNetworkTopologyNode& node)
{
    // A simulated node's router ID: its TE router ID, else its IPv4 node
    // prefix, the address that stands for the node (RFC 7981 2).
    auto* clv = new EISISClvRouterCapability;
    clv->routerId = Ipv4FromBlob(node.GetTeRouterId());
    if (clv->routerId == 0 && node.GetNodePrefixLength() == 32) clv->routerId = Ipv4FromBlob(node.GetNodePrefix());
    clv->flags = CapabilityFlags(node.GetCapabilityDownFlag(), node.GetCapabilityFloodFlag());
    return clv;
}

EISISClvPtr EIsisOwnPdus::BuildInterfaceAddressClv(uint32_t type, std::vector<EmProto_EIPAddress>::const_iterator& at,
                                                   std::vector<EmProto_EIPAddress>::const_iterator end)
{
    auto fill = [&](auto clv) {
        while (at != end && clv->AddAddress(*at)) ++at;
        return ShareClv(std::move(clv));
    };
    if (type == EISISClvRows::CodeOf<EISISClvIpv6InterfaceAddress>()) {
        return fill(std::make_unique<EISISClvIpv6InterfaceAddress>());
    }
    if (type == EISISClvRows::CodeOf<EISISClvIpInterfaceAddress>()) {
        return fill(std::make_unique<EISISClvIpInterfaceAddress>());
    }
    return EISISClvPtr();
}

int EIsisOwnPdus::GetNodeMsdList(const EISISRouter& router, uint8_t* out)
{
    return MsdPairs(router.GetNodeMsd(), false, out);
}

int EIsisOwnPdus::GetLinkMsdList(const EISISInterface& circuit, uint8_t* out)
{
    return MsdPairs(circuit.msd, true, out);
}

uint8_t* EIsisOwnPdus::GetAreaId(const EISISRouter& router, uint8_t* out)
{
    const EISISAreaAddressList& list = router.GetAreaAddressList();
    if (list.Begin() == list.End()) return out;
    const EmProto_EBlob& first = *list.Begin();
    const unsigned n = std::min(first.GetSize(), 4u);
    // Right-aligned: the address's last byte in the buffer's last byte.
    for (unsigned i = 0; i < n; ++i) out[4 - n + i] = first.GetData()[first.GetSize() - n + i];
    return out;
}

uint32_t EIsisOwnPdus::SidIndexToLabel(const EISISClvRouterCapability& capability, uint32_t index)
{
    bool found = false;
    switch (EISISSubClvCodePoints::Current().srCapabilityForm) {
    case 0: return capability.GetSRGBLabel(index, found);
    case 1: return capability.GetSRCapNewLabel(index, found);
    default: return 0;
    }
}
