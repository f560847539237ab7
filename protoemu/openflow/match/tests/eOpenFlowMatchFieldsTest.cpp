// The typed suite of the field tables over the OpenFlow 1.0 and 1.3.1 match
// criteria: each with every row off its default and the listing of a new
// match.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "eOpenFlowMatchCriteria.h"
#include "eOpenFlowMatchCriteria131.h"
#include "openflowMatchTestSupport.h"

// Gives the typed suite a filled 1.0 match and the expected listing of a new one. A member added
// to the match needs a value in Fields() and a line in Defaults().
template <>
struct ConfigFieldsCase<OpenFlow::EOpenFlowMatchCriteria> {
    static OpenFlow::EOpenFlowMatchCriteria Fields()
    {
        OpenFlow::EOpenFlowMatchCriteria m;
        // Each of the thirteen rows gets a value that differs from its line in Defaults(), and the
        // priority and DSCP stay below their clamps, so they are stored as given.
        m.SetWildcards(0x3FF0F1);
        m.SetDlVlanPcp(5);
        m.SetNwTos(9);
        m.SetNwProto(17);
        m.SetNwSrc(Ip("10.1.2.3"));
        m.SetNwDst(Ip("10.4.5.6"));
        m.SetDlSrc(Mac("00:11:22:33:44:55"));
        m.SetDlDst(Mac("66:77:88:99:AA:BB"));
        m.SetInPort(7);
        m.SetDlVlan(100);
        m.SetDlType(0x0800);
        m.SetTpSrc(1234);
        m.SetTpDst(80);
        return m;
    }
    static const char* Defaults()
    {
        // The rows stand in the order in which the archive writes the members.
        return "wildcards = 0\n"
               "dl_vlan_pcp = 0\n"
               "nw_tos = 0\n"
               "nw_proto = 0\n"
               "nw_src = 0.0.0.0\n"
               "nw_dst = 0.0.0.0\n"
               "dl_src = 00:00:00:00:00:00\n"
               "dl_dst = 00:00:00:00:00:00\n"
               "in_port = 0\n"
               "dl_vlan = 0\n"
               "dl_type = 0\n"
               "tp_src = 0\n"
               "tp_dst = 0\n";
    }
    // Both sets are empty, as Fields() leaves no row at its default.
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<OpenFlow::EOpenFlowMatchCriteria131> {
    static OpenFlow::EOpenFlowMatchCriteria131 Fields()
    {
        OpenFlow::EOpenFlowMatchCriteria131 m;
        // Storing a value also clears the field's wildcard bit, so these two setters move both the
        // fieldWildcards and the fieldValues row off their defaults.
        m.SetInPort(3);
        m.SetEthSrc(Mac("00:11:22:33:44:55"));
        m.SetExperimenterHasMask(true);
        m.SetExperimenterPayload(EmProto_EBlob("xy", 2));
        m.SetExperimenterId(0x2320);
        m.SetExperimenterLength(12);
        m.SetExperimenterField(9);
        m.SetCookie(0x1122334455667788ull);
        m.SetCookieMask(0xFFFF0000ull);
        return m;
    }
    // Every field wildcarded.
    static const char* Defaults()
    {
        // The bracketed rows show archive items: 41 and its flags, 0 for an empty value map, and
        // version 1 with size 0 for an empty payload.
        return "fieldWildcards = [41 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1]\n"
               "fieldValues = [0]\n"
               "experimenterHasMask = false\n"
               "experimenterPayload = [1 0]\n"
               "experimenterId = 0\n"
               "experimenterLength = 0\n"
               "experimenterField = 0\n"
               "cookie = 0\n"
               "cookieMask = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using OpenFlowMatchClasses =
    testing::Types<OpenFlow::EOpenFlowMatchCriteria, OpenFlow::EOpenFlowMatchCriteria131>;
// Runs the suite once for each class in the list. A class added there needs its ConfigFieldsCase
// specialization declared ahead of this line.
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowMatches, ConfigFieldsSuite, OpenFlowMatchClasses);
