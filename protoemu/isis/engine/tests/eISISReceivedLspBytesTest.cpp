// Another system's LSP passes through us unchanged (ISO 10589 7.3.15): a
// received LSP that a neighbour asks for leaves as the octets that
// arrived, whatever our decoder keeps of them. The rows are FRR isisd's own
// LSPs (data/capture_frr_lsps.py: segment routing, TE, IPv6 multi-topology,
// a LAN's pseudonode), and the same LSPs with what FRR does not send but
// peers do: CLVs and sub-CLVs in other orders, an MSD type we have no
// setting for, the O and A bits of TLV 229, unknown sub-CLVs and CLVs, an
// SRv6 locator whose prefix-attribute flags come before its End SID, TRILL
// capability sub-CLVs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "isisTestSupport.h"
#include "eClock.h"
#include "eFletcher.h"
#include "eWireBytes.h"
#include "eISISLinkState.h"
#include "eISISSequence.h"
#include "isisEngineTestSupport.h"
#include "testsupport/sourceTree.h"

namespace isisreceivedbytes_test {

using namespace isisengine_test;
using EmProto_SimHost::PacketLayer::SentFrames;

const std::vector<unsigned char> kOwnSystemId = {0x19, 0x21, 0x68, 0x00, 0x11, 0x99};
const EIsisRouterId kPeerMac(0x02000000, 0x1101);
const unsigned char kLlc[] = {0xFE, 0xFE, 0x03};
constexpr unsigned kCommonAndLspHeader = 27;

using Bytes = std::vector<unsigned char>;

struct Tlv {
    unsigned char type;
    Bytes value;
};

std::vector<Tlv> TlvsOf(const Bytes& pdu)
{
    std::vector<Tlv> out;
    for (size_t at = kCommonAndLspHeader; at + 2 <= pdu.size() && at + 2 + pdu[at + 1] <= pdu.size();
         at += 2 + pdu[at + 1]) {
        out.push_back({pdu[at], Bytes(pdu.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                      pdu.begin() + static_cast<std::ptrdiff_t>(at + 2 + pdu[at + 1]))});
    }
    return out;
}

// The LSP with its CLVs changed by `edit`: PDU length and checksum made
// right again, as the originator of such an LSP would send it.
Bytes Edited(const Bytes& pdu, const std::function<void(std::vector<Tlv>&)>& edit)
{
    std::vector<Tlv> tlvs = TlvsOf(pdu);
    edit(tlvs);
    Bytes out(pdu.begin(), pdu.begin() + kCommonAndLspHeader);
    for (const Tlv& t : tlvs) {
        out.push_back(t.type);
        out.push_back(static_cast<unsigned char>(t.value.size()));
        out.insert(out.end(), t.value.begin(), t.value.end());
    }
    out[8] = static_cast<unsigned char>(out.size() >> 8);
    out[9] = static_cast<unsigned char>(out.size());
    LspFletcherChecksum(out.data() + 12, static_cast<int32_t>(out.size() - 12), out.data() + 24);
    return out;
}

Tlv& Find(std::vector<Tlv>& tlvs, unsigned char type)
{
    for (Tlv& t : tlvs) {
        if (t.type == type) return t;
    }
    ADD_FAILURE() << "no CLV " << int(type);
    static Tlv none;
    return none;
}

// The router capability's sub-CLVs, after its router ID and flags.
std::vector<Tlv> CapabilitySubs(const Tlv& capability)
{
    Bytes asPdu(kCommonAndLspHeader, 0);
    asPdu.insert(asPdu.end(), capability.value.begin() + 5, capability.value.end());
    return TlvsOf(asPdu);
}

void SetCapabilitySubs(Tlv& capability, const std::vector<Tlv>& subs)
{
    capability.value.resize(5);
    for (const Tlv& s : subs) {
        capability.value.push_back(s.type);
        capability.value.push_back(static_cast<unsigned char>(s.value.size()));
        capability.value.insert(capability.value.end(), s.value.begin(), s.value.end());
    }
}

Bytes Hex(const char* text)
{
    const EmProto_EBlob b = IsisTest::Bytes(text);
    return Bytes(b.GetData(), b.GetData() + b.GetSize());
}

struct Row {
    std::string name;
    Bytes pdu;
};

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    Bytes level2;  // FRR's level-2 LSP of its router, with every CLV kind it sends
    Bytes level1;
    for (const EmProto_EBlob& b : IsisTest::PcapPdus(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR) +
                                                      "/frr_isisd_lsps.pcap")) {
        Bytes pdu(b.GetData(), b.GetData() + b.GetSize());
        char name[64];
        std::snprintf(name, sizeof name, "FRR's L%d LSP %02x%02x.%02x-%02x seq %u", (pdu[4] & 0x1F) == 18 ? 1 : 2,
                      pdu[16], pdu[17], pdu[18], pdu[19], pdu[23]);
        rows.push_back({name, pdu});
        if ((pdu[4] & 0x1F) == 20 && pdu[18] == 0 && pdu.size() > level2.size()) level2 = pdu;
        if ((pdu[4] & 0x1F) == 18 && pdu[18] == 0 && level1.empty()) level1 = pdu;
    }
    if (level2.empty() || level1.empty()) return rows;
    auto capability = [](std::vector<Tlv>& tlvs, const std::function<void(std::vector<Tlv>&)>& edit) {
        Tlv& cap = Find(tlvs, 242);
        std::vector<Tlv> subs = CapabilitySubs(cap);
        edit(subs);
        SetCapabilitySubs(cap, subs);
    };
    rows.push_back({"router capability sub-CLVs in reverse order", Edited(level2, [&](std::vector<Tlv>& t) {
                        capability(t, [](std::vector<Tlv>& s) { std::reverse(s.begin(), s.end()); });
                    })});
    rows.push_back({"a node MSD of a type we have no setting for (ERLD-MSD, RFC 9088)",
                    Edited(level2, [&](std::vector<Tlv>& t) {
                        capability(t, [](std::vector<Tlv>& s) {
                            for (Tlv& sub : s) {
                                if (sub.type == 23) sub.value.insert(sub.value.end(), {0x02, 0x0A});
                            }
                        });
                    })});
    rows.push_back({"an unknown router capability sub-CLV", Edited(level2, [&](std::vector<Tlv>& t) {
                        capability(t, [](std::vector<Tlv>& s) { s.push_back({250, {0x01, 0x02}}); });
                    })});
    rows.push_back({"TLV 229 with its O and A bits", Edited(level2, [](std::vector<Tlv>& t) {
                        Find(t, 229).value = {0x80, 0x00, 0x40, 0x02};
                    })});
    rows.push_back({"an unknown sub-CLV of extended IS reachability", Edited(level2, [](std::vector<Tlv>& t) {
                        Tlv& reach = Find(t, 22);
                        // The first neighbour: its sub-CLV length behind ID and metric.
                        reach.value[10] = static_cast<unsigned char>(reach.value[10] + 4);
                        reach.value.insert(reach.value.begin() + 11, {250, 2, 0xAB, 0xCD});
                    })});
    rows.push_back({"an SRv6 locator whose prefix-attribute flags come before its End SID",
                    Edited(level2, [](std::vector<Tlv>& t) {
                        t.push_back({27, Hex("00 00 00 00 00 01 00 00 40 20 01 0D B8 00 AA 00 00 19 04 01 40 "
                                             "05 14 00 00 01 20 01 0D B8 00 AA 00 00 00 00 00 00 00 00 00 01 00")});
                    })});
    rows.push_back({"CLVs out of their usual order", Edited(level2, [](std::vector<Tlv>& t) {
                        std::reverse(t.begin(), t.end());
                    })});
    rows.push_back({"an unknown CLV", Edited(level2, [](std::vector<Tlv>& t) { t.push_back({251, {1, 2, 3}}); })});
    rows.push_back({"TRILL capability sub-CLVs 6, 7, 13", Edited(level1, [&](std::vector<Tlv>& t) {
                        capability(t, [](std::vector<Tlv>& s) {
                            s.push_back({6, {0x40, 0x00, 0x01, 0x12, 0x34}});
                            s.push_back({7, {0x00, 0x01, 0x00, 0x01, 0x00, 0x01}});
                            s.push_back({13, {0x00, 0x00, 0x00, 0x00, 0x00}});
                        });
                    })});
    return rows;
}

struct ReceivedLspBytes : testing::Test {
    EmProto_Clock::ScopedManualClock clock{800000};
};

// The octets of an SNP of the neighbour.
Bytes EncodedSnp(EISISMessage& snp)
{
    EmProto_EBlob encoded;
    encoded.SetCapacity(snp.GetPduLength(), false);
    snp.Encode(encoded, 0);
    return Bytes(encoded.GetData(), encoded.GetData() + encoded.GetSize());
}

// The neighbour's CSNP of `level` over [start, end]: `listed` in an LSP
// entries CLV, none at all without `entriesClv`.
Bytes NeighbourCsnp(int level, const EIsisLspId& start, const EIsisLspId& end, const std::vector<EIsisLspId>& listed,
                    bool entriesClv = true)
{
    std::unique_ptr<EISISBaseCompleteSequence> csnp;
    if (level == 1) {
        csnp = std::make_unique<EISISCompleteSequenceL1>();
    } else {
        csnp = std::make_unique<EISISCompleteSequenceL2>();
    }
    csnp->SetSourceId(EIsisRouterId(0x19216800, 0x1101));
    csnp->GetStartLspId() = start;
    csnp->GetEndLspId() = end;
    if (entriesClv) {
        auto entries = std::make_unique<EISISClvLSPEntry>();
        for (const EIsisLspId& id : listed) entries->AddLSPEntry(id, 1000, 1, 0x1111);
        csnp->AddClv(ShareClv(std::move(entries)));
    }
    return EncodedSnp(*csnp);
}

// The neighbour's PSNP of `level` with one entry.
Bytes NeighbourPsnp(int level, const EIsisLspId& id, uint16_t lifetime, uint32_t sequence, uint16_t checksum)
{
    std::unique_ptr<EISISBasePartialSequence> psnp;
    if (level == 1) {
        psnp = std::make_unique<EISISPartialSequenceL1>();
    } else {
        psnp = std::make_unique<EISISPartialSequenceL2>();
    }
    psnp->SetSourceId(EIsisRouterId(0x19216800, 0x1101));
    auto entries = std::make_unique<EISISClvLSPEntry>();
    entries->AddLSPEntry(id, lifetime, sequence, checksum);
    psnp->AddClv(ShareClv(std::move(entries)));
    return EncodedSnp(*psnp);
}

// The lab's engine of `level`, its link up with one neighbour Up, keeping
// learned LSPs whole and passing them on (as a router that floods them).
EISISStateMachine& UpEngineKeepingWholeLsps(EngineLab& lab, int level)
{
    EISISRouter& router = lab.port.AddRouter(kOwnSystemId);
    router.GetAreaAddressList().Add(IsisTest::Bytes("49 00 01"));
    lab.port.Interface(1).SetLevel(level == 1 ? EISISInterface::kLevel1 : EISISInterface::kLevel2);
    EISISStateMachine& e = lab.Make(level);
    lab.LinkUp();
    lab.lsdb->storeHeadersOnly = false;
    lab.lsdb->floodOwnLspsOnly = false;
    auto* peer = new UpNeighbour(&e);
    peer->SetNeighbor(EIsisRouterId(0x19216800, 0x1101), kPeerMac, 30, 64);
    e.AddNeighbour(peer);
    return e;
}

TEST_F(ReceivedLspBytes, ALspAnotherSystemAsksForLeavesAsItArrived)
{
    const std::vector<Row> rows = Rows();
    ASSERT_GE(rows.size(), 10u) << "the FRR fixtures";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EngineLab lab;
        const int level = (row.pdu[4] & 0x1F) == 18 ? 1 : 2;
        EISISStateMachine& e = UpEngineKeepingWholeLsps(lab, level);
        e.sendCsnpOnTimer = true;
        unsigned char mac[6];
        kPeerMac.ToBytes(mac);

        Bytes frame(kLlc, kLlc + 3);
        frame.insert(frame.end(), row.pdu.begin(), row.pdu.end());
        EISISStateMachine::OnReceivedFrame(&e, frame.data(), static_cast<int32_t>(frame.size()), mac);
        lab.lsdb->Pump();
        EIsisRouterId system;
        system.FromBytes(row.pdu.data() + 12);
        const EIsisLspId id(system, row.pdu[18], row.pdu[19]);
        auto stored = lab.lsdb->FindLsp(id, false);
        ASSERT_NE(lab.lsdb->lspStore.lspList.end(), stored) << "the LSP was taken in";
        ASSERT_FALSE(stored->headersOnly);

        // A neighbour with an older copy asks for it (ISO 10589 7.3.15.2).
        const Bytes psnp = NeighbourPsnp(level, id, 1000, stored->GetSequenceNumber() - 1, 0x1111);
        Bytes request(kLlc, kLlc + 3);
        request.insert(request.end(), psnp.begin(), psnp.end());
        EISISStateMachine::OnReceivedFrame(&e, request.data(), static_cast<int32_t>(request.size()), mac);
        lab.lsdb->Pump();
        const size_t before = SentFrames().size();
        ASSERT_TRUE(lab.lsdb->Fire(EISISStateMachine::kSrmTimer));
        const std::vector<EmProto_SimHost::PacketLayer::SentFrame> sent = SentFrames();
        Bytes out;
        for (size_t i = before; i < sent.size(); ++i) {
            const EmProto_EBlob& b = sent[i].bytes;
            if (b.GetSize() > 20 && (b.GetData()[4] & 0x1F) == (row.pdu[4] & 0x1F) &&
                std::equal(b.GetData() + 12, b.GetData() + 20, row.pdu.data() + 12)) {
                out.assign(b.GetData(), b.GetData() + b.GetSize());
            }
        }
        ASSERT_FALSE(out.empty()) << "the LSP went out";
        EXPECT_EQ(IsisTest::Hex(EmProto_EBlob(row.pdu.data(), static_cast<unsigned>(row.pdu.size()))),
                  IsisTest::Hex(EmProto_EBlob(out.data(), static_cast<unsigned>(out.size()))));
    }
}

// The LSPs that left through the engine since `before` with the LSP ID of
// `pdu` (an LSP of its level).
std::vector<Bytes> SentCopiesOf(const Bytes& pdu, size_t before)
{
    std::vector<Bytes> out;
    const auto sent = SentFrames();
    for (size_t i = before; i < sent.size(); ++i) {
        const EmProto_EBlob& b = sent[i].bytes;
        if (b.GetSize() > 20 && (b.GetData()[4] & 0x1F) == (pdu[4] & 0x1F) &&
            std::equal(b.GetData() + 12, b.GetData() + 20, pdu.data() + 12)) {
            out.emplace_back(b.GetData(), b.GetData() + b.GetSize());
        }
    }
    return out;
}

// A router that keeps only the headers of what it learns, and floods only
// its own LSPs, still answers a neighbour that lacks another system's LSP:
// the designated IS a PSNP's request (ISO 10589 7.3.17), a point-to-point
// neighbour that sends an older copy (7.3.15.1 e, after its restart), any
// neighbour whose CSNP, processed, holds the LSP in its range without
// listing it (7.3.15.2 c: the CSNP of an empty database has no LSP entries
// at all); the octets go out as they arrived, at both levels. A LAN system
// that is not the DIS leaves the PSNP to the DIS; a CSNP whose range ends
// before the LSP says nothing about it.
TEST_F(ReceivedLspBytes, WithHeadersOnlyTheLspsAsNeighbourLacksLeaveAsTheyArrived)
{
    const std::vector<Row> rows = Rows();
    enum class Ask { kPsnp, kOlderCopy, kCsnpOmitting, kCsnpEndingBefore, kEmptyCsnp, kCsnpWithoutEntries };
    const struct {
        const char* name;
        bool p2p;
        bool dis;
        Ask ask;
        bool answered;
    } cases[] = {
        {"LAN, DIS, PSNP", false, true, Ask::kPsnp, true},
        {"LAN, not DIS, PSNP", false, false, Ask::kPsnp, false},
        {"LAN, older copy", false, false, Ask::kOlderCopy, true},
        {"LAN, not DIS, the DIS's CSNP omits it", false, false, Ask::kCsnpOmitting, true},
        {"p2p, PSNP", true, false, Ask::kPsnp, true},
        {"p2p, older copy", true, false, Ask::kOlderCopy, true},
        {"p2p, a CSNP whose range holds it lists another", true, false, Ask::kCsnpOmitting, true},
        {"p2p, a full-range CSNP with an empty LSP entries CLV", true, false, Ask::kEmptyCsnp, true},
        {"p2p, a full-range CSNP without LSP entries", true, false, Ask::kCsnpWithoutEntries, true},
        {"p2p, a CSNP whose range ends before it", true, false, Ask::kCsnpEndingBefore, false},
    };
    const EIsisLspId lowest;
    const EIsisLspId highest(EIsisRouterId(0xFFFFFFFFu, 0xFFFF), 0xFF, 0xFF);
    for (const int level : {1, 2}) {
        // FRR's zeroth LSP of its router at the level.
        const unsigned char type = level == 1 ? 18 : 20;
        auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
            return r.pdu[4] == type && r.pdu[18] == 0 && r.pdu[19] == 0;
        });
        ASSERT_NE(rows.end(), row) << "the FRR fixtures hold a level-" << level << " LSP";
        const Bytes& pdu = row->pdu;
        EIsisRouterId system;
        system.FromBytes(pdu.data() + 12);
        const EIsisLspId id(system, pdu[18], pdu[19]);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
            EngineLab lab;
            EISISRouter& router = lab.port.AddRouter(kOwnSystemId);
            router.GetAreaAddressList().Add(IsisTest::Bytes("49 00 01"));
            lab.port.Interface(1).SetLevel(level == 1 ? EISISInterface::kLevel1 : EISISInterface::kLevel2);
            if (c.p2p) lab.port.Interface(1).SetNetworkType(ELSInterface::kNetworkPointToPoint);
            EISISStateMachine& e = lab.Make(level);
            lab.LinkUp();
            ASSERT_TRUE(lab.lsdb->storeHeadersOnly);
            ASSERT_TRUE(lab.lsdb->floodOwnLspsOnly);
            auto* peer = new UpNeighbour(&e);
            peer->SetNeighbor(EIsisRouterId(0x19216800, 0x1101), kPeerMac, 30, 64);
            e.AddNeighbour(peer);
            e.sendCsnpOnTimer = true;
            e.isDis = c.dis;
            // On a LAN only the designated IS's CSNPs are processed: the
            // neighbour is it unless we are.
            if (!c.p2p && !c.dis) e.disSystemId = EIsisRouterId(0x19216800, 0x1101);
            unsigned char mac[6];
            kPeerMac.ToBytes(mac);
            auto receive = [&](const Bytes& bytes) {
                Bytes frame(kLlc, kLlc + 3);
                frame.insert(frame.end(), bytes.begin(), bytes.end());
                EISISStateMachine::OnReceivedFrame(&e, frame.data(), static_cast<int32_t>(frame.size()), mac);
                lab.lsdb->Pump();
            };
            receive(pdu);
            auto stored = lab.lsdb->FindLsp(id, false);
            ASSERT_NE(lab.lsdb->lspStore.lspList.end(), stored);
            ASSERT_TRUE(stored->headersOnly);
            // What the engine's own flooding had to do with the LSP is done.
            lab.lsdb->Fire(EISISStateMachine::kSrmTimer);
            clock->Advance(60000);

            switch (c.ask) {
            case Ask::kOlderCopy: {
                Bytes older = pdu;
                const uint32_t sequence = EmProto_Wire::Load32(older.data() + 20) - 1;
                EmProto_Wire::Store32(older.data() + 20, sequence);
                LspFletcherChecksum(older.data() + 12, static_cast<int32_t>(older.size() - 12), older.data() + 24);
                receive(older);
                break;
            }
            case Ask::kPsnp: receive(NeighbourPsnp(level, id, 0, 0, 0)); break;
            case Ask::kCsnpOmitting: {
                // The range starts at the LSP and lists the fragment after it.
                const EIsisLspId next(system, pdu[18], static_cast<uint8_t>(pdu[19] + 1));
                receive(NeighbourCsnp(level, id, highest, {next}));
                break;
            }
            case Ask::kCsnpEndingBefore: {
                EIsisLspId before = id;
                before.Decrement();
                receive(NeighbourCsnp(level, lowest, before, {}));
                break;
            }
            case Ask::kEmptyCsnp: receive(NeighbourCsnp(level, lowest, highest, {})); break;
            case Ask::kCsnpWithoutEntries: receive(NeighbourCsnp(level, lowest, highest, {}, false)); break;
            }
            const size_t before = SentFrames().size();
            lab.lsdb->Fire(EISISStateMachine::kSrmTimer);
            const std::vector<Bytes> copies = SentCopiesOf(pdu, before);
            if (!c.answered) {
                EXPECT_TRUE(copies.empty());
                continue;
            }
            EXPECT_EQ(1u, copies.size()) << "the LSP went out";
            if (copies.size() != 1) continue;
            // The lifetime has aged by the minute waited; the rest is as it arrived.
            Bytes out = copies.front();
            EXPECT_EQ((pdu[10] << 8 | pdu[11]) - 60, out[10] << 8 | out[11]);
            out[10] = pdu[10];
            out[11] = pdu[11];
            EXPECT_EQ(IsisTest::Hex(EmProto_EBlob(pdu.data(), static_cast<unsigned>(pdu.size()))),
                      IsisTest::Hex(EmProto_EBlob(out.data(), static_cast<unsigned>(out.size()))));
        }
    }
}

// The octets a stored LSP keeps stay the ones that arrived while the frames
// after it come and go: every LSP of a level taken in one after another,
// each in a frame of its own kind (alone, with a short frame's padding
// behind it, after a jumbo frame of a type we do not serve), and then more
// frames of every kind through the same receive entry. Each stored LSP
// still gives the PDU as it came, without the padding.
TEST_F(ReceivedLspBytes, AStoredLspKeepsItsOctetsWhileLaterFramesComeAndGo)
{
    enum class Framing { kAlone, kPadded, kAfterJumbo };
    const Framing framings[] = {Framing::kAlone, Framing::kPadded, Framing::kAfterJumbo};
    const std::vector<Row> rows = Rows();
    for (const int level : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const unsigned char type = level == 1 ? 18 : 20;
        // One copy of each LSP ID, its highest sequence number.
        std::vector<Bytes> lsps;
        for (const Row& row : rows) {
            if (row.pdu[4] != type) continue;
            auto same = std::find_if(lsps.begin(), lsps.end(), [&](const Bytes& b) {
                return std::equal(b.begin() + 12, b.begin() + 20, row.pdu.begin() + 12);
            });
            if (same == lsps.end()) {
                lsps.push_back(row.pdu);
            } else if (EmProto_Wire::Load32(row.pdu.data() + 20) > EmProto_Wire::Load32(same->data() + 20)) {
                *same = row.pdu;
            }
        }
        ASSERT_GE(lsps.size(), 2u) << "the FRR fixtures";
        EngineLab lab;
        EISISStateMachine& e = UpEngineKeepingWholeLsps(lab, level);
        unsigned char mac[6];
        kPeerMac.ToBytes(mac);
        auto receive = [&](const Bytes& frame) {
            EISISStateMachine::OnReceivedFrame(&e, frame.data(), static_cast<int32_t>(frame.size()), mac);
            lab.lsdb->Pump();
        };
        // A PDU of a type no receiver serves: counted and dropped.
        auto unserved = [&](size_t size, unsigned char fill) {
            Bytes frame(kLlc, kLlc + 3);
            frame.insert(frame.end(), {0x83, 27, 1, 0, 21, 1, 0, 0});
            frame.resize(size, fill);
            return frame;
        };
        for (size_t i = 0; i < lsps.size(); ++i) {
            const Framing framing = framings[i % 3];
            if (framing == Framing::kAfterJumbo) receive(unserved(9000, 0xA5));
            Bytes frame(kLlc, kLlc + 3);
            frame.insert(frame.end(), lsps[i].begin(), lsps[i].end());
            if (framing == Framing::kPadded) frame.insert(frame.end(), 24, 0x5A);
            receive(frame);
        }
        for (int i = 0; i < 12; ++i) {
            receive(unserved(64 + 700 * static_cast<size_t>(i), static_cast<unsigned char>(i)));
            Bytes again(kLlc, kLlc + 3);
            again.insert(again.end(), lsps[static_cast<size_t>(i) % lsps.size()].begin(),
                         lsps[static_cast<size_t>(i) % lsps.size()].end());
            receive(again);
        }
        for (const Bytes& pdu : lsps) {
            EIsisRouterId system;
            system.FromBytes(pdu.data() + 12);
            const EIsisLspId id(system, pdu[18], pdu[19]);
            SCOPED_TRACE(id.ToHexString());
            auto stored = lab.lsdb->FindLsp(id, false);
            ASSERT_NE(lab.lsdb->lspStore.lspList.end(), stored) << "the LSP was taken in";
            ASSERT_NE(nullptr, stored->GetPdu());
            EmProto_EBlob out;
            ASSERT_TRUE(stored->GetPdu()->WriteReceivedOctets(out));
            EXPECT_EQ(IsisTest::Hex(EmProto_EBlob(pdu.data(), static_cast<unsigned>(pdu.size()))), IsisTest::Hex(out));
        }
    }
}

// A received LSP that went through our store keeps its remaining lifetime
// up to date on the way out: the one field the checksum does not cover.
TEST_F(ReceivedLspBytes, TheOctetsLeaveWithTheLifetimeOfNow)
{
    const std::vector<Row> rows = Rows();
    ASSERT_FALSE(rows.empty());
    const EmProto_EBlob bytes(rows.front().pdu.data(), static_cast<unsigned>(rows.front().pdu.size()));
    auto pdu = EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(), nullptr);
    auto* lsp = dynamic_cast<EISISBaseLinkState*>(pdu.get());
    ASSERT_NE(nullptr, lsp);
    lsp->KeepReceivedOctets(bytes.GetData(), bytes.GetSize());
    const uint16_t arrived = lsp->GetRemainingLifetime();
    clock->Advance(7000);
    EmProto_EBlob out;
    ASSERT_TRUE(lsp->WriteReceivedOctets(out));
    EXPECT_EQ(arrived - 7, out.GetData()[10] << 8 | out.GetData()[11]);
    out.GetData()[10] = bytes.GetData()[10];
    out.GetData()[11] = bytes.GetData()[11];
    EXPECT_EQ(IsisTest::Hex(bytes), IsisTest::Hex(out));
    // A copy is a PDU of ours: encoded from its CLVs.
    EISISLinkStateL1 copy(*dynamic_cast<EISISLinkStateL1*>(lsp));
    EXPECT_FALSE(copy.HasReceivedOctets());
    // A header changed in place no longer names the octets.
    lsp->SetSequenceNumber(lsp->GetSequenceNumber() + 1);
    EmProto_EBlob untouched;
    EXPECT_FALSE(lsp->WriteReceivedOctets(untouched));
    EXPECT_EQ(0u, untouched.GetSize());
}

}  // namespace isisreceivedbytes_test
