// The label kinds a handler registers on a CPF port: the pairs first, then
// each provider of each run under its numbered name; nothing without a
// container.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eDaemonLabelKinds.h"

namespace daemon_label_kinds_test {

namespace DK = EmProto_DaemonKit;

struct Recording : EmProto_ELabelChangeService {
    void RegisterKind(void*, int kind, int value, Callback, Callback, EProtocolHandler*, const char* name) override
    {
        heard.push_back(std::to_string(kind) + " " + std::to_string(value) + (name != nullptr ? " " : "") +
                        (name != nullptr ? name : ""));
    }
    std::vector<std::string> heard;
};

TEST(DaemonLabelKinds, PairsThenNumberedProviders)
{
    Recording service;
    EmProto_SetLabelChangeService(&service);
    PH_DynamicLabelChangeContainer labels(nullptr, 3);
    constexpr DK::LabelKind kKinds[] = {{9, 3}, {5, 6}};
    constexpr DK::LabelProviders kProviders[] = {{80, 2, 2, "a"}, {90, 1, 5, "b"}};
    DK::RegisterLabelKinds(&labels, kKinds, kProviders, "p");
    DK::RegisterLabelKinds(&labels, kKinds);
    DK::RegisterLabelKinds(nullptr, kKinds, kProviders, "p");
    EmProto_SetLabelChangeService(nullptr);
    EXPECT_EQ(service.heard, (std::vector<std::string>{"9 3", "5 6", "80 2 p_a_1", "81 2 p_a_2", "90 5 p_b_1", "9 3",
                                                       "5 6"}));
}

}  // namespace daemon_label_kinds_test
