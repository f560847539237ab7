// The field-table walkers on two made-up classes: archive blocks by version
// (newer blocks first, legacy words read and never written, other words
// refused with the class's text, a block carried only after a set flag),
// the base parts, edits (clamps, setters,
// nested paths, a selection read once, hooks reading two values or
// appending, unknown ids refused or an error), copies, swaps and resets as
// the rows' flags say, and the listing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "eConfigFields.h"
#include "eConfigLabelSpace.h"
#include "testArchiveUtil.h"

namespace configfieldstest {

using EmProto_eHal::ConfigField;
using EmProto_eHal::ConfigFields;

// Version 4 writes its blocks newest first: the base part (from 3), the
// label space (4), the name (3), the flag (2), then the ID and the count
// (1). Versions 1 and 2 carried an old count of halves, and the word 0x101
// is an old host's version 2.
class Sample : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 4;
    static constexpr EmProto_eHal::FieldClamp kCountRule{.min = 1, .max = 100};
    static constexpr size_t kMaxName = 8;

    Sample() = default;
    Sample(const Sample& other) : ConfigComponent2(other) { Fields().Assign(*this, other); }
    Sample& operator=(const Sample& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    void Swap(Sample& other) { Fields().Swap(*this, other); }
    void Reset() { Fields().Reset(*this); }
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

    void SetName(const std::string& name) { m_name = name.substr(0, kMaxName); }
    bool GetBit(unsigned n) const { return (m_bits & (1u << n)) != 0; }
    void SetBit(unsigned n, bool on) { m_bits = static_cast<uint8_t>(on ? (m_bits | (1u << n)) : (m_bits & ~(1u << n))); }

    static const ConfigFields<Sample>& Fields()
    {
        using R = Sample;
        using F = EmProto_eHal::ConfigRows<R>;
        static constexpr EmProto_eHal::ConfigLegacyWord kLegacy[] = {{0x101, 2}};
        static constexpr EmProto_eHal::ConfigClass kClass{
            .readFunction = "Sample::SerializeIn",
            .version = kVersion,
            .legacy = kLegacy,
            .base = EmProto_eHal::ConfigBase::kComponent2,
            .baseSince = 3,
        };
        static constexpr ConfigField<R> kRows[] = {
            F::Member<&R::m_parent>("parent").Kept(),
            F::Member<&R::m_space>("space").Archived(4).Edit(7).Nested(),
            F::Member<&R::m_name>("name").Setter<&R::SetName>().Archived(3).ReadThroughSetter().Edit(4),
            F::Member<&R::m_flag>("flag").Archived(2).Edit(3),
            F::Member<&R::m_id>("id").Archived(1),
            F::Member<&R::m_count>("count").Archived(1).Edit(2).Clamp(kCountRule),
            // An older host's id of the same field.
            F::Member<&R::m_count>("count").EditOnly().Edit(12).Clamp(kCountRule),
            F::Hook("halves", [](R& r, EmProto_EArchive& ar) { r.m_count = 2 * ar.GetUnsigned(); }).Archived(1, 2),
            F::Member<&R::m_small>("small").ArchiveAs<uint32_t>().Edit(5),
            F::Member<&R::m_bits>("bits").Unlisted(),
            F::View<&R::GetBit, &R::SetBit, 0u>("bit0").Edit(6),
            F::View<&R::GetBit, &R::SetBit, 3u>("bit3").Edit(16),
            F::Member<&R::m_values>("values"),
            // Carried by version 4 only after a set flag.
            F::Member<&R::m_extra>("extra").Archived(4).When([](const R& r) { return r.m_flag; }),
            F::Edited<[](R& r, uint32_t v) { r.m_values.push_back(v); }>("appended").Edit(8),
            // One edit, two values: the count and the small value.
            F::Hook("pair", nullptr)
                .Edit(9)
                .OnEdit([](EmProto_eHal::EditSelection<R> selection, EmProto_eHal::FieldIterator,
                           EmProto_eHal::FieldIterator, EmProto_EArchive& ar) {
                    const uint32_t count = ar.GetUnsigned();
                    const uint32_t small = ar.GetUnsigned();
                    for (R* r : selection) {
                        r->m_count = count;
                        r->m_small = static_cast<uint8_t>(small);
                    }
                    return true;
                }),
        };
        static constexpr ConfigFields<R> kFields(kClass, kRows);
        return kFields;
    }

    const Sample* m_parent = nullptr;
    EmProto_eHal::ConfigLabelSpace m_space;
    std::string m_name;
    bool m_flag = false;
    uint32_t m_id = 0;
    uint32_t m_count = 1;
    uint8_t m_small = 7;
    uint8_t m_bits = 0;
    std::vector<uint32_t> m_values;
    uint32_t m_extra = 0;
};

// A component whose part comes before the version word; it is read anew
// (reset) before every read, and unknown edit ids are an error.
class Node : public EmProto_eHal::ConfigComponent {
public:
    Node() = default;
    Node(const Node& other) : ConfigComponent(other) { Fields().Assign(*this, other); }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return Fields().Edit(*this, first, last, ar);
    }

    static const ConfigFields<Node>& Fields()
    {
        using F = EmProto_eHal::ConfigRows<Node>;
        static constexpr EmProto_eHal::ConfigClass kClass{
            .readFunction = "Node::SerializeIn",
            .version = 2,
            .oldest = 2,
            .base = EmProto_eHal::ConfigBase::kComponent,
            .baseFirst = true,
            .resetBeforeRead = true,
            .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
            .editFunction = "Node::ProcessEdit",
        };
        static constexpr ConfigField<Node> kRows[] = {
            F::View<&Node::GetName, &Node::SetName>("name").Edit(kFieldName),
            F::Member<&Node::m_hold>("hold").Archived(2).Edit(101),
            F::Member<&Node::m_mark>("mark").Archived(2),
            F::Member<&Node::m_wide>("wide").Edit(103).Unlisted(),
        };
        static constexpr ConfigFields<Node> kFields(kClass, kRows);
        return kFields;
    }

    uint32_t m_hold = 30;
    bool m_mark = false;
    unsigned long long m_wide = 0;
};

template <typename T>
std::string Bytes(const T& value)
{
    EmProto_EArchive ar = TestWriter();
    ar << value;
    return ar.ToText();
}

template <typename T>
unsigned ReadLeft(T& value, const std::string& bytes)
{
    EmProto_EArchive ar = TestReader(bytes);
    ar >> value;
    return ar.Remaining();
}

template <typename T, typename... V>
bool EditWith(T& object, std::vector<uint32_t> path, unsigned& left, const V&... values)
{
    EmProto_EArchive out = TestWriter();
    (out << ... << values);
    EmProto_EArchive ar = TestReader(out.ToText());
    const bool done = object.ProcessEdit(path.begin(), path.end(), ar);
    left = ar.Remaining();
    return done;
}

Sample Populated()
{
    Sample s;
    s.m_space.SetStart(100);
    s.m_name = "eight ch";
    s.m_flag = true;
    s.m_id = 12;
    s.m_count = 40;
    s.m_small = 200;
    s.m_bits = 0x09;
    s.m_values = {5, 6};
    s.m_extra = 77;
    return s;
}

const std::string kBase = "3 3 0 0 0 0 0 ";

}  // namespace configfieldstest

using namespace configfieldstest;

TEST(ConfigFields, WritesTheWrittenVersionsRowsInRowOrder)
{
    const Sample s = Populated();
    EXPECT_EQ(Bytes(s), "4 " + kBase + Bytes(s.m_space) + "8 eight ch1 12 40 77 ");
    EXPECT_EQ(Bytes(Sample()), "4 " + kBase + Bytes(EmProto_eHal::ConfigLabelSpace()) + "0 0 0 1 ");
}

// Each version reads its blocks and those of older versions; what it does
// not carry keeps its value, and a legacy word is read where it lay.
TEST(ConfigFields, EachVersionReadsItsBlocks)
{
    const Sample p = Populated();
    const std::string space = Bytes(p.m_space);
    const struct {
        std::string archive;
        uint32_t count;
        bool flag;
        std::string name;
        uint32_t spaceStart;
    } cases[] = {
        {"1 12 40 21 ", 42, false, "", 16},
        {"2 1 12 40 22 ", 44, true, "", 16},
        {"257 1 12 40 23 ", 46, true, "", 16},
        {"3 " + kBase + "12 eleven chars1 12 40 ", 40, true, "eleven c", 16},
        {"4 " + kBase + space + "2 ab1 12 40 5 ", 40, true, "ab", 100},
        {"4 " + kBase + space + "2 ab0 12 40 ", 40, false, "ab", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        Sample s;
        s.m_small = 9;
        EXPECT_EQ(ReadLeft(s, c.archive), 0u);
        EXPECT_EQ(s.m_id, 12u);
        EXPECT_EQ(s.m_count, c.count);
        EXPECT_EQ(s.m_flag, c.flag);
        EXPECT_EQ(s.m_name, c.name) << "read through the setter";
        EXPECT_EQ(s.m_space.GetStart(), c.spaceStart);
        EXPECT_EQ(s.m_small, 9u) << "not archived";
        EXPECT_EQ(s.m_extra, c.archive.ends_with(" 5 ") ? 5u : 0u) << "only after a set flag";
    }
}

TEST(ConfigFields, OtherVersionWordsAreRefusedWithTheClassText)
{
    for (const char* archive : {"0 ", "5 ", "258 "}) {
        Sample s = Populated();
        testing::internal::CaptureStdout();
        try {
            ReadLeft(s, archive);
            ADD_FAILURE() << archive << " was read";
        } catch (const EmProto_ESerializeError& e) {
            EXPECT_EQ(e.Function(), "Sample::SerializeIn");
            EXPECT_EQ(e.Error(), kSerializeErrorText);
            EXPECT_NE(std::string(e.what()).find("eConfigFieldsTest.cpp"), std::string::npos) << e.what();
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("*** Exception in FILE "), std::string::npos);
        EXPECT_EQ(Bytes(s), Bytes(Populated())) << "nothing read";
    }
}

TEST(ConfigFields, AComponentPartBeforeTheVersionAndAResetBeforeTheRead)
{
    Node n;
    n.SetName("R1");
    n.SetEnabled(true);
    n.SetLocalId(5);
    n.m_hold = 90;
    const std::string bytes = Bytes(n);
    EXPECT_EQ(bytes, Bytes(static_cast<const EmProto_eHal::ConfigComponent&>(n)) + "2 90 0 ");

    Node read;
    read.m_mark = true;
    EXPECT_EQ(ReadLeft(read, bytes), 0u);
    EXPECT_EQ(read.GetName(), "R1");
    EXPECT_EQ(read.GetLocalId(), 5u);
    EXPECT_EQ(read.m_hold, 90u);
    EXPECT_FALSE(read.m_mark);

    const Node copy(n);
    EXPECT_EQ(copy.GetName(), "R1") << "the component part is copied";
    EXPECT_EQ(copy.m_hold, 90u);
}

// An edit reads its value once, clamps it and applies it to every object
// of the selection.
TEST(ConfigFields, EditsClampAndApplyOneReadToTheSelection)
{
    const struct {
        uint32_t given, stored;
    } counts[] = {{0, 1}, {1, 1}, {55, 55}, {100, 100}, {101, 100}, {0xFFFFFFFF, 100}};
    for (const auto& c : counts) {
        Sample a, b, d;
        Sample* const selection[] = {&a, &b, &d};
        EmProto_EArchive out = TestWriter();
        out << c.given;
        EmProto_EArchive ar = TestReader(out.ToText());
        const std::vector<uint32_t> path = {2};
        EXPECT_TRUE(Sample::Fields().Edit(selection, path.begin(), path.end(), ar));
        EXPECT_EQ(ar.Remaining(), 0u);
        for (const Sample* s : selection) EXPECT_EQ(s->m_count, c.stored) << c.given;
    }

    Sample s;
    unsigned left = 1;
    EXPECT_TRUE(EditWith(s, {4}, left, std::string("a long name")));
    EXPECT_EQ(s.m_name, "a long n") << "through the setter";
    EXPECT_TRUE(EditWith(s, {12}, left, 500u));
    EXPECT_EQ(s.m_count, 100u) << "the second id, clamped alike";
    EXPECT_TRUE(EditWith(s, {5}, left, 0x1FFu));
    EXPECT_EQ(s.m_small, 0xFFu) << "the low 8 bits";
    EXPECT_TRUE(EditWith(s, {16}, left, true));
    EXPECT_TRUE(EditWith(s, {6}, left, true));
    EXPECT_EQ(s.m_bits, 0x09u);
    EXPECT_TRUE(EditWith(s, {6}, left, false));
    EXPECT_EQ(s.m_bits, 0x08u);
    EXPECT_EQ(left, 0u);
}

// A row without a clamp stores its value whole, whatever its width.
TEST(ConfigFields, AnUnclampedSixtyFourBitEditKeepsEveryBit)
{
    Node n;
    unsigned left = 1;
    EXPECT_TRUE(EditWith(n, {103}, left, 0xFFFFFFFFFFFFFFFFull));
    EXPECT_EQ(n.m_wide, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(left, 0u);
}

TEST(ConfigFields, NestedEditsGoToTheMember)
{
    Sample s;
    unsigned left = 1;
    EXPECT_TRUE(EditWith(s, {7, EmProto_eHal::ConfigLabelSpace::kFieldStart}, left, 500u));
    EXPECT_EQ(s.m_space.GetStart(), 500u);
    EmProto_eHal::ConfigLabelSpace whole;
    whole.SetStart(70);
    EXPECT_TRUE(EditWith(s, {7}, left, whole));
    EXPECT_EQ(s.m_space.GetStart(), 70u);
    EXPECT_EQ(left, 0u);
}

TEST(ConfigFields, EditHooksReadTwoValuesOrAppend)
{
    Sample s;
    unsigned left = 1;
    EXPECT_TRUE(EditWith(s, {9}, left, 30u, 4u));
    EXPECT_EQ(s.m_count, 30u);
    EXPECT_EQ(s.m_small, 4u);
    EXPECT_TRUE(EditWith(s, {8}, left, 11u));
    EXPECT_TRUE(EditWith(s, {8}, left, 12u));
    EXPECT_EQ(s.m_values, (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(left, 0u);
}

TEST(ConfigFields, UnknownEditIdsAreRefusedOrAnError)
{
    for (uint32_t id : {0u, 1u, 10u, 17u}) {
        Sample s;
        unsigned left = 0;
        EXPECT_FALSE(EditWith(s, {id}, left, 3u)) << id;
        EXPECT_EQ(left, 2u) << "nothing read";
    }
    Sample s;
    const std::vector<uint32_t> none;
    EmProto_EArchive ar = TestReader("3 ");
    EXPECT_FALSE(s.ProcessEdit(none.begin(), none.end(), ar));

    Node n;
    unsigned left = 0;
    EXPECT_EQ(SerializeErrorOf([&] { EditWith(n, {102}, left, 3u); }), "Node::ProcessEdit");
    EXPECT_TRUE(EditWith(n, {EmProto_eHal::ConfigComponent::kFieldName}, left, std::string("R2")));
    EXPECT_EQ(n.GetName(), "R2");
}

// The parent is kept by each object; every other member row is copied,
// swapped and reset.
TEST(ConfigFields, CopySwapAndResetFollowTheFlags)
{
    Sample parent;
    Sample s = Populated();
    s.m_parent = &parent;

    const Sample copy(s);
    EXPECT_EQ(copy.m_parent, nullptr);
    EXPECT_EQ(Sample::Fields().List(copy), Sample::Fields().List(Populated()));

    Sample other;
    other.Swap(s);
    EXPECT_EQ(s.m_parent, &parent);
    EXPECT_EQ(other.m_parent, nullptr);
    EXPECT_EQ(Sample::Fields().List(other), Sample::Fields().List(Populated()));
    EXPECT_EQ(Sample::Fields().List(s), Sample::Fields().List([&] {
        Sample d;
        d.m_parent = &parent;
        return d;
    }()));

    s = other;
    EXPECT_EQ(s.m_parent, &parent);
    EXPECT_EQ(s.m_values, (std::vector<uint32_t>{5, 6}));
    s.Reset();
    EXPECT_EQ(s.m_parent, &parent);
    EXPECT_EQ(Bytes(s), Bytes(Sample()));
    EXPECT_TRUE(s.m_values.empty());
}

TEST(ConfigFields, TheListingNamesEveryListedRow)
{
    Sample parent;
    Sample s = Populated();
    s.m_parent = &parent;
    const std::string list = Sample::Fields().List(s);
    const std::string space = "space = [1 100 1048575 1 1 ";
    EXPECT_EQ(list.substr(0, 13 + space.size()), "parent = set\n" + space) << list;
    EXPECT_NE(list.find("]\n"
                        "name = \"eight ch\"\n"
                        "flag = true\n"
                        "id = 12\n"
                        "count = 40\n"
                        "small = 200\n"
                        "bit0 = true\n"
                        "bit3 = true\n"
                        "values = {5, 6}\n"
                        "extra = 77\n"),
              std::string::npos)
        << list;
    // Raw bytes of a value show as \xNN.
    const std::string spaceLine = list.substr(13, list.find('\n', 13) - 13);
    for (char ch : spaceLine) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << spaceLine;
    EXPECT_NE(spaceLine.find("\\x00"), std::string::npos) << spaceLine;
    EXPECT_EQ(Sample::Fields().Text(Sample::Fields().Rows()[0], Sample()), "null");
}

namespace configfieldstest {

// A class that tags its version words (0x23320000 + n - 1 for version n),
// with a value copied but kept through Swap and Reset, and a derived one
// that a copy leaves out but a Reset clears.
class Tagged {
public:
    static constexpr EmProto_eHal::FieldClamp kOffsetRule{.min = 2, .max = 9};

    Tagged() = default;
    Tagged(const Tagged& other) { Fields().Assign(*this, other); }
    void Swap(Tagged& other) { Fields().Swap(*this, other); }
    void Reset() { Fields().Reset(*this); }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }

    static const ConfigFields<Tagged>& Fields()
    {
        using F = EmProto_eHal::ConfigRows<Tagged>;
        static constexpr EmProto_eHal::ConfigLegacyWord kOlder[] = {{0x23320000, 1}};
        static constexpr EmProto_eHal::ConfigClass kClass{
            .readFunction = "Tagged::SerializeIn",
            .version = 2,
            .versionWord = 0x23320001,
            .legacy = kOlder,
        };
        static constexpr ConfigField<Tagged> kRows[] = {
            F::Member<&Tagged::m_id>("id").Archived(2).StaysOnSwap(),
            F::Member<&Tagged::m_mask>("mask").Archived(1).NotCopied(),
            F::Member<&Tagged::m_value>("value").Archived(1),
            F::Member<&Tagged::m_offset>("offset").Edit(1),
            F::Member<&Tagged::m_bounded>("bounded").Edit(2).Clamp(kOffsetRule),
        };
        static constexpr ConfigFields<Tagged> kFields(kClass, kRows);
        return kFields;
    }

    uint32_t m_id = 0;
    uint32_t m_mask = 0;
    uint32_t m_value = 4;
    int32_t m_offset = 0;
    int32_t m_bounded = 5;
};

// A record whose archive has no version word.
struct Bare {
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const ConfigFields<Bare>& Fields()
    {
        using F = EmProto_eHal::ConfigRows<Bare>;
        static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "Bare::SerializeIn", .versioned = false};
        static constexpr ConfigField<Bare> kRows[] = {
            F::Member<&Bare::m_a>("a").Archived(1),
            F::Member<&Bare::m_b>("b").Archived(1),
        };
        static constexpr ConfigFields<Bare> kFields(kClass, kRows);
        return kFields;
    }
    uint16_t m_a = 0;
    uint32_t m_b = 0;
};

// Rows that carry their defaults: the constructor gives them, Reset gives
// them back; the member without one is reset from a new object, the kept
// one not at all.
class Defaulted {
public:
    enum Mode : uint8_t { kOff = 0, kLoose = 2 };

    Defaulted() { Fields().Defaults(*this); }
    void Reset() { Fields().Reset(*this); }
    bool GetBit() const { return (m_bits & 0x4) != 0; }
    void SetBit(bool on) { m_bits = static_cast<uint8_t>(on ? (m_bits | 0x4) : (m_bits & ~0x4)); }

    static const ConfigFields<Defaulted>& Fields()
    {
        using F = EmProto_eHal::ConfigRows<Defaulted>;
        static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "Defaulted::SerializeIn"};
        static constexpr ConfigField<Defaulted> kRows[] = {
            F::Member<&Defaulted::m_limit>("limit").Default(400).Archived(1).Edit(1).Clamp({.min = 1}),
            F::Member<&Defaulted::m_on>("on").Default(true).Archived(1),
            F::Member<&Defaulted::m_mode>("mode").Default(kLoose),
            F::Member<&Defaulted::m_signed>("signed").Default(-32),
            F::View<&Defaulted::GetBit, &Defaulted::SetBit>("bit").Default(true),
            F::Member<&Defaulted::m_kept>("kept").Default(9).Kept(),
            F::Member<&Defaulted::m_plain>("plain"),
        };
        static constexpr ConfigFields<Defaulted> kFields(kClass, kRows);
        return kFields;
    }

    uint32_t m_limit{};
    bool m_on{};
    Mode m_mode{};
    int16_t m_signed{};
    uint8_t m_bits{};
    uint32_t m_kept{};
    uint32_t m_plain = 5;
};

}  // namespace configfieldstest

TEST(ConfigFields, RowsCarryTheirDefaultsIntoANewObjectAndAReset)
{
    Defaulted d;
    EXPECT_EQ(d.m_limit, 400u);
    EXPECT_TRUE(d.m_on);
    EXPECT_EQ(d.m_mode, Defaulted::kLoose);
    EXPECT_EQ(d.m_signed, -32);
    EXPECT_EQ(d.m_bits, 0x4) << "a view takes its default through its setter";
    EXPECT_EQ(d.m_kept, 9u);
    EXPECT_EQ(d.m_plain, 5u);
    d.m_limit = 0;
    d.m_on = false;
    d.m_mode = Defaulted::kOff;
    d.m_signed = 7;
    d.m_bits = 0x3;
    d.m_kept = 1;
    d.m_plain = 6;
    d.Reset();
    EXPECT_EQ(d.m_limit, 400u);
    EXPECT_TRUE(d.m_on);
    EXPECT_EQ(d.m_mode, Defaulted::kLoose);
    EXPECT_EQ(d.m_signed, -32);
    EXPECT_EQ(d.m_bits, 0x7);
    EXPECT_EQ(d.m_kept, 1u) << "a kept row keeps its value through a reset";
    EXPECT_EQ(d.m_plain, 5u) << "a row without a default takes a new object's";
    const auto& rows = Defaulted::Fields().Rows();
    EXPECT_TRUE(rows[0].HasDefault());
    EXPECT_EQ(rows[0].defaultValue, 400);
    EXPECT_FALSE(rows[6].HasDefault());
}

TEST(ConfigFields, ATaggedWordReadsItsVersionAndNoPlainNumber)
{
    Tagged t;
    t.m_id = 3;
    t.m_mask = 8;
    t.m_value = 9;
    EXPECT_EQ(Bytes(t), "590479361 3 8 9 ");
    Tagged older;
    EXPECT_EQ(ReadLeft(older, "590479360 5 6 "), 0u);
    EXPECT_EQ(older.m_id, 0u) << "version 1 carries no id";
    EXPECT_EQ(older.m_value, 6u);
    for (const char* plain : {"1 ", "2 ", "590479362 "}) {
        Tagged refused;
        EXPECT_EQ(SerializeErrorOf([&] { ReadLeft(refused, plain); }), "Tagged::SerializeIn") << plain;
    }
}

TEST(ConfigFields, StaysOnSwapAndNotCopiedRows)
{
    Tagged t;
    t.m_id = 3;
    t.m_mask = 8;
    t.m_value = 9;
    const Tagged copy(t);
    EXPECT_EQ(copy.m_id, 3u);
    EXPECT_EQ(copy.m_mask, 0u);
    Tagged other;
    other.m_id = 5;
    other.m_mask = 6;
    other.Swap(t);
    EXPECT_EQ(other.m_id, 5u);
    EXPECT_EQ(other.m_mask, 6u);
    EXPECT_EQ(other.m_value, 9u);
    other.Reset();
    EXPECT_EQ(other.m_id, 5u);
    EXPECT_EQ(other.m_mask, 0u);
    EXPECT_EQ(other.m_value, 4u);
}

// A signed value is edited as signed: a negative one stays negative without
// a rule and is held within a rule's bounds with one.
TEST(ConfigFields, SignedEditsKeepTheirSign)
{
    const struct {
        int32_t given, offset, bounded;
    } cases[] = {{-3, -3, 2}, {0, 0, 2}, {4, 4, 4}, {-2147483647 - 1, -2147483647 - 1, 2}, {100, 100, 9}};
    for (const auto& c : cases) {
        Tagged t;
        unsigned left = 1;
        EXPECT_TRUE(EditWith(t, {1}, left, c.given));
        EXPECT_TRUE(EditWith(t, {2}, left, c.given));
        EXPECT_EQ(t.m_offset, c.offset) << c.given;
        EXPECT_EQ(t.m_bounded, c.bounded) << c.given;
        EXPECT_EQ(left, 0u);
    }
}

TEST(ConfigFields, AnUnversionedClassWritesOnlyItsRows)
{
    Bare b;
    b.m_a = 7;
    b.m_b = 70000;
    EXPECT_EQ(Bytes(b), "7 70000 ");
    Bare read;
    EXPECT_EQ(ReadLeft(read, "65537 12 "), 0u);
    EXPECT_EQ(read.m_a, 1u) << "the low 16 bits";
    EXPECT_EQ(read.m_b, 12u);
}

namespace configfieldstest {

// A holder of the forms below: two lists, one taking its items through
// its own adder, and a value stored as a type and its bytes.
struct Forms {
    std::vector<int> m_items;
    std::vector<int> m_added;
    int m_addCalls = 0;
    int32_t m_type = 0;
    EmProto_EBlob m_bytes;
    std::map<int, std::string> m_names;
    std::vector<std::pair<int32_t, EmProto_EBlob>> m_typed;

    bool Place(int index, const int& item)
    {
        if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return false;
        m_items[static_cast<size_t>(index)] = item;
        return true;
    }
    void Add(const int& item)
    {
        ++m_addCalls;
        m_added.push_back(item);
    }
    static std::pair<int32_t, EmProto_EBlob> Typed(const Forms& f) { return {f.m_type, f.m_bytes}; }
    static void SetTyped(Forms& f, int32_t type, const EmProto_EBlob& bytes)
    {
        f.m_type = type;
        f.m_bytes = bytes;
    }
    static std::pair<int32_t, EmProto_EBlob> TypedItem(const std::pair<int32_t, EmProto_EBlob>& item) { return item; }
    // Type 0 is read and skipped.
    static void AddTyped(Forms& f, int32_t type, const EmProto_EBlob& bytes)
    {
        if (type != 0) f.m_typed.emplace_back(type, bytes);
    }
};

constexpr const char* kFormsFn = "Forms::SerializeIn";

using EmProto_eHal::ConfigCountWord;
using EmProto_eHal::ConfigListRead;
using Appended = EmProto_eHal::ConfigCountedList<Forms, &Forms::m_items, ConfigCountWord::kUnsigned32, &kFormsFn>;
using Replaced = EmProto_eHal::ConfigCountedList<Forms, &Forms::m_items, ConfigCountWord::kUnsigned32, &kFormsFn,
                                                 ConfigListRead::kReplace>;
using Names = EmProto_eHal::ConfigCountedList<Forms, &Forms::m_names, ConfigCountWord::kUnsigned32, &kFormsFn,
                                              ConfigListRead::kReplace>;
using TypedList = EmProto_eHal::ConfigTypedBytesList<Forms, &Forms::m_typed, ConfigCountWord::kSigned32, &kFormsFn,
                                                     Forms::TypedItem, Forms::AddTyped>;
using Placed = EmProto_eHal::ConfigCountedList<Forms, &Forms::m_items, ConfigCountWord::kSigned32, &kFormsFn,
                                               ConfigListRead::kAppend, &Forms::Place>;
using SignedAdded = EmProto_eHal::ConfigCountedList<Forms, &Forms::m_added, ConfigCountWord::kSigned32, &kFormsFn,
                                                    ConfigListRead::kAppend, &Forms::Add>;

template <class Write>
std::string Written(const Forms& f, Write write)
{
    EmProto_EArchive ar = TestWriter();
    write(f, ar);
    return ar.ToText();
}

}  // namespace configfieldstest

TEST(ConfigFieldForms, ACountedListWritesItsCountAndItems)
{
    Forms f;
    f.m_items = {7, -2};
    f.m_added = {5};
    EXPECT_EQ(Written(f, Appended::Write), "2 7 -2 ");
    EXPECT_EQ(Written(f, SignedAdded::Write), "1 5 ");
    EXPECT_EQ(Written(Forms(), Appended::Write), "0 ");
}

TEST(ConfigFieldForms, ACountedListAppendsOrReplaces)
{
    Forms appended;
    appended.m_items = {1};
    EmProto_EArchive a = TestReader("2 7 8 ");
    Appended::ReadItems(appended, a);
    EXPECT_EQ(appended.m_items, (std::vector<int>{1, 7, 8}));

    Forms replaced;
    replaced.m_items = {1};
    EmProto_EArchive r = TestReader("2 7 8 ");
    Replaced::ReadItems(replaced, r);
    EXPECT_EQ(replaced.m_items, (std::vector<int>{7, 8}));

    Forms added;
    EmProto_EArchive s = TestReader("2 3 4 ");
    SignedAdded::ReadItems(added, s);
    EXPECT_EQ(added.m_added, (std::vector<int>{3, 4}));
    EXPECT_EQ(added.m_addCalls, 2) << "each item through the class's adder";
}

TEST(ConfigFieldForms, ACountedListsCountIsCheckedWithTheClassText)
{
    Forms f;
    f.m_items = {1};
    EXPECT_EQ(SerializeErrorOf([&] {
                  EmProto_EArchive ar = TestReader("9 1 ");
                  Replaced::ReadItems(f, ar);
              }),
              "Forms::SerializeIn");
    EXPECT_EQ(f.m_items, (std::vector<int>{1})) << "a failed replace keeps what was held";
    EXPECT_EQ(SerializeErrorOf([&] {
                  EmProto_EArchive ar = TestReader("9 1 ");
                  SignedAdded::ReadItems(f, ar);
              }),
              "Forms::SerializeIn");
    // A signed count of zero or less is no items.
    Forms none;
    EmProto_EArchive ar = TestReader("-3 ");
    SignedAdded::ReadItems(none, ar);
    EXPECT_TRUE(none.m_added.empty());
    EXPECT_EQ(ar.Remaining(), 0u);
}

TEST(ConfigFieldForms, APlaceholderWordIsSkippedAndWrittenAsZero)
{
    using Signed = EmProto_eHal::ConfigPlaceholder<Forms, EmProto_eHal::ConfigPlaceholderWord::kSigned>;
    using Unsigned = EmProto_eHal::ConfigPlaceholder<Forms, EmProto_eHal::ConfigPlaceholderWord::kUnsigned>;
    Forms f;
    f.m_items = {4};
    EXPECT_EQ(Written(f, Signed::Zero), ArchiveText(0));
    EXPECT_EQ(Written(f, Unsigned::Zero), ArchiveText(false));
    EmProto_EArchive ar = TestReader("-5 9 ");
    Signed::Skip(f, ar);
    Unsigned::Skip(f, ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(f.m_items, (std::vector<int>{4})) << "nothing held changes";
}

TEST(ConfigFieldForms, TypedBytesRoundTripAsTheTypeAndTheBytes)
{
    using Typed = EmProto_eHal::ConfigTypedBytes<Forms, Forms::Typed, Forms::SetTyped>;
    Forms f;
    f.m_type = 5;
    const unsigned char octets[] = {1, 2, 3};
    f.m_bytes = EmProto_EBlob(octets, 3);
    EmProto_EArchive expected = TestWriter();
    expected << int32_t{5} << f.m_bytes;
    const std::string bytes = Written(f, Typed::Write);
    EXPECT_EQ(bytes, expected.ToText());
    Forms back;
    EmProto_EArchive ar = TestReader(bytes);
    Typed::ReadBytes(back, ar);
    EXPECT_EQ(back.m_type, 5);
    EXPECT_TRUE(back.m_bytes == f.m_bytes);
    EXPECT_EQ(ar.Remaining(), 0u);
}

TEST(ConfigFieldForms, ACountedMapWritesKeysAndValuesAndKeepsTheLaterOfTwice)
{
    Forms f;
    f.m_names = {{2, "b"}, {1, "a"}};
    EmProto_EArchive expected = TestWriter();
    expected << 2u << 1 << std::string("a") << 2 << std::string("b");
    EXPECT_EQ(Written(f, Names::Write), expected.ToText());

    EmProto_EArchive twice = TestWriter();
    twice << 2u << 5 << std::string("x") << 5 << std::string("y");
    Forms back;
    back.m_names = {{9, "gone"}};
    EmProto_EArchive ar = TestReader(twice.ToText());
    Names::ReadItems(back, ar);
    EXPECT_EQ(back.m_names, (std::map<int, std::string>{{5, "y"}}));
}

TEST(ConfigFieldForms, ATypedBytesListAppendsWhatItsAdderTakes)
{
    const unsigned char one[] = {7};
    Forms f;
    f.m_typed = {{3, EmProto_EBlob(one, 1)}, {0, EmProto_EBlob()}};
    EmProto_EArchive expected = TestWriter();
    expected << 2 << 3 << EmProto_EBlob(one, 1) << 0 << EmProto_EBlob();
    const std::string bytes = Written(f, TypedList::Write);
    EXPECT_EQ(bytes, expected.ToText());

    Forms back;
    back.m_typed = {{9, EmProto_EBlob()}};
    EmProto_EArchive ar = TestReader(bytes);
    TypedList::ReadItems(back, ar);
    ASSERT_EQ(back.m_typed.size(), 2u) << "the held one and type 3; type 0 skipped";
    EXPECT_EQ(back.m_typed[1].first, 3);
    EXPECT_TRUE(back.m_typed[1].second == EmProto_EBlob(one, 1));
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(SerializeErrorOf([&] {
                  EmProto_EArchive bad = TestReader("5 ");
                  TypedList::ReadItems(back, bad);
              }),
              "Forms::SerializeIn");
}

TEST(ConfigFieldForms, AnIndexedAdderPlacesEachItemAtItsPosition)
{
    Forms f;
    f.m_items = {0, 0};
    EXPECT_EQ(Written(f, Placed::Write), "2 0 0 ");
    // A longer list is read whole; what has no position is dropped.
    EmProto_EArchive ar = TestReader("3 4 5 6 ");
    Placed::ReadItems(f, ar);
    EXPECT_EQ(f.m_items, (std::vector<int>{4, 5}));
    EXPECT_EQ(ar.Remaining(), 0u);
}

namespace configfieldstest {

// A count kept in a word of the archive's string form.
struct Named {
    int m_count = 0;
    static std::string Give(const Named& n) { return std::to_string(n.m_count); }
    static void Take(Named& n, const std::string& text) { n.m_count = std::stoi(text); }
};

}  // namespace configfieldstest

TEST(ConfigFieldForms, AValueStoredAsAnotherTypeIsWrittenAndTakenInThatForm)
{
    using AsText = EmProto_eHal::ConfigStoredAs<Named, std::string, Named::Give, Named::Take>;
    using ReadOnly = EmProto_eHal::ConfigStoredAs<Named, std::string, nullptr, Named::Take>;
    Named n;
    n.m_count = 42;
    EmProto_EArchive ar = TestWriter();
    AsText::Write(n, ar);
    EXPECT_EQ(ar.ToText(), ArchiveText(std::string("42")));
    Named back;
    EmProto_EArchive in = TestReader(ar.ToText());
    AsText::ReadValue(back, in);
    EXPECT_EQ(back.m_count, 42);
    Named older;
    EmProto_EArchive again = TestReader(ar.ToText());
    ReadOnly::ReadValue(older, again);
    EXPECT_EQ(older.m_count, 42);
    EXPECT_EQ(again.Remaining(), 0u);
}
