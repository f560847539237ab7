// The rows of the IS-IS code-point tables: every row's sample is read by
// the row's class and written back byte for byte, a copy encodes the same,
// the class reports the row's code and rank, and a decoded PDU names each
// CLV by its row.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "eClock.h"
#include "eISISClvCodePoints.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISClvRouterCap.h"
#include "eISISHello.h"
#include "eISISLinkState.h"
#include "eISISSequence.h"
#include "eISISSubClvCodePoints.h"
#include "eISISSubClvRows.h"

namespace {

using EISISClvRows::ClvRow;

// The SRv6 locator's samples carry the code the server configures by
// default; the process-wide set is put back afterwards.
class ISISCodePointRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = EISISSubClvCodePoints::Current();
        EISISSubClvCodePoints codes = m_saved;
        codes.srv6LocatorType = 27;
        codes.linkMsdType = 15;
        codes.msdType1 = 1;
        codes.srv6EndXSidType = 43;
        codes.srv6LanEndXSidType = 44;
        codes.bierInfoType = 32;
        codes.srCapabilityForm = 0;
        codes.srlbType = 22;
        codes.nodeMsdType = 23;
        codes.srmsPreferenceType = 24;
        codes.srv6CapabilityType = 25;
        codes.flexAlgoDefinitionType = 26;
        EISISSubClvCodePoints::Publish(codes);
    }
    void TearDown() override { EISISSubClvCodePoints::Publish(m_saved); }

    static std::vector<const ClvRow*> AllClvRows()
    {
        std::vector<const ClvRow*> rows;
        for (const ClvRow& row : EISISClvRows::Clvs()) rows.push_back(&row);
        rows.push_back(&EISISClvRows::Clvs().Unknown());
        return rows;
    }

private:
    EISISSubClvCodePoints m_saved;
};

std::vector<uint8_t> RowEncoding(const EGenericTlvField& clv)
{
    EmProto_EBlob out;
    out.SetCapacity(clv.GetTotalLength(), false);
    const uint32_t n = clv.Encode(out, 0);
    EXPECT_EQ(n, out.GetSize());
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

TEST_F(ISISCodePointRows, EveryClvRowRoundTripsItsSample)
{
    for (const ClvRow* row : AllClvRows()) {
        SCOPED_TRACE(row->name);
        ASSERT_FALSE(row->sample.Empty()) << "a row without a sample";
        const uint32_t code = row->sample.bytes[0];
        if (row->matchesCode) {
            EXPECT_EQ(row->code, code);
        }
        const EmProto_EBlob sample = row->sample.Blob();

        std::unique_ptr<EISISClvField> clv = row->ops.make(code, nullptr);
        EXPECT_TRUE(typeid(*clv) == *row->klass);
        EPacketDumpNode node;
        ASSERT_EQ(row->sample.size, row->ops.decode(*clv, sample, 0, &node));
        const std::vector<uint8_t> expected(row->sample.bytes, row->sample.bytes + row->sample.size);
        EXPECT_EQ(expected, RowEncoding(*clv));
        EXPECT_EQ(row->rank, clv->GetOrderRank());
        if (row->matchesCode || row->setting != nullptr) {
            EXPECT_EQ(code, clv->GetType());
        }

        // The factory serves the code with the row's class.
        if (row->matchesCode || row->setting != nullptr) {
            std::unique_ptr<EISISClvField> made = EISISClvField::Create(code, nullptr);
            EXPECT_TRUE(typeid(*made) == *row->klass);
        }

        std::unique_ptr<EISISClvField> copy = row->ops.copy(*clv);
        EXPECT_TRUE(row->ops.same(*clv, *copy));
        EXPECT_EQ(expected, RowEncoding(*copy->Clone()));
        std::unique_ptr<EISISClvField> from = row->ops.make(code, clv.get());
        EXPECT_TRUE(row->ops.same(*clv, *from));
        EPacketDumpNode again;
        row->ops.dump(*clv, again);
    }
}

// The rows of a sub-CLV context: each sample read and written back by its
// row's class, which the context's factory makes for the code; the class
// writes the row's code; a copy encodes the same.
template <class Item>
void SubClvRowsRoundTrip(const ECodePoint::Table<EISISClvRows::SubClvRow<Item>>& table)
{
    SCOPED_TRACE(table.Name());
    std::vector<const EISISClvRows::SubClvRow<Item>*> rows;
    for (const auto& row : table) rows.push_back(&row);
    rows.push_back(&table.Unknown());
    std::set<uint32_t> codes;
    for (const EISISClvRows::SubClvRow<Item>* row : rows) {
        SCOPED_TRACE(row->name);
        ASSERT_FALSE(row->sample.Empty()) << "a row without a sample";
        const bool unknown = row == &table.Unknown();
        const uint32_t code = row->sample.bytes[0];
        if (!unknown) {
            EXPECT_EQ(row->code, code);
            EXPECT_TRUE(codes.insert(code).second);
            EXPECT_EQ(row, table.Find(code));
        }
        std::unique_ptr<Item> sub = Item::Create(code, nullptr);
        EXPECT_TRUE(typeid(*sub) == *row->klass);
        EPacketDumpNode node;
        ASSERT_EQ(row->sample.size, row->ops.decode(*sub, row->sample.Blob(), 0, &node));
        const std::vector<uint8_t> expected(row->sample.bytes, row->sample.bytes + row->sample.size);
        EXPECT_EQ(expected, RowEncoding(*sub));
        if (!unknown) {
            EXPECT_EQ(code, sub->GetType());
        }
        std::unique_ptr<Item> copy = row->ops.copy(*sub);
        EXPECT_TRUE(row->ops.same(*sub, *copy));
        EXPECT_TRUE(row->ops.same(*sub, *Item::Create(code, sub.get())));
        // The row's reader makes the same element from the sample in one step.
        uint32_t used = 0;
        std::unique_ptr<Item> read(row->ops.read(code, row->sample.Blob(), 0, nullptr, used));
        ASSERT_NE(nullptr, read);
        EXPECT_TRUE(typeid(*read) == *row->klass);
        EXPECT_EQ(row->sample.size, used);
        EXPECT_EQ(expected, RowEncoding(*read));
    }
}

TEST_F(ISISCodePointRows, EveryIsReachabilitySubClvRowRoundTripsItsSample)
{
    SubClvRowsRoundTrip(EISISClvRows::IsReachSubClvs());
}

TEST_F(ISISCodePointRows, EveryPrefixSubClvRowRoundTripsItsSample)
{
    SubClvRowsRoundTrip(EISISClvRows::PrefixSubClvs<ESubClvExIPEReachability>());
    SubClvRowsRoundTrip(EISISClvRows::PrefixSubClvs<ESubClvIPv6Reachability>());
}

// The rows of a context whose elements no factory of their own makes: each
// sample read and written back by a fresh element its row makes, which
// reports the row's code; a copy encodes the same; the dump walks it.
template <class RowT>
void ElementRowsRoundTrip(const ECodePoint::Table<RowT>& table)
{
    SCOPED_TRACE(table.Name());
    std::vector<const RowT*> rows;
    for (const RowT& row : table) rows.push_back(&row);
    rows.push_back(&table.Unknown());
    std::set<uint32_t> codes;
    for (const RowT* row : rows) {
        SCOPED_TRACE(row->name);
        ASSERT_FALSE(row->sample.Empty()) << "a row without a sample";
        const bool unknown = row == &table.Unknown();
        const uint32_t code = row->sample.bytes[0];
        if (!unknown) {
            EXPECT_EQ(row->code, code);
            if (row->matchesCode) {
                EXPECT_TRUE(codes.insert(code).second);
                EXPECT_EQ(row, table.Find(code));
            }
        }
        std::unique_ptr<EGenericTlvField> sub = row->ops.make(code, nullptr);
        EXPECT_TRUE(typeid(*sub) == *row->klass);
        EPacketDumpNode node;
        ASSERT_EQ(row->sample.size, row->ops.decode(*sub, row->sample.Blob(), 0, &node));
        const std::vector<uint8_t> expected(row->sample.bytes, row->sample.bytes + row->sample.size);
        EXPECT_EQ(expected, RowEncoding(*sub));
        if (!unknown) {
            EXPECT_EQ(code, sub->GetType());
        }
        std::unique_ptr<EGenericTlvField> copy = row->ops.copy(*sub);
        EXPECT_TRUE(row->ops.same(*sub, *copy));
        EXPECT_EQ(expected, RowEncoding(*copy));
        EXPECT_TRUE(row->ops.same(*sub, *row->ops.make(code, sub.get())));
        EPacketDumpNode again;
        row->ops.dump(*sub, again);
    }
}

TEST_F(ISISCodePointRows, EveryLayer2SubClvRowRoundTripsItsSample)
{
    ElementRowsRoundTrip(EISISClvRows::PortCapabilitySubClvs());
    ElementRowsRoundTrip(EISISClvRows::MtAwareCapabilitySubClvs());
    ElementRowsRoundTrip(EISISClvRows::GroupAddressSubClvs());
    ElementRowsRoundTrip(EISISClvRows::Layer2IsReachSubClvs());
}

TEST_F(ISISCodePointRows, EveryRouterCapabilityAndBierSubClvRowRoundTripsItsSample)
{
    ElementRowsRoundTrip(EISISClvRows::RouterCapabilitySubClvs());
    ElementRowsRoundTrip(EISISClvRows::SidLabelSubClvs());
    ElementRowsRoundTrip(EISISClvRows::BierSubSubClvs());
}

// The router capability's reader walks its rows: a CLV holding one row's
// sample takes it into the row's holder (a row without one keeps it raw)
// and writes the CLV back byte for byte.
TEST_F(ISISCodePointRows, TheRouterCapabilityTakesEachRowsSample)
{
    for (const EISISClvRows::RouterCapSubRow& row : EISISClvRows::RouterCapabilitySubClvs()) {
        SCOPED_TRACE(row.name);
        EISISClvRouterCapability clv;
        // The multi-range SR capability is recognised by the configured form.
        clv.codePoints.srCapabilityForm = row.matchesCode || row.setting != nullptr ? 0 : 1;
        std::vector<uint8_t> bytes = {0xF2, static_cast<uint8_t>(5 + row.sample.size), 0x0A, 0x00, 0x00, 0x01, 0x00};
        bytes.insert(bytes.end(), row.sample.bytes, row.sample.bytes + row.sample.size);
        const EmProto_EBlob blob(bytes.data(), static_cast<unsigned>(bytes.size()));
        ASSERT_EQ(bytes.size(), clv.Decode(blob, 0, nullptr));
        EXPECT_EQ(row.ops.take == nullptr ? 1u : 0u, clv.unknowns.size());
        EXPECT_EQ(bytes, RowEncoding(clv));
    }
}

// The sub-CLV factories find their row by an index of one-byte codes; for
// every code, and codes beyond a byte, they make what the table's row makes.
template <class Base, class TableT>
void ExpectFactoryMakesTheRowsClass(const TableT& table, const char* what)
{
    for (uint32_t code : [] {
             std::vector<uint32_t> codes;
             for (uint32_t c = 0; c < 256; ++c) codes.push_back(c);
             codes.insert(codes.end(), {256u, 1000u, 65535u});
             return codes;
         }()) {
        const std::unique_ptr<Base> made = Base::Create(code, nullptr);
        const std::unique_ptr<Base> byRow = table.FindOrUnknown(code).ops.make(code, nullptr);
        ASSERT_NE(made, nullptr) << what << " " << code;
        EXPECT_EQ(typeid(*made), typeid(*byRow)) << what << " code " << code;
    }
}

TEST_F(ISISCodePointRows, TheSubClvFactoriesMakeTheRowsClassForEveryCode)
{
    ExpectFactoryMakesTheRowsClass<ESubClvExISReachability>(EISISClvRows::IsReachSubClvs(), "IS reachability");
    ExpectFactoryMakesTheRowsClass<ESubClvExIPEReachability>(
        EISISClvRows::PrefixSubClvs<ESubClvExIPEReachability>(), "IPv4 prefix");
    ExpectFactoryMakesTheRowsClass<ESubClvIPv6Reachability>(EISISClvRows::PrefixSubClvs<ESubClvIPv6Reachability>(),
                                                            "IPv6 prefix");
}

TEST_F(ISISCodePointRows, EachCodeHasOneRowAndEachClassOne)
{
    std::set<uint32_t> codes;
    std::set<std::string> classes;
    for (const ClvRow& row : EISISClvRows::Clvs()) {
        if (row.matchesCode) {
            EXPECT_TRUE(codes.insert(row.code).second) << row.name;
        }
        EXPECT_TRUE(classes.insert(row.klass->name()).second) << row.name;
        EXPECT_EQ(&row, EISISClvRows::Clvs().RowOf(*row.klass));
    }
    // A code no row has is carried raw.
    const EmProto_EBlob raw = EISISClvRows::Clvs().Unknown().sample.Blob();
    std::unique_ptr<EISISClvField> clv = EISISClvField::Create(raw.GetData()[0], nullptr);
    EXPECT_TRUE(typeid(*clv) == typeid(EISISClvUnknown));
}

// The one-byte codes a PDU of class T may carry.
template <class T>
std::vector<uint32_t> CodesAllowedIn()
{
    const T pdu;
    std::vector<uint32_t> codes;
    for (uint32_t code = 0; code < 256; ++code) {
        if (pdu.IsClvAllowed(code)) codes.push_back(code);
    }
    return codes;
}

// The CLVs each kind of PDU may carry: those ISO 10589 9.5 to 9.13 lists
// for the hellos, the LSPs and the sequence-number PDUs, area addresses
// and group addresses in the layer-2 group PDU, and the router capability
// in LSPs of either level (RFC 7981 section 2).
TEST_F(ISISCodePointRows, EachKindOfPduCarriesTheClvsItsRowsName)
{
    using Codes = std::vector<uint32_t>;
    const Codes lanHellos = {1, 6, 8, 10, 129, 132};
    const Codes sequenceNumberPdus = {9, 10};
    EXPECT_EQ(lanHellos, CodesAllowedIn<EISISHelloL1>());
    EXPECT_EQ(lanHellos, CodesAllowedIn<EISISHelloL2>());
    EXPECT_EQ((Codes{1, 8, 10, 129, 132}), CodesAllowedIn<EISISHelloPP>());
    EXPECT_EQ((Codes{1, 6, 10, 128, 129, 132, 242}), CodesAllowedIn<EISISLinkStateL1>());
    EXPECT_EQ((Codes{1, 6, 10, 128, 129, 130, 131, 132, 242}), CodesAllowedIn<EISISLinkStateL2>());
    EXPECT_EQ((Codes{1, 142}), CodesAllowedIn<EISISMGroupPduL1>());
    EXPECT_EQ(sequenceNumberPdus, CodesAllowedIn<EISISCompleteSequenceL1>());
    EXPECT_EQ(sequenceNumberPdus, CodesAllowedIn<EISISCompleteSequenceL2>());
    EXPECT_EQ(sequenceNumberPdus, CodesAllowedIn<EL2ISISMGroupCSNPL1>());
    EXPECT_EQ(sequenceNumberPdus, CodesAllowedIn<EISISPartialSequenceL1>());
    EXPECT_EQ(sequenceNumberPdus, CodesAllowedIn<EISISPartialSequenceL2>());
    EXPECT_EQ(sequenceNumberPdus, CodesAllowedIn<EISISMGroupPSNPL1>());
    // The MTU probe and its answer carry none; a PDU made from a row
    // answers as its class does.
    EXPECT_EQ(Codes{}, CodesAllowedIn<EISISMTUProbe>());
    EXPECT_EQ(Codes{}, CodesAllowedIn<EISISMTUAck>());
    for (const EISISPduRows::PduRow* row = EISISPduRows::begin(); row != EISISPduRows::end(); ++row) {
        const std::unique_ptr<EISISMessage> made = row->make();
        bool any = false;
        for (uint32_t code = 0; code < 256; ++code) any = any || made->IsClvAllowed(code);
        EXPECT_EQ(row->carrier != EISISPduRows::kNoPdu, any) << row->code;
    }
}

// An LSP holding every row's sample: the description of each CLV is named
// by its row, or by the text of unnamed codes.
TEST_F(ISISCodePointRows, ADecodedPduNamesEachClvByItsRow)
{
    const uint8_t header[27] = {0x83, 27, 1, 0, 18, 1, 0, 0,  // common header, L1 LSP
                                0, 0, 0x04, 0xB0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0,
                                0, 0, 0, 1, 0, 0, 0x03};
    std::vector<uint8_t> bytes(header, header + sizeof header);
    std::vector<const ClvRow*> rows = AllClvRows();
    for (const ClvRow* row : rows) bytes.insert(bytes.end(), row->sample.bytes, row->sample.bytes + row->sample.size);
    bytes[8] = static_cast<uint8_t>(bytes.size() >> 8);
    bytes[9] = static_cast<uint8_t>(bytes.size());
    EmProto_EBlob blob(bytes.data(), static_cast<unsigned>(bytes.size()));

    EISISLinkStateL1 lsp;
    EPacketDumpNode dump;
    ASSERT_EQ(bytes.size(), lsp.Decode(blob, 0, &dump));
    ASSERT_EQ(1 + rows.size(), dump.GetChildCount());
    for (unsigned i = 0; i < rows.size(); ++i) {
        const uint32_t code = rows[i]->sample.bytes[0];
        const EPacketDumpNode* clv = dump.GetChild(i + 1);
        EXPECT_EQ(EISISClvRows::Clvs().DumpName(code), clv->GetText()) << rows[i]->name;
        EXPECT_EQ(std::string("Code: ") + EISISClvRows::Clvs().DumpName(code) + " (" + std::to_string(code) + ")",
                  clv->GetChild(0)->GetText());
    }
}

TEST(ISISCodePointRowsPdu, EachPduTypeIsMadeByItsRow)
{
    // A stopped clock: an LSP sample's remaining lifetime is kept as an
    // expiry instant and must not age between the decode and the encode.
    EmProto_Clock::ScopedManualClock clock(50000);
    std::set<uint32_t> codes;
    for (const EISISPduRows::PduRow* row = EISISPduRows::begin(); row != EISISPduRows::end(); ++row) {
        SCOPED_TRACE(row->code);
        EXPECT_TRUE(codes.insert(row->code).second);
        std::unique_ptr<EISISMessage> pdu = row->make();
        EXPECT_EQ(row->code, pdu->GetPduType());
        EXPECT_EQ(row->standard, EISISMessage::IsStandardPduType(row->code));
        EXPECT_STREQ(row->name != nullptr ? row->name : EISISPduRows::UnnamedText(),
                     EISISMessage::PduName(row->code));
        if (row->level > 0) {
            EXPECT_EQ(row->level, pdu->GetLevel());
        }

        // The sample is made into a PDU of the row's class and encodes
        // back to itself.
        ASSERT_FALSE(row->sample.Empty()) << "a row without a sample";
        const EmProto_EBlob sample = row->sample.Blob();
        std::unique_ptr<EISISMessage> received = EISISMessage::CreateFromBlob(sample, 0, EIsisRouterId(), nullptr);
        ASSERT_NE(nullptr, received);
        EXPECT_TRUE(typeid(*received) == typeid(*pdu));
        EXPECT_FALSE(received->HasChecksumError());
        EXPECT_EQ(row->sample.size, received->GetPduLength());
        EmProto_EBlob out;
        out.SetCapacity(received->GetPduLength(), false);
        received->Encode(out, 0);
        EXPECT_EQ(std::vector<uint8_t>(row->sample.bytes, row->sample.bytes + row->sample.size),
                  std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize()));
    }
}

}  // namespace
