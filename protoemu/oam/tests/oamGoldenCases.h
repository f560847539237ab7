// Per link OAM configuration class: the object with every field off its
// default, the name of its golden files, the version words it reads and
// those it refuses with its text, and the field edits whose results are
// captured (each edit ID the class knows, a few it does not, and values on
// both sides of every edit rule).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "eConfigOAMServer.h"
#include "eOAMLearnedParams.h"
#include "oamTestSupport.h"

namespace oamgolden {

using namespace OAM;

inline EmProto_EArchive Writer() { return TestWriter(); }

template <typename T>
std::string Archived(const T& object)
{
    EmProto_EArchive ar = Writer();
    object.SerializeOut(ar);
    return ar.ToText();
}

template <typename T>
void ReadBack(T& object, const std::string& bytes)
{
    EmProto_EArchive ar = TestReader(bytes);
    object.SerializeIn(ar);
}

template <typename T>
std::string Bytes(const T& value)
{
    return ArchiveText(value);
}

inline std::string Blob(std::vector<uint8_t> bytes)
{
    return Bytes(EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size())));
}

inline std::string Num(uint64_t value) { return std::to_string(value) + " "; }

// The edit as the server hands it on: true when consumed, and how much of
// the value was left.
template <typename T>
bool Edit(T& object, uint32_t field, const std::string& value, unsigned& left)
{
    EmProto_EArchive ar = TestReader(value);
    const EmProto_eHal::FieldPath fields{field};
    const bool done = object.ProcessEdit(fields.begin(), fields.end(), ar);
    left = ar.Remaining();
    return done;
}

template <typename T>
void Set(T& object, uint32_t field, const std::string& value)
{
    unsigned left = 0;
    EXPECT_TRUE(Edit(object, field, value, left)) << field;
}

// A component part that differs from a new one's: enabled, named, with a
// local ID.
template <typename T>
void Name(T& object, const char* name, uint32_t id)
{
    object.SetEnabled(!object.IsEnabled());
    object.SetName(name);
    object.SetLocalId(id);
}

inline ConfigOAMInterface InterfaceFields()
{
    ConfigOAMInterface i;
    Name(i, "if one", 3);
    i.SetInterfaceId(0x10203);
    return i;
}

inline ConfigOAMLinkErrSymbPeriodEventTLV ErrSymbPeriodFields()
{
    ConfigOAMLinkErrSymbPeriodEventTLV t;
    Name(t, "symbols", 121);
    Set(t, 101, Num(300));
    Set(t, 103, Num(20));
    Set(t, 104, Num(70000));
    return t;
}

inline ConfigOAMLinkErrFrameEventTLV ErrFrameFields()
{
    ConfigOAMLinkErrFrameEventTLV t;
    Name(t, "frames", 123);
    Set(t, 102, Num(50));
    Set(t, 103, Num(30));
    Set(t, 104, Num(80000));
    return t;
}

inline ConfigOAMLinkErrFramePeriodEventTLV ErrFramePeriodFields()
{
    ConfigOAMLinkErrFramePeriodEventTLV t;
    Name(t, "period", 125);
    Set(t, 102, Num(400));
    Set(t, 103, Num(40));
    Set(t, 104, Num(4));
    return t;
}

inline ConfigOAMLinkErrFrameSecSumEventTLV ErrFrameSecSumFields()
{
    ConfigOAMLinkErrFrameSecSumEventTLV t;
    Name(t, "seconds", 127);
    Set(t, 102, Num(900));
    Set(t, 103, Num(5));
    Set(t, 104, Num(6));
    return t;
}

template <typename T>
T OrgSpecific(const char* name, uint32_t id)
{
    T t;
    Name(t, name, id);
    t.SetOUI({0x00, 0x11, 0x22});
    t.SetValue(EmProto_EBlob(reinterpret_cast<const unsigned char*>("\x05\x06\x07"), 3));
    t.SetLength(9);
    return t;
}

inline ConfigOrgSpecEventTLV OrgSpecEventFields() { return OrgSpecific<ConfigOrgSpecEventTLV>("org event", 129); }
inline ConfigOrgSpecInfoTLV OrgSpecInfoFields() { return OrgSpecific<ConfigOrgSpecInfoTLV>("org info", 2); }
inline ConfigOrgSpecTLV OrgSpecFields() { return OrgSpecific<ConfigOrgSpecTLV>("org", 4); }

inline ConfigVarRespContainerTLV VarRespContainerFields()
{
    ConfigVarRespContainerTLV t;
    Name(t, "container", 5);
    t.SetBranch(7);
    t.SetLeaf(0x102);
    t.SetValue(EmProto_EBlob(reinterpret_cast<const unsigned char*>("\x01\x02"), 2));
    t.SetIndication(true);
    return t;
}

inline ConfigVarReqLearnedParams VarReqLearnedFields()
{
    ConfigVarReqLearnedParams p;
    Name(p, "descriptor", 6);
    p.SetBranch(3);
    p.SetLeaf(0x44);
    return p;
}

inline EOAMLearnedParams LearnedParamsFields()
{
    EOAMLearnedParams p;
    Name(p, "request", 7);
    p.SetInterval(5000);
    p.SetRequestValue(77);
    p.SetLoopbackByte(0x82);
    p.GetList().AddCopy(VarReqLearnedFields());
    return p;
}

inline ConfigOAMLink LinkFields()
{
    ConfigOAMLink l;
    Name(l, "link one", 1);
    l.SetMacAddress(EmProto_EMACAddress("00:11:22:33:44:55"));
    l.SetOptionBits(0x1FF00E1);
    l.SetEventWord(0x1234);
    l.SetMaxOamPduSize(1400);
    l.SetRevision(3);
    l.SetEtherType(0x8809);
    l.SetVarRequestLeaf(12);
    l.SetOamVersion(2);
    l.SetInfoPduRate(5);
    l.SetOUI({0x00, 0x33, 0x44});
    l.SetInformationByte(6);
    l.SetVendorSpecificInfo(0xABCD);
    l.SetEventByte(2);
    l.SetOrgSpecPduRate(3);
    l.SetEnableLoopbackPduRate(4);
    l.SetDisableLoopbackPduRate(6);
    l.SetVarRequestPduRate(7);
    l.SetVarRequestBranch(8);
    unsigned left = 0;
    const std::pair<uint32_t, std::string> embedded[] = {
        {121, Archived(ErrSymbPeriodFields())}, {123, Archived(ErrFrameFields())},
        {125, Archived(ErrFramePeriodFields())}, {127, Archived(ErrFrameSecSumFields())},
        {129, Archived(OrgSpecEventFields())}};
    for (const auto& [field, value] : embedded) EXPECT_TRUE(Edit(l, field, value, left)) << field;
    l.AddInterface(InterfaceFields());
    l.AddOrgSpecInfoTLV(OrgSpecInfoFields());
    l.AddOrgSpecInfoTLV(ConfigOrgSpecInfoTLV());
    l.AddVarRespContainerTLV(VarRespContainerFields());
    l.AddOrgSpecTLV(OrgSpecFields());
    return l;
}

inline ConfigOAMServer ServerFields()
{
    ConfigOAMServer s;
    Name(s, "OAM server", 0);
    s.SetPortValue(1);
    s.AddLink(LinkFields());
    return s;
}

using EditCases = std::vector<std::pair<uint32_t, std::string>>;

// The cases of the shared edits: the name, an unknown ID.
inline EditCases ComponentEdits() { return {{0, "3 "}, {1, Bytes(std::string("renamed"))}, {99, "3 "}}; }

inline EditCases Joined(EditCases a, const EditCases& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <typename T>
struct Case;

template <>
struct Case<ConfigOAMServer> {
    static constexpr const char* kName = "ConfigOAMServer";
    static constexpr const char* kError = "OAM::ConfigOAMServer::SerializeIn";
    static ConfigOAMServer Fields() { return ServerFields(); }
    static std::vector<unsigned> Accepted() { return {1}; }
    static std::vector<unsigned> Refused() { return {0, 2}; }
    static EditCases Edits()
    {
        ConfigOAMServer::LinkList links;
        links.AddCopy(ConfigOAMLink());
        return Joined(ComponentEdits(), {{101, Bytes(links)}, {102, "0 "}, {103, "3 "}});
    }
};

template <>
struct Case<ConfigOAMLink> {
    static constexpr const char* kName = "ConfigOAMLink";
    static constexpr const char* kError = "OAM::ConfigOAMLink::SerializeIn";
    static ConfigOAMLink Fields() { return LinkFields(); }
    static std::vector<unsigned> Accepted() { return {1, 2, 3, 4}; }
    static std::vector<unsigned> Refused() { return {0, 5}; }
    static EditCases Edits()
    {
        EditCases cases = ComponentEdits();
        for (uint32_t field = 101; field <= 157; ++field) {
            switch (field) {
            case 101: cases.push_back({field, Bytes(EmProto_EMACAddress("00:aa:bb:cc:dd:ee"))}); break;
            case 102: case 118: case 151: case 152: case 153: case 154:
                cases.push_back({field, "7 "});
                cases.push_back({field, "0 "});
                break;
            case 107: case 147: case 148: case 149: case 150:
                cases.push_back({field, "0 "});
                cases.push_back({field, "11 "});
                cases.push_back({field, "255 "});
                cases.push_back({field, "9 "});
                break;
            case 114: {
                ConfigOAMLink::OrgSpecInfoTLVList list;
                list.AddCopy(OrgSpecInfoFields());
                cases.push_back({field, Bytes(list)});
                break;
            }
            case 130: cases.push_back({field, Bytes(ConfigOAMLink::VarRespContainerTLVList())}); break;
            case 131: {
                ConfigOAMLink::OrgSpecTLVList list;
                list.AddCopy(ConfigOrgSpecTLV());
                cases.push_back({field, Bytes(list)});
                break;
            }
            case 143: cases.push_back({field, Bytes(ConfigOAMLink::InterfaceList())}); break;
            case 121: cases.push_back({field, Archived(ConfigOAMLinkErrSymbPeriodEventTLV())}); break;
            case 123: cases.push_back({field, Archived(ConfigOAMLinkErrFrameEventTLV())}); break;
            case 125: cases.push_back({field, Archived(ConfigOAMLinkErrFramePeriodEventTLV())}); break;
            case 127: cases.push_back({field, Archived(ConfigOAMLinkErrFrameSecSumEventTLV())}); break;
            case 129: cases.push_back({field, Archived(ConfigOrgSpecEventTLV())}); break;
            case 144:
                cases.push_back({field, Blob({0x00, 0x11, 0x22, 0x33})});
                cases.push_back({field, Blob({0x44})});
                break;
            case 146:
                cases.push_back({field, "100 "});
                cases.push_back({field, "1536 "});
                cases.push_back({field, "34825 "});
                break;
            default: cases.push_back({field, field % 2 == 0 ? "0 " : "1 "}); break;
            }
        }
        // The numbered values take a value of their own width.
        for (uint32_t field : {108u, 115u, 119u, 132u, 133u, 135u, 145u, 155u, 156u}) {
            cases.push_back({field, "200 "});
            cases.push_back({field, "70000 "});
        }
        return cases;
    }
};

template <>
struct Case<ConfigOAMInterface> {
    static constexpr const char* kName = "ConfigOAMInterface";
    static constexpr const char* kError = "OAM::ConfigOAMInterface::SerializeIn";
    static ConfigOAMInterface Fields() { return InterfaceFields(); }
    static std::vector<unsigned> Accepted() { return {1, 2}; }
    static std::vector<unsigned> Refused() { return {0, 3}; }
    static EditCases Edits() { return Joined(ComponentEdits(), {{101, "9 "}, {102, "3 "}}); }
};

template <>
struct Case<ConfigOAMLinkErrSymbPeriodEventTLV> {
    static constexpr const char* kName = "ConfigOAMLinkErrSymbPeriodEventTLV";
    static constexpr const char* kError = "OAM::ConfigOAMLinkErrSymbPeriodEventTLV::SerializeIn";
    static ConfigOAMLinkErrSymbPeriodEventTLV Fields() { return ErrSymbPeriodFields(); }
    static std::vector<unsigned> Accepted() { return {1}; }
    static std::vector<unsigned> Refused() { return {0, 2}; }
    static EditCases Edits()
    {
        return Joined(ComponentEdits(), {{101, "0 "},
                                         {101, "65536 "},
                                         {101, "4294967296 "},
                                         {101, "9 "},
                                         {102, "1 "},
                                         {103, "0 "},
                                         {103, "70000 "},
                                         {104, "4294967296 "},
                                         {104, "4294967295 "},
                                         {104, "12 "},
                                         {105, "3 "}});
    }
};

template <>
struct Case<ConfigOAMLinkErrFrameEventTLV> {
    static constexpr const char* kName = "ConfigOAMLinkErrFrameEventTLV";
    static constexpr const char* kError = "OAM::ConfigOAMLinkErrFrameEventTLV::SerializeIn";
    static ConfigOAMLinkErrFrameEventTLV Fields() { return ErrFrameFields(); }
    static std::vector<unsigned> Accepted() { return {1}; }
    static std::vector<unsigned> Refused() { return {0, 2}; }
    static EditCases Edits()
    {
        return Joined(ComponentEdits(), {{101, "1 "},
                                         {102, "5 "},
                                         {102, "10 "},
                                         {102, "600 "},
                                         {102, "601 "},
                                         {102, "65546 "},
                                         {103, "0 "},
                                         {103, "70000 "},
                                         {104, "4294967295 "},
                                         {105, "3 "}});
    }
};

template <>
struct Case<ConfigOAMLinkErrFramePeriodEventTLV> {
    static constexpr const char* kName = "ConfigOAMLinkErrFramePeriodEventTLV";
    static constexpr const char* kError = "OAM::ConfigOAMLinkErrFramePeriodEventTLV::SerializeIn";
    static ConfigOAMLinkErrFramePeriodEventTLV Fields() { return ErrFramePeriodFields(); }
    static std::vector<unsigned> Accepted() { return {1}; }
    static std::vector<unsigned> Refused() { return {0, 2}; }
    static EditCases Edits()
    {
        return Joined(ComponentEdits(), {{101, "1 "},
                                         {102, "0 "},
                                         {102, "65536 "},
                                         {102, "77 "},
                                         {103, "70000 "},
                                         {103, "0 "},
                                         {104, "70000 "},
                                         {104, "0 "},
                                         {105, "3 "}});
    }
};

template <>
struct Case<ConfigOAMLinkErrFrameSecSumEventTLV> {
    static constexpr const char* kName = "ConfigOAMLinkErrFrameSecSumEventTLV";
    static constexpr const char* kError = "OAM::ConfigOAMLinkErrFrameSecSumEventTLV::SerializeIn";
    static ConfigOAMLinkErrFrameSecSumEventTLV Fields() { return ErrFrameSecSumFields(); }
    static std::vector<unsigned> Accepted() { return {1}; }
    static std::vector<unsigned> Refused() { return {0, 2}; }
    static EditCases Edits()
    {
        return Joined(ComponentEdits(), {{101, "1 "},
                                         {102, "99 "},
                                         {102, "9001 "},
                                         {102, "65636 "},
                                         {103, "0 "},
                                         {103, "70000 "},
                                         {104, "70000 "},
                                         {105, "3 "}});
    }
};

inline EditCases OrgSpecificEdits(uint32_t oui, uint32_t length, uint32_t value)
{
    return {{oui, Blob({0x00, 0x11, 0x22, 0x33})},
            {oui, Blob({0x09, 0x08})},
            {length, "300 "},
            {value, Blob({1, 2, 3, 4, 5})},
            {value, Blob({})}};
}

template <>
struct Case<ConfigOrgSpecEventTLV> {
    static constexpr const char* kName = "ConfigOrgSpecEventTLV";
    static constexpr const char* kError = "OAM::ConfigOrgSpecEventTLV::SerializeIn";
    static ConfigOrgSpecEventTLV Fields() { return OrgSpecEventFields(); }
    static std::vector<unsigned> Accepted() { return {1}; }
    static std::vector<unsigned> Refused() { return {0, 2}; }
    static EditCases Edits()
    {
        return Joined(Joined(ComponentEdits(), OrgSpecificEdits(102, 103, 104)), {{101, "1 "}, {105, "3 "}});
    }
};

template <>
struct Case<ConfigOrgSpecInfoTLV> {
    static constexpr const char* kName = "ConfigOrgSpecInfoTLV";
    static constexpr const char* kError = "OAM::ConfigOrgSpecInfoTLV::SerializeIn";
    static ConfigOrgSpecInfoTLV Fields() { return OrgSpecInfoFields(); }
    static std::vector<unsigned> Accepted() { return {1}; }
    static std::vector<unsigned> Refused() { return {0, 2}; }
    static EditCases Edits() { return Joined(Joined(ComponentEdits(), OrgSpecificEdits(101, 102, 103)), {{104, "3 "}}); }
};

template <>
struct Case<ConfigOrgSpecTLV> {
    static constexpr const char* kName = "ConfigOrgSpecTLV";
    static constexpr const char* kError = "OAM::ConfigOrgSpecTLV::SerializeIn";
    static ConfigOrgSpecTLV Fields() { return OrgSpecFields(); }
    static std::vector<unsigned> Accepted() { return {1}; }
    static std::vector<unsigned> Refused() { return {0, 2}; }
    static EditCases Edits() { return Joined(Joined(ComponentEdits(), OrgSpecificEdits(101, 102, 103)), {{104, "3 "}}); }
};

template <>
struct Case<ConfigVarRespContainerTLV> {
    static constexpr const char* kName = "ConfigVarRespContainerTLV";
    static constexpr const char* kError = "OAM::ConfigVarRespContainerTLV::SerializeIn";
    static ConfigVarRespContainerTLV Fields() { return VarRespContainerFields(); }
    static std::vector<unsigned> Accepted() { return {1}; }
    static std::vector<unsigned> Refused() { return {0, 2}; }
    static EditCases Edits()
    {
        std::vector<uint8_t> long200(200);
        for (size_t i = 0; i < long200.size(); ++i) long200[i] = static_cast<uint8_t>(i);
        return Joined(ComponentEdits(), {{101, "300 "},
                                         {102, "70000 "},
                                         {103, "0 "},
                                         {103, "1 "},
                                         {104, "133 "},
                                         {104, "5 "},
                                         {105, Blob(long200)},
                                         {105, Blob(std::vector<uint8_t>(128, 9))},
                                         {105, Blob({1, 2, 3})},
                                         {106, "3 "}});
    }
};

template <>
struct Case<ConfigVarReqLearnedParams> {
    static constexpr const char* kName = "ConfigVarReqLearnedParams";
    static constexpr const char* kError = "OAM::ConfigVarReqLearnedParams::SerializeIn";
    static ConfigVarReqLearnedParams Fields() { return VarReqLearnedFields(); }
    static std::vector<unsigned> Accepted() { return {1}; }
    static std::vector<unsigned> Refused() { return {0, 2}; }
    static EditCases Edits() { return Joined(ComponentEdits(), {{101, "300 "}, {102, "70000 "}, {103, "3 "}}); }
};

template <>
struct Case<EOAMLearnedParams> {
    static constexpr const char* kName = "EOAMLearnedParams";
    static constexpr const char* kError = "OAM::EOAMLearnedParam::SerializeIn";
    static EOAMLearnedParams Fields() { return LearnedParamsFields(); }
    static std::vector<unsigned> Accepted() { return {1, 2}; }
    static std::vector<unsigned> Refused() { return {0, 3}; }
    static EditCases Edits()
    {
        EOAMLearnedParams::List list;
        list.AddCopy(ConfigVarReqLearnedParams());
        return Joined(ComponentEdits(),
                      {{101, "70000 "}, {102, "5 "}, {103, "300 "}, {104, Bytes(list)}, {105, "3 "}});
    }
};

using GoldenClasses =
    testing::Types<ConfigOAMServer, ConfigOAMLink, ConfigOAMInterface, ConfigOAMLinkErrSymbPeriodEventTLV,
                   ConfigOAMLinkErrFrameEventTLV, ConfigOAMLinkErrFramePeriodEventTLV,
                   ConfigOAMLinkErrFrameSecSumEventTLV, ConfigOrgSpecEventTLV, ConfigOrgSpecInfoTLV,
                   ConfigOrgSpecTLV, ConfigVarRespContainerTLV, ConfigVarReqLearnedParams, EOAMLearnedParams>;

// Per edit: "field result left" and the edited object's archive on its
// own line.
template <typename T>
std::string EditResults()
{
    std::string out;
    for (const auto& [field, value] : Case<T>::Edits()) {
        T object = Case<T>::Fields();
        unsigned left = 0;
        const bool done = Edit(object, field, value, left);
        out += std::to_string(field) + " " + std::to_string(done) + " " + std::to_string(left) + "\n" +
               Archived(object) + "\n";
    }
    return out;
}

}  // namespace oamgolden
