// Golden wire forms of whole attribute lists: each row builds a list through
// the typed setters, encodes it attribute after attribute into one blob, and
// pins the exact bytes; the bytes are then decoded back, by fresh attributes
// and by attributes reused across every row (as a receive loop reuses them),
// and each decoded attribute is pinned as a one-line description of its
// flags, code, value, segments and typed getters.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "eBGPASSegment.h"
#include "eBGPAttribute.h"
#include "eRefereeSupport.h"

namespace bgp_attribute_golden {

using Referee::FromHex;
using Referee::Hex;

// An empty vector gives size 0 and perhaps a null pointer. The empty value of code 200 and the cut
// list "" both go through here that way.
EmProto_EBlob Bytes(const std::vector<unsigned char>& bytes)
{
    return EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// A disabled segment stays in the attribute but is left out of the encoded path. The numbers may
// be more than the 255 that one segment can hold on the wire, as splitting them is part of what
// the rows pin.
EBGPASSegment Segment(uint8_t type, std::vector<uint16_t> numbers, bool enabled = true)
{
    EBGPASSegment s;
    s.SetType(type);
    s.SetEnabled(enabled);
    for (uint16_t n : numbers) s.AddASNumber(n);
    return s;
}

// Consecutive AS numbers make a lost or repeated one visible at the ends of a described segment:
// Run(1000, 127) must show as 1000..1126. The cast wraps past 65535.
std::vector<uint16_t> Run(uint16_t first, unsigned count)
{
    std::vector<uint16_t> out;
    for (unsigned i = 0; i < count; ++i) out.push_back(static_cast<uint16_t>(first + i));
    return out;
}

// The cast wraps past 0xff, so Pattern(255, 0x10) runs up to ff and goes on from 00 to 0e.
std::vector<unsigned char> Pattern(unsigned length, unsigned char first)
{
    std::vector<unsigned char> out(length);
    for (unsigned i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(first + i);
    return out;
}

// No flags are set here. The 40 that opens the encoded paths comes with the type code and the
// segments, so a row that wants other flags must ask for them itself.
EBGPAttribute AsPath(std::vector<EBGPASSegment> segments)
{
    EBGPAttribute a;
    a.SetTypeCode(EBGPAttribute::kAsPath);
    for (const EBGPASSegment& s : segments) a.AddSegment(s);
    return a;
}

// SetFlagBits adds to the flags that the code already brought. The row that gives code 8 nothing
// but kExtendedLength encodes d0, which is c0 for communities plus 10.
EBGPAttribute Typed(uint8_t code, uint8_t flagBits, const std::vector<unsigned char>& value)
{
    EBGPAttribute a;
    a.SetTypedValue(code, Bytes(value));
    a.SetFlagBits(flagBits);
    return a;
}

// Uses the blob's size, not its capacity, so just the bytes written so far are compared.
std::string Hex(const EmProto_EBlob& blob)
{
    return Hex(blob.GetData(), blob.GetSize());
}

// What a decode leaves, in one line (a long value by its size and ends).
std::string Describe(const EBGPAttribute& a)
{
    // The longest head, with three digits of code and ten of length, stays near 30 characters, and
    // snprintf would cut a longer one instead of writing past the array.
    char head[64];
    std::snprintf(head, sizeof head, "f=%02x t=%u en=%d len=%u", a.GetFlags(), a.GetTypeCode(), a.IsEnabled() ? 1 : 0,
                  a.GetValue().GetSize());
    std::string out = head;
    const std::string value = Hex(a.GetValue());
    // Up to 48 hex digits, 24 bytes, are shown whole. A longer value shows its first and last
    // eight bytes, so a change in its middle is caught by the wire comparison and not by this
    // line.
    out += " v=" + (value.size() > 48 ? value.substr(0, 16) + ".." + value.substr(value.size() - 16) : value);
    std::vector<uint32_t> order;
    a.GetSegmentOrder(order);
    // Testing both the order and the count makes a disagreement visible: segments held without an
    // order print as a bare "seg=".
    if (!order.empty() || a.GetSegmentCount() != 0) {
        out += " seg=";
        for (uint32_t id : order) {
            const EBGPASSegment* s = a.GetSegment(id);
            // An ID in the order without a segment is printed with a question mark, so the
            // mismatch shows in the comparison and no null pointer is used.
            if (!s) {
                out += "[" + std::to_string(id) + "?]";
                continue;
            }
            // A segment reads as ID, type with + or - for enabled, count, and the first and last
            // AS number. [1:2+:3:65001..65003] is ID 1, type 2, enabled, three numbers.
            out += "[" + std::to_string(id) + ":" + std::to_string(s->GetType()) + (s->IsEnabled() ? "+" : "-") + ":" +
                   std::to_string(s->GetCount());
            const std::vector<uint16_t>& n = s->GetASNumbers();
            // front and back must not be called on an empty vector, so an empty segment ends after
            // its count, as in [5:2+:0].
            if (!n.empty()) out += ":" + std::to_string(n.front()) + ".." + std::to_string(n.back());
            out += "]";
        }
    }
    uint8_t origin = 0;
    // These getters are tried on every attribute whatever its code. One that answered for a
    // foreign code would add its text to the line and fail the row. The address blob is shared
    // between them, and is printed just after a getter that returned true.
    if (a.GetOrigin(origin)) out += " origin=" + std::to_string(origin);
    EmProto_EBlob address;
    if (a.GetNextHop(address)) out += " hop=" + Hex(address);
    if (a.GetOriginatorId(address)) out += " originator=" + Hex(address);
    uint16_t as = 0;
    if (a.GetAggregator(as, address)) out += " aggregator=" + std::to_string(as) + "/" + Hex(address);
    // These two getters return a plain number and cannot say that there is none, so the type code
    // decides whether they are printed.
    if (a.GetTypeCode() == EBGPAttribute::kMultiExitDisc) out += " med=" + std::to_string(a.GetMultiExitDisc());
    if (a.GetTypeCode() == EBGPAttribute::kLocalPref) out += " pref=" + std::to_string(a.GetLocalPref());
    // Communities are printed in decimal: 0xFDE80001 appears as 4259840001. An attribute whose
    // communities were cleared has a count of 0 and prints nothing here.
    if (a.GetCommunityCount() != 0) {
        out += " communities=";
        for (unsigned i = 0; i < a.GetCommunityCount(); ++i) out += std::to_string(a.GetCommunity(i)) + ",";
    }
    if (a.GetClusterListCount() != 0) {
        out += " clusters=";
        for (unsigned i = 0; i < a.GetClusterListCount(); ++i) out += std::to_string(a.GetClusterId(i)) + ",";
    }
    return out;
}

struct GoldenList {
    const char* name;
    // A function and not a list, so each run of a row starts from newly built attributes that no
    // encode has touched.
    std::function<std::vector<EBGPAttribute>()> build;
    const char* wire;                  // hex of the whole list
    std::vector<const char*> decoded;  // Describe of each attribute decoded back
};

// The six attributes the codec bench encodes: ORIGIN, an AS_PATH of one
// AS_SEQUENCE of three (written or left out), NEXT_HOP, MED, LOCAL_PREF and
// two communities.
std::vector<EBGPAttribute> BenchSix(bool asPath)
{
    // The attributes start out default, and each setter brings its own type code and flags, which
    // is why none are given here.
    std::vector<EBGPAttribute> l(6);
    l[0].SetOrigin(0);
    // With asPath false the segment is held but disabled, so the path encodes as 40 02 00, an
    // attribute with an empty value that is still written.
    l[1] = AsPath({Segment(2, {65001, 65002, 65003}, asPath)});
    const unsigned char hop[4] = {192, 0, 2, 1};
    l[2].SetNextHop(EmProto_EBlob(hop, 4));
    l[3].SetMultiExitDisc(10);
    l[4].SetLocalPref(100);
    l[5].AddCommunity(0xFDE80001);
    l[5].AddCommunity(0xFDE80002);
    return l;
}

const std::vector<GoldenList>& Goldens()
{
    // Built on the first call and kept for the whole run, so the reference that is handed out
    // stays valid. To add a row, give the builder, the wire hex and one description for each
    // attribute in the list.
    static const std::vector<GoldenList> rows = {
        {"origin each value",
         [] {
             std::vector<EBGPAttribute> l(3);
             l[0].SetOrigin(0);
             l[1].SetOrigin(1);
             l[2].SetOrigin(2);
             return l;
         },
         "400101004001010140010102",
         {"f=40 t=1 en=1 len=1 v=00 origin=0", "f=40 t=1 en=1 len=1 v=01 origin=1",
          "f=40 t=1 en=1 len=1 v=02 origin=2"}},
        {"the bench's six, AS_PATH empty",
         [] { return BenchSix(false); },
         "40010100400200400304c00002018004040000000a40050400000064c00808fde80001fde80002",
         {"f=40 t=1 en=1 len=1 v=00 origin=0", "f=40 t=2 en=1 len=0 v=", "f=40 t=3 en=1 len=4 v=c0000201 hop=c0000201",
          "f=80 t=4 en=1 len=4 v=0000000a med=10", "f=40 t=5 en=1 len=4 v=00000064 pref=100",
          "f=c0 t=8 en=1 len=8 v=fde80001fde80002 communities=4259840001,4259840002,"}},
        {"the bench's six, AS_SEQUENCE of three",
         [] { return BenchSix(true); },
         "400101004002080203fde9fdeafdeb400304c00002018004040000000a40050400000064c00808fde80001fde80002",
         {"f=40 t=1 en=1 len=1 v=00 origin=0", "f=40 t=2 en=1 len=8 v=0203fde9fdeafdeb seg=[1:2+:3:65001..65003]",
          "f=40 t=3 en=1 len=4 v=c0000201 hop=c0000201", "f=80 t=4 en=1 len=4 v=0000000a med=10",
          "f=40 t=5 en=1 len=4 v=00000064 pref=100",
          "f=c0 t=8 en=1 len=8 v=fde80001fde80002 communities=4259840001,4259840002,"}},
        {"AS_PATH of every segment type, one disabled, one empty",
         [] {
             // The disabled segment with 80 leaves no trace on the wire, while the enabled empty
             // one is written as 02 00. The lengths add up to 6 + 4 + 8 + 4 + 2 = 24. Decoding
             // numbers the segments anew from 1, so the empty one, sixth when built, comes back as
             // ID 5.
             return std::vector<EBGPAttribute>{AsPath({Segment(1, {10, 20}), Segment(2, {30}), Segment(3, {40, 50, 60}),
                                                       Segment(4, {70}), Segment(2, {80}, false), Segment(2, {})})};
         },
         "4002180102000a00140201001e030300280032003c040100460200",
         {"f=40 t=2 en=1 len=24 v=0102000a00140201001e030300280032003c040100460200 "
          "seg=[1:1+:2:10..20][2:2+:1:30..30][3:3+:3:40..60][4:4+:1:70..70][5:2+:0]"}},
        {"AS_PATH segments in front",
         [] {
             // Each segment put in front goes before those already there, so the wire holds {1, 2,
             // 3}, then {5}, then {100, 200}. After decoding, the IDs follow that wire order and
             // not the order of the calls.
             EBGPAttribute a = AsPath({Segment(2, {100, 200})});
             a.AddSegmentFront(Segment(1, {5}));
             a.AddSegmentFront(Segment(2, {1, 2, 3}));
             return std::vector<EBGPAttribute>{a};
         },
         "4002120203000100020003010100050202006400c8",
         {"f=40 t=2 en=1 len=18 v=0203000100020003010100050202006400c8 "
          "seg=[1:2+:3:1..3][2:1+:1:5..5][3:2+:2:100..200]"}},
        {"AS_PATH of 127 ASes (value 256 bytes, extended length)",
         [] { return std::vector<EBGPAttribute>{AsPath({Segment(2, Run(1000, 127))})}; },
         "50020100027f03e803e903ea03eb03ec03ed03ee03ef03f003f103f203f303f403f503f603f703f803f903fa03fb03fc"
         "03fd03fe03ff0400040104020403040404050406040704080409040a040b040c040d040e040f04100411041204130414"
         "04150416041704180419041a041b041c041d041e041f0420042104220423042404250426042704280429042a042b042c"
         "042d042e042f0430043104320433043404350436043704380439043a043b043c043d043e043f04400441044204430444"
         "04450446044704480449044a044b044c044d044e044f0450045104520453045404550456045704580459045a045b045c"
         "045d045e045f0460046104620463046404650466",
         {"f=50 t=2 en=1 len=256 v=027f03e803e903ea..0463046404650466 seg=[1:2+:127:1000..1126]"}},
        {"AS_PATH of 126 ASes (value 254 bytes, short length)",
         [] { return std::vector<EBGPAttribute>{AsPath({Segment(2, Run(1000, 126))})}; },
         "4002fe027e03e803e903ea03eb03ec03ed03ee03ef03f003f103f203f303f403f503f603f703f803f903fa03fb03fc03"
         "fd03fe03ff0400040104020403040404050406040704080409040a040b040c040d040e040f0410041104120413041404"
         "150416041704180419041a041b041c041d041e041f0420042104220423042404250426042704280429042a042b042c04"
         "2d042e042f0430043104320433043404350436043704380439043a043b043c043d043e043f0440044104420443044404"
         "450446044704480449044a044b044c044d044e044f0450045104520453045404550456045704580459045a045b045c04"
         "5d045e045f046004610462046304640465",
         {"f=40 t=2 en=1 len=254 v=027e03e803e903ea..0462046304640465 seg=[1:2+:126:1000..1125]"}},
        {"AS_PATH segment of 255 ASes, then one of 300 split at the count byte",
         [] {
             // The count of a segment is a single byte, so the 300 numbers are written as segments
             // of 255 and 45 with the same type. The value is 512 + 512 + 92 = 1116 bytes, 0x045c,
             // and needs the extended length. Decoding does not join the two pieces: three
             // segments come back for the two put in.
             return std::vector<EBGPAttribute>{AsPath({Segment(2, Run(1, 255)), Segment(1, Run(2000, 300))})};
         },
         "5002045c02ff000100020003000400050006000700080009000a000b000c000d000e000f001000110012001300140015"
         "0016001700180019001a001b001c001d001e001f0020002100220023002400250026002700280029002a002b002c002d"
         "002e002f0030003100320033003400350036003700380039003a003b003c003d003e003f004000410042004300440045"
         "0046004700480049004a004b004c004d004e004f0050005100520053005400550056005700580059005a005b005c005d"
         "005e005f0060006100620063006400650066006700680069006a006b006c006d006e006f007000710072007300740075"
         "0076007700780079007a007b007c007d007e007f0080008100820083008400850086008700880089008a008b008c008d"
         "008e008f0090009100920093009400950096009700980099009a009b009c009d009e009f00a000a100a200a300a400a5"
         "00a600a700a800a900aa00ab00ac00ad00ae00af00b000b100b200b300b400b500b600b700b800b900ba00bb00bc00bd"
         "00be00bf00c000c100c200c300c400c500c600c700c800c900ca00cb00cc00cd00ce00cf00d000d100d200d300d400d5"
         "00d600d700d800d900da00db00dc00dd00de00df00e000e100e200e300e400e500e600e700e800e900ea00eb00ec00ed"
         "00ee00ef00f000f100f200f300f400f500f600f700f800f900fa00fb00fc00fd00fe00ff01ff07d007d107d207d307d4"
         "07d507d607d707d807d907da07db07dc07dd07de07df07e007e107e207e307e407e507e607e707e807e907ea07eb07ec"
         "07ed07ee07ef07f007f107f207f307f407f507f607f707f807f907fa07fb07fc07fd07fe07ff08000801080208030804"
         "08050806080708080809080a080b080c080d080e080f0810081108120813081408150816081708180819081a081b081c"
         "081d081e081f0820082108220823082408250826082708280829082a082b082c082d082e082f08300831083208330834"
         "08350836083708380839083a083b083c083d083e083f0840084108420843084408450846084708480849084a084b084c"
         "084d084e084f0850085108520853085408550856085708580859085a085b085c085d085e085f08600861086208630864"
         "08650866086708680869086a086b086c086d086e086f0870087108720873087408750876087708780879087a087b087c"
         "087d087e087f0880088108820883088408850886088708880889088a088b088c088d088e088f08900891089208930894"
         "08950896089708980899089a089b089c089d089e089f08a008a108a208a308a408a508a608a708a808a908aa08ab08ac"
         "08ad08ae08af08b008b108b208b308b408b508b608b708b808b908ba08bb08bc08bd08be08bf08c008c108c208c308c4"
         "08c508c608c708c808c908ca08cb08cc08cd08ce012d08cf08d008d108d208d308d408d508d608d708d808d908da08db"
         "08dc08dd08de08df08e008e108e208e308e408e508e608e708e808e908ea08eb08ec08ed08ee08ef08f008f108f208f3"
         "08f408f508f608f708f808f908fa08fb",
         {"f=50 t=2 en=1 len=1116 v=02ff000100020003..08f808f908fa08fb "
          "seg=[1:2+:255:1..255][2:1+:255:2000..2254][3:1+:45:2255..2299]"}},
        {"AS_PATH and AS4_PATH with 4-octet ASes as the wire holds them",
         [] {
             // A 4-octet AS_PATH carried as a plain value under another
             // code, and the AS4_PATH (17, optional transitive) beside a
             // 2-octet AS_PATH of AS_TRANS.
             std::vector<EBGPAttribute> l;
             l.push_back(AsPath({Segment(2, {23456, 23456})}));
             // The value is kept as raw bytes: its description has no "seg=", although the bytes
             // are laid out like a segment. Segments are shown for the plain AS_PATH beside it.
             l.push_back(Typed(17, EBGPAttribute::kOptional | EBGPAttribute::kTransitive,
                               {0x02, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00}));
             return l;
         },
         "40020602025ba05ba0c0110a02020001000000020000",
         {"f=40 t=2 en=1 len=6 v=02025ba05ba0 seg=[1:2+:2:23456..23456]",
          "f=c0 t=17 en=1 len=10 v=02020001000000020000"}},
        {"well-known and optional fixed values",
         [] {
             std::vector<EBGPAttribute> l(8);
             const unsigned char hop[4] = {10, 1, 2, 3};
             l[0].SetNextHop(EmProto_EBlob(hop, 4));
             // The largest value here and the 0 on the next line cover both ends of the four-byte
             // range. The first must print as 4294967295, not as a negative number.
             l[1].SetMultiExitDisc(0xFFFFFFFF);
             l[2].SetLocalPref(0);
             // An attribute without a value is still written, as 40 06 00.
             l[3].SetAtomicAggregate();
             const unsigned char agg[4] = {198, 51, 100, 7};
             // The value is the AS number in two bytes followed by the address: 64512 is fc00,
             // then c6336407, six bytes in all.
             l[4].SetAggregator(64512, EmProto_EBlob(agg, 4));
             const unsigned char id[4] = {1, 1, 1, 1};
             l[5].SetOriginatorId(EmProto_EBlob(id, 4));
             // Both IDs go into the one attribute, in the order added, giving a value of eight
             // bytes.
             l[6].AddClusterId(0x01020304);
             l[6].AddClusterId(0x05060708);
             // No flags come with this setter, so the attribute is written with a flag byte of 00,
             // unlike the others in the list.
             l[7].SetByteValue(EBGPAttribute::kDestinationPreference, 9);
             return l;
         },
         "4003040a010203800404ffffffff40050400000000400600c00706fc00c633640780090401010101800a080102030405"
         "060708000b0109",
         {"f=40 t=3 en=1 len=4 v=0a010203 hop=0a010203", "f=80 t=4 en=1 len=4 v=ffffffff med=4294967295",
          "f=40 t=5 en=1 len=4 v=00000000 pref=0",
          "f=40 t=6 en=1 len=0 v=", "f=c0 t=7 en=1 len=6 v=fc00c6336407 aggregator=64512/c6336407",
          "f=80 t=9 en=1 len=4 v=01010101 originator=01010101",
          "f=80 t=10 en=1 len=8 v=0102030405060708 clusters=16909060,84281096,", "f=00 t=11 en=1 len=1 v=09"}},
        {"communities: one, many, set by index, cleared",
         [] {
             std::vector<EBGPAttribute> l(3);
             l[0].AddCommunity(0xFFFFFF01);
             for (uint32_t i = 0; i < 10; ++i) l[1].AddCommunity(0x00010000 + i);
             // The index counts from 0, so the fourth community, 65539, is replaced in place. The
             // value keeps its 40 bytes and its neighbours 65538 and 65540.
             l[1].SetCommunity(3, 0xDEADBEEF);
             l[2].AddCommunity(1);
             // Clearing empties the value but keeps the code and the flags, so c0 08 00 is written
             // and the attribute does not vanish from the list.
             l[2].ClearCommunities();
             return l;
         },
         "c00804ffffff01c00828000100000001000100010002deadbeef00010004000100050001000600010007000100080001"
         "0009c00800",
         {"f=c0 t=8 en=1 len=4 v=ffffff01 communities=4294967041,",
          "f=c0 t=8 en=1 len=40 v=0001000000010001..0001000800010009 "
          "communities=65536,65537,65538,3735928559,65540,65541,65542,65543,65544,65545,",
          "f=c0 t=8 en=1 len=0 v="}},
        {"extended and large communities, MP_REACH and MP_UNREACH as typed values",
         [] {
             std::vector<EBGPAttribute> l;
             // The values in this row have no typed getter in the description, so they are pinned
             // as bytes alone and must pass through encode and decode unchanged.
             l.push_back(Typed(16, EBGPAttribute::kOptional | EBGPAttribute::kTransitive,
                               {0x00, 0x02, 0xFD, 0xE8, 0x00, 0x00, 0x00, 0x64}));
             l.push_back(Typed(32, EBGPAttribute::kOptional | EBGPAttribute::kTransitive,
                               {0x00, 0x00, 0xFD, 0xE8, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02}));
             // These 30 bytes make 60 hex digits, more than the 48 shown whole, so the description
             // holds just the two ends.
             l.push_back(Typed(14, EBGPAttribute::kOptional,
                               {0x00, 0x02, 0x01, 0x10, 0x20, 0x01, 0x0D, 0xB8, 0,    0,    0,    0,    0,    0,   0, 0,
                                0,    0,    0,    1,    0x00, 0x40, 0x20, 0x01, 0x0D, 0xB8, 0x00, 0x01, 0x00, 0x00}));
             l.push_back(Typed(15, EBGPAttribute::kOptional,
                               {0x00, 0x02, 0x01, 0x40, 0x20, 0x01, 0x0D, 0xB8, 0x00, 0x02, 0x00, 0x00}));
             return l;
         },
         "c010080002fde800000064c0200c0000fde80000000100000002800e1e0002011020010db80000000000000000000000"
         "01004020010db800010000800f0c0002014020010db800020000",
         {"f=c0 t=16 en=1 len=8 v=0002fde800000064", "f=c0 t=32 en=1 len=12 v=0000fde80000000100000002",
          "f=80 t=14 en=1 len=30 v=0002011020010db8..20010db800010000",
          "f=80 t=15 en=1 len=12 v=0002014020010db800020000"}},
        {"unknown optional transitive ones, partial, empty, 255, 256 and 300 bytes",
         [] {
             std::vector<EBGPAttribute> l;
             // The partial bit is kept as given: 80 + 40 + 20 makes the flag byte e0.
             l.push_back(Typed(99, EBGPAttribute::kOptional | EBGPAttribute::kTransitive | EBGPAttribute::kPartial,
                               {0x01, 0x02, 0x03}));
             l.push_back(Typed(200, EBGPAttribute::kOptional, {}));
             // 255 is the largest length that fits in one byte, so this one is written with ff and
             // keeps its flags c0.
             l.push_back(Typed(201, EBGPAttribute::kOptional | EBGPAttribute::kTransitive, Pattern(255, 0x10)));
             // One byte more needs a length of two bytes. The encoder sets the extended length bit
             // itself, turning c0 into d0, and writes 01 00.
             l.push_back(Typed(202, EBGPAttribute::kOptional | EBGPAttribute::kTransitive, Pattern(256, 0x20)));
             // Well past the limit, with a length whose two bytes are both in use: 300 is 01 2c.
             l.push_back(Typed(203, EBGPAttribute::kOptional, Pattern(300, 0x30)));
             return l;
         },
         "e0630301020380c800c0c9ff101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f30313233"
         "3435363738393a3b3c3d3e3f404142434445464748494a4b4c4d4e4f505152535455565758595a5b5c5d5e5f60616263"
         "6465666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f808182838485868788898a8b8c8d8e8f90919293"
         "9495969798999a9b9c9d9e9fa0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebfc0c1c2c3"
         "c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedfe0e1e2e3e4e5e6e7e8e9eaebecedeeeff0f1f2f3"
         "f4f5f6f7f8f9fafbfcfdfeff000102030405060708090a0b0c0d0ed0ca0100202122232425262728292a2b2c2d2e2f30"
         "3132333435363738393a3b3c3d3e3f404142434445464748494a4b4c4d4e4f505152535455565758595a5b5c5d5e5f60"
         "6162636465666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f808182838485868788898a8b8c8d8e8f90"
         "9192939495969798999a9b9c9d9e9fa0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebfc0"
         "c1c2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedfe0e1e2e3e4e5e6e7e8e9eaebecedeeeff0"
         "f1f2f3f4f5f6f7f8f9fafbfcfdfeff000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f90"
         "cb012c303132333435363738393a3b3c3d3e3f404142434445464748494a4b4c4d4e4f505152535455565758595a5b5c"
         "5d5e5f606162636465666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f808182838485868788898a8b8c"
         "8d8e8f909192939495969798999a9b9c9d9e9fa0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbc"
         "bdbebfc0c1c2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedfe0e1e2e3e4e5e6e7e8e9eaebec"
         "edeeeff0f1f2f3f4f5f6f7f8f9fafbfcfdfeff000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c"
         "1d1e1f202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f404142434445464748494a4b4c"
         "4d4e4f505152535455565758595a5b",
         {"f=e0 t=99 en=1 len=3 v=010203",
          "f=80 t=200 en=1 len=0 v=", "f=c0 t=201 en=1 len=255 v=1011121314151617..0708090a0b0c0d0e",
          "f=d0 t=202 en=1 len=256 v=2021222324252627..18191a1b1c1d1e1f",
          "f=90 t=203 en=1 len=300 v=3031323334353637..5455565758595a5b"}},
        {"extended length asked for on short values",
         [] {
             std::vector<EBGPAttribute> l;
             // When asked for, the extended form is kept even for four bytes, so the length is
             // written as 00 04.
             l.push_back(Typed(8, EBGPAttribute::kExtendedLength, {0x00, 0x01, 0x00, 0x02}));
             EBGPAttribute path = AsPath({Segment(2, {7})});
             // An AS_PATH does not keep the bit: its four bytes are written with flags 40 and a
             // one-byte length. Its form follows from its size, as the rows with 126 and 127 ASes
             // show.
             path.SetFlagBits(EBGPAttribute::kExtendedLength);
             l.push_back(path);
             EBGPAttribute empty;
             // Gives the attribute code 42 and no value. The extended length bit set next still
             // counts, so a length of 0 is written in two bytes.
             empty.ClearValue(42);
             empty.SetFlagBits(EBGPAttribute::kExtendedLength | EBGPAttribute::kOptional);
             l.push_back(empty);
             return l;
         },
         "d00800040001000240020402010007902a0000",
         {"f=d0 t=8 en=1 len=4 v=00010002 communities=65538,", "f=40 t=2 en=1 len=4 v=02010007 seg=[1:2+:1:7..7]",
          "f=90 t=42 en=1 len=0 v="}},
    };
    return rows;
}

// Each attribute is written where the one before ended, with the returned sizes as the running
// offset. The capacity must hold the whole list. The longest row takes 4 + 1116 = 1120 bytes, so a
// new row past 4096 needs a larger blob.
std::string EncodeAll(std::vector<EBGPAttribute>& list, unsigned& total)
{
    EmProto_EBlob out;
    out.SetCapacity(4096, false);
    total = 0;
    for (EBGPAttribute& a : list) total += a.Encode(out, total);
    return Hex(out);
}

// The list must already have as many attributes as the wire holds, since its size sets the number
// of decodes. Each decode begins where the last one stopped, and taken ends as the total number of
// bytes used.
std::vector<std::string> DecodeAll(std::vector<EBGPAttribute>& list, const EmProto_EBlob& wire, unsigned& taken)
{
    std::vector<std::string> out;
    taken = 0;
    for (EBGPAttribute& a : list) {
        const unsigned n = a.Decode(wire, taken);
        // A fatal assertion would need a function returning void, so the loop goes on after a
        // failure. A decode of 0 leaves the offset in place, and the next attribute is then tried
        // at the same byte.
        EXPECT_NE(n, 0u);
        taken += n;
        out.push_back(Describe(a));
    }
    return out;
}

// Prints what the code produced, not what the row expects, close to the layout of a row in Goldens
// so that it can be carried over after a wanted change.
void PrintRow(const GoldenList& row, const std::string& wire, const std::vector<std::string>& decoded)
{
    std::printf("ROW %s\n  \"%s\",\n  {", row.name, wire.c_str());
    for (const std::string& d : decoded) std::printf("\"%s\",\n   ", d.c_str());
    std::printf("}},\n");
}

TEST(BGPAttributeGolden, ListsEncodeToTheirBytesAndDecodeBack)
{
    // Attributes reused across every row, as a receive loop reuses them.
    std::vector<EBGPAttribute> reused(8);
    for (const GoldenList& row : Goldens()) {
        // Names the row in each failure message below, as the comparisons themselves do not tell
        // which list they belong to.
        SCOPED_TRACE(row.name);
        std::vector<EBGPAttribute> list = row.build();
        unsigned total = 0;
        const std::string wire = EncodeAll(list, total);
        // There are two hex digits to a byte, so this ties the sizes that Encode returned to the
        // bytes that really reached the blob.
        EXPECT_EQ(total * 2, wire.size());
        // A second encode of the same attributes writes the same bytes.
        unsigned again = 0;
        EXPECT_EQ(EncodeAll(list, again), wire);

        // Decoding starts from the bytes just produced, not from the golden ones. The comparison
        // with row.wire further down is what ties the two together.
        const EmProto_EBlob bytes = Bytes(FromHex(wire));
        std::vector<EBGPAttribute> fresh(list.size());
        unsigned taken = 0;
        const std::vector<std::string> decoded = DecodeAll(fresh, bytes, taken);
        EXPECT_EQ(taken, total);
        // Printing comes before the comparisons with the row, and those do not end the test, so
        // one run prints all rows even when some differ.
        if (std::getenv("PROTOEMU_PRINT_GOLDENS")) PrintRow(row, wire, decoded);
        EXPECT_EQ(wire, row.wire);
        EXPECT_EQ(decoded.size(), row.decoded.size());
        // The sizes were compared without stopping, so the loop is bounded by both to stay inside
        // the shorter list.
        for (std::size_t i = 0; i < decoded.size() && i < row.decoded.size(); ++i)
            EXPECT_EQ(decoded[i], row.decoded[i]) << "attribute " << i;

        // The reused attributes decode the same.
        unsigned reusedTaken = 0;
        std::vector<std::string> reusedDecoded;
        // The vector of reused attributes has eight entries, as many as the longest row. A row
        // with more would index past its end unless that vector grows too.
        for (std::size_t i = 0; i < list.size(); ++i) {
            const unsigned n = reused[i].Decode(bytes, reusedTaken);
            reusedTaken += n;
            reusedDecoded.push_back(Describe(reused[i]));
        }
        EXPECT_EQ(reusedTaken, total);
        // The descriptions cover flags, segments and typed values, so anything left over from an
        // earlier row would show up here as a difference from the fresh attributes.
        EXPECT_EQ(reusedDecoded, decoded);

        // What was decoded encodes to the same bytes again.
        unsigned back = 0;
        EXPECT_EQ(EncodeAll(fresh, back), wire);
        // Just the first attributes belong to this row. The others still hold what earlier, longer
        // rows left in them and would add bytes to the encoded list.
        std::vector<EBGPAttribute> reusedPart(reused.begin(), reused.begin() + static_cast<long>(list.size()));
        EXPECT_EQ(EncodeAll(reusedPart, back), wire);
    }
}

// Lists cut short: what each attribute's decode answers and leaves, from
// the first byte missing on.
TEST(BGPAttributeGolden, CutShortListsDecodeAsBefore)
{
    struct Cut {
        const char* wire;
        std::vector<const char*> decoded;  // "n=<taken> " + Describe, until a decode answers 0
    };
    // Flags and code are kept as far as they could be read, but a value that is cut off is left
    // empty and the answer is 0. Damage inside a complete value is milder: a segment that claims
    // three ASes with bytes for two comes back with two, and a single left-over byte ff becomes a
    // segment of type 255 without numbers.
    const std::vector<Cut> cuts = {
        {"", {"n=0 f=00 t=0 en=1 len=0 v="}},
        {"40", {"n=0 f=40 t=0 en=1 len=0 v="}},
        {"4001", {"n=0 f=40 t=1 en=1 len=0 v="}},
        {"400101", {"n=0 f=40 t=1 en=1 len=0 v="}},
        {"40010100400304c00002", {"n=4 f=40 t=1 en=1 len=1 v=00 origin=0", "n=0 f=40 t=3 en=1 len=0 v="}},
        {"500200", {"n=0 f=50 t=2 en=1 len=0 v="}},
        {"5002000602", {"n=0 f=50 t=2 en=1 len=0 v="}},
        {"4002060203fde9fdea",
         {"n=9 f=40 t=2 en=1 len=6 v=0203fde9fdea seg=[1:2+:2:65001..65002]", "n=0 f=00 t=0 en=1 len=0 v="}},
        {"4002050201fde9ff400101",
         {"n=8 f=40 t=2 en=1 len=5 v=0201fde9ff seg=[1:2+:1:65001..65001][2:255+:0]", "n=0 f=40 t=1 en=1 len=0 v="}},
        {"40020402000201", {"n=7 f=40 t=2 en=1 len=4 v=02000201 seg=[1:2+:0][2:2+:0]", "n=0 f=00 t=0 en=1 len=0 v="}},
        {"c0080800000001000000", {"n=0 f=c0 t=8 en=1 len=0 v="}},
    };
    // Kept across all the cuts, so each decode, including one that fails, has to clear what the
    // one before left behind.
    EBGPAttribute reused;
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.wire);
        const EmProto_EBlob bytes = Bytes(FromHex(cut.wire));
        std::vector<std::string> got;
        unsigned at = 0;
        // The decode that answers 0 normally ends the loop. The limit of eight is there so that a
        // decoder which never does so still lets the test finish.
        for (int i = 0; i < 8; ++i) {
            EBGPAttribute fresh;
            const unsigned n = fresh.Decode(bytes, at);
            // Both attributes decode at the same offset, so they must agree on the size and on the
            // state they are left in.
            EXPECT_EQ(reused.Decode(bytes, at), n);
            EXPECT_EQ(Describe(reused), Describe(fresh));
            // Recorded before the check for 0, because the state left by the failing decode is
            // part of what is pinned. After a list whose attributes were all complete, the last
            // entry is a decode at the very end, with flags and code 0.
            got.push_back("n=" + std::to_string(n) + " " + Describe(fresh));
            if (n == 0) break;
            at += n;
        }
        if (std::getenv("PROTOEMU_PRINT_GOLDENS")) {
            std::printf("CUT {\"%s\", {", cut.wire);
            for (const std::string& g : got) std::printf("\"%s\",\n   ", g.c_str());
            std::printf("}},\n");
        }
        // The expected texts are turned into strings so that their contents are compared and not
        // pointers. Comparing whole vectors also pins how many decodes succeed before the first 0.
        EXPECT_EQ(got, std::vector<std::string>(cut.decoded.begin(), cut.decoded.end()));
    }
}

}  // namespace bgp_attribute_golden
