// The typed suite of the field tables over the OpenFlow value classes on
// rows: the range item and list and the remote reference, each with every
// row off its default and the listing of a new object.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowUtil.h"

template <>
struct ConfigFieldsCase<OpenFlow::Item<unsigned short>> {
    static OpenFlow::Item<unsigned short> Fields() { return OpenFlow::Item<unsigned short>(3, 9); }
    static const char* Defaults() { return "values = {}\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<OpenFlow::ERangeListValue<unsigned short>> {
    static OpenFlow::ERangeListValue<unsigned short> Fields()
    {
        OpenFlow::ERangeListValue<unsigned short> list("1-3,7");
        list.clampEnabled = true;
        list.minValue = 1;
        list.maxValue = 300;
        return list;
    }
    static const char* Defaults()
    {
        return "clampEnabled = false\n"
               "minValue = 0\n"
               "maxValue = 0\n"
               "items = [0]\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<OpenFlow::ConfigOpenFlowRemoteSwitchOrPortType> {
    static OpenFlow::ConfigOpenFlowRemoteSwitchOrPortType Fields()
    {
        OpenFlow::ConfigOpenFlowRemoteSwitchOrPortType remote;
        remote.remoteId = EmProto_EComponentId("1.2.3");
        remote.type = 4;
        return remote;
    }
    static const char* Defaults()
    {
        return "remoteId = \n"
               "type = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using OpenFlowValueClasses = testing::Types<OpenFlow::Item<unsigned short>, OpenFlow::ERangeListValue<unsigned short>,
                                            OpenFlow::ConfigOpenFlowRemoteSwitchOrPortType>;
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowValues, ConfigFieldsSuite, OpenFlowValueClasses);
