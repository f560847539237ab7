// The tunnel database: both ends of a FEC share one id, references follow
// the index slots, dumps, and a random walk against a model.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ov_lspoam_tunnel_db.h"
#include "ov_mpls_oam_fec.h"
#include "testsupport/temporaryRoot.h"

namespace {

int g_iface;

// Owns one FEC 128 TLV together with a key whose pointer aims at that TLV. Copying is deleted,
// which leaves no implicit move either, because a copied key would still point into the old
// object. Keep a Fec alive for as long as its key is in use.
struct Fec {
    Fec(const Fec&) = delete;
    Fec& operator=(const Fec&) = delete;
    explicit Fec(uint32_t pw_id)
    {
        ov_mpls_oam_fec_128_set(&tlv, 0x01010101, 0x03030303, pw_id, 5);
        key.size = 5;  // 4 header bytes + 14 value bytes, padded to words
        key.fec = reinterpret_cast<uint32_t*>(&tlv);
    }
    ov_mpls_oam_fec_tlv tlv{};
    ov_lspoam_fec_key key{};
};

// gtest builds a new fixture for each test, so db starts zeroed and the first id handed out is 1.
// A fatal failure in SetUp skips the test body.
class TunnelDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_create(&db), 0);
        ASSERT_EQ(ov_mpls_oam_tunnel_accessor_via_fec_create(&db), 0);
        ASSERT_EQ(ov_mpls_oam_tunnel_accessor_via_label_create(&db), 0);
        ASSERT_EQ(ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_create(&db), 0);
    }
    // Tests may end with tunnels still held by the indexes, so these calls meet filled tables as
    // well as empty ones.
    void TearDown() override
    {
        ov_mpls_oam_tunnel_accessor_via_label_free(&db);
        ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_free(&db);
        ov_mpls_oam_tunnel_accessor_via_fec_free(&db);
        ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_free(&db);
    }
    // Creates an end without services, data or release functions. With reg 1 the tunnel gets an id
    // and sits in two slots, FEC and id, so its refcount is 2. With reg 0 its id stays 0 and the
    // FEC slot is its one reference.
    ov_lspoam_configured_tunnel* create(uint32_t type, const Fec& fec, int reg = 1)
    {
        return ov_mpls_oam_configured_tunnel_create(&g_iface, type, 0, nullptr, nullptr, &fec.key, reg,
                                                    nullptr, &db);
    }
    std::string dump(void (*fn)(ov_lspoam_tunnel_db*, FILE*))
    {
        char* text = nullptr;
        size_t size = 0;
        FILE* f = open_memstream(&text, &size);
        fn(&db, f);
        // The text pointer and size are reliable only after a flush or close, so the string is
        // built after this. The buffer then belongs to the caller, hence the free below.
        fclose(f);
        std::string s(text, size);
        free(text);
        return s;
    }
    ov_lspoam_tunnel_db db{};
};

TEST_F(TunnelDb, BothEndsOfAFecShareOneIdAndOneEntryOfEachIndex)
{
    Fec fec(100);
    auto* in = create(OV_LSPOAM_TUNNEL_INGRESS_LDP_FEC128_PW, fec);
    auto* out = create(OV_LSPOAM_TUNNEL_EGRESS_LDP_FEC128_PW, fec);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(in->unique_tunnel_id, 1u);
    // The egress end finds the entry the ingress end made for the same FEC and takes over its id
    // instead of drawing 2.
    EXPECT_EQ(out->unique_tunnel_id, 1u);
    EXPECT_EQ(in->refcount, 2u);
    EXPECT_EQ(out->refcount, 2u);
    auto* fe = ov_mpls_oam_tunnel_accessor_via_fec_find(&db, &fec.key);
    ASSERT_NE(fe, nullptr);
    EXPECT_EQ(fe->ingress, in);
    EXPECT_EQ(fe->egress, out);
    auto* ke = ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_find(&db, 1);
    ASSERT_NE(ke, nullptr);
    EXPECT_EQ(ke->ingress, in);
    EXPECT_EQ(ke->egress, out);

    EXPECT_EQ(dump(ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_to_string),
              "\n     Access Point Tunnel ID      \n"
              ">>>>> Access Point Tunnel ID Entry <<<<<\n"
              "  Tunnel ID: 1  Igress Component available? Yes  Egress Component available? Yes\n");
    EXPECT_EQ(dump(ov_mpls_oam_tunnel_accessor_via_fec_to_string),
              "\n     Access Point FEC      \n"
              ">>>>> Access Point FEC Entry <<<<<\n"
              "  FEC Size (in words): 5  FEC: LDP FEC128:1.1.1.1-3.3.3.3 Type: 5 PW ID: 100"
              "\n  Igress Component available? Yes  Egress Component available? Yes\n");

    // A second ingress end for the FEC is refused and changes nothing.
    EXPECT_EQ(create(OV_LSPOAM_TUNNEL_INGRESS_LDP_FEC128_PW, fec), nullptr);
    EXPECT_EQ(in->refcount, 2u);
    // A refused create must not use up an id either.
    EXPECT_EQ(db.last_unique_tunnel_id, 1u);

    // Destroying the ingress end keeps both entries with the egress slot.
    ov_mpls_oam_configured_tunnel_destroy(0, &fec.key, &db);
    fe = ov_mpls_oam_tunnel_accessor_via_fec_find(&db, &fec.key);
    ASSERT_NE(fe, nullptr);
    // Both slots that counted for the ingress end are now empty, so `in` must not be dereferenced
    // from here on. Only the entries and `out` are looked at.
    EXPECT_EQ(fe->ingress, nullptr);
    EXPECT_EQ(fe->egress, out);
    ke = ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_find(&db, 1);
    ASSERT_NE(ke, nullptr);
    EXPECT_EQ(ke->ingress, nullptr);
    EXPECT_EQ(ke->egress, out);
}

TEST_F(TunnelDb, IdsWrapPastZero)
{
    // One more than this is 0 in 32 bits, but 0 is the id of a tunnel that was never registered,
    // so the next id has to be 1.
    db.last_unique_tunnel_id = 0xFFFFFFFFu;
    Fec fec(7);
    auto* t = create(OV_LSPOAM_TUNNEL_INGRESS_LDP_FEC128_PW, fec);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->unique_tunnel_id, 1u);
}

TEST_F(TunnelDb, LabelsAndDiscriminatorsCountReferencesOnce)
{
    Fec fec(9);
    auto* t = create(OV_LSPOAM_TUNNEL_INGRESS_LDP_FEC128_PW, fec, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->unique_tunnel_id, 0u);
    EXPECT_EQ(t->refcount, 1u);
    // The label slot adds a reference, 1 to 2. Labels 0 to 15 are reserved in MPLS, which makes 16
    // the lowest ordinary one.
    auto* first = ov_mpls_oam_tunnel_accessor_via_label_add(&db, 16, t);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(t->refcount, 2u);
    Fec other(10);
    auto* t2 = create(OV_LSPOAM_TUNNEL_INGRESS_LDP_FEC128_PW, other, 0);
    // Adding a label that exists hands back the present entry and keeps its tunnel. Neither count
    // moves: t stays at 2 and t2 at the 1 from its FEC slot.
    EXPECT_EQ(ov_mpls_oam_tunnel_accessor_via_label_add(&db, 16, t2), first);
    EXPECT_EQ(first->tunnel, t);
    EXPECT_EQ(t->refcount, 2u);
    EXPECT_EQ(t2->refcount, 1u);
    ASSERT_NE(ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_add(&db, 77, t), nullptr);
    EXPECT_EQ(t->refcount, 3u);
    EXPECT_EQ(dump(ov_mpls_oam_tunnel_accessor_via_label_to_string),
              "\n     Access Point Label      "
              "\n>>>>> Access Point Label Entry <<<<<\n"
              "\n  FEC: LDP FEC128:1.1.1.1-3.3.3.3 Type: 5 PW ID: 9, Label: 16"
              "\n  Tunnel available? Yes");
    EXPECT_EQ(dump(ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_to_string),
              "\n     Access Point BFD      \n"
              ">>>>> Access Point BFD Entry <<<<<\n"
              "\n  ID: 0, FEC: LDP FEC128:1.1.1.1-3.3.3.3 Type: 5 PW ID: 9, BFD Disc: 77"
              "  Tunnel available? Yes\n");

    // The FEC end goes; the label and discriminator keep the tunnel alive
    // and now show it without a FEC.
    ov_mpls_oam_configured_tunnel_destroy(0, &fec.key, &db);
    // Three references less the FEC slot leaves two, so t can still be read here.
    EXPECT_EQ(t->refcount, 2u);
    EXPECT_EQ(dump(ov_mpls_oam_tunnel_accessor_via_label_to_string),
              "\n     Access Point Label      "
              "\n>>>>> Access Point Label Entry <<<<<\n"
              "\n  FEC: ERROR, Label: 16"
              "\n  Tunnel available? Yes");
    // The first delete drops the count from 2 to 1. The second finds no entry, returns -1 and must
    // leave the count alone. The discriminator still holds t, which is why its refcount may be
    // read afterwards.
    EXPECT_EQ(ov_mpls_oam_tunnel_accessor_via_label_delete(&db, 16), 0);
    EXPECT_EQ(ov_mpls_oam_tunnel_accessor_via_label_delete(&db, 16), -1);
    EXPECT_EQ(t->refcount, 1u);
}

// Call counters indexed by service bit, like the data and release arrays below. Bits 1 and 2 get
// no callback in the test.
int g_released[5];
void release0(void*) { g_released[0]++; }
void release3(void*) { g_released[3]++; }
void release4(void*) { g_released[4]++; }

TEST_F(TunnelDb, CleaningCallsEachStoredReleaseOnce)
{
    // The counters are globals and outlive the fixture, so they are reset here.
    std::fill(std::begin(g_released), std::end(g_released), 0);
    int vccv_ping_data, vccv_bfd_data, lsp_ping_data;
    // Runs parallel to release: entry n of both belongs to bit n of the services mask. Bit 0 is
    // LSP Ping, 3 is VCCV Ping and 4 is VCCV BFD, as the text further down shows.
    void* data[5] = {&lsp_ping_data, nullptr, nullptr, &vccv_ping_data, &vccv_bfd_data};
    ov_lspoam_service_release_fn release[5] = {release0, nullptr, nullptr, release3, release4};
    Fec fec(11);
    // The mask 0x1F asks for all five services, yet only bits 3 and 4 stick, and 0x08 + 0x10 gives
    // the 0x18 expected below.
    auto* t = ov_mpls_oam_configured_tunnel_create(&g_iface, OV_LSPOAM_TUNNEL_EGRESS_LDP_FEC128_PW,
                                                   0x1F, data, nullptr, &fec.key, 1, release, &db);
    ASSERT_NE(t, nullptr);
    // Only the VCCV services are attached by the creator.
    EXPECT_EQ(t->services, 0x18);
    char text[512];
    get_tunnel_services_as_string(t, text, sizeof text);
    // LSP Ping reads as not available although data[0] was passed in, because data is kept only
    // for services that are attached.
    EXPECT_STREQ(text,
                 "LSP Ping: Bitmap OFF, Data Not Available, LSP Traceroute: Bitmap OFF, Data Not Available, "
                 "LSP BFD: Bitmap OFF, Data Not Available, VCCV Ping: Bitmap ON, Data Available, "
                 "VCCV BFD: Bitmap ON, Data Available");
    ov_mpls_oam_configured_tunnel_destroy(1, &fec.key, &db);
    // Service 0 was never attached, so its release function is not called even though one was
    // supplied.
    EXPECT_EQ(g_released[0], 0);
    EXPECT_EQ(g_released[3], 1);
    EXPECT_EQ(g_released[4], 1);
    // No ingress end exists to hold the entries, so they disappear with the egress end, unlike in
    // the first test where the other end kept them.
    EXPECT_EQ(ov_mpls_oam_tunnel_accessor_via_fec_find(&db, &fec.key), nullptr);
    EXPECT_EQ(ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_find(&db, 1), nullptr);
}

TEST(TunnelDbTypes, Texts)
{
    EXPECT_STREQ(ov_lspoam_tunnel_type_text(256), "Ingress BGP L2VPN PW");
    EXPECT_STREQ(ov_lspoam_tunnel_type_text(4097), "Egress RSVP IPv4 LSP");
    // A number that matches no type yields a text, not a null pointer, so callers can print the
    // result directly.
    EXPECT_STREQ(ov_lspoam_tunnel_type_text(3), "Unknown");
}

// Random creates, destroys, label adds and deletes against a model of
// which ends and labels exist; every tunnel's count must match the slots
// that name it.
TEST_F(TunnelDb, RandomWalkKeepsCountsEqualToSlots)
{
    // The fixed seed repeats the same walk on each run, so the step number printed on a failure
    // leads back to the same state.
    std::mt19937 rng(1234);
    // A deque constructs elements in place and leaves the others where they are when it grows. A
    // vector would need Fec to be movable.
    std::deque<Fec> fecs;  // a Fec's key points into itself: never moved
    for (uint32_t i = 0; i < 12; ++i)
        fecs.emplace_back(1000 + i);
    std::map<std::pair<int, int>, ov_lspoam_configured_tunnel*> ends;  // (fec, egress)
    // Maps each label to the tunnel that claimed it first, the way the database resolves
    // duplicates.
    std::map<uint32_t, ov_lspoam_configured_tunnel*> labels;
    for (int step = 0; step < 3000; ++step) {
        int f = static_cast<int>(rng() % fecs.size());
        int egress = static_cast<int>(rng() % 2);
        auto key = std::make_pair(f, egress);
        switch (rng() % 4) {
        case 0: {
            // 513 is the egress and 512 the ingress type of this FEC. The create must fail exactly
            // when the model already has that end.
            auto* t = create(egress ? 513 : 512, fecs[f]);
            EXPECT_EQ(t != nullptr, ends.count(key) == 0);
            if (t)
                ends[key] = t;
            break;
        }
        case 1:
            // Destroying an end that is absent aborts the process, as the death test below shows,
            // so the model is asked first.
            if (ends.count(key)) {
                auto* t = ends[key];
                // Worked out before the destroy, since without labels the destroy drops the last
                // references and the tunnel goes at once.
                bool labelled = false;
                for (auto& l : labels)
                    labelled |= l.second == t;
                ov_mpls_oam_configured_tunnel_destroy(egress, &fecs[f].key, &db);
                ends.erase(key);
                if (labelled) {  // drop its labels too, so it goes
                    // Labels left behind would keep a tunnel alive that the model no longer lists
                    // under ends, and its count would go unchecked. The loop compares t only as an
                    // address.
                    for (auto it = labels.begin(); it != labels.end();) {
                        if (it->second == t) {
                            ov_mpls_oam_tunnel_accessor_via_label_delete(&db, it->first);
                            it = labels.erase(it);
                        } else {
                            ++it;
                        }
                    }
                }
            }
            break;
        case 2:
            if (ends.count(key)) {
                // Labels range from 16 to 35. With up to 24 ends sharing 20 labels, repeated adds
                // of a taken label do occur.
                uint32_t label = 16 + rng() % 20;
                auto* e = ov_mpls_oam_tunnel_accessor_via_label_add(&db, label, ends[key]);
                ASSERT_NE(e, nullptr);
                // A taken label keeps its owner: if 20 belongs to tunnel A, adding it for B
                // returns the entry that still names A.
                if (!labels.count(label))
                    labels[label] = ends[key];
                EXPECT_EQ(e->tunnel, labels[label]);
            }
            break;
        default: {
            uint32_t label = 16 + rng() % 20;
            EXPECT_EQ(ov_mpls_oam_tunnel_accessor_via_label_delete(&db, label), labels.count(label) ? 0 : -1);
            labels.erase(label);
        }
        }
        for (auto& [k, t] : ends) {
            uint32_t expected = 2;  // FEC slot and id slot
            // Each label owned by this tunnel counts once, so an end with three labels must show 2
            // + 3 = 5.
            for (auto& l : labels)
                expected += l.second == t;
            ASSERT_EQ(t->refcount, expected) << "step " << step;
            // Looks up the opposite end of the same FEC. The count comes first because operator[]
            // would insert a null entry into the map being walked.
            auto* other = ends.count({k.first, !k.second}) ? ends[{k.first, !k.second}] : nullptr;
            if (other) {
                ASSERT_EQ(other->unique_tunnel_id, t->unique_tunnel_id);
            }
        }
    }
}

using TunnelDbDeathTest = TunnelDb;

// The alias reuses the fixture under a suite name ending in DeathTest, and gtest runs such suites
// before the others.
TEST_F(TunnelDbDeathTest, DestroyingAnAbsentEndWritesTheAssertFile)
{
    const testsupport::TemporaryRoot root({"/shared/port"}, "tunneldb");
    const std::string shared = root / "/shared/port";
    Fec fec(5);
    // The statement runs in a child process, so the abort leaves this one running. The database is
    // empty, hence no entry for the FEC, and the child's stderr must contain the given text.
    EXPECT_DEATH(
        {
            ov_mpls_oam_configured_tunnel_destroy(0, &fec.key, &db);
        },
        "fec entry");
    std::string listing;
    // The file written by the child is still on disk. Its name has a varying part, so the shell
    // expands the pattern. The root object must stay alive until this has been read.
    FILE* ls = popen(("cat " + shared + "/lspoam_db_assert_*.txt").c_str(), "r");
    char line[256];
    while (fgets(line, sizeof line, ls))
        listing += line;
    pclose(ls);
    EXPECT_NE(listing.find("Assert called from "), std::string::npos) << listing;
    EXPECT_NE(listing.find("ov_lspoam_tunnel_db.c:"), std::string::npos) << listing;
}

}  // namespace
