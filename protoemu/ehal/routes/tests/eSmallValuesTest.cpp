#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "eFlapInfo.h"
#include "eMD5.h"
#include "eProtocolName.h"
#include "eRefereeSupport.h"
#include "testArchiveUtil.h"

using namespace EmProto_eHal;

TEST(FlapInfo, ArchiveForms)
{
    EmProto_EFlapInfo f;
    EXPECT_EQ(ArchiveText(f), "1 0 1 0 0 1 0 0 ");
    f.Enable();
    f.SetUpCount(-3);
    f.SetUpTimes(10);
    f.SetDownTime(20);
    EXPECT_EQ(ArchiveText(f), "1 1 -3 10 10 1 20 0 ");
    EXPECT_EQ(FromArchiveText<EmProto_EFlapInfo>("1 1 -3 10 10 1 20 0 "), f);
    EXPECT_EQ(FromArchiveText<EmProto_EFlapInfo>("554766609 1 -3 10 10 1 20 0 "), f);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EFlapInfo>("2 "); }),
              "EmProto_EFlapInfo::SerializeIn");

    EmProto_EFlapInfo g = f;
    g.SetUpTime(11);
    EXPECT_EQ(g.GetUpTimeEnd(), 10u);
    EXPECT_NE(g, f);
    g.Reset();
    EXPECT_EQ(g, EmProto_EFlapInfo());
}

TEST(ProtocolName, ConstantsAndArchive)
{
    EXPECT_EQ(EProtocolName().GetName(), "UnknownProtocol");
    EXPECT_EQ(EProtocolName(std::string()).GetName(), "");
    EXPECT_EQ(EProtocolName::PING().GetName(), "PING for IPv4");
    EXPECT_EQ(EProtocolName::MPLS_TP().GetName(), "MPLS-TP");
    EXPECT_EQ(EProtocolName::ECPRI().GetName(), "E-CPRI");
    EXPECT_EQ(&EProtocolName::OSPF(), &EProtocolName::OSPF());

    EXPECT_EQ(ArchiveText(EProtocolName()), "1109524514 15 UnknownProtocol");
    EXPECT_EQ(FromArchiveText<EProtocolName>("1109524514 4 ISIS"), EProtocolName::ISIS());
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EProtocolName>("1 4 ISIS"); }),
              "EmProto_eHal::EProtocolName::SerializeIn");

    EmProto_ETableName t("x");
    t.Reset();
    EXPECT_EQ(t.GetName(), "UnknownTable");
    EXPECT_EQ(EmProto_ETableName::IPAddressTable().GetName(), "IPADDRESSTABLE");
    EXPECT_EQ(ArchiveText(EmProto_ETableName::IPAddressTable()), "841089058 14 IPADDRESSTABLE");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_ETableName>("7 "); }),
              "EmProto_eHal::EmProto_ETableName::SerializeIn");

    ELogLevel level;
    level.SetProtocolName(EProtocolName::RIP());
    level.SetLevel("DEBUG");
    const std::string text = ArchiveText(level);
    EXPECT_EQ(text, "591724578 1109524514 3 RIP5 DEBUG");
    ELogLevel back = FromArchiveText<ELogLevel>(text);
    EXPECT_EQ(back.GetProtocolName(), "RIP");
    EXPECT_EQ(back.GetLevel(), "DEBUG");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ELogLevel>("591724578 5 "); }),
              "EmProto_eHal::EProtocolName::SerializeIn");
}

TEST(AddressFamilyId, ArchiveAndOrder)
{
    EmProto_ConfigAddressFamilyId mplsVpn;
    mplsVpn.SetIPv4MplsVpn();
    EXPECT_EQ(ArchiveText(mplsVpn), "4 0 0 0 1 128 ");

    struct Case {
        const char* archive;
        uint16_t afi;
        uint8_t safi, variant, option3;
    };
    for (const Case& c : {Case{"4 1 9 2 25 65 ", 25, 65, 1, 2}, Case{"3 9 2 25 65 ", 25, 65, 7, 2},
                          Case{"2 2 25 65 ", 25, 65, 7, 2}, Case{"1 25 65 ", 25, 65, 7, 5}}) {
        EmProto_EArchive in = TestReader(c.archive);
        EmProto_ConfigAddressFamilyId v;
        v.SetVplsVariant(7);
        v.SetOption3(5);
        v.SetOption2(33);
        in >> v;
        EXPECT_EQ(v.GetAfi(), c.afi) << c.archive;
        EXPECT_EQ(v.GetSafi(), c.safi) << c.archive;
        EXPECT_EQ(v.GetVplsVariant(), c.variant) << c.archive;
        EXPECT_EQ(v.GetOption3(), c.option3) << c.archive;
        EXPECT_EQ(v.GetOption2(), 33) << c.archive;
    }
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_ConfigAddressFamilyId>("5 "); }),
              "EmProto_eHal::EmProto_ConfigAddressFamilyId::SerializeIn");

    EmProto_ConfigAddressFamilyId a, b;
    a.SetEvpn();
    b.SetEvpn();
    b.SetOption2(9);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EmProto_ConfigAddressFamilyId v0, v1;
    v0.SetVpls();
    v1.SetVplsVariant1();
    EXPECT_NE(v0, v1);
    EXPECT_TRUE(v0 < v1);
    EmProto_ConfigAddressFamilyId ls;
    ls.SetBgpLs();
    EXPECT_EQ(ls.GetAfi(), 16388);
    EXPECT_EQ(ls.GetSafi(), 71);
}

TEST(StringList, ArchiveForms)
{
    EmProto_EStringList l;
    l.Add("a");
    l.Add(std::string("bc"));
    EXPECT_EQ(ArchiveText(l), "286785536 2 1 a2 bc");
    EXPECT_EQ(l.ToString(), "abc");

    EmProto_EStringList into;
    into.Add("z");
    EmProto_EArchive in = TestReader("286785536 2 1 a2 bc");
    in >> into;
    EXPECT_EQ(into.GetSize(), 3u);
    EXPECT_EQ(into.ToString(), "zabc");

    EXPECT_EQ(ArchiveText(EmProto_EStringList()), "286785536 0 ");
    EmProto_EStringList zero;
    zero.Add(std::string("ab\0cd", 5));
    EXPECT_EQ(ArchiveText(zero), "286785536 1 2 ab");

    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EStringList>("286785536 50 "); }),
              "EmProto_EStringList::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EStringList>("1 "); }),
              "EmProto_EStringList::SerializeIn");

    EmProto_EStringList::Position pos = l.Begin();
    EXPECT_EQ(*l.GetNext(pos), "a");
    EXPECT_EQ(*l.GetNext(pos), "bc");
    EXPECT_EQ(l.GetNext(pos), nullptr);
    EXPECT_EQ(EmProto_EStringList().GetFront(), nullptr);
}

namespace {

using Referee::Hex;

std::string Md5(const std::string& m)
{
    MD5Context ctx;
    MD5Init(ctx);
    MD5Update(ctx, reinterpret_cast<const unsigned char*>(m.data()), static_cast<unsigned>(m.size()));
    unsigned char d[16];
    MD5Final(d, ctx);
    return Hex(d, 16);
}

std::string Hmac(const std::string& key, const std::string& text)
{
    unsigned char d[16];
    hmac_md5(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
             reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()), d);
    return Hex(d, 16);
}

}  // namespace

TEST(MD5, Rfc1321Suite)
{
    struct Case {
        const char* message;
        const char* digest;
    };
    for (const Case& c :
         {Case{"", "d41d8cd98f00b204e9800998ecf8427e"}, Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
          Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
          Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
          Case{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
          Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
               "d174ab98d277d9f5a5611c2c9f419d9f"},
          Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
               "57edf4a22be3c955ac49da2e2107b67a"}}) {
        EXPECT_EQ(Md5(c.message), c.digest) << c.message;
    }

    // Fed in uneven pieces, the digest is the same.
    const std::string m(200, 'q');
    MD5Context ctx;
    MD5Init(ctx);
    for (size_t i = 0; i < m.size(); i += 7) {
        MD5Update(ctx, reinterpret_cast<const unsigned char*>(m.data()) + i,
                  static_cast<unsigned>(std::min<size_t>(7, m.size() - i)));
    }
    unsigned char d[16];
    MD5Final(d, ctx);
    EXPECT_EQ(Hex(d, 16), Md5(m));
    const MD5Context zero{};
    EXPECT_EQ(std::memcmp(&ctx, &zero, sizeof ctx), 0);
}

TEST(MD5, HmacRfc2202Suite)
{
    struct Case {
        std::string key, text;
        const char* digest;
    };
    const std::vector<Case> cases = {
        {std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
        {std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16"
                     "\x17\x18\x19",
                     25),
         std::string(50, '\xcd'), "697eaf0aca3a3aea3a75164746ffaa79"},
        {std::string(16, '\x0c'), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hmac(c.key, c.text), c.digest) << c.text;
    }
    // A 64-byte key is used as it is; a 65-byte key is hashed first, so it
    // equals the HMAC under the key's digest.
    const std::string k65(65, 'k');
    const std::string digestKey = [&] {
        MD5Context ctx;
        MD5Init(ctx);
        MD5Update(ctx, reinterpret_cast<const unsigned char*>(k65.data()), 65);
        unsigned char d[16];
        MD5Final(d, ctx);
        return std::string(reinterpret_cast<char*>(d), 16);
    }();
    EXPECT_EQ(Hmac(k65, "x"), Hmac(digestKey, "x"));
    EXPECT_NE(Hmac(std::string(64, 'k'), "x"), Hmac(std::string(64, 'k') + "k", "x"));
    EXPECT_EQ(Hmac("", "x"), Hmac(std::string(64, '\0'), "x"));
}
