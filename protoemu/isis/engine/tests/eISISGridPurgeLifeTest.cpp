// What a grid range's removal leaves behind, beside the octets of its
// purges (eISISGridLifeBytesTest): the purges' removal timers (the LSP
// lifetime for images that went out, the zero-age lifetime for images never
// made), the tracking record they carry on, their octets once the level's
// authentication changed between the images and the removal, and an image
// another holder still reads while its fragment is purged.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "eClock.h"
#include "eIsisEventDispatch.h"
#include "eIsisGrid.h"
#include "isisEngineTestSupport.h"
#include "isisSimulatedTopologyTestSupport.h"

namespace isisgridpurgelife_test {

using namespace isisengine_test;

// Builds a 2 by 2 simulated grid behind a level-1 database, takes it out again and writes what
// remains as text, which must equal the row's expected string. Each row chooses the steps; their
// order is fixed: router authentication and grid before the database is made, then the images,
// then the held reference, then the changed authentication, and the removal last. A purge gives
// two lines, one with its timers and tracking record and one with its octets in hex, and a PDU
// held since before the removal adds a final line.
struct PurgeCase {
    // Becomes part of the test's name through the lambda at the end of the suite, so it must be
    // unique and made of letters, digits and underscores only.
    const char* name;
    int32_t authType;  // the level's authentication as the images go out
    // Reaches the router only when authType is not 0.
    const char* authKey;
    int32_t laterType;  // and as the range is taken out
    // Written to the database in each case, together with laterType, even when both are the same
    // as before.
    const char* laterKey;
    bool imagesFirst;  // the images made before the removal
    bool keepRecord;   // the removal keeps the range's tracking record
    // The one row that sets this also sets imagesFirst, so the PDU held is a finished image with a
    // sequence number and CLVs of its own.
    bool holdImage;    // another holder keeps a node's PDU over the removal
    // Compared character for character, so spacing, line order and the two-space indent of the
    // octets all matter.
    const char* expected;
};

// Joins the gtest parameter with the simulated-topology lab, whose router, clock and database the
// test body works on directly.
struct GridPurgeLife : testing::TestWithParam<PurgeCase>, SimulatedLspLab {};

TEST_P(GridPurgeLife, TheRemovalLeavesPurgesAsWrittenDown)
{
    const PurgeCase& c = GetParam();
    // Type 0 skips both setters and leaves the router as the fixture made it.
    if (c.authType != 0) {
        router->SetLevel1AuthType(c.authType);
        router->SetLevel1Password(c.authKey);
    }
    EIsisGrid grid = isissimulatedtopology_test::Grid(2, 2);
    router->AddGrid(grid);
    // Made only now, when the router already has its password and its grid. The later
    // authentication goes straight into this database instead of through the router.
    lab.lsdb = std::make_unique<Harness>(lab.handler, lab.port, &lab.trace, 1, 1, &lab.protocolStats);
    EISISLinkStateDB& db = *lab.lsdb;
    std::string got;
    EmProto_EBlob image;
    if (c.imagesFirst) {
        // Each own fragment is made once, including the router's own. The octets in image are
        // overwritten on each pass and not read here; what matters is that the images exist, which
        // turns the removal timer from 60000 into 1200000.
        for (EIsisOwnLsp* fragment : db.ownFragments.ownLsps) db.RegenerateLsp(*fragment, image, false);
    }
    EmProto_ECountedRef<EISISBaseLinkState> held;
    if (c.holdImage) {
        // Picks the first fragment that belongs to another system than the router, which is a grid
        // node. The counted reference keeps that PDU alive whatever the removal does to its
        // fragment. It has to be taken after the images are made and before the range goes.
        for (EIsisOwnLsp* fragment : db.ownFragments.ownLsps) {
            if (fragment->GetLspId().GetSystemId() != db.ownSystemId) {
                held = fragment->pdu;
                break;
            }
        }
    }
    // Changed after the images and before the removal, so the two are made under different
    // settings. The purges must follow these values: HmacMd5ThenNone expects the same octets as
    // PlainAfterImages.
    db.l1AuthType = c.laterType;
    db.l1AuthKey = c.laterKey;
    // Sets the images and the removal apart in time. A removal timer counted from the images would
    // print 1193000 below; the expected 1200000 shows that it starts at the removal.
    clock->Advance(7000);
    // One range carries this id, hence the 1. The 77 is the tag a kept record shows, as in
    // 0.1.1.10.1/512/77; without keepRecord the line ends in -/0/0.
    EXPECT_EQ(1, db.RemoveNetworkRange(GridId(), c.keepRecord, 77));
    // Read once after the removal. The clock moves only through Advance, so the differences below
    // come out exact.
    const uint32_t now = static_cast<uint32_t>(EGetTickCount());
    for (EIsisLSP& entry : db.lspStore.lspList) {
        const EIsisLspId id = entry.GetLspId();
        EIsisOwnFragments::List::iterator own;
        // An LSP that still has an own fragment, such as the router's, was not taken out. Whatever
        // remains in the store without one is a purge.
        if (db.ownFragments.Find(id, own, false)) continue;
        // Comes before GetPdu, so the line describes the PDU as it stands once the octets have
        // been made.
        db.RegenerateLsp(entry, image, false);
        const EISISBaseLinkState& pdu = *entry.GetPdu();
        // snprintf cuts an overlong line instead of overrunning the buffer. The longest expected
        // lines, those with a kept record, take about 100 characters.
        char line[160];
        // DueAt is asked only for an id that is in the queue; -1 marks a purge with no removal
        // timer. Refresh and aging are expected to be 0, because a purge only waits for its
        // removal. The count of CLVs is 0 as well, even in the authenticated rows whose octets are
        // longer, so it can't be used to tell whether a purge is authenticated.
        std::snprintf(line, sizeof line, "purge %s clvs %zu removal %d refresh %zu aging %zu tracking %s/%u/%u\n",
                      id.ToHexString().c_str(), pdu.GetClvs().size(),
                      db.lspTimers.lspRemovalQueue.Count(id) != 0
                          ? static_cast<int>(db.lspTimers.lspRemovalQueue.DueAt(id) - now)
                          : -1,
                      db.lspTimers.lspRefreshQueue.Count(id), db.lspTimers.lspAgingQueue.Count(id),
                      pdu.GetOwnTracking() ? pdu.GetOwnTracking()->name.c_str() : "-",
                      pdu.GetOwnTracking() ? static_cast<unsigned>(pdu.GetOwnTracking()->state) : 0u,
                      pdu.GetOwnTracking() ? static_cast<unsigned>(pdu.GetOwnTracking()->tag) : 0u);
        // Lines follow the order of the store's list, so the expected strings depend on that order
        // too: nodes 01 to 04.
        got += line;
        got += "  " + LowerHex(image.GetData(), image.GetSize()) + "\n";
    }
    // Empty when the row asks for no holder. Had no grid fragment been found, the missing line
    // would make the comparison fail.
    if (held) {
        // The holder's PDU is the image it had: every CLV still in it.
        char line[96];
        // The expected line has sequence number 00000001, 3 CLVs and length 60, while the purge of
        // the same LSP has no CLVs. So the purge must get a PDU of its own; emptying the shared
        // one in place would show up here.
        std::snprintf(line, sizeof line, "held %s seq %08x sum %04x clvs %zu length %d\n",
                      held->GetLspId().ToHexString().c_str(), held->GetSequenceNumber(),
                      static_cast<unsigned>(held->GetChecksum()), held->GetClvs().size(),
                      static_cast<int>(held->GetClvTotalLength()));
        got += line;
    }
    // One comparison for the whole text, so an extra, missing or reordered purge fails as surely
    // as a wrong octet.
    EXPECT_EQ(got, c.expected);
}

// The rows are best read in pairs. PlainNeverMade differs from PlainAfterImages in having no
// images, and its timer is 60000 instead of 1200000. PlainHeldImage expects the very purges of
// PlainAfterImages, so a holder changes nothing for them. HmacMd5ThenOtherKey expects the octets
// of ClearTextThenHmacMd5: only the settings at the removal count, not those the images were made
// with. A change in how purges are encoded therefore has to be carried through the related rows
// together.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridPurgeLife,
    testing::Values(
        PurgeCase{"PlainAfterImages", 0, "", 0, "", true, false, false,
                  "purge 19 21 68 02 00 01 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b00001921680200010000000000029ab20b\n"
                  "purge 19 21 68 02 00 02 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b000019216802000200000000000292b90b\n"
                  "purge 19 21 68 02 00 03 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b00001921680200030000000000028ac00b\n"
                  "purge 19 21 68 02 00 04 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b000019216802000400000000000282c70b\n"},
        PurgeCase{"PlainNeverMade", 0, "", 0, "", false, false, false,
                  "purge 19 21 68 02 00 01 00 00  clvs 0 removal 60000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b00001921680200010000000000019cb10b\n"
                  "purge 19 21 68 02 00 02 00 00  clvs 0 removal 60000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b000019216802000200000000000194b80b\n"
                  "purge 19 21 68 02 00 03 00 00  clvs 0 removal 60000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b00001921680200030000000000018cbf0b\n"
                  "purge 19 21 68 02 00 04 00 00  clvs 0 removal 60000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b000019216802000400000000000184c60b\n"},
        PurgeCase{"PlainKeptRecord", 0, "", 0, "", true, true, false,
                  "purge 19 21 68 02 00 01 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking 0.1.1.10.1/512/"
                  "77\n"
                  "  831b010012010003001b00001921680200010000000000029ab20b\n"
                  "purge 19 21 68 02 00 02 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking 0.1.1.10.1/512/"
                  "77\n"
                  "  831b010012010003001b000019216802000200000000000292b90b\n"
                  "purge 19 21 68 02 00 03 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking 0.1.1.10.1/512/"
                  "77\n"
                  "  831b010012010003001b00001921680200030000000000028ac00b\n"
                  "purge 19 21 68 02 00 04 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking 0.1.1.10.1/512/"
                  "77\n"
                  "  831b010012010003001b000019216802000400000000000282c70b\n"},
        PurgeCase{"PlainHeldImage", 0, "", 0, "", true, false, true,
                  "purge 19 21 68 02 00 01 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b00001921680200010000000000029ab20b\n"
                  "purge 19 21 68 02 00 02 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b000019216802000200000000000292b90b\n"
                  "purge 19 21 68 02 00 03 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b00001921680200030000000000028ac00b\n"
                  "purge 19 21 68 02 00 04 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b000019216802000400000000000282c70b\n"
                  "held 19 21 68 02 00 01 00 00  seq 00000001 sum a6c5 clvs 3 length 60\n"},
        PurgeCase{"NoneThenClearText", 0, "", 1, "new-key", true, false, false,
                  "purge 19 21 68 02 00 01 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b01001201000300250000192168020001000000000002f5810b0a08016e65772d6b6579\n"
                  "purge 19 21 68 02 00 02 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b01001201000300250000192168020002000000000002ed880b0a08016e65772d6b6579\n"
                  "purge 19 21 68 02 00 03 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b01001201000300250000192168020003000000000002e58f0b0a08016e65772d6b6579\n"
                  "purge 19 21 68 02 00 04 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b01001201000300250000192168020004000000000002dd960b0a08016e65772d6b6579\n"},
        PurgeCase{"ClearTextThenHmacMd5", 1, "grid-key", 2, "other-key", true, false, false,
                  "purge 19 21 68 02 00 01 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003002e0000192168020001000000000002ac1c0b0a1136bb2089994b80388de6436bbfd5dc3e5c\n"
                  "purge 19 21 68 02 00 02 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003002e000019216802000200000000000201f00b0a1136ab894bbe263a2140ef7788c83f448744\n"
                  "purge 19 21 68 02 00 03 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003002e0000192168020003000000000002d0b10b0a1136b21c4ac6eaa6dfdd77b563e7a99e5c2b\n"
                  "purge 19 21 68 02 00 04 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003002e0000192168020004000000000002d4f80b0a1136dfeda16b45ca1920b83a50c192da9400\n"},
        PurgeCase{"HmacMd5ThenNone", 2, "grid-key", 0, "", true, false, false,
                  "purge 19 21 68 02 00 01 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b00001921680200010000000000029ab20b\n"
                  "purge 19 21 68 02 00 02 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b000019216802000200000000000292b90b\n"
                  "purge 19 21 68 02 00 03 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b00001921680200030000000000028ac00b\n"
                  "purge 19 21 68 02 00 04 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003001b000019216802000400000000000282c70b\n"},
        PurgeCase{"HmacMd5ThenOtherKey", 2, "grid-key", 2, "other-key", true, true, false,
                  "purge 19 21 68 02 00 01 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking 0.1.1.10.1/512/"
                  "77\n"
                  "  831b010012010003002e0000192168020001000000000002ac1c0b0a1136bb2089994b80388de6436bbfd5dc3e5c\n"
                  "purge 19 21 68 02 00 02 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking 0.1.1.10.1/512/"
                  "77\n"
                  "  831b010012010003002e000019216802000200000000000201f00b0a1136ab894bbe263a2140ef7788c83f448744\n"
                  "purge 19 21 68 02 00 03 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking 0.1.1.10.1/512/"
                  "77\n"
                  "  831b010012010003002e0000192168020003000000000002d0b10b0a1136b21c4ac6eaa6dfdd77b563e7a99e5c2b\n"
                  "purge 19 21 68 02 00 04 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking 0.1.1.10.1/512/"
                  "77\n"
                  "  831b010012010003002e0000192168020004000000000002d4f80b0a1136dfeda16b45ca1920b83a50c192da9400\n"},
        PurgeCase{"HmacMd5Kept", 2, "grid-key", 2, "grid-key", true, false, false,
                  "purge 19 21 68 02 00 01 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003002e000019216802000100000000000259c70b0a11366fc3465b90ae59f2a32fc2d062454824\n"
                  "purge 19 21 68 02 00 02 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003002e00001921680200020000000000028a360b0a11365986a2f3337288ff7aa088ef05ad014e\n"
                  "purge 19 21 68 02 00 03 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003002e0000192168020003000000000002f3710b0a113667d3b6a1ed1755979cc24b65c55513d0\n"
                  "purge 19 21 68 02 00 04 00 00  clvs 0 removal 1200000 refresh 0 aging 0 tracking -/0/0\n"
                  "  831b010012010003002e0000192168020004000000000002e2ad0b0a113607bb11b13aac51a2ec21ed6f406d9757\n"}),
    [](const testing::TestParamInfo<PurgeCase>& p) { return std::string(p.param.name); });

}  // namespace isisgridpurgelife_test
