// The field-table suite over the link OAM configuration classes: defaults
// as the classes' tables give them, every row written and read back, every
// edit ID and its clamp, unknown IDs refused, copies, swaps and resets, cut
// archives. The objects are those of the golden archives, the link's
// variable request branch and leaf (which no archive carries) at their
// defaults.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "oamGoldenCases.h"

namespace oamfields {

// A copy: a link's copies give the embedded TLVs their fixed names, which
// the archive that set them carried otherwise.
inline OAM::ConfigOAMLink Link()
{
    const OAM::ConfigOAMLink built = oamgolden::LinkFields();
    OAM::ConfigOAMLink link(built);
    // These come after the copy, so the result has 0 in both whatever the built link held. An
    // object read from an archive has its defaults there, and any other value would make the two
    // differ.
    link.SetVarRequestBranch(0);
    link.SetVarRequestLeaf(0);
    return link;
}

}  // namespace oamfields

// Each class under test has a specialisation with the same four static functions. Coupled names
// the rows whose writing also changes another row, as a value does with its length in the TLVs
// further down.
template <>
struct ConfigFieldsCase<OAM::ConfigOAMServer> {
    static OAM::ConfigOAMServer Fields() { return oamgolden::ServerFields(); }
    static const char* Defaults()
    {
        // The text is compared as it stands, so spaces, row order and the last line break count.
        // The raw string starts right after the bracket to avoid an empty first row.
        return R"(protocolEnabled = false
linkList = [17829889 0 17829889 0 1 4294967295 0]
portInterfaceTable = null
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<OAM::ConfigOAMLink> {
    // Goes through Link() and not straight to the golden object, so that the embedded names and
    // the request pair are already settled.
    static OAM::ConfigOAMLink Fields() { return oamfields::Link(); }
    static const char* Defaults()
    {
        // The optionBits row and the single bit rows show the same number: bits 1, 2, 3, 4, 8 and
        // 9 give 2 + 4 + 8 + 16 + 256 + 512 = 798, so a new default has to change both. In an
        // embedded TLV's row the number before the name is the name's length, 31 for the symbol
        // period one. That row ends in version 1, window 10, threshold 1 and 0 errored symbols,
        // which must agree with the class's own table below.
        return R"(interfaceList = [17829889 0 17829889 0 1 4294967295 0]
orgSpecPduRate = 1
enableLoopbackPduRate = 1
disableLoopbackPduRate = 1
varRequestPduRate = 1
etherType = 65535
macAddress = 00:00:00:00:00:00
optionBits = 798
oamVersion = 1
infoPduRate = 1
informationByte = 5
eventByte = 1
eventWord = 0
maxOamPduSize = 1500
revision = 0
errSymbPeriod = [3 3 0 0 0 31 OAM Err Symbol Period Event TLV121 1 10 1 0]
errFrame = [3 3 0 0 0 23 OAM Err Frame Event TLV123 1 1 1 10]
errFramePeriod = [3 3 0 0 0 30 OAM Err Frame Period Event TLV125 1 10 1 1]
errFrameSecSum = [3 3 0 0 0 31 OAM Err Frame Sec Sum Event TLV127 1 600 1 1]
orgSpecEvent = [3 3 0 0 0 22 OAM Org Spec Event TLV129 1 0 1 0 0 1 0]
orgSpecInfoTLVList = [17829889 0 17829889 0 1 4294967295 0]
varRespContainerTLVList = [17829889 0 17829889 0 1 4294967295 0]
orgSpecTLVList = [17829889 0 17829889 0 1 4294967295 0]
oui = {0, 1, 0}
vendorSpecificInfo = 0
varRequestBranch = 0
varRequestLeaf = 0
optionBit0 = false
optionBit1 = true
optionBit2 = true
optionBit3 = true
optionBit4 = true
optionBit5 = false
optionBit6 = false
optionBit7 = false
optionBit8 = true
optionBit9 = true
optionBit10 = false
optionBit11 = false
optionBit12 = false
optionBit13 = false
optionBit14 = false
optionBit15 = false
optionBit16 = false
optionBit17 = false
optionBit18 = false
optionBit19 = false
optionBit20 = false
optionBit21 = false
optionBit22 = false
optionBit23 = false
optionBit24 = false
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<OAM::ConfigOAMInterface> {
    static OAM::ConfigOAMInterface Fields() { return oamgolden::InterfaceFields(); }
    static const char* Defaults()
    {
        return R"(interfaceId = 0
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<OAM::ConfigOAMLinkErrSymbPeriodEventTLV> {
    static OAM::ConfigOAMLinkErrSymbPeriodEventTLV Fields() { return oamgolden::ErrSymbPeriodFields(); }
    static const char* Defaults()
    {
        // The window comes before the enabled flag here, while the other link event TLVs start
        // with the flag.
        return R"(window = 10
enabled = false
threshold = 1
erroredSymbols = 0
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<OAM::ConfigOAMLinkErrFrameEventTLV> {
    static OAM::ConfigOAMLinkErrFrameEventTLV Fields() { return oamgolden::ErrFrameFields(); }
    static const char* Defaults()
    {
        // After the flag, the rows stand in the order in which the archive holds them: threshold,
        // errored frames, window.
        return R"(enabled = false
threshold = 1
erroredFrames = 1
window = 10
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<OAM::ConfigOAMLinkErrFramePeriodEventTLV> {
    static OAM::ConfigOAMLinkErrFramePeriodEventTLV Fields() { return oamgolden::ErrFramePeriodFields(); }
    static const char* Defaults()
    {
        return R"(enabled = false
window = 10
threshold = 1
erroredFrames = 1
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<OAM::ConfigOAMLinkErrFrameSecSumEventTLV> {
    static OAM::ConfigOAMLinkErrFrameSecSumEventTLV Fields() { return oamgolden::ErrFrameSecSumFields(); }
    static const char* Defaults()
    {
        // The default window of 600 lies inside the limits of 100 and 9000 that edits keep.
        return R"(enabled = false
window = 600
threshold = 1
erroredFrameSeconds = 1
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<OAM::ConfigOrgSpecEventTLV> {
    static OAM::ConfigOrgSpecEventTLV Fields() { return oamgolden::OrgSpecEventFields(); }
    static const char* Defaults()
    {
        // In a raw string \x00 is four plain characters, a backslash, an x and two zeros, and not
        // a zero byte. It shows the single byte of the default value, which agrees with length 1.
        return R"(enabled = false
oui = {0, 1, 0}
length = 1
value = [1 1 \x00]
)";
    }
    static std::set<std::string> Unset() { return {}; }
    // A value sets the length to its size.
    static std::set<std::string> Coupled() { return {"value"}; }
};
template <>
struct ConfigFieldsCase<OAM::ConfigOrgSpecInfoTLV> {
    static OAM::ConfigOrgSpecInfoTLV Fields() { return oamgolden::OrgSpecInfoFields(); }
    static const char* Defaults()
    {
        // Without any value bytes the length starts at 0, where the event TLV starts with one byte
        // and length 1.
        return R"(oui = {0, 1, 0}
length = 0
value = [1 0]
)";
    }
    static std::set<std::string> Unset() { return {}; }
    // A value sets the length to its size; an empty one only clears it.
    static std::set<std::string> Coupled() { return {"value"}; }
};
template <>
struct ConfigFieldsCase<OAM::ConfigOrgSpecTLV> {
    static OAM::ConfigOrgSpecTLV Fields() { return oamgolden::OrgSpecFields(); }
    static const char* Defaults()
    {
        return R"(oui = {0, 1, 0}
length = 0
value = [1 0]
)";
    }
    static std::set<std::string> Unset() { return {}; }
    // Writing the value sets the length here too. An empty value clears both, and the length keeps
    // only the low 8 bits of the size, so 300 bytes give 44.
    static std::set<std::string> Coupled() { return {"value"}; }
};
template <>
struct ConfigFieldsCase<OAM::ConfigVarRespContainerTLV> {
    static OAM::ConfigVarRespContainerTLV Fields() { return oamgolden::VarRespContainerFields(); }
    static const char* Defaults()
    {
        // The widthByte and indication rows read one byte. Its default 1 is the size of the
        // one-byte value with bit 7 clear; with the indication set it would be 0x81, or 129.
        return R"(branch = 0
leaf = 0
widthByte = 1
value = [1 1 \x00]
indication = false
)";
    }
    static std::set<std::string> Unset() { return {}; }
    // A value sets the width bits to its size; the indication is bit 7 of
    // the same byte.
    static std::set<std::string> Coupled() { return {"value", "indication"}; }
};
template <>
struct ConfigFieldsCase<OAM::ConfigVarReqLearnedParams> {
    static OAM::ConfigVarReqLearnedParams Fields() { return oamgolden::VarReqLearnedFields(); }
    static const char* Defaults()
    {
        return R"(branch = 0
leaf = 0
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<OAM::EOAMLearnedParams> {
    static OAM::EOAMLearnedParams Fields() { return oamgolden::LearnedParamsFields(); }
    static const char* Defaults()
    {
        // The list row has the same text as the default lists of the server and the link, so a
        // change in how such a list is written touches all three tables.
        return R"(interval = 1000
loopbackByte = 1
requestValue = 1000
list = [17829889 0 17829889 0 1 4294967295 0]
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

// The class list is the one the golden archive tests use, so a class added there also needs a
// specialisation in this file. It must stand above this line, because C++ wants an explicit
// specialisation declared before its first use.
INSTANTIATE_TYPED_TEST_SUITE_P(OAMFields, ConfigFieldsSuite, oamgolden::GoldenClasses);
