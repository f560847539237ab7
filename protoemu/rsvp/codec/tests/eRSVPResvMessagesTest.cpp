// Resv, ResvTear, ResvErr and ResvConf with their flow descriptors: the
// descriptor a STYLE makes, the pairing of a received message's objects
// into senders by wire order, the transmit order and its mandatory
// objects, the validation table of a received Resv, RESV_CONFIRM, and the
// eager decode of every body.
#include <gtest/gtest.h>

#include "rsvpMessageFixtures.h"

using namespace ERSVP;
using namespace rsvptest;
using namespace rsvptest::fixture;

namespace {

const std::string kSession = "00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01";
const std::string kHop = "00 0C 03 01 14 01 01 01 00 00 00 00";
const std::string kTime = "00 08 05 01 00 00 75 30";
const std::string kFlowSpec =
    "00 24 09 02 00 00 00 07 05 00 00 06 7F 00 00 05 44 7A 00 00 44 FA 00 00 45 3B 80 00 00 00 00 14 00 00 05 DC";
const std::string kRecordRoute = "00 0C 15 01 01 08 14 01 01 02 20 00";
const std::string kSRRO = "00 0C C9 02 01 08 0A 00 00 03 20 00";
const std::string kErrorSpec = "00 0C 06 01 14 01 01 02 00 00 00 00";

std::string Byte(unsigned v)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", v & 0xFF);
    return text;
}
std::string StyleHex(uint8_t style) { return "00 08 08 01 00 00 00 " + Byte(style); }
std::string FilterHex(uint8_t lsp, uint8_t cType = 7)
{
    if (cType == 12) return "00 14 0A 0C 01 01 01 01 00 00 00 " + Byte(lsp) + " 01 01 01 01 00 00 00 01";
    return "00 0C 0A " + Byte(cType) + " 01 01 01 01 00 00 00 " + Byte(lsp);
}
std::string LabelHex(unsigned label) { return "00 08 10 01 00 00 " + Byte(label >> 8) + " " + Byte(label); }
std::string LeafHex(uint8_t last) { return "00 08 32 01 03 03 03 " + Byte(last); }

// A received Resv of the session over its style and the given objects.
std::unique_ptr<Message> ReceivedResv(uint8_t style, const std::vector<std::string>& descriptor,
                                      uint8_t type = Message::kTypeResv)
{
    std::vector<std::string> objects = {kSession, kHop};
    if (type == Message::kTypeResv) objects.push_back(kTime);
    if (type == Message::kTypeResvConf) objects = {kSession, kErrorSpec};
    objects.push_back(StyleHex(style));
    objects.insert(objects.end(), descriptor.begin(), descriptor.end());
    return DecodeMessage(MessageOf(type, objects));
}

uint32_t LabelOf(const FilterSpecDescriptor* entry)
{
    return entry != nullptr && entry->GetLabel() != nullptr ? entry->GetLabel()->GetLabel() : 0;
}

}  // namespace

TEST(RSVPResvValidation, EveryClassOfTheTableWithAnAcceptedAndARefusedCType)
{
    struct Row {
        uint8_t classNum;
        uint8_t accepted;
        uint8_t refused;
    };
    const Row rows[] = {{1, 13, 3},  {3, 1, 3},  {5, 1, 2},  {7, 2, 3},   {8, 1, 2},  {9, 3, 1},   {10, 12, 4}, {14, 1, 2},
                        {15, 2, 3}, {16, 1, 2}, {21, 1, 2}, {23, 1, 2}, {24, 1, 3}, {50, 1, 3}, {201, 2, 1}};
    ASSERT_EQ(std::size(rows), 15u);
    for (const Row& row : rows) {
        SCOPED_TRACE(int{row.classNum});
        char accepted[32];
        std::snprintf(accepted, sizeof accepted, "00 08 %02X %02X 00 00 00 00", row.classNum, row.accepted);
        char refused[32];
        std::snprintf(refused, sizeof refused, "00 08 %02X %02X 00 00 00 00", row.classNum, row.refused);
        std::unique_ptr<Message> m = ReceivedResv(ObjStyle::kStyleSE, {accepted});
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->IsValid());
        m = ReceivedResv(ObjStyle::kStyleSE, {accepted, refused, "00 08 06 01 00 00 00 00"});
        ASSERT_TRUE(m);
        EXPECT_FALSE(m->IsValid());
        EXPECT_TRUE(m->HasUnknownCType());
        EXPECT_FALSE(m->HasUnknownClass());
        EXPECT_EQ(m->GetUnknownClassNum(), row.classNum);
        EXPECT_EQ(m->GetUnknownCType(), row.refused);
    }
}

TEST(RSVPResvValidation, UnknownClassesMissingObjectsAndStyles)
{
    struct Case {
        const char* what;
        std::unique_ptr<Message> m;
        bool valid;
        uint8_t unknownClass;  // 0: none recorded
    };
    const Case cases[] = {
        {"ERROR_SPEC belongs to the ResvErr", ReceivedResv(ObjStyle::kStyleSE, {kErrorSpec}), false, 6},
        {"SENDER_TEMPLATE belongs to the Path", ReceivedResv(ObjStyle::kStyleSE, {"00 0C 0B 07 01 01 01 01 00 00 00 01"}),
         false, 11},
        {"class 130 is passed over", ReceivedResv(ObjStyle::kStyleSE, {"00 08 82 01 00 00 00 00"}), true, 0},
        {"WF without FLOWSPEC", ReceivedResv(ObjStyle::kStyleWF, {}), false, 0},
        {"WF with FLOWSPEC", ReceivedResv(ObjStyle::kStyleWF, {kFlowSpec}), true, 0},
        {"SE without FLOWSPEC", ReceivedResv(ObjStyle::kStyleSE, {FilterHex(1)}), true, 0},
        {"FF without FILTER_SPEC", ReceivedResv(ObjStyle::kStyleFF, {kFlowSpec}), false, 0},
        {"FF with FILTER_SPEC", ReceivedResv(ObjStyle::kStyleFF, {kFlowSpec, FilterHex(1)}), true, 0},
        {"style 0x1F", ReceivedResv(0x1F, {kFlowSpec}), false, 0},
        {"no TIME_VALUES", ReceivedResv(ObjStyle::kStyleSE, {}, Message::kTypeResvTear), true, 0},
        {"ResvConf of an SE style", ReceivedResv(ObjStyle::kStyleSE, {}, Message::kTypeResvConf), true, 0},
        {"ResvConf of style 0x1F", ReceivedResv(0x1F, {}, Message::kTypeResvConf), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.m);
        EXPECT_EQ(c.m->IsValid(), c.valid);
        EXPECT_EQ(c.m->HasUnknownClass(), c.unknownClass != 0);
        EXPECT_EQ(c.m->GetUnknownClassNum(), c.unknownClass);
    }
    // A Resv without TIME_VALUES is refused.
    std::unique_ptr<Message> m = DecodeMessage(MessageOf(Message::kTypeResv, {kSession, kHop, StyleHex(0x12)}));
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->IsValid());
}

TEST(RSVPFlowDescriptors, WhatAReceivedMessageCarries)
{
    struct Case {
        const char* what;
        uint8_t style;
        std::vector<std::string> objects;
        int kind;
        std::vector<uint32_t> labels;          // of the SE entries, or of the FF sender entries
        std::vector<unsigned> subLsps;         // per entry
        std::vector<bool> recordRoutes;        // per entry
    };
    const std::string leaf = LeafHex(1);
    const Case cases[] = {
        {"STYLE 0x11: WF", 0x11, {kFlowSpec}, 1, {}, {}, {}},
        {"STYLE 0x12: SE of two senders",
         0x12,
         {kFlowSpec, FilterHex(1), LabelHex(1000), kRecordRoute, FilterHex(2), LabelHex(1001), kRecordRoute},
         3,
         {1000, 1001},
         {0, 0},
         {true, true}},
        {"STYLE 0x0A: FF of three senders",
         0x0A,
         {kFlowSpec, FilterHex(1), LabelHex(1000), kFlowSpec, FilterHex(2), LabelHex(1001), kFlowSpec, FilterHex(3),
          LabelHex(1002)},
         2,
         {1000, 1001, 1002},
         {0, 0, 0},
         {false, false, false}},
        {"SE whose first sender has no RRO: the second keeps its own",
         0x12,
         {kFlowSpec, FilterHex(1), LabelHex(1000), FilterHex(2), LabelHex(1001), kRecordRoute},
         3,
         {1000, 1001},
         {0, 0},
         {false, true}},
        {"P2MP SE of three C-Type 12 FILTER_SPECs, each with its S2L_SUB_LSP",
         0x12,
         {kFlowSpec, FilterHex(1, 12), LabelHex(1000), LeafHex(1), FilterHex(2, 12), LabelHex(1001), LeafHex(2),
          FilterHex(3, 12), LabelHex(1002), LeafHex(3)},
         3,
         {1000, 1001, 1002},
         {1, 1, 1},
         {false, false, false}},
        {"P2MP SE with two S2L_SUB_LSPs: the third sender has none",
         0x12,
         {kFlowSpec, FilterHex(1, 12), LabelHex(1000), LeafHex(1), FilterHex(2, 12), LabelHex(1001), LeafHex(2),
          FilterHex(3, 12), LabelHex(1002)},
         3,
         {1000, 1001, 1002},
         {1, 1, 0},
         {false, false, false}},
        {"SE of C-Type 7 FILTER_SPECs takes no S2L_SUB_LSP",
         0x12,
         {kFlowSpec, FilterHex(1), LabelHex(1000), leaf, FilterHex(2), LabelHex(1001), leaf},
         3,
         {1000, 1001},
         {0, 0},
         {false, false}},
        {"P2MP FF: two sub-LSPs, an SRRO only behind the first",
         0x0A,
         {kFlowSpec, FilterHex(1, 12), LabelHex(1000), kRecordRoute, LeafHex(1), kSRRO, LeafHex(2)},
         2,
         {1000},
         {2},
         {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Message> m = ReceivedResv(c.style, c.objects);
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->IsValid());
        auto& resv = dynamic_cast<Resv&>(*m);
        EXPECT_EQ(resv.GetFlowDescriptorKind(), c.kind);
        ASSERT_NE(resv.GetFlowDescriptor(), nullptr);
        EXPECT_EQ(resv.GetFlowDescriptor()->GetFlowSpecCType(), 2);
        std::vector<uint32_t> labels;
        std::vector<unsigned> subLsps;
        std::vector<bool> routes;
        auto record = [&](const FilterSpecDescriptor* e) {
            labels.push_back(LabelOf(e));
            subLsps.push_back(e->GetS2LSubLspFlowDescriptors().Size());
            routes.push_back(e->GetRecordRoute() != nullptr);
        };
        if (SEFlowDescriptor* se = resv.GetSEFlowDescriptor()) {
            for (unsigned n = 0; se->GetEntry(n) != nullptr; ++n) record(se->GetEntry(n));
            EXPECT_EQ(se->GetEntryCount(), labels.size());
        }
        if (FFFlowDescriptor* ff = resv.GetFFFlowDescriptor()) {
            const FFFlowDescriptor::SenderEntry* entry = nullptr;
            for (unsigned n = 0; ff->GetEntry(n, entry) == 0; ++n) {
                record(entry);
                EXPECT_NE(entry->GetFlowSpec(), nullptr);
            }
            EXPECT_EQ(ff->GetEntry(static_cast<unsigned>(labels.size()) + 1, entry), 2u);
            EXPECT_EQ(entry, nullptr);
            EXPECT_EQ(ff->GetLabel()->GetLabel(), 1000u);
            EXPECT_EQ(ff->GetFilterSpec()->GetLspId(), 1);
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(subLsps, c.subLsps);
        EXPECT_EQ(routes, c.recordRoutes);
    }
}

// More senders than the pairing keeps in place: twelve SE senders (point
// to point, or P2MP each with its S2L_SUB_LSP) and twelve FF ones, read
// from the index and through the eager decode.
TEST(RSVPFlowDescriptors, MoreSendersThanTheUsualFew)
{
    constexpr unsigned kSenders = 12;
    for (bool p2mp : {false, true}) {
        SCOPED_TRACE(p2mp ? "P2MP" : "point to point");
        std::vector<std::string> se = {kFlowSpec};
        std::vector<std::string> ff;
        for (unsigned n = 0; n < kSenders; ++n) {
            se.push_back(FilterHex(static_cast<uint8_t>(n + 1), p2mp ? 12 : 7));
            se.push_back(LabelHex(1000 + n));
            if (p2mp) se.push_back(LeafHex(static_cast<uint8_t>(n + 1)));
            ff.insert(ff.end(), {kFlowSpec, FilterHex(static_cast<uint8_t>(n + 1)), LabelHex(2000 + n)});
        }
        const auto bytes = [](uint8_t style, const std::vector<std::string>& descriptor) {
            std::vector<std::string> objects = {kSession, kHop, kTime, StyleHex(style)};
            objects.insert(objects.end(), descriptor.begin(), descriptor.end());
            return MessageOf(Message::kTypeResv, objects);
        };
        const EmProto_EBlob seBytes = bytes(0x12, se);
        const EmProto_EBlob ffBytes = bytes(0x0A, ff);
        for (bool eager : {false, true}) {
            SCOPED_TRACE(eager ? "eager decode" : "from the index");
            const auto read = [eager](const EmProto_EBlob& b) {
                if (!eager) return DecodeMessage(b);
                std::unique_ptr<Message> m = Message::CreateMessage(Message::kTypeResv);
                m->SetBodyLength(b.GetSize() - 8);
                EXPECT_EQ(m->Decode(b, 8, nullptr), b.GetSize() - 8);
                return m;
            };
            std::unique_ptr<Message> seResv = read(seBytes);
            ASSERT_TRUE(seResv);
            SEFlowDescriptor* d = dynamic_cast<Resv&>(*seResv).GetSEFlowDescriptor();
            ASSERT_NE(d, nullptr);
            ASSERT_EQ(d->GetEntryCount(), kSenders);
            for (unsigned n = 0; n < kSenders; ++n) {
                const FilterSpecDescriptor* entry = d->GetEntry(n);
                EXPECT_EQ(LabelOf(entry), 1000 + n);
                EXPECT_EQ(entry->GetFilterSpec()->GetLspId(), n + 1);
                ASSERT_EQ(entry->GetS2LSubLspFlowDescriptors().Size(), p2mp ? 1u : 0u);
                if (p2mp) {
                    EXPECT_EQ(entry->GetS2LSubLspFlowDescriptor(0)->GetS2LSubLsp()->GetDestination().ToString(),
                              "3.3.3." + std::to_string(n + 1));
                }
            }
            if (p2mp) continue;
            std::unique_ptr<Message> ffResv = read(ffBytes);
            ASSERT_TRUE(ffResv);
            FFFlowDescriptor* f = dynamic_cast<Resv&>(*ffResv).GetFFFlowDescriptor();
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->GetLabel()->GetLabel(), 2000u);
            std::vector<uint32_t> labels;
            const FFFlowDescriptor::SenderEntry* entry = nullptr;
            for (unsigned n = 0; f->GetEntry(n, entry) == 0; ++n) labels.push_back(LabelOf(entry));
            // Eagerly decoded, the first sender is the descriptor's own.
            std::vector<uint32_t> expected;
            for (unsigned n = eager ? 1 : 0; n < kSenders; ++n) expected.push_back(2000 + n);
            EXPECT_EQ(labels, expected);
        }
    }
}

TEST(RSVPFlowDescriptors, FFSubLspsAndSecondaryRecordRoutes)
{
    std::unique_ptr<Message> m = ReceivedResv(
        0x0A, {kFlowSpec, FilterHex(1, 12), LabelHex(1000), kRecordRoute, LeafHex(1), kSRRO, LeafHex(2)});
    ASSERT_TRUE(m);
    FFFlowDescriptor* ff = dynamic_cast<Resv&>(*m).GetFFFlowDescriptor();
    ASSERT_NE(ff, nullptr);
    const S2LSubLspFlowDescriptor* d = nullptr;
    EXPECT_EQ(ff->GetS2LEntry(0, d), 0u);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetS2LSubLsp()->GetDestination().ToString(), "3.3.3.1");
    EXPECT_NE(d->GetSecondaryRecordRoute(), nullptr);
    EXPECT_EQ(ff->GetS2LEntry(1, d), 0u);
    EXPECT_EQ(d->GetSecondaryRecordRoute(), nullptr);
    EXPECT_EQ(ff->GetS2LEntry(3, d), 2u);
    EXPECT_EQ(ff->GetRecordRoute()->GetSubobjectCount(), 1u);
}

TEST(RSVPFlowDescriptors, GatheringForSending)
{
    // FF: flowspec, sender, sub-LSPs in order; the second sub-LSP without SRRO.
    FFFlowDescriptor ff;
    const ObjControlledLoadFlowSpec flow = FlowSpec(1000);
    ff.SetFlowSpec(&flow);
    ff.SetFilterSpec(Filter("1.1.1.1", 1, 12));
    ff.SetLabel(Label(1000));
    ff.SetRecordRoute(RecordRoute({"20.1.1.2"}));
    S2LSubLspFlowDescriptor first;
    first.SetS2LSubLsp(Leaf("3.3.3.3"));
    ObjP2MPSRRO srro;
    first.SetSecondaryRecordRoute(&srro);
    ff.AddS2LSubLspFlowDescriptor(first);
    S2LSubLspFlowDescriptor second;
    second.SetS2LSubLsp(Leaf("4.4.4.4"));
    ff.AddS2LSubLspFlowDescriptor(second);
    auto classes = [](WFFlowDescriptor& d, bool& ok) {
        ObjectRefs list;
        ok = d.GetObjects(list);
        std::vector<int> out;
        for (const Object* o : list) out.push_back(o->GetClass());
        return out;
    };
    bool ok = false;
    EXPECT_EQ(classes(ff, ok), (std::vector<int>{9, 10, 16, 21, 50, 201, 50}));
    EXPECT_TRUE(ok);
    FFFlowDescriptor clone(*std::unique_ptr<FFFlowDescriptor>(ff.Clone()));
    EXPECT_EQ(classes(clone, ok), (std::vector<int>{9, 10, 16, 21, 50, 201, 50}));
    ff.GetFilterSpec()->SetIncluded(false);
    EXPECT_EQ(classes(ff, ok), (std::vector<int>{9, 16, 21, 50, 201, 50}));
    EXPECT_FALSE(ok);

    // SE: the first entry's result counts, later ones are sent but not counted.
    SEFlowDescriptor empty;
    empty.SetFlowSpec(&flow);
    EXPECT_EQ(classes(empty, ok), (std::vector<int>{9}));
    EXPECT_TRUE(ok);
    SEFlowDescriptor se = SEDescriptor();
    EXPECT_EQ(classes(se, ok), (std::vector<int>{9, 10, 16, 21, 10, 16, 21}));
    EXPECT_TRUE(ok);
    se.GetEntry(1)->GetFilterSpec()->SetIncluded(false);
    classes(se, ok);
    EXPECT_TRUE(ok);
    se.GetEntry(0)->GetFilterSpec()->SetIncluded(false);
    classes(se, ok);
    EXPECT_FALSE(ok);
    SEFlowDescriptor withoutFlowSpec = SEDescriptor();
    withoutFlowSpec.SetFlowSpec(nullptr);
    EXPECT_EQ(classes(withoutFlowSpec, ok), (std::vector<int>{10, 16, 21, 10, 16, 21}));
    EXPECT_TRUE(ok);
}

TEST(RSVPFlowDescriptors, KindsCopiesAndStyles)
{
    WFFlowDescriptor wf;
    SEFlowDescriptor se = SEDescriptor();
    FFFlowDescriptor ff;
    EXPECT_EQ(wf.GetKind(), 1);
    EXPECT_EQ(std::unique_ptr<WFFlowDescriptor>(wf.Clone())->GetKind(), 1);
    EXPECT_EQ(WFFlowDescriptor(wf).GetKind(), 1);
    EXPECT_EQ(se.GetKind(), 3);
    EXPECT_EQ(ff.GetKind(), 2);
    EXPECT_FALSE(wf.CopyFrom(&se));
    EXPECT_FALSE(ff.CopyFrom(&se));
    EXPECT_FALSE(wf.CopyFrom(nullptr));
    SEFlowDescriptor other;
    EXPECT_TRUE(other.CopyFrom(&se));
    EXPECT_EQ(LabelOf(other.GetEntry(1)), 1001u);
    EXPECT_FALSE(wf.Validate());  // not attached
    for (uint8_t style : {0x11, 0x12, 0x0A, 0x1F, 0x00}) {
        const ObjStyle s = Style(style);
        const std::unique_ptr<WFFlowDescriptor> made = WFFlowDescriptor::ForStyle(&s);
        const int kind = style == 0x11 ? 1 : style == 0x12 ? 3 : style == 0x0A ? 2 : 0;
        EXPECT_EQ(made ? made->GetKind() : 0, kind) << int{style};
    }
    EXPECT_FALSE(WFFlowDescriptor::ForStyle(nullptr));
}

TEST(RSVPResvEncode, TransmitOrderAndMandatoryObjects)
{
    Resv ff = FFResv();
    EXPECT_EQ(WireClasses(EncodedMessage(ff)), (std::vector<int>{1, 3, 5, 8, 9, 10, 16, 21}));
    ObjResvConfirm confirm;
    confirm.SetAddress(Ip("2.2.2.2"));
    ff.SetResvConfirm(confirm);
    ff.SetScope(ObjScope());
    ff.AddPolicyData(ObjPolicyData());
    EXPECT_TRUE(ff.HasResvConfirm());
    EXPECT_EQ(WireClasses(EncodedMessage(ff)), (std::vector<int>{1, 3, 5, 15, 7, 14, 8, 9, 10, 16, 21}));
    Resv se = SEResv();
    EXPECT_EQ(WireClasses(EncodedMessage(se)), (std::vector<int>{1, 3, 5, 8, 9, 10, 16, 21, 10, 16, 21}));
    ResvTear tear = ResvTearOf();
    EXPECT_EQ(WireClasses(EncodedMessage(tear)), (std::vector<int>{1, 3, 8, 9, 10, 16, 21, 10, 16, 21}));
    ResvErr err = ResvErrOf();
    EXPECT_EQ(WireClasses(EncodedMessage(err)), (std::vector<int>{1, 3, 6, 8, 9, 10}));
    ResvConf conf = ResvConfOf();
    EXPECT_EQ(WireClasses(EncodedMessage(conf)), (std::vector<int>{1, 6, 15, 8, 9, 10, 16, 21, 10, 16, 21}));

    // Without a flow descriptor nothing is sent.
    Resv noDescriptor;
    noDescriptor.SetSession(ff.GetSession());
    noDescriptor.SetRsvpHop(*ff.GetRsvpHop());
    noDescriptor.SetTimeValues(*ff.GetTimeValues());
    noDescriptor.SetStyle(Style(ObjStyle::kStyleFF));
    EXPECT_EQ(EncodedMessage(noDescriptor).GetSize(), 0u);
    ResvErr errWithout;
    errWithout.SetSession(ff.GetSession());
    errWithout.SetRsvpHop(*ff.GetRsvpHop());
    errWithout.SetErrorSpec(*err.GetErrorSpec());
    errWithout.SetStyle(Style(ObjStyle::kStyleFF));
    EXPECT_EQ(EncodedMessage(errWithout).GetSize(), 0u);
    // A ResvConf without RESV_CONFIRM is sent; without ERROR_SPEC it is not.
    ResvConf unconfirmed = ResvConfOf();
    unconfirmed.GetResvConfirm()->SetIncluded(false);
    EXPECT_EQ(WireClasses(EncodedMessage(unconfirmed)), (std::vector<int>{1, 6, 8, 9, 10, 16, 21, 10, 16, 21}));
    unconfirmed.SetErrorSpec(nullptr);
    EXPECT_EQ(EncodedMessage(unconfirmed).GetSize(), 0u);
}

TEST(RSVPResvReceive, EagerAndLazyReadingsMakeTheSameDescriptor)
{
    struct Case {
        const char* what;
        EmProto_EBlob bytes;
    };
    const Case cases[] = {
        {"FF Resv", EncodedMessage(*std::make_unique<Resv>(FFResv()))},
        {"SE Resv", EncodedMessage(*std::make_unique<Resv>(SEResv()))},
        {"ResvTear", EncodedMessage(*std::make_unique<ResvTear>(ResvTearOf()))},
        {"ResvErr", EncodedMessage(*std::make_unique<ResvErr>(ResvErrOf()))},
        {"ResvConf", EncodedMessage(*std::make_unique<ResvConf>(ResvConfOf()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Message> m = Message::CreateMessage(c.bytes[1]);
        ASSERT_TRUE(m);
        m->SetBodyLength(c.bytes.GetSize() - 8);
        EXPECT_EQ(m->Decode(c.bytes, 8, nullptr), c.bytes.GetSize() - 8);
        // A received one is valid and reads the same descriptor kind (a
        // ResvErr's only through its eager decode).
        std::unique_ptr<Message> received = DecodeMessage(c.bytes);
        ASSERT_TRUE(received);
        EXPECT_TRUE(received->IsValid());
        const int kind = dynamic_cast<ReservationMessage&>(*m).GetFlowDescriptorKind();
        EXPECT_NE(kind, 0);
        EXPECT_EQ(dynamic_cast<ReservationMessage&>(*received).GetFlowDescriptorKind(),
                  c.bytes[1] == Message::kTypeResvErr ? 0 : kind);
    }
}

TEST(RSVPResvReceive, LazyStylesViewsAndCopies)
{
    // A ResvTear reads its STYLE only for the descriptor.
    std::unique_ptr<Message> m = ReceivedResv(ObjStyle::kStyleSE, {FilterHex(1)}, Message::kTypeResvTear);
    auto& tear = dynamic_cast<ResvTear&>(*m);
    EXPECT_EQ(tear.GetStyle(), nullptr);
    EXPECT_EQ(tear.GetFlowDescriptorKind(), 3);
    EXPECT_NE(tear.GetStyle(), nullptr);
    m = ReceivedResv(0x1F, {}, Message::kTypeResvTear);
    EXPECT_EQ(dynamic_cast<ResvTear&>(*m).GetFlowDescriptorKind(), 0);
    EXPECT_EQ(dynamic_cast<ResvTear&>(*m).GetFlowDescriptor(), nullptr);

    // The S2L_SUB_LSP and LABEL views of a P2MP Resv are never sent.
    m = ReceivedResv(ObjStyle::kStyleFF, {kFlowSpec, FilterHex(1, 12), LabelHex(1000), LeafHex(1)});
    auto& resv = dynamic_cast<Resv&>(*m);
    ASSERT_NE(resv.GetS2LSubLsp(), nullptr);
    EXPECT_EQ(resv.GetS2LSubLsp()->GetDestination().ToString(), "3.3.3.1");
    EXPECT_EQ(resv.GetLabel()->GetLabel(), 1000u);
    resv.GetSession();
    resv.GetRsvpHop();
    resv.GetTimeValues();
    resv.GetStyle();
    Resv copy(resv);
    m.reset();
    FFFlowDescriptor* ff = copy.GetFFFlowDescriptor();
    ASSERT_NE(ff, nullptr);
    ff->GetFlowSpec();
    ff->GetFilterSpec();
    EXPECT_EQ(WireClasses(EncodedMessage(copy)), (std::vector<int>{1, 3, 5, 8, 9, 10, 16, 50}));
    ff->GetFilterSpec();
    copy.SetFlowDescriptor(FFFlowDescriptor());
    EXPECT_EQ(EncodedMessage(copy).GetSize(), 0u);

    // A received ResvConf: its descriptor, its RESV_CONFIRM and its text.
    ResvConf built = ResvConfOf();
    m = DecodeMessage(EncodedMessage(built));
    auto& conf = dynamic_cast<ResvConf&>(*m);
    EXPECT_EQ(conf.GetFlowDescriptorKind(), 3);
    EXPECT_EQ(conf.GetSEFlowDescriptor()->GetEntryCount(), 2u);
    EXPECT_EQ(conf.GetResvConfirm()->GetAddress().ToString(), "2.2.2.2");
    EXPECT_NE(conf.GetErrorSpecAs<ObjErrConfirmation>(), nullptr);
    EXPECT_NE(built.ToString().find("Resv Conf IPv4: : IP: 2.2.2.2 \n"), std::string::npos);
}

TEST(RSVPResvConfirm, AddressesAndLengths)
{
    ObjResvConfirm v4;
    v4.SetAddress(Ip("10.0.0.1"));
    EXPECT_EQ(Hex(Encoded(v4)), "00 08 0F 01 0A 00 00 01");
    EXPECT_EQ(v4.GetName(), "Resv Conf IPv4: ");
    EXPECT_EQ(v4.ToString(), "IP: 10.0.0.1 ");
    ObjResvConfirm v6;
    v6.SetAddress(Ip("2001:DB8::1"));
    EXPECT_EQ(Hex(Encoded(v6)), "00 14 0F 02 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01");
    EXPECT_EQ(v6.GetName(), "Resv Conf IPv6: ");
    const Decoded back = DecodeOne(Encoded(v6));
    ASSERT_NE(As<ObjResvConfirm>(back.object), nullptr);
    EXPECT_EQ(As<ObjResvConfirm>(back.object)->GetAddress().ToString(), v6.GetAddress().ToString());
    // A body whose length does not match its C-Type is not decoded.
    const Decoded wrong = DecodeOne(Bytes("00 14 0F 01 0A 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00"));
    ASSERT_NE(As<ObjResvConfirm>(wrong.object), nullptr);
    EXPECT_EQ(wrong.consumed, 4u);
    EXPECT_NE(wrong.TraceText().find("Invalid data size"), std::string::npos);
    ObjResvConfirm copy;
    EXPECT_TRUE(copy.CopyFrom(&v6));
    EXPECT_EQ(copy.GetCType(), 2);
    EXPECT_FALSE(copy.CopyFrom(nullptr));
    const ObjLabel label = Label(1);
    EXPECT_FALSE(copy.CopyFrom(&label));
}

TEST(RSVPFlowDescriptors, SubLspsOfAnEgressFromItsPath)
{
    Path path = P2MPPath();
    FFFlowDescriptor ff;
    ff.SetFilterSpec(Filter("1.1.1.1", 1, 12));
    ff.SetLabel(Label(1000));
    // The egress recorded a route toward the second leaf only.
    ff.AddS2LEntriesFromPath(path.GetS2LSubLspDescriptorList(), [](const EmProto_EIPAddress& leaf) {
        std::unique_ptr<ObjP2MPSRRO> srro;
        if (leaf.ToString() == "4.4.4.4") srro = std::make_unique<ObjP2MPSRRO>();
        return srro;
    });
    const S2LSubLspFlowDescriptor* d = nullptr;
    ASSERT_EQ(ff.GetS2LEntry(0, d), 0u);
    EXPECT_EQ(d->GetS2LSubLsp()->GetDestination().ToString(), "3.3.3.3");
    EXPECT_EQ(d->GetSecondaryRecordRoute(), nullptr);
    ASSERT_EQ(ff.GetS2LEntry(1, d), 0u);
    EXPECT_NE(d->GetSecondaryRecordRoute(), nullptr);
    // Without a source no SRRO is kept.
    FilterSpecDescriptor entry;
    entry.AddS2LEntriesFromPath(path.GetS2LSubLspDescriptorList());
    ASSERT_NE(entry.GetS2LSubLspFlowDescriptor(1), nullptr);
    EXPECT_EQ(entry.GetS2LSubLspFlowDescriptor(1)->GetSecondaryRecordRoute(), nullptr);
    EXPECT_EQ(entry.GetS2LSubLspFlowDescriptor(2), nullptr);

    // An S2L sub-LSP flow descriptor takes the first of each from a list.
    ObjectList list = OwnedList(std::make_unique<ObjP2MPSRRO>(), std::unique_ptr<ObjS2LSubLsp>(Leaf("5.5.5.5").Clone()),
                                std::unique_ptr<ObjS2LSubLsp>(Leaf("6.6.6.6").Clone()));
    S2LSubLspFlowDescriptor taken;
    EXPECT_TRUE(taken.SetObjects(list));
    EXPECT_EQ(taken.GetS2LSubLsp()->GetDestination().ToString(), "5.5.5.5");
    EXPECT_EQ(list.size(), 1u);
    EXPECT_FALSE(taken.SetObjects(list));  // no SRRO left
}
