// The cases of own-LSP assembly, removal, replacement, compaction and
// cleanup with their traces: golden lines, sizes, store entries and timers.
#include <gtest/gtest.h>

#include <regex>
#include <tuple>

#include "eISISClvIsReach.h"
#include "eISISClvRouterCap.h"
#include "eISISLayer2State.h"
#include "eISISNetworkRangeRecord.h"
#include "eISISSpbInstanceRecord.h"
#include "eIsisAssemblyRuns.h"
#include "isisAssemblyTestSupport.h"
#include "isisEngineTestSupport.h"

using namespace IsisAssemblyTest;

namespace {

// The own system sorts between the ranges used for other systems below (0A and 0B in front, 99
// behind). Several cases index the store and the fragment list by position and rely on that order.
const EIsisRouterId kOwnSystem(0x11223344, 0x5566);
const EIsisPseudonodeId kOwnRouter(kOwnSystem, 0);

// The argument is the value length. The CLV takes 2 octets more for type and length, so
// PaddingClv(255) occupies 257 octets and PaddingClv(0) still occupies 2. The sizes in the cases
// below all count this header.
EISISClvPtr PaddingClv(uint32_t value)
{
    auto clv = std::make_unique<EISISClvPadding>();
    clv->paddingLength = value;
    return ShareClv(std::move(clv));
}

// The name is made of equal letters, so two calls with the same length give CLVs of equal
// contents. The re-encode cases use this to restore an earlier name exactly.
EISISClvPtr HostNameClv(uint32_t length)
{
    auto clv = std::make_unique<EISISClvDynamicHostName>();
    clv->SetHostName(std::string(length, 'h'));
    return ShareClv(std::move(clv));
}

// A fragment number is one octet of the LSP ID, so the argument has to stay within 0 to 255; the
// cast would wrap 256 round to 0.
std::string FragmentId(unsigned fragment)
{
    return EIsisLspId(kOwnRouter, static_cast<uint8_t>(fragment)).ToHexString();
}

// The trace line of a text, as the database writes it.
std::string TraceLine(const std::string& text)
{
    return "LSDB L2 on 00 00 00 00 00 00 : " + text + "\n";
}

// The lines of a fragment's creation with its first CLV; the refresh
// delay, random, reads N.
std::string CreationLines(unsigned fragment, unsigned type)
{
    // The order is part of what is checked. Both pending timers of the LSP ID are cancelled before
    // the refresh is scheduled, because a new fragment may take over a number whose purge is still
    // waiting to be removed. The lines appear even when no such timer was running.
    return TraceLine("Creating new Lsp " + FragmentId(fragment)) + TraceLine("Adding Clv Type " + std::to_string(type) + " to Lsp " +
                                                            FragmentId(fragment)) +
           TraceLine("Canceling LSP purge timer for " + FragmentId(fragment)) +
           TraceLine("Canceling purged LSP removal timer for " + FragmentId(fragment)) +
           TraceLine("Scheduling LSP " + FragmentId(fragment) + " for refresh in Nms");
}

class ISISAssemblyCases : public ::testing::Test, public AssemblyDatabase {
protected:
    // Hides the base class's function to supply the router itself as the default originator. Cases
    // that need a pseudonode or a simulated system pass theirs, and the CLV then goes to that
    // originator's own fragments.
    EIsisClvHandle* Add(const EISISClvPtr& clv, const EIsisPseudonodeId& originator = kOwnRouter)
    {
        return AssemblyDatabase::Add(clv, originator);
    }

    // The trace since the last call, refresh delays read as N.
    std::string TakeTrace()
    {
        // Only the refresh delay is random. The pattern leaves "for removal in" alone, so purge
        // delays such as 60000ms are still compared exactly.
        static const std::regex delay("for refresh in [0-9]+ms");
        return std::regex_replace(tracer.Take(), delay, "for refresh in Nms");
    }

    // Reads the CLVs from the fragment's PDU, not from its handles, so the result shows what would
    // be encoded and in which order. The index is a position in the list, which equals the
    // fragment number only while no number is missing.
    std::vector<uint32_t> Lengths(size_t fragment) const
    {
        std::vector<uint32_t> out;
        for (const auto& clv : db.ownFragments.ownLsps[fragment]->GetPdu()->GetClvs())
            out.push_back(clv->GetTotalLength());
        return out;
    }
};

TEST_F(ISISAssemblyCases, FirstClvCreatesFragmentZero)
{
    EIsisClvHandle* h = Add(HostNameClv(2));
    EXPECT_EQ(CreationLines(0, 137), TakeTrace());
    ASSERT_EQ(1u, db.ownFragments.ownLsps.size());
    EXPECT_EQ(db.ownFragments.ownLsps[0], h->fragment);
    ASSERT_EQ(1u, db.lspStore.lspList.size());
    // The own fragment and the store entry share one PDU. A change made through the fragment is
    // therefore visible in the store without copying, which later cases rely on.
    EXPECT_EQ(db.ownFragments.ownLsps[0]->GetPdu(), db.lspStore.lspList[0].GetPdu());
    // Assembly alone gives no sequence number; it stays 0 until the LSP is encoded.
    EXPECT_EQ(0u, db.lspStore.lspList[0].GetSequenceNumber());
    EXPECT_EQ(1, db.lspCount);
    // The case's clock stands at 50000 ms, and 1200000 ms is the lifetime of 1200 s.
    EXPECT_EQ(50000 + 1200000, db.ownFragments.ownLsps[0]->GetPdu()->GetExpiryInstant());
    // The refresh comes between 0.75 and 1 refresh interval from now.
    ASSERT_EQ(1u, db.lspTimers.lspRefreshQueue.Count(EIsisLspId(kOwnRouter, 0)));
    const uint32_t due = db.lspTimers.lspRefreshQueue.DueAt(EIsisLspId(kOwnRouter, 0));
    EXPECT_GE(due, 50000u + 675000u);
    EXPECT_LE(due, 50000u + 900000u);
}

// An LSP of 1492 octets less its 27-octet header leaves 1465 for CLVs. With authentication type 2,
// 19 octets are set aside for the authentication CLV (2 of header, 1 of type, 16 of digest), which
// leaves 1446.
struct SizeCase {
    int32_t authType;
    uint32_t clvBytes;
};

class ISISAssemblySize : public ISISAssemblyCases, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ISISAssemblySize, DefaultLimitHoldsItsClvBytes)
{
    db.l2AuthType = GetParam().authType;
    db.l2AuthKey = "key";
    for (int i = 0; i < 5; ++i) Add(PaddingClv(255));
    // Fills the fragment to the last octet: five paddings take 5 * 257 = 1285, so the sixth needs
    // a value of 1465 - 1285 - 2 = 178 octets, or 159 when the limit is 1446.
    Add(PaddingClv(GetParam().clvBytes - 5 * 257 - 2));
    ASSERT_EQ(1u, db.ownFragments.ownLsps.size());
    EXPECT_EQ(static_cast<int32_t>(GetParam().clvBytes), db.ownFragments.ownLsps[0]->GetPdu()->GetClvTotalLength());
    // The size is 1492 in both rows, so GetSize counts the room for authentication although
    // GetClvTotalLength does not.
    EXPECT_EQ(1492u, db.ownFragments.ownLsps[0]->GetSize());
    // An empty padding of 2 octets is the smallest CLV there is. That even this one opens fragment
    // 1 proves that no octet was left over.
    Add(PaddingClv(0));
    ASSERT_EQ(2u, db.ownFragments.ownLsps.size());
    EXPECT_EQ(1, db.ownFragments.ownLsps[1]->GetFragmentNumber());
}

INSTANTIATE_TEST_SUITE_P(Auth, ISISAssemblySize, ::testing::Values(SizeCase{0, 1465}, SizeCase{2, 1446}));

// CLVs are kept in order of rank, and a host name ranks before padding. When the fragment it
// belongs to is full, CLVs from the tail have to make room for it, and here they end up in a new
// fragment.
TEST_F(ISISAssemblyCases, LowerRankMovesTheTailOfAFullFragment)
{
    for (int i = 0; i < 5; ++i) Add(PaddingClv(255));
    // 5 * 257 + 180 = 1465 octets, exactly full. The host name needs 22, so taking out the last
    // padding of 180 is enough and the other five stay where they are.
    EIsisClvHandle* last = Add(PaddingClv(178));
    TakeTrace();
    EIsisClvHandle* name = Add(HostNameClv(20));
    EXPECT_EQ(TraceLine("Removing Clv Type 8 from Lsp " + FragmentId(0)) + TraceLine("Adding Clv Type 137 to Lsp " + FragmentId(0)) +
                  CreationLines(1, 8),
              TakeTrace());
    EXPECT_EQ(db.ownFragments.ownLsps[0], name->fragment);
    EXPECT_EQ(db.ownFragments.ownLsps[0]->clvHandles.front(), name);
    // The moved padding keeps its handle, and the handle now names fragment 1. Holders of a handle
    // therefore need no notice when a CLV is moved.
    EXPECT_EQ(db.ownFragments.ownLsps[1], last->fragment);
    CheckOwnFragments(db);
}

TEST_F(ISISAssemblyCases, MissingFragmentNumberIsRefilledFirst)
{
    // Fragment 0 full of rank 10, fragments 1 and 2 of rank 14; 1 emptied.
    for (int i = 0; i < 5; ++i) Add(HostNameClv(255));
    Add(HostNameClv(178));
    std::vector<EIsisClvHandle*> one;
    // Each of these takes 242 octets. Six make 1452 of the 1465 available, and a seventh would not
    // fit, so every group of six fills one fragment.
    for (int i = 0; i < 6; ++i) one.push_back(Add(MakeClv(14, 240)));
    for (int i = 0; i < 6; ++i) Add(MakeClv(14, 240));
    ASSERT_EQ(3u, db.ownFragments.ownLsps.size());
    for (EIsisClvHandle* h : one) {
        ASSERT_EQ(1, h->fragment->GetFragmentNumber());
        // RemoveClv takes the CLV out of its fragment but leaves the handle to the caller, who
        // deletes it afterwards. With the sixth removal the fragment is empty and leaves the list,
        // so the numbers that remain are 0 and 2.
        db.RemoveClv(h, false, false);
        delete h;
    }
    ASSERT_EQ(2u, db.ownFragments.ownLsps.size());
    TakeTrace();
    // Rank 12 belongs between the rank 10 of fragment 0 and the rank 14 of fragment 2. Fragment 0
    // has no room, so a fragment is created, and it gets the free number 1 instead of 3.
    Add(MakeClv(12, 200));
    EXPECT_EQ(CreationLines(1, 2), TakeTrace());
    ASSERT_EQ(3u, db.ownFragments.ownLsps.size());
    // The list stays sorted by fragment number: the new fragment is inserted at position 1 and not
    // appended.
    EXPECT_EQ(1, db.ownFragments.ownLsps[1]->GetFragmentNumber());
}

// A fragment that has been encoded may be known to neighbours, so its purge is held for 1200 s.
// One that was never encoded is held for 60 s.
struct PurgeCase {
    bool encoded;
    uint32_t holdSeconds;
};

class ISISAssemblyPurge : public ISISAssemblyCases, public ::testing::WithParamInterface<PurgeCase> {};

TEST_P(ISISAssemblyPurge, RemovingTheOnlyClvPurgesTheFragment)
{
    for (int i = 0; i < 3; ++i) {
        // Each round gives 5 * 257 + 180 = 1465 octets, one full fragment. After three rounds the
        // small padding below is alone in fragment 3.
        for (int j = 0; j < 5; ++j) Add(PaddingClv(255));
        Add(PaddingClv(178));
    }
    EIsisClvHandle* only = Add(PaddingClv(10));
    ASSERT_EQ(3, only->fragment->GetFragmentNumber());
    // A reference into the store's list, used only up to the reading of the sequence number. The
    // code after the removal indexes the list again, since replacing or inserting entries could
    // leave the reference stale.
    EIsisLSP& stored = db.lspStore.lspList[3];
    if (GetParam().encoded) {
        EmProto_EBlob image;
        db.RegenerateLsp(stored, image, false);
    }
    const uint32_t sequence = stored.GetSequenceNumber();
    TakeTrace();
    // The returned PDU is the purge that takes the place of the fragment's PDU in the store. It
    // has no CLVs and no lifetime but keeps the sequence number.
    EISISBaseLinkState* purge = db.RemoveClv(only, false, false);
    delete only;
    EXPECT_EQ(TraceLine("Removing Clv Type 8 from Lsp " + FragmentId(3)) + TraceLine("Destroying Empty Lsp " + FragmentId(3)) +
                  TraceLine("Scheduling LSP " + FragmentId(3) + " for removal in " + std::to_string(GetParam().holdSeconds * 1000) +
                       "ms"),
              TakeTrace());
    // The fragment leaves the own list at once, while its store entry remains until the removal
    // timer runs out. The two lists therefore differ in length in the meantime.
    ASSERT_EQ(3u, db.ownFragments.ownLsps.size());
    ASSERT_EQ(4u, db.lspStore.lspList.size());
    EXPECT_EQ(purge, db.lspStore.lspList[3].GetPdu());
    EXPECT_TRUE(purge->GetClvs().empty());
    EXPECT_EQ(0, purge->GetRemainingLifetime());
    EXPECT_EQ(sequence, purge->GetSequenceNumber());
    EXPECT_EQ(0u, db.lspTimers.lspRefreshQueue.Count(EIsisLspId(kOwnRouter, 3)));
    // With the clock at 50000 this is 1250000 for the encoded fragment and 110000 for the other
    // one.
    EXPECT_EQ(50000u + GetParam().holdSeconds * 1000u, db.lspTimers.lspRemovalQueue.DueAt(EIsisLspId(kOwnRouter, 3)));

    // The next CLV that needs a fragment takes number 3 and the purge's
    // sequence number.
    EIsisClvHandle* next = Add(PaddingClv(100));
    ASSERT_EQ(4u, db.ownFragments.ownLsps.size());
    EXPECT_EQ(3, next->fragment->GetFragmentNumber());
    // Starting again from 0 would make the reborn LSP look older than its own purge to routers
    // that hold it, so the number has to carry over.
    EXPECT_EQ(sequence, next->fragment->GetPdu()->GetSequenceNumber());
    EXPECT_EQ(0u, db.lspTimers.lspRemovalQueue.Count(EIsisLspId(kOwnRouter, 3)));
    // The new fragment replaces the purge in the store, so the count is back at 4 and not 5.
    EXPECT_EQ(4, db.lspCount);
}

INSTANTIATE_TEST_SUITE_P(Lifetime, ISISAssemblyPurge, ::testing::Values(PurgeCase{true, 1200}, PurgeCase{false, 60}));

// What happens to the own LSP between two encodes, and whether the second
// goes out under the next sequence number (its contents changed) or under
// the first one's, octet for octet the image the neighbours hold; without
// authentication, with a clear-text password and with HMAC-MD5 (whose
// digest covers the sequence number, so that only the contents decide).
class ISISAssemblyReencode;

struct ReencodeCase {
    const char* name;
    // A plain function pointer suffices because the lambdas in the table capture nothing. The
    // class is only declared at this point, which is enough for a reference parameter.
    void (*change)(ISISAssemblyReencode& cases, EIsisClvHandle* name, EIsisClvHandle* padding);
    bool advances;
};

// The lambdas of the table are not members of the fixture. This class makes Add public and hands
// out the database so that they can change the LSP.
class ISISAssemblyReencode : public ISISAssemblyCases,
                             public ::testing::WithParamInterface<std::tuple<ReencodeCase, int32_t>> {
public:
    using ISISAssemblyCases::Add;
    EISISLinkStateDB& Db() { return db; }
};

TEST_P(ISISAssemblyReencode, TheNumberAdvancesOnlyWithTheContents)
{
    const auto& [change, authType] = GetParam();
    db.l2AuthType = authType;
    db.l2AuthKey = "key";
    EIsisClvHandle* name = Add(HostNameClv(10));
    EIsisClvHandle* padding = Add(PaddingClv(40));
    // A third CLV that none of the changes touches. It also keeps the fragment from ever becoming
    // empty, which would purge it.
    Add(MakeClv(14, 24));
    ASSERT_EQ(1u, db.ownFragments.ownLsps.size());
    EmProto_EBlob first;
    db.RegenerateLsp(*db.ownFragments.ownLsps[0], first, false);
    // Taken after the first encode, so it is the number that went out with the first image and the
    // base for the comparison below.
    const uint32_t sequence = db.ownFragments.ownLsps[0]->GetPdu()->GetSequenceNumber();
    change.change(*this, name, padding);
    // The changes are small enough to stay within one fragment, so position 0 still names the LSP
    // that was encoded before.
    ASSERT_EQ(1u, db.ownFragments.ownLsps.size());
    EmProto_EBlob second;
    db.RegenerateLsp(*db.ownFragments.ownLsps[0], second, false);
    const EISISBaseLinkState& pdu = *db.ownFragments.ownLsps[0]->GetPdu();
    if (change.advances) {
        // Exactly one step, even where a change touches the LSP more than once: the number is
        // decided when the LSP is encoded, not at every edit.
        EXPECT_EQ(sequence + 1, pdu.GetSequenceNumber());
        EXPECT_NE(isisengine_test::LowerHex(first), isisengine_test::LowerHex(second));
    } else {
        EXPECT_EQ(sequence, pdu.GetSequenceNumber());
        EXPECT_EQ(isisengine_test::LowerHex(first), isisengine_test::LowerHex(second));
    }
    // The store entry goes out as the fragment's image.
    EXPECT_EQ(pdu.GetSequenceNumber(), db.lspStore.lspList[0].GetSequenceNumber());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ISISAssemblyReencode,
    ::testing::Combine(::testing::Values(
        ReencodeCase{"Nothing", [](ISISAssemblyReencode&, EIsisClvHandle*, EIsisClvHandle*) {}, false},
        ReencodeCase{"AClvAddedAndRemovedAgain",
                     [](ISISAssemblyReencode& c, EIsisClvHandle*, EIsisClvHandle*) {
                         // The fragment passes through a different state but ends with the CLVs it
                         // had at the first encode. A mere note that something was touched would
                         // wrongly advance the number here.
                         EIsisClvHandle* added = c.Add(MakeClv(12, 20));
                         c.Db().RemoveClv(added, false, false);
                         delete added;
                     },
                     false},
        ReencodeCase{"APaddingReplacedByAnEqualOne",
                     [](ISISAssemblyReencode& c, EIsisClvHandle*, EIsisClvHandle* padding) {
                         // The new CLV is another object with the same 40 octets of padding, so
                         // the comparison has to go by contents and not by identity.
                         c.Db().ReplaceClv(padding, PaddingClv(40), false);
                     },
                     false},
        ReencodeCase{"AClvAdded",
                     [](ISISAssemblyReencode& c, EIsisClvHandle*, EIsisClvHandle*) {
                         c.Add(MakeClv(12, 20));
                     },
                     true},
        ReencodeCase{"APaddingOneOctetLonger",
                     [](ISISAssemblyReencode& c, EIsisClvHandle*, EIsisClvHandle* padding) {
                         c.Db().ReplaceClv(padding, PaddingClv(41), false);
                     },
                     true},
        ReencodeCase{"AHostNameOfTheSameLengthWithOtherLetters",
                     [](ISISAssemblyReencode& c, EIsisClvHandle* name, EIsisClvHandle*) {
                         auto clv = std::make_unique<EISISClvDynamicHostName>();
                         // Nine letters h and an i give 10 letters, the length of the first name.
                         // Neither the CLV's length nor the LSP's size changes, so only a
                         // comparison of the octets can notice it.
                         clv->SetHostName(std::string(9, 'h') + "i");
                         c.Db().ReplaceClv(name, ShareClv(std::move(clv)), false);
                     },
                     true},
        ReencodeCase{"AHostNameChangedAndChangedBack",
                     [](ISISAssemblyReencode& c, EIsisClvHandle* name, EIsisClvHandle*) {
                         auto clv = std::make_unique<EISISClvDynamicHostName>();
                         clv->SetHostName(std::string(9, 'h') + "i");
                         EISISLinkStateDB& db = c.Db();
                         db.ReplaceClv(name, ShareClv(std::move(clv)), false);
                         // The second replacement brings back ten letters h. No encode took place
                         // in between, so no neighbour has seen the other name and the first
                         // number still stands.
                         db.ReplaceClv(name, HostNameClv(10), false);
                     },
                     false}),
                       ::testing::Values(EISISAuthSettings::kNone, EISISAuthSettings::kClearText,
                                         EISISAuthSettings::kHmacMd5)),
    [](const ::testing::TestParamInfo<std::tuple<ReencodeCase, int32_t>>& row) {
        // gtest wants unique names of letters, digits and underscores for the rows of a suite, so
        // the name joins the change with the number of the authentication type.
        return std::string(std::get<0>(row.param).name) + "Auth" + std::to_string(std::get<1>(row.param));
    });

TEST_F(ISISAssemblyCases, ReplacementInPlaceElsewhereOrNotAtAll)
{
    // A limit of 120 less the 27-octet header leaves 93 for CLVs. The host name (12) and the
    // prefixes (74) take 86 of them, so the padding of 40 opens fragment 1.
    db.maxLspSize = 120;
    EIsisClvHandle* name = Add(HostNameClv(10));
    EIsisClvHandle* prefixes = Add(MakeClv(14, 72));
    Add(PaddingClv(38));
    ASSERT_EQ(2u, db.ownFragments.ownLsps.size());
    TakeTrace();

    // Grows and still fits: same fragment, same place.
    const EISISClvPtr longer = HostNameClv(14);
    // The host name grows from 12 to 16 octets, which brings fragment 0 to 90 of 93. Nothing has
    // to move.
    ASSERT_TRUE(db.ReplaceClv(name, longer, false));
    EXPECT_EQ(TraceLine("Replacing Clv Type 137 in Lsp " + FragmentId(0)), TakeTrace());
    EXPECT_EQ(db.ownFragments.ownLsps[0]->clvHandles.front(), name);
    // Comparing addresses shows that the fragment holds the very CLV that was passed in, and not a
    // copy.
    EXPECT_EQ(longer.Get(), name->clvPosition->Get());

    // Grows past the room of fragment 0: placed anew in fragment 1.
    const EISISClvPtr more = MakeClv(14, 84);
    // The prefixes grow to 86 octets, and 16 + 86 = 102 is more than 93. In fragment 1 they do not
    // fit beside the padding either (86 + 40 = 126), so the padding moves on to a new fragment 2.
    // It is not put into the room left in fragment 0, where it would stand before CLVs of lower
    // rank.
    ASSERT_TRUE(db.ReplaceClv(prefixes, more, false));
    EXPECT_EQ(TraceLine("Removing Clv Type 128 from Lsp " + FragmentId(0)) + TraceLine("Removing Clv Type 8 from Lsp " + FragmentId(1)) +
                  TraceLine("Adding Clv Type 128 to Lsp " + FragmentId(1)) + CreationLines(2, 8),
              TakeTrace());
    EXPECT_EQ(db.ownFragments.ownLsps[1], prefixes->fragment);
    EXPECT_EQ(more.Get(), prefixes->clvPosition->Get());

    // The only CLV of fragment 2 would no longer fit any fragment: the
    // fragment is purged and the old CLV placed again.
    EIsisClvHandle* padding = db.ownFragments.ownLsps[2]->clvHandles.front();
    const EISISClvField* old = padding->clvPosition->Get();
    // The replacement needs 102 octets and even an empty fragment offers 93. ReplaceClv removes
    // the old CLV first, which empties and purges fragment 2. On failure it has to put the old one
    // back, and creating the fragment again cancels the purge's removal timer.
    EXPECT_FALSE(db.ReplaceClv(padding, PaddingClv(100), false));
    EXPECT_EQ(TraceLine("Removing Clv Type 8 from Lsp " + FragmentId(2)) + TraceLine("Destroying Empty Lsp " + FragmentId(2)) +
                  TraceLine("Scheduling LSP " + FragmentId(2) + " for removal in 60000ms") +
                  TraceLine("Failed to add Clv type 8 size 102") + CreationLines(2, 8),
              TakeTrace());
    // After a failed replacement the handle stands for the same CLV object as before, so a caller
    // that gets false can go on using the handle.
    EXPECT_EQ(old, padding->clvPosition->Get());
    CheckOwnFragments(db);
}

TEST_F(ISISAssemblyCases, ClvLargerThanAnEmptyFragmentIsRefused)
{
    // 100 - 27 leaves 73 octets, while the CLV needs 82. A CLV that no fragment can hold must not
    // leave an empty fragment or a store entry behind.
    db.maxLspSize = 100;
    EIsisClvHandle* h = Add(PaddingClv(80));
    // Failure shows in the handle: it exists but is not filled, so it has no CLV or fragment to
    // use.
    EXPECT_FALSE(h->IsFilled());
    EXPECT_EQ(TraceLine("Failed to add Clv type 8 size 82"), TakeTrace());
    EXPECT_TRUE(db.ownFragments.ownLsps.empty());
    EXPECT_TRUE(db.lspStore.lspList.empty());
}

TEST_F(ISISAssemblyCases, SpillThatCouldNotPlaceItsClvsAgainIsNotMade)
{
    // 256 full fragments: moving the tail of fragment 0 out would leave
    // its CLV nowhere to go.
    db.maxLspSize = 120;
    std::vector<EIsisClvHandle*> handles;
    // A padding of 91 takes 93 octets, exactly the room of a fragment under this limit. The 256
    // paddings therefore use up every fragment number from 0 to 255.
    for (int i = 0; i < 256; ++i) handles.push_back(Add(PaddingClv(91)));
    ASSERT_EQ(256u, db.ownFragments.ownLsps.size());
    TakeTrace();
    EIsisClvHandle* name = Add(HostNameClv(18));
    EXPECT_FALSE(name->IsFilled());
    // Only the failure is traced. Whether the displaced CLV can be placed is found out before
    // anything is moved, so there is no removal to undo.
    EXPECT_EQ(TraceLine("Failed to add Clv type 137 size 20"), TakeTrace());
    for (size_t i = 0; i < handles.size(); ++i) {
        ASSERT_TRUE(handles[i]->IsFilled());
        // Every padding is still filled and still in the fragment it was first given: the refused
        // CLV changed nothing.
        EXPECT_EQ(i, handles[i]->fragment->GetFragmentNumber());
    }
}

struct SplitCase {
    bool multiTopology;  // type 222 splits, type 22 never does
};

class ISISAssemblySplit : public ISISAssemblyCases, public ::testing::WithParamInterface<SplitCase> {};

// When no new fragment number is left, a neighbour CLV that fits nowhere whole can be divided over
// fragments that have some room. Neighbour records point at the handle of the CLV that lists them,
// so the division has to adjust these pointers too.
TEST_P(ISISAssemblySplit, AtTheFragmentLimitOnlyLongTypesSplit)
{
    // Fragments 0 and 1 with 127 bytes of room, 2 to 255 nearly full.
    db.maxLspSize = 300;
    for (unsigned i = 0; i < 256; ++i) {
        // Building the fragments directly fixes the layout, without depending on how Add would
        // distribute the CLVs. The small ones use 27 + 146 = 173 of 300 octets, which leaves the
        // 127.
        db.CreateLspFragment(i, EIsisLspId(kOwnRouter, static_cast<uint8_t>(i)), new EIsisClvHandle,
                             MakeClv(12, i < 2 ? 143 : 264), false);
    }
    std::unique_ptr<EISISClvExISReachability> neighbors;
    if (GetParam().multiTopology) {
        neighbors = std::make_unique<EISISClvMTExISReachability>();
    } else {
        neighbors = std::make_unique<EISISClvExISReachability>();
    }
    auto* handle = new EIsisClvHandle;
    std::vector<std::unique_ptr<CircuitNeighborRecord>> records;
    for (uint16_t i = 0; i < 20; ++i) {
        EISISClvExISReachability::NeighborData entry;
        entry.neighborId = EIsisPseudonodeId(EIsisRouterId(0x0B000000, i), 0);
        ASSERT_TRUE(neighbors->AddNeighbor(entry));
        records.push_back(std::make_unique<CircuitNeighborRecord>());
        records.back()->neighborId = entry.neighborId;
        records.back()->clvHandle = handle;
        // The handle lists the records that point at it. This back reference lets a split find the
        // records of the entries it moves to another handle. The records themselves belong to the
        // test.
        handle->EditRefs().neighborRefs.push_back(records.back().get());
    }
    TakeTrace();
    // Has to be read here, because the next statement moves the CLV away.
    const uint32_t length = neighbors->GetTotalLength();
    const bool placed = db.AddClvToLsp(kOwnRouter, handle, ShareClv(std::move(neighbors)), false);
    if (!GetParam().multiTopology) {
        EXPECT_FALSE(placed);
        EXPECT_EQ(TraceLine("Failed to add Clv type 22 size " + std::to_string(length)), TakeTrace());
        // A refused handle is in no fragment and remains the caller's to delete.
        delete handle;
        return;
    }
    ASSERT_TRUE(placed);
    // The first part goes in untraced; the rest is placed as a CLV of its own.
    EXPECT_EQ(TraceLine("Adding Clv Type 222 to Lsp " + FragmentId(1)), TakeTrace());
    // The first eleven entries went to the end of fragment 0 under a handle
    // of their own; the given handle stands for the rest, in fragment 1.
    EIsisClvHandle* first = db.ownFragments.ownLsps[0]->clvHandles.back();
    EXPECT_EQ(db.ownFragments.ownLsps[1]->clvHandles.back(), handle);
    ASSERT_NE(first, handle);
    // 20 entries of 11 octets with 4 octets in front (type, length and topology) make 224, more
    // than the 127 free in either fragment. Eleven entries take 4 + 121 = 125 and fit; a twelfth
    // would need 136. The other nine take 4 + 99 = 103 and go to fragment 1.
    EXPECT_EQ(11u, first->Refs().neighborRefs.size());
    EXPECT_EQ(9u, handle->Refs().neighborRefs.size());
    // The first eleven records now point at the new handle and the rest at the given one. A record
    // left with the old handle would later lead to a CLV that does not list its neighbour.
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(i < 11 ? first : handle, records[i]->clvHandle) << i;
    EXPECT_EQ(125u, first->Clv().GetTotalLength());
    EXPECT_EQ(103u, handle->Clv().GetTotalLength());
    CheckOwnFragments(db);
    // The test's own handles go here, the fragments' ones with them.
    db.RemoveClv(first, false, false);
    db.RemoveClv(handle, false, false);
    delete first;
    delete handle;
}

INSTANTIATE_TEST_SUITE_P(Types, ISISAssemblySplit, ::testing::Values(SplitCase{true}, SplitCase{false}));

// At the last fragment number there is nowhere to spill to, so room has to be made by moving CLVs
// into gaps of earlier fragments. Only the gap in fragment 254 is large enough to help here.
TEST_F(ISISAssemblyCases, CompactionAtFragment255PullsClvsBack)
{
    db.maxLspSize = 120;
    for (unsigned i = 0; i < 256; ++i) {
        // The limit of 120 leaves 93 octets. Fragments 0 to 253 hold a CLV of 91 and have 2 left,
        // fragment 254 holds 47 and has 46 left, and fragment 255 starts with a padding of 40.
        const EISISClvPtr clv = i < 254 ? MakeClv(12, 88) : i == 254 ? MakeClv(12, 44) : PaddingClv(38);
        db.CreateLspFragment(i, EIsisLspId(kOwnRouter, static_cast<uint8_t>(i)), new EIsisClvHandle, clv, false);
    }
    Add(PaddingClv(38));
    ASSERT_EQ(118u, db.ownFragments.ownLsps[0]->GetSize());
    ASSERT_EQ(74u, db.ownFragments.ownLsps[254]->GetSize());
    // 27 + 40 + 40: the second padding went to fragment 255 although fragment 254 had room for it.
    // That is the gap compaction uses below.
    ASSERT_EQ(107u, db.ownFragments.ownLsps[255]->GetSize());
    // Needs 52 octets, but fragment 254 has 46 free and fragment 255 has 13. Moving one padding of
    // 40 back brings fragment 254 to 27 + 47 + 40 = 114, and fragment 255 then takes the new CLV
    // at 27 + 40 + 52 = 119.
    const EISISClvPtr clv = PaddingClv(50);
    EIsisClvHandle* h = Add(clv);
    ASSERT_TRUE(h->IsFilled());
    EXPECT_EQ((std::vector<uint32_t>{47, 40}), Lengths(254));
    EXPECT_EQ((std::vector<uint32_t>{52, 40}), Lengths(255));
    EXPECT_EQ(db.ownFragments.ownLsps[255]->clvHandles.front(), h);
    CheckOwnFragments(db);
}

TEST_F(ISISAssemblyCases, TableRemoversTakeOutTheirEntrysClv)
{
    const EmProto_EComponentId entry(std::vector<uint32_t>{1, 1, 5, 74, 3});
    const EmProto_EComponentId other(std::vector<uint32_t>{1, 1, 5, 74, 4});
    // The three tables use the same key on purpose: a remover that looked in the wrong table would
    // take out another table's CLV. The lengths 12, 24 and 36 tell the CLVs apart.
    db.ipv4BindingHandles[entry] = Add(MakeClv(14, 12));
    db.mtIpv6BindingHandles[entry] = Add(MakeClv(14, 24));
    db.bierIpv6PrefixHandles[entry] = Add(MakeClv(14, 36));
    ASSERT_EQ(3u, db.ownFragments.ownLsps[0]->clvHandles.size());

    // An entry that the table does not have is ignored; no CLV may be touched for it.
    db.RemoveIPv4MappingServerBinding(other);
    db.RemoveIPv6MappingServerBinding(entry);  // multi-topology off: the plain table, which has none
    EXPECT_EQ(3u, db.ownFragments.ownLsps[0]->clvHandles.size());

    db.RemoveIPv4MappingServerBinding(entry);
    // The switch selects which IPv6 table the same call works on, so an entry has to be removed
    // under the setting it was added with.
    db.multiTopologyEnabled = true;
    db.RemoveIPv6MappingServerBinding(entry);
    EXPECT_TRUE(db.ipv4BindingHandles.empty());
    EXPECT_TRUE(db.mtIpv6BindingHandles.empty());
    ASSERT_EQ(1u, db.ownFragments.ownLsps[0]->clvHandles.size());
    // 2 + 36 octets: the survivor is the BIER prefix, so the two calls removed exactly their own
    // CLVs.
    EXPECT_EQ(38u, db.ownFragments.ownLsps[0]->clvHandles.front()->Clv().GetTotalLength());

    TakeTrace();
    // This is the fragment's last CLV. Its removal therefore takes the fragment along and
    // schedules the purge, just as a direct RemoveClv does.
    db.RemoveBierSubDomain(entry);
    EXPECT_TRUE(db.bierIpv6PrefixHandles.empty());
    EXPECT_TRUE(db.ownFragments.ownLsps.empty());
    EXPECT_EQ(TraceLine("Removing Clv Type 128 from Lsp " + FragmentId(0)) + TraceLine("Destroying Empty Lsp " + FragmentId(0)) +
                  TraceLine("Scheduling LSP " + FragmentId(0) + " for removal in 60000ms"),
              TakeTrace());
}

// A range of three simulated routers 0A 00 00 00 00 01 + 2k: the first
// with two fragments and a pseudonode LSP, the others one fragment each;
// a system between them and the router keep theirs.
class ISISAssemblyNetworkRange : public ISISAssemblyCases, public ::testing::WithParamInterface<bool> {
protected:
    static EIsisRouterId Node(uint16_t low) { return EIsisRouterId(0x0A000000, low); }

    void SetUp() override
    {
        auto* record = new NetworkRangeRecord;
        record->componentId = kRange;
        // First system 1, step 2 and three nodes give the systems 1, 3 and 5. System 2 lies
        // between them without belonging to the range, so a test of lower and upper bound alone
        // would purge too much.
        record->firstSystemId = Node(1);
        record->systemIdStep = EIsisRouterId(0, 2);
        record->nodeCount = 3;
        record->rows = 1;
        record->columns = 3;
        record->tracking = ECountedPtr<EISISLspTrackingInfo>(new EISISLspTrackingInfo);
        // Values that differ from what the removal leaves behind, so that a reset of the send
        // count and a change of the state can be seen.
        record->tracking->targetCount = 9;
        record->tracking->sendCount = 4;
        record->tracking->state = 1;
        // A second counted reference keeps the tracking data alive for the checks after the record
        // is gone.
        tracking = record->tracking;
        db.networkRangeRecords.push_back(record);
        // Six paddings of 257 octets make 1542, more than the 1465 of one fragment, so this node
        // gets fragments 0 and 1.
        for (int i = 0; i < 6; ++i) Add(PaddingClv(255), EIsisPseudonodeId(Node(1), 0));
        Add(PaddingClv(10), EIsisPseudonodeId(Node(1), 5));
        Add(PaddingClv(10), EIsisPseudonodeId(Node(2), 0));
        Add(PaddingClv(10), EIsisPseudonodeId(Node(3), 0));
        Add(PaddingClv(10), EIsisPseudonodeId(Node(5), 0));
        Add(PaddingClv(10));
        // This CLV belongs to the range but sits in the router's own fragment. The record's list
        // of handles is the only link to it, and removal has to follow that list.
        record->clvHandles.push_back(Add(HostNameClv(4)));
        // The fragments outside the range get the tracking as well, so its presence alone does not
        // mark an LSP as one of the range's.
        for (EIsisOwnLsp* f : db.ownFragments.ownLsps) f->GetPdu()->SetOwnTracking(tracking);
    }

    const EmProto_EComponentId kRange{std::vector<uint32_t>{1, 1, 5, 25, 2}};
    ECountedPtr<EISISLspTrackingInfo> tracking;
};

TEST_P(ISISAssemblyNetworkRange, RemovalPurgesTheRangesLspsAndItsClvs)
{
    const bool keepRecord = GetParam();
    // Two fragments and one pseudonode LSP of node 1, and one LSP each for nodes 2, 3, 5 and the
    // router.
    ASSERT_EQ(7u, db.ownFragments.ownLsps.size());
    const std::vector<EIsisLspId> purged{EIsisLspId(Node(1), 0, 0), EIsisLspId(Node(1), 0, 1),
                                         EIsisLspId(Node(1), 5, 0), EIsisLspId(Node(3), 0, 0),
                                         EIsisLspId(Node(5), 0, 0)};
    // An unknown range is answered with 5, and nothing is removed. Success is 1, so the result
    // must not be read as a simple yes or no.
    EXPECT_EQ(5, db.RemoveNetworkRange(EmProto_EComponentId(std::vector<uint32_t>{1, 1, 5, 25, 3}), keepRecord, 77));
    EXPECT_EQ(7u, db.ownFragments.ownLsps.size());
    TakeTrace();

    EXPECT_EQ(1, db.RemoveNetworkRange(kRange, keepRecord, 77));
    std::string expected;
    // Whole LSPs are purged here, so no line appears for their individual CLVs, unlike the removal
    // of a CLV through its handle. The purges come in order of LSP ID, and the range's CLV in the
    // router's LSP follows last.
    for (const EIsisLspId& id : purged) {
        expected += TraceLine("Scheduling LSP " + id.ToHexString() + " for removal in 60000ms");
    }
    expected += TraceLine("Removing Clv Type 137 from Lsp " + FragmentId(0));
    EXPECT_EQ(expected, TakeTrace());

    // The record leaves the list whatever the parameter says. What the parameter decides is
    // whether the tracking data goes on counting the purges.
    EXPECT_TRUE(db.networkRangeRecords.empty());
    ASSERT_EQ(2u, db.ownFragments.ownLsps.size());
    EXPECT_EQ(EIsisLspId(Node(2), 0, 0), db.ownFragments.ownLsps[0]->GetLspId());
    EXPECT_EQ(EIsisLspId(kOwnRouter, 0), db.ownFragments.ownLsps[1]->GetLspId());
    // The router's LSP loses the range's host name and keeps its padding, so it is neither emptied
    // nor purged.
    EXPECT_EQ(1u, db.ownFragments.ownLsps[1]->clvHandles.size());
    CheckOwnFragments(db);
    // The five purges stay in the store until their removal timers run out, 60 s after the clock's
    // 50000 ms.
    EXPECT_EQ(7u, db.lspStore.lspList.size());
    for (const EIsisLspId& id : purged) {
        auto at = db.FindLsp(id, false);
        ASSERT_NE(db.lspStore.lspList.end(), at) << id.ToHexString();
        EXPECT_TRUE(at->GetPdu()->GetClvs().empty());
        EXPECT_EQ(0, at->GetPdu()->GetRemainingLifetime());
        // Kept, the purges' sends are counted for the range; else not.
        EXPECT_EQ(keepRecord, at->GetPdu()->GetOwnTracking().Get() == tracking.Get()) << id.ToHexString();
        EXPECT_EQ(0u, db.lspTimers.lspRefreshQueue.Count(id));
        EXPECT_EQ(110000u, db.lspTimers.lspRemovalQueue.DueAt(id));
    }
    EXPECT_EQ(0u, tracking->sendCount);
    // The send count is cleared either way. The one-shot state and the tag 77 are set only when
    // the purges are to be tracked; otherwise state and tag keep their former values.
    EXPECT_EQ(keepRecord ? EISISLspTrackingInfo::kStateOneShot : 1u, tracking->state);
    EXPECT_EQ(keepRecord ? 77u : 0u, tracking->tag);
}

INSTANTIATE_TEST_SUITE_P(KeepRecord, ISISAssemblyNetworkRange, ::testing::Bool());

// The pseudonode LSP of a LAN circuit with `count` neighbours 0B 00 00 00 00 k.
class ISISAssemblyPseudonode : public ISISAssemblyCases {
protected:
    ISISAssemblyPseudonode() : circuit(nullptr, &db, EmProto_EComponentId(std::vector<uint32_t>{1, 1, 5, 3, 1002}), 2)
    {
        db.ownSystemId = kOwnSystem;
        // The DIS circuit of the LAN, as the database lists its engines.
        circuit.lanId = kLan;
        // The circuit is a member of this fixture, so the shared pointer gets a deleter that does
        // nothing. An ordinary one would delete an object that was not allocated on its own.
        db.stateMachines.push_back(boost::shared_ptr<EISISStateMachine>(&circuit, [](EISISStateMachine*) {}));
    }
    // The circuit is destroyed before the database in the base class. The list has to be emptied
    // first, or the database would hold a pointer to a dead circuit.
    ~ISISAssemblyPseudonode() override { db.stateMachines.clear(); }

    // Systems of the LAN whose adjacencies are up (`up`), or still
    // initialising.
    void AddNeighbours(uint16_t count, bool up = true)
    {
        // Numbering goes on after the neighbours already there, so a second call adds new systems
        // and does not repeat the first ones.
        const uint16_t first = static_cast<uint16_t>(circuit.neighbours.size() + 1);
        for (uint16_t k = first; k < first + count; ++k) {
            std::unique_ptr<EISISNeighbor> neighbour;
            if (up) {
                neighbour = std::make_unique<isisengine_test::UpNeighbour>(nullptr);
            } else {
                neighbour = std::make_unique<EISISNeighbor>(nullptr);
            }
            neighbour->SetNeighbor(EIsisRouterId(0x0B000000, k), EIsisRouterId(0x00AA0000, k), 30, 64);
            circuit.neighbours.push_back(std::move(neighbour));
        }
    }

    const EIsisPseudonodeId kLan{kOwnSystem, 7};
    EISISStateMachine circuit;
};

// An entry takes 11 octets in both forms. The narrow CLV has 3 octets in front, the wide one 2, so
// three entries make 36 and 35. A value holds at most 255 octets, which allows 23 entries: 3 + 253
// = 256 and 2 + 253 = 255 in total. With 30 neighbours and the router there are 31 systems, and 8
// go into the second CLV.
struct PseudonodeCase {
    bool wideMetrics;
    uint16_t neighbours;
    uint32_t clvType;
    unsigned entries;      // the router first, then the neighbours that fit
    uint32_t totalLength;  // of the CLV
    unsigned further;      // the neighbours of a second CLV
};

// The systems a neighbour CLV of the pseudonode lists, metric 0 each.
std::vector<EIsisPseudonodeId> ListedPseudonodeMembers(const EISISClvField& clv)
{
    std::vector<EIsisPseudonodeId> listed;
    // The type of the CLV decides how it is read, so the same checks serve narrow and wide
    // metrics.
    if (const auto* wide = dynamic_cast<const EISISClvExISReachability*>(&clv)) {
        EISISClvExISReachability::NeighborData entry;
        for (unsigned i = 0; wide->GetNeighbor(i, entry); ++i) {
            listed.push_back(entry.neighborId);
            EXPECT_EQ(0u, entry.metric);
        }
    } else {
        EISISClvISNeighborLSP::Entry entry;
        // The cast is to a reference, so a CLV that is neither kind throws and fails the test,
        // where a null pointer would have to be checked for.
        for (unsigned i = 0; dynamic_cast<const EISISClvISNeighborLSP&>(clv).GetEntry(i, entry); ++i) {
            listed.push_back(entry.neighbor);
            EXPECT_EQ(0u, entry.metric);
        }
    }
    return listed;
}

class ISISAssemblyPseudonodeClv : public ISISAssemblyPseudonode,
                                  public ::testing::WithParamInterface<PseudonodeCase> {};

TEST_P(ISISAssemblyPseudonodeClv, DisOriginatesFragmentZeroListingItselfFirst)
{
    const PseudonodeCase c = GetParam();
    db.wideMetrics = c.wideMetrics;
    AddNeighbours(c.neighbours);
    TakeTrace();
    db.CreatePseudonodeLsp(circuit, kLan);
    const std::string id = EIsisLspId(kLan, 0).ToHexString();
    const std::string circuitPrefix = "Interface (00:00:00:00:00:00) L" + std::to_string(circuit.GetLevel()) + ": ";
    // ISO 10589 7.3.8: it goes out on its LAN at once, and again with every
    // CLV added.
    EXPECT_EQ(TraceLine("Creating Pseudo-node LSP " + id) + TraceLine("Creating new Lsp " + id) +
                  TraceLine("Adding Clv Type " + std::to_string(c.clvType) + " to Lsp " + id) + circuitPrefix +
                  "SRM Timer will be scheduled for LSPs.\n" + circuitPrefix + "Set SRM Flag for Lsp " + id + "\n" +
                  TraceLine("Canceling LSP purge timer for " + id) +
                  TraceLine("Canceling purged LSP removal timer for " + id) +
                  TraceLine("Scheduling LSP " + id + " for refresh in Nms") +
                  (c.further != 0 ? TraceLine("Adding Clv Type " + std::to_string(c.clvType) + " to Lsp " + id) +
                                        circuitPrefix + "Re-set SRM Flag for Lsp " + id + "\n"
                                  : ""),
              TakeTrace());
    ASSERT_NE(nullptr, db.pseudonodeLsp.pseudonodeContext);
    ASSERT_EQ(1u, db.ownFragments.ownLsps.size());
    EXPECT_EQ(EIsisLspId(kLan, 0), db.ownFragments.ownLsps[0]->GetLspId());
    // The context is the handle of the first neighbour CLV. Through it the database later finds
    // the fragment to refresh or to withdraw.
    EXPECT_EQ(db.ownFragments.ownLsps[0], db.pseudonodeLsp.pseudonodeContext->fragment);
    const EISISClvField& clv = db.pseudonodeLsp.pseudonodeContext->Clv();
    EXPECT_EQ(c.clvType, clv.GetType());
    EXPECT_EQ(c.totalLength, clv.GetTotalLength());
    std::vector<EIsisPseudonodeId> listed = ListedPseudonodeMembers(clv);
    ASSERT_EQ(c.entries, listed.size());
    // Every system of the LAN is listed, in further CLVs when the first
    // is full.
    ASSERT_EQ(c.further != 0 ? 1u : 0u, db.pseudonodeLsp.pseudonodeMoreContexts.size());
    // The handles of further CLVs are kept separately. Joining both lists lets the checks below
    // treat the members as one sequence across the border between the CLVs.
    if (c.further != 0) {
        const std::vector<EIsisPseudonodeId> more = ListedPseudonodeMembers(db.pseudonodeLsp.pseudonodeMoreContexts[0]->Clv());
        EXPECT_EQ(c.further, more.size());
        listed.insert(listed.end(), more.begin(), more.end());
    }
    ASSERT_EQ(c.neighbours + 1u, listed.size());
    EXPECT_EQ(EIsisPseudonodeId(kOwnSystem, 0), listed[0]);
    // Position 0 is the router, and the neighbours are numbered from 1, so the position is also
    // the number in the system ID.
    for (unsigned i = 1; i < listed.size(); ++i) {
        EXPECT_EQ(EIsisPseudonodeId(EIsisRouterId(0x0B000000, static_cast<uint16_t>(i)), 0), listed[i]);
    }

    // Resigning as DIS withdraws it.
    circuit.isDis = true;
    db.ResignPseudonode(circuit);
    EXPECT_EQ(nullptr, db.pseudonodeLsp.pseudonodeContext);
    EXPECT_TRUE(db.pseudonodeLsp.pseudonodeMoreContexts.empty());
    EXPECT_TRUE(db.ownFragments.ownLsps.empty());
    // The own fragment is gone, but the purge stays in the store with no lifetime left so that it
    // can still be flooded.
    ASSERT_EQ(1u, db.lspStore.lspList.size());
    EXPECT_EQ(0, db.lspStore.lspList[0].GetPdu()->GetRemainingLifetime());
}

// 2 + 11 and 2 + 11 per entry for narrow and wide entries alike; 23 fit,
// the other 8 of 31 go into a second CLV.
INSTANTIATE_TEST_SUITE_P(Metrics, ISISAssemblyPseudonodeClv,
                         ::testing::Values(PseudonodeCase{false, 2, 2, 3, 36, 0}, PseudonodeCase{true, 2, 22, 3, 35, 0},
                                           PseudonodeCase{false, 30, 2, 23, 256, 8},
                                           PseudonodeCase{true, 30, 22, 23, 255, 8}));

TEST_F(ISISAssemblyPseudonode, AnotherSystemInPlaceOfOneChangesThePseudonodeAndFloodsIt)
{
    AddNeighbours(2);
    db.CreatePseudonodeLsp(circuit, kLan);
    ASSERT_NE(nullptr, db.pseudonodeLsp.pseudonodeContext);
    // Creating the LSP set its flag already. Clearing it means that a flag seen later can only
    // come from the refresh.
    circuit.srmLsps.Clear();
    // Nothing changed: nothing to do.
    db.RefreshPseudonodeNeighbors(circuit);
    EXPECT_TRUE(circuit.srmLsps.IsEmpty());
    // The second neighbour left and another came: as many as before.
    circuit.neighbours.back()->SetNeighbor(EIsisRouterId(0x0B000000, 77), EIsisRouterId(0x00AA0000, 77), 30, 64);
    db.RefreshPseudonodeNeighbors(circuit);
    const std::vector<EIsisPseudonodeId> listed = ListedPseudonodeMembers(db.pseudonodeLsp.pseudonodeContext->Clv());
    EXPECT_EQ((std::vector<EIsisPseudonodeId>{EIsisPseudonodeId(kOwnSystem, 0),
                                              EIsisPseudonodeId(EIsisRouterId(0x0B000000, 1), 0),
                                              EIsisPseudonodeId(EIsisRouterId(0x0B000000, 77), 0)}),
              listed);
    EXPECT_FALSE(circuit.srmLsps.IsEmpty()) << "the changed pseudonode goes out";
}

TEST_F(ISISAssemblyPseudonode, OnlyTheSystemsWhoseAdjacenciesAreUpAreListed)
{
    // ISO 10589 7.3.8: a system that does not hear us (yet) is no member.
    AddNeighbours(1);
    // The second system gets the number 2 but its adjacency is not up, so the list must end after
    // the router and system 1.
    AddNeighbours(1, false);
    db.CreatePseudonodeLsp(circuit, kLan);
    ASSERT_NE(nullptr, db.pseudonodeLsp.pseudonodeContext);
    EXPECT_EQ((std::vector<EIsisPseudonodeId>{EIsisPseudonodeId(kOwnSystem, 0),
                                              EIsisPseudonodeId(EIsisRouterId(0x0B000000, 1), 0)}),
              ListedPseudonodeMembers(db.pseudonodeLsp.pseudonodeContext->Clv()));
}

TEST_F(ISISAssemblyPseudonode, ResigningWhenNotDisPurgesTheLansStoredLsps)
{
    const EIsisPseudonodeId lan(EIsisRouterId(0x0B000000, 9), 4);
    // Two fragments of the LAN's pseudonode and one LSP of another pseudonode of the same system.
    // The third must survive, so the comparison has to include the pseudonode number and not just
    // the system ID.
    for (const EIsisLspId& id : {EIsisLspId(lan, 0), EIsisLspId(lan, 1), EIsisLspId(EIsisRouterId(0x0B000000, 9), 5, 0)}) {
        auto* pdu = new EISISLinkStateL2;
        pdu->SetLspId(id);
        pdu->SetSequenceNumber(12);
        db.InsertLsp(EIsisLSP(pdu), false);
    }
    Add(HostNameClv(3));
    // The LAN ID now names another system's pseudonode and the circuit is not marked as DIS, which
    // leads ResignPseudonode to the stored LSPs.
    circuit.lanId = lan;
    TakeTrace();
    db.ResignPseudonode(circuit);
    EXPECT_EQ(TraceLine("Scheduling LSP " + EIsisLspId(lan, 0).ToHexString() + " for removal in 60000ms") +
                  TraceLine("Scheduling LSP " + EIsisLspId(lan, 1).ToHexString() + " for removal in 60000ms"),
              TakeTrace());
    ASSERT_EQ(4u, db.lspStore.lspList.size());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(0, db.lspStore.lspList[i].GetPdu()->GetRemainingLifetime());
        // The purge carries the sequence number 12 of the LSP it replaces; it does not start a
        // count of its own.
        EXPECT_EQ(12u, db.lspStore.lspList[i].GetSequenceNumber());
        EXPECT_EQ(1u, db.lspTimers.lspRemovalQueue.Count(db.lspStore.lspList[i].GetLspId()));
    }
    // The store is sorted by LSP ID: positions 0 and 1 are the LAN's fragments, 2 is the other
    // pseudonode and 3 the router's own LSP.
    EXPECT_EQ(0u, db.lspTimers.lspRemovalQueue.Count(db.lspStore.lspList[2].GetLspId()));
    ASSERT_EQ(1u, db.ownFragments.ownLsps.size());
    EXPECT_EQ(1u, db.ownFragments.ownLsps[0]->clvHandles.size());
}

// The neighbour CLV of a DCE VLAN's record (mode 1) or of the SPB instance
// (mode 2) goes with its circuit records; the fragment keeps its other CLV.
class ISISAssemblyLayer2Neighbors : public ISISAssemblyCases, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(ISISAssemblyLayer2Neighbors, NeighborClvLeavesWithItsCircuits)
{
    db.emulationMode = GetParam();
    // These two point at the fields of whichever record the mode uses, so the rest of the case is
    // the same for both modes.
    std::vector<CircuitNeighborRecord*>* circuits = nullptr;
    EIsisClvHandle** handle = nullptr;
    if (db.emulationMode == 1) {
        // The array starts with null pointers. Only VLAN 20 gets a record, so asking for VLAN 21
        // below meets an empty slot.
        db.perVlanRecords = std::make_unique<DCETopologyState*[]>(EISISLinkStateDB::kVlanCount);
        db.perVlanRecords[20] = new DCETopologyState;
        circuits = &db.perVlanRecords[20]->circuits;
        handle = &db.perVlanRecords[20]->neighborClvHandle;
    } else {
        db.spbInstance = new SpbInstanceRecord(0, EmProto_EBlob(), EmProto_EBlob(), EmProto_EBlob(), EmProto_EBlob(),
                                               EISISSPBBaseVIDRangeList());
        circuits = &db.spbInstance->spbCircuits;
        handle = &db.spbInstance->neighborClvHandle;
    }
    Add(HostNameClv(3));
    *handle = Add(MakeClv(12, 22));
    for (uint16_t k = 1; k <= 2; ++k) {
        // Allocated one by one because the circuit list holds plain pointers. The list is expected
        // to be empty after the removal, so the test does not delete them itself.
        auto* record = new CircuitNeighborRecord;
        record->neighborId = EIsisPseudonodeId(EIsisRouterId(0x0B000000, k), 0);
        record->clvHandle = *handle;
        circuits->push_back(record);
    }
    TakeTrace();
    if (db.emulationMode == 1) {
        // A VLAN without a record and an index one past the last slot must both be ignored; the
        // second would otherwise read beyond the array.
        db.RemoveVlanNeighborClv(21);
        db.RemoveVlanNeighborClv(EISISLinkStateDB::kVlanCount);
        EXPECT_EQ(2u, circuits->size());
        EXPECT_EQ("", TakeTrace());
        db.RemoveVlanNeighborClv(20);
    } else {
        db.RemoveSpbNeighborClv();
    }
    EXPECT_EQ(TraceLine("Removing Clv Type 2 from Lsp " + FragmentId(0)), TakeTrace());
    EXPECT_TRUE(circuits->empty());
    // The record's handle has to be cleared along with the CLV, or the next neighbour to come up
    // would use a handle that no longer stands for anything.
    EXPECT_EQ(nullptr, *handle);
    ASSERT_EQ(1u, db.ownFragments.ownLsps.size());
    EXPECT_EQ(137u, db.ownFragments.ownLsps[0]->clvHandles.front()->Clv().GetType());
    CheckOwnFragments(db);
    if (db.emulationMode == 1) {
        delete db.perVlanRecords[20];
        db.perVlanRecords[20] = nullptr;
    } else {
        db.DestroySpbInstance();
    }
    // Set back only after the records of the mode have been released, as the removal above depends
    // on it.
    db.emulationMode = 0;
}

INSTANTIATE_TEST_SUITE_P(Modes, ISISAssemblyLayer2Neighbors, ::testing::Values(1, 2));

TEST_F(ISISAssemblyCases, CleanupRemovesOwnFragmentsAndKeepsLearnedLsps)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 5; ++j) Add(PaddingClv(255));
        Add(PaddingClv(178));
    }
    // Seven learned LSPs of another system.
    for (uint8_t f = 0; f < 7; ++f) {
        auto* pdu = new EISISLinkStateL2;
        pdu->SetLspId(EIsisLspId(EIsisRouterId(0x99000000, 1), 0, f));
        // Stored directly, without InsertLsp, so the count has to be raised by hand. The system ID
        // begins with 99 and sorts behind the own LSPs, so appending keeps the store in order.
        db.lspStore.lspList.push_back(EIsisLSP(pdu));
        ++db.lspCount;
    }
    // Makes the pseudonode context point into an own fragment. Cleanup has to clear it, since it
    // would otherwise outlive the fragment it refers to.
    db.pseudonodeLsp.pseudonodeContext = db.ownFragments.ownLsps[0]->clvHandles.front();
    TakeTrace();
    // Only the difference is checked, so the count may start at any value. It must fall by the 3
    // own LSPs and not by all 10.
    const int stats = db.pendingL2LspCount;
    db.CleanupConfiguredLsps();
    // This one line is the whole trace: cleanup drops the own LSPs from the store without purging
    // them, so no removal is scheduled.
    EXPECT_EQ(TraceLine("Cleaning up configured LSPs (maybe as part of rebuild): L2DB Size will be reduced from 10 ( "
                   "includes Learned LSPs ) by 3 (this routers's number of LSPs). "),
              TakeTrace());
    EXPECT_TRUE(db.ownFragments.ownLsps.empty());
    EXPECT_EQ(7u, db.lspStore.lspList.size());
    EXPECT_EQ(7, db.lspCount);
    EXPECT_EQ(stats - 3, db.pendingL2LspCount);
    EXPECT_EQ(nullptr, db.pseudonodeLsp.pseudonodeContext);
}

TEST_F(ISISAssemblyCases, CleanupOfOnlyOwnLspsEmptiesTheStore)
{
    Add(HostNameClv(3));
    Add(HostNameClv(3), EIsisPseudonodeId(kOwnSystem, 1));
    db.CleanupConfiguredLsps();
    EXPECT_TRUE(db.lspStore.lspList.empty());
    EXPECT_EQ(0, db.lspCount);
    const int stats = db.pendingL2LspCount;
    // A second cleanup finds nothing to remove and must leave the count alone; subtracting again
    // would drive it wrong.
    db.CleanupConfiguredLsps();
    EXPECT_EQ(stats, db.pendingL2LspCount);
}

// A router capability whose definitions take more than one CLV's value
// is placed whole and goes out as several CLVs of whole sub-CLVs, each
// read back from the fragment with the router ID and the flags.
TEST_F(ISISAssemblyCases, ARouterCapabilityOfManyDefinitionsGoesOutAsWholeClvs)
{
    const EISISSubClvCodePoints saved = EISISSubClvCodePoints::Current();
    EISISSubClvCodePoints codes = saved;
    // The same number is used as the type of the definitions below, and the decoder has to know it
    // to read them as definitions and not as unknown sub-CLVs.
    codes.flexAlgoDefinitionType = 26;
    EISISSubClvCodePoints::Publish(codes);
    auto capability = std::make_unique<EISISClvRouterCapability>();
    capability->routerId = 0x0A000001;
    capability->flags = 0x01;
    for (uint8_t i = 0; i < 45; ++i) {
        EISISFlexAlgoDefinition fad;
        fad.tlvType = 26;
        fad.flexAlgorithm = static_cast<uint8_t>(128 + i);
        fad.metricType = 1;
        fad.priority = 200;
        FlexAgSubTlvData excludeAny;
        excludeAny.type = 1;
        // The length counts words of four octets, as the group value of 4 octets shows. A
        // definition then takes 2 + 4 octets for itself and 2 + 4 for this sub-TLV, 12 in all.
        excludeAny.length = 1;
        const unsigned char group[] = {0, 0, 0, 0x0F};
        excludeAny.value = EmProto_EBlob(group, 4);
        fad.AddSubTlv(excludeAny);
        capability->flexAlgos.push_back(fad);
    }
    // 5 + 45 x 12 octets: three CLVs of 20, 20 and 5 definitions.
    const uint32_t total = capability->GetTotalLength();
    // Each CLV repeats 7 octets: type, length, router ID and flags. Its value of at most 255
    // octets holds 5 + 20 * 12 = 245; a 21st definition would make 257. The total is 21 + 540 =
    // 561, so the length has to foresee the split before anything is encoded.
    EXPECT_EQ(3u * 7 + 45 * 12, total);
    // Four paddings take 1028 of 1465 octets and leave 437, fewer than the 561 needed. The
    // capability cannot just be appended, and its full length has to enter the choice of the
    // fragment.
    for (int i = 0; i < 4; ++i) Add(PaddingClv(255));
    EIsisClvHandle* placed = Add(ShareClv(std::move(capability)));
    ASSERT_TRUE(placed->IsFilled());
    // The fragment is taken from the handle, so the case does not depend on the number the
    // capability ended up in.
    EIsisOwnLsp& fragment = *placed->fragment;
    EmProto_EBlob image;
    db.RegenerateLsp(fragment, image, false);
    // The size used for assembly has to match the encoded octets, including the repeated headers.
    // If it were too small, an LSP could exceed its limit when encoded.
    EXPECT_EQ(fragment.GetSize(), image.GetSize());
    const auto pdu = EISISMessage::CreateFromBlob(image, 0, EIsisRouterId(), nullptr);
    ASSERT_NE(nullptr, pdu);
    EXPECT_EQ(image.GetSize(), pdu->GetDecodedLength());
    std::vector<size_t> definitions;
    std::vector<uint32_t> algorithms;
    for (const EISISClvPtr& clv : pdu->GetClvs()) {
        const auto* read = EISISClvRows::As<EISISClvRouterCapability>(clv.Get());
        // The fragment may hold other CLVs such as padding; those give null here and are passed
        // over.
        if (read == nullptr) continue;
        EXPECT_EQ(0x0A000001u, read->routerId);
        EXPECT_EQ(0x01, read->flags);
        EXPECT_TRUE(read->unknowns.empty());
        definitions.push_back(read->flexAlgos.size());
        for (const EISISFlexAlgoDefinition& fad : read->flexAlgos) algorithms.push_back(fad.flexAlgorithm);
    }
    EISISSubClvCodePoints::Publish(saved);
    EXPECT_EQ((std::vector<size_t>{20, 20, 5}), definitions);
    ASSERT_EQ(45u, algorithms.size());
    // The algorithms 128 to 172 come back without a gap and in order, so no definition was lost,
    // doubled or cut at the borders between the CLVs.
    for (uint32_t i = 0; i < 45; ++i) EXPECT_EQ(128 + i, algorithms[i]);
}

}  // namespace
