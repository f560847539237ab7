/*
 * Checks how the OAM TLV configuration classes limit edited values, set their defaults, and read
 * and write archives. Edits go in through the support helpers by field id, and the getters then
 * show what was stored, which may differ from what was sent even though the edit answers true. The
 * archive tests take the other way in: values come from an archive, where the edit limits do not
 * apply. Many tests run several steps on one object, so a later expectation often rests on the
 * state an earlier edit left behind.
 */
#include <gtest/gtest.h>

#include <functional>

#include "eConfigOAMTLV.h"
#include "oamTestSupport.h"

using namespace oamtest;
using namespace OAM;

namespace {

// Gives n bytes that count up from 0 and start again at 0 after 255, so in the first 256 bytes
// each value equals its index. That lets a test tell which part of a long value was kept.
std::vector<uint8_t> Sequence(unsigned n)
{
    std::vector<uint8_t> bytes(n);
    for (unsigned i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

}  // namespace

TEST(OAMEventTLVs, EditsKeepTheLimitsOfTheStandard)
{
    // Both numbers are 64 bits wide so that one table can hold fields of 16, 32 and 64 bits, and
    // an input may lie above what the field can store.
    struct Case {
        const char* what;
        uint64_t edited;
        uint64_t stored;
        std::function<uint64_t(uint64_t)> apply;  // edits a fresh TLV, answers the field
    };
    // The cast names unsigned long long because uint64_t is unsigned long on some platforms, which
    // is a different type. The inner lambda captures by value, since it is called after this one
    // has returned.
    auto symbol = [](uint32_t field, uint64_t (ConfigOAMLinkErrSymbPeriodEventTLV::*get)() const) {
        return [=](uint64_t v) {
            ConfigOAMLinkErrSymbPeriodEventTLV t;
            EXPECT_TRUE(Edit(t, field, static_cast<unsigned long long>(v)));
            return (t.*get)();
        };
    };
    // The getters of this class differ in return type, so get is generic. Only the type of token
    // is used, as the type the edit carries: 70000 must go in as uint32_t, because as uint16_t it
    // would already be 4464 before the TLV saw it.
    auto frame = [](uint32_t field, auto get, auto token) {
        return [=](uint64_t v) -> uint64_t {
            ConfigOAMLinkErrFrameEventTLV t;
            EXPECT_TRUE(Edit(t, field, static_cast<decltype(token)>(v)));
            return (t.*get)();
        };
    };
    // The edit carries 32 bits although the limits are 16-bit ones. 65536 therefore arrives whole
    // and is lowered to 65535; cut to 16 bits it would arrive as 0 and test the lower limit
    // instead.
    auto period = [](uint32_t field, uint32_t (ConfigOAMLinkErrFramePeriodEventTLV::*get)() const) {
        return [=](uint64_t v) -> uint64_t {
            ConfigOAMLinkErrFramePeriodEventTLV t;
            EXPECT_TRUE(Edit(t, field, static_cast<uint32_t>(v)));
            return (t.*get)();
        };
    };
    // Here the edit itself is 16 bits wide, so a row for this class must keep its input at 65535
    // or below, or the cast changes it before the edit.
    auto seconds = [](uint32_t field, uint16_t (ConfigOAMLinkErrFrameSecSumEventTLV::*get)() const) {
        return [=](uint64_t v) -> uint64_t {
            ConfigOAMLinkErrFrameSecSumEventTLV t;
            EXPECT_TRUE(Edit(t, field, static_cast<uint16_t>(v)));
            return (t.*get)();
        };
    };
    using Sym = ConfigOAMLinkErrSymbPeriodEventTLV;
    using Frm = ConfigOAMLinkErrFrameEventTLV;
    using Per = ConfigOAMLinkErrFramePeriodEventTLV;
    using Sec = ConfigOAMLinkErrFrameSecSumEventTLV;
    const auto frameWindow = frame(Frm::kFieldWindow, &Frm::GetWindow, uint16_t{});
    const auto frameThreshold = frame(Frm::kFieldThreshold, &Frm::GetThreshold, uint32_t{});
    const auto frameErrors = frame(Frm::kFieldErroredFrames, &Frm::GetErroredFrames, uint32_t{});
    // Rows stand on both sides of a limit where it matters: a frame window of 600 stays and 601
    // becomes 600. A window of 0 is raised to 1 while a threshold of 0 is kept. The same 70000
    // errored frames stay whole in the frame TLV but become 65535 in the frame period TLV. The
    // 2^32 row expects the highest 32-bit value, where plain truncation would give 0.
    const Case cases[] = {
        {"symbol window 0", 0, 1, symbol(Sym::kFieldWindow, &Sym::GetWindow)},
        {"symbol window 70000", 70000, 0xFFFF, symbol(Sym::kFieldWindow, &Sym::GetWindow)},
        {"symbol threshold 70000", 70000, 65535, symbol(Sym::kFieldThreshold, &Sym::GetThreshold)},
        {"symbol threshold 0", 0, 0, symbol(Sym::kFieldThreshold, &Sym::GetThreshold)},
        {"symbols 2^32", 1ull << 32, 0xFFFFFFFF, symbol(Sym::kFieldErroredSymbols, &Sym::GetErroredSymbols)},
        {"symbols 2^32-1", 0xFFFFFFFF, 0xFFFFFFFF, symbol(Sym::kFieldErroredSymbols, &Sym::GetErroredSymbols)},
        {"frame window 5", 5, 10, frameWindow},
        {"frame window 10", 10, 10, frameWindow},
        {"frame window 600", 600, 600, frameWindow},
        {"frame window 601", 601, 600, frameWindow},
        {"frame threshold 70000", 70000, 0xFFFF, frameThreshold},
        {"frame errors 70000", 70000, 70000, frameErrors},
        {"period window 0", 0, 1, period(Per::kFieldWindow, &Per::GetWindow)},
        {"period window 65536", 65536, 0xFFFF, period(Per::kFieldWindow, &Per::GetWindow)},
        {"period threshold 70000", 70000, 0xFFFF, period(Per::kFieldThreshold, &Per::GetThreshold)},
        {"period errors 70000", 70000, 0xFFFF, period(Per::kFieldErroredFrames, &Per::GetErroredFrames)},
        {"seconds window 99", 99, 100, seconds(Sec::kFieldWindow, &Sec::GetWindow)},
        {"seconds window 9001", 9001, 9000, seconds(Sec::kFieldWindow, &Sec::GetWindow)},
        {"seconds threshold 0", 0, 0, seconds(Sec::kFieldThreshold, &Sec::GetThreshold)},
        {"error seconds 900", 900, 900, seconds(Sec::kFieldErroredFrameSeconds, &Sec::GetErroredFrameSeconds)},
    };
    // Each call of apply builds its own TLV, so the rows do not depend on their order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.apply(c.edited), c.stored);
    }
}

TEST(OAMEventTLVs, EnabledFlagEditsAndDefaults)
{
    ConfigOAMLinkErrSymbPeriodEventTLV symbol;  // its enabled flag is field 102, the window 101
    EXPECT_EQ(symbol.GetWindow(), 10u);
    EXPECT_TRUE(Edit(symbol, 102, true));
    EXPECT_TRUE(symbol.IsEnabled());
    ConfigOAMLinkErrFrameSecSumEventTLV seconds;
    EXPECT_EQ(seconds.GetWindow(), 600);
    // The flag is field 101 in this class, the id that means the window in the symbol TLV, so ids
    // cannot be carried from one class to another.
    EXPECT_TRUE(Edit(seconds, 101, true));
    EXPECT_TRUE(seconds.IsEnabled());
    // Unknown ids fall to the component edit, which takes only the name.
    EXPECT_FALSE(Edit(seconds, 105, uint16_t{7}));
    EXPECT_TRUE(Edit(seconds, 1, std::string("renamed")));
    EXPECT_EQ(seconds.GetName(), "renamed");
    EmProto_EArchive ar = TestWriter();
    // An empty path names no field, so the edit is refused.
    const EmProto_eHal::FieldPath none;
    EXPECT_FALSE(seconds.ProcessEdit(none.begin(), none.end(), ar));

    // Reset restores the values, not the flag.
    EXPECT_TRUE(Edit(seconds, 102, uint16_t{150}));
    seconds.Reset();
    EXPECT_EQ(seconds.GetWindow(), 600);
    EXPECT_TRUE(seconds.IsEnabled());
}

TEST(OAMOrgSpecificTLVs, ValueAndOUIEdits)
{
    ConfigOrgSpecEventTLV event;
    EXPECT_EQ(event.GetLength(), 1);
    EXPECT_EQ(event.GetValue().GetSize(), 1u);
    // A reset object is not the same as a new one: the constructor gives one value byte and length
    // 1, Reset leaves no bytes and length 0.
    event.Reset();
    EXPECT_EQ(event.GetLength(), 0);
    EXPECT_TRUE(event.GetValue().IsEmpty());

    ConfigOrgSpecInfoTLV info;
    EXPECT_FALSE(info.IsEnabled());
    EXPECT_TRUE(EditBlob(info, ConfigOrgSpecInfoTLV::kFieldValue, {1, 2, 3, 4, 5}));
    EXPECT_EQ(info.GetLength(), 5);
    // An empty value sets the length to 0 and keeps the bytes.
    EXPECT_TRUE(EditBlob(info, ConfigOrgSpecInfoTLV::kFieldValue, {}));
    EXPECT_EQ(info.GetLength(), 0);
    EXPECT_EQ(info.GetValue().GetSize(), 5u);

    ConfigOrgSpecTLV tlv;
    EXPECT_TRUE(tlv.IsEnabled());
    EXPECT_TRUE(EditBlob(tlv, ConfigOrgSpecTLV::kFieldValue, {1, 2, 3}));
    // Unlike the info TLV above, this class drops its bytes when the new value is empty.
    EXPECT_TRUE(EditBlob(tlv, ConfigOrgSpecTLV::kFieldValue, {}));
    EXPECT_EQ(tlv.GetLength(), 0);
    EXPECT_TRUE(tlv.GetValue().IsEmpty());
    // A 300-byte value: the length byte keeps the low 8 bits of its size.
    EXPECT_TRUE(EditBlob(tlv, ConfigOrgSpecTLV::kFieldValue, Sequence(300)));
    EXPECT_EQ(tlv.GetLength(), 300 % 256);

    EXPECT_EQ(info.GetOUI(), kDefaultOUI);
    // The edit answers true even when it stores nothing, so the result does not show whether the
    // OUI changed. Of four bytes the first three are taken.
    EXPECT_TRUE(EditBlob(info, ConfigOrgSpecInfoTLV::kFieldOUI, {0x00, 0x11}));
    EXPECT_EQ(info.GetOUI(), kDefaultOUI) << "too short: nothing changes";
    EXPECT_TRUE(EditBlob(info, ConfigOrgSpecInfoTLV::kFieldOUI, {0x00, 0x11, 0x22, 0x33}));
    EXPECT_EQ(info.GetOUI(), (OUI{0x00, 0x11, 0x22}));
    // The length can also be edited apart from the value: 9 is stored although the value was last
    // seen with five bytes.
    EXPECT_TRUE(Edit(info, ConfigOrgSpecInfoTLV::kFieldLength, uint8_t{9}));
    EXPECT_EQ(info.GetLength(), 9);
}

TEST(OAMVarRespContainer, ValueWidthAndIndication)
{
    ConfigVarRespContainerTLV c;
    EXPECT_EQ(c.GetWidthByte(), 1);
    EXPECT_EQ(c.GetValue().GetSize(), 1u);

    // 200 bytes are 72 more than the 128 that fit. The first 72 are dropped, so the new first byte
    // is the old index 72. The size 128 does not fit the seven width bits, which become 0, and
    // GetWidth then answers from the value.
    const std::vector<uint8_t> big = Sequence(200);
    EXPECT_TRUE(EditBlob(c, ConfigVarRespContainerTLV::kFieldValue, big));
    ASSERT_EQ(c.GetValue().GetSize(), 128u);
    EXPECT_EQ(c.GetValue()[0], big[72]) << "the last 128 bytes stay";
    EXPECT_EQ(c.GetWidthByte() & 0x7F, 0);
    EXPECT_EQ(c.GetWidth(), 128);

    EXPECT_TRUE(Edit(c, ConfigVarRespContainerTLV::kFieldIndication, true));
    // The size 5 goes into the low seven bits and the indication set before stays in bit 7: 0x80 +
    // 5 = 0x85.
    EXPECT_TRUE(EditBlob(c, ConfigVarRespContainerTLV::kFieldValue, {1, 2, 3, 4, 5}));
    EXPECT_EQ(c.GetWidthByte(), 0x85) << "the indication bit stays";
    EXPECT_TRUE(c.IsIndication());
    EXPECT_EQ(c.GetWidth(), 5);

    // A width with bit 7 set clears the width bits; the indication stays.
    EXPECT_TRUE(Edit(c, ConfigVarRespContainerTLV::kFieldWidth, uint8_t{0x85}));
    EXPECT_EQ(c.GetWidthByte(), 0x80);
    EXPECT_EQ(c.GetWidth(), 5) << "width 0 stands for the value's size";
    // With the indication cleared first, the whole byte equals the width. The 12 is stored as
    // given, without regard to the five bytes the value holds.
    EXPECT_TRUE(Edit(c, ConfigVarRespContainerTLV::kFieldIndication, false));
    EXPECT_TRUE(Edit(c, ConfigVarRespContainerTLV::kFieldWidth, uint8_t{12}));
    EXPECT_EQ(c.GetWidthByte(), 12);
    EXPECT_FALSE(c.IsIndication());
    // A value of exactly 128 bytes is kept whole.
    EXPECT_TRUE(EditBlob(c, ConfigVarRespContainerTLV::kFieldValue, Sequence(128)));
    EXPECT_EQ(c.GetValue()[0], 0);
    EXPECT_EQ(c.GetWidth(), 128);
}

TEST(OAMTLVArchives, RoundTripsStoreValuesUnlimited)
{
    // Archive reads are not limited: an errored frame window of 5 stays 5.
    ConfigOAMLinkErrFrameEventTLV frame;
    frame.SetEnabled(true);
    frame.SetName("frame");
    EmProto_EArchive ar = TestWriter();
    // Only the component part is written here, and it carries the name and the enabled flag. The
    // next line adds the class's own part by hand: version 1, threshold, errored frames, window.
    // Order and types must follow what the class reads.
    frame.ConfigComponent::SerializeOut(ar);
    ar << 1 << 7u << 8u << static_cast<unsigned short>(5);
    ConfigOAMLinkErrFrameEventTLV read;
    ReadBack(read, Written(ar));
    EXPECT_EQ(read.GetWindow(), 5);
    EXPECT_EQ(read.GetThreshold(), 7u);
    EXPECT_EQ(read.GetErroredFrames(), 8u);
    EXPECT_TRUE(read.IsEnabled());
    // Writing the object again must give the same bytes, so the window of 5 is not raised on the
    // way out either.
    EXPECT_EQ(Archived(read), Written(ar));

    ConfigVarRespContainerTLV c;
    c.SetBranch(7);
    c.SetLeaf(0x1234);
    // 0x83 is the indication bit plus width 3, which matches the three value bytes set next.
    c.SetWidthByte(0x83);
    c.SetValue(Bytes({9, 8, 7}));
    ConfigVarRespContainerTLV back;
    ReadBack(back, Archived(c));
    EXPECT_EQ(back.GetBranch(), 7);
    EXPECT_EQ(back.GetLeaf(), 0x1234);
    EXPECT_EQ(back.GetWidthByte(), 0x83);
    EXPECT_EQ(back.GetValue(), Bytes({9, 8, 7}));

    ConfigOAMLinkErrSymbPeriodEventTLV symbol;
    EXPECT_TRUE(Edit(symbol, ConfigOAMLinkErrSymbPeriodEventTLV::kFieldErroredSymbols,
                     static_cast<unsigned long long>(0xFFFFFFFFu)));
    ConfigOAMLinkErrSymbPeriodEventTLV symbolBack;
    ReadBack(symbolBack, Archived(symbol));
    EXPECT_EQ(symbolBack.GetErroredSymbols(), 0xFFFFFFFFu);
}

TEST(OAMTLVArchives, UnknownVersionsNameTheirReader)
{
    struct Case {
        const char* reader;
        std::function<void(EmProto_EArchive&)> read;
    };
    const Case cases[] = {
        {"OAM::ConfigOAMLinkErrSymbPeriodEventTLV::SerializeIn",
         [](EmProto_EArchive& ar) { ConfigOAMLinkErrSymbPeriodEventTLV().SerializeIn(ar); }},
        {"OAM::ConfigOAMLinkErrFrameEventTLV::SerializeIn",
         [](EmProto_EArchive& ar) { ConfigOAMLinkErrFrameEventTLV().SerializeIn(ar); }},
        {"OAM::ConfigOAMLinkErrFramePeriodEventTLV::SerializeIn",
         [](EmProto_EArchive& ar) { ConfigOAMLinkErrFramePeriodEventTLV().SerializeIn(ar); }},
        {"OAM::ConfigOAMLinkErrFrameSecSumEventTLV::SerializeIn",
         [](EmProto_EArchive& ar) { ConfigOAMLinkErrFrameSecSumEventTLV().SerializeIn(ar); }},
        {"OAM::ConfigOrgSpecEventTLV::SerializeIn",
         [](EmProto_EArchive& ar) { ConfigOrgSpecEventTLV().SerializeIn(ar); }},
        {"OAM::ConfigOrgSpecInfoTLV::SerializeIn",
         [](EmProto_EArchive& ar) { ConfigOrgSpecInfoTLV().SerializeIn(ar); }},
        {"OAM::ConfigOrgSpecTLV::SerializeIn", [](EmProto_EArchive& ar) { ConfigOrgSpecTLV().SerializeIn(ar); }},
        {"OAM::ConfigVarRespContainerTLV::SerializeIn",
         [](EmProto_EArchive& ar) { ConfigVarRespContainerTLV().SerializeIn(ar); }},
    };
    // One archive serves all eight classes, because each reads the component part first and its
    // version right after it.
    EmProto_EArchive writer = TestWriter();
    EmProto_eHal::ConfigComponent().SerializeOut(writer);
    writer << 2;  // version 2 of any of them
    const EmProto_EBlob archive = Written(writer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        EXPECT_EQ(SerializeErrorOf([&] {
                      // Each case needs its own reader, since reading moves through the archive.
                      // The error text must be exactly the name of the refusing method.
                      EmProto_EArchive ar = Reader(archive);
                      c.read(ar);
                  }),
                  c.reader);
    }
}
