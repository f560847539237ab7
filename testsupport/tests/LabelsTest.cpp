// Labels from use: a test that uses the lab, a live peer or a referee
// process without the label `live` fails, saying so; one labelled live, or
// one run outside CTest, does not.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>
#include <string>

#include "testsupport/labels.h"
#include "testsupport/netlab.h"

namespace {

// The labels of the running test for a while, as CTest would hand them
// (nullptr: not run by CTest).
class Labelled {
public:
    explicit Labelled(const char* labels)
    {
        if (const char* now = ::getenv(testsupport::kTestLabelsVariable)) m_saved = now;
        if (labels != nullptr) {
            ::setenv(testsupport::kTestLabelsVariable, labels, 1);
        } else {
            ::unsetenv(testsupport::kTestLabelsVariable);
        }
    }
    ~Labelled()
    {
        if (m_saved) {
            ::setenv(testsupport::kTestLabelsVariable, m_saved->c_str(), 1);
        } else {
            ::unsetenv(testsupport::kTestLabelsVariable);
        }
    }

private:
    std::optional<std::string> m_saved;
};

void MakeALab()
{
    testsupport::NetLab lab("unlabelled");
}

TEST(LabelsFromUse, AnUnlabelledTestThatMakesALabFailsSayingSo)
{
    Labelled labels("testsupport");
    EXPECT_NONFATAL_FAILURE(MakeALab(),
                            "LabelsFromUse.AnUnlabelledTestThatMakesALabFailsSayingSo uses the network lab but is "
                            "not labelled live (its labels: \"testsupport\")");
}

TEST(LabelsFromUse, ALiveTestOrOneOutsideCTestMayUseItAll)
{
    for (const char* labels : {"testsupport,live", "live", static_cast<const char*>(nullptr)}) {
        Labelled set(labels);
        EXPECT_EQ(testsupport::UnlabelledUse("the network lab"), "") << (labels ? labels : "outside CTest");
        EXPECT_TRUE(testsupport::RequireLiveLabel("tshark"));
    }
    // "live" is a label of its own, not a part of one.
    Labelled set("lively,unlive");
    EXPECT_NE(testsupport::UnlabelledUse("FRR"), "");
}

TEST(LabelsFromUse, TheRefereesACommandStarts)
{
    struct Case {
        const char* command;
        const char* referee;
    };
    for (const Case& c : {Case{"tshark -r x.pcap -Y isis", "tshark"},
                          Case{"/usr/bin/tshark -n -r x.pcap", "tshark"},
                          Case{"text2pcap -q - - < in | tshark -r -", "tshark"},
                          Case{"(ip netns exec ns /usr/bin/tshark -i t0 -w f >log 2>&1 &)", "tshark"},
                          Case{"/usr/bin/python3 frames.py t1", "scapy"},
                          Case{"/usr/bin/python3 -c 'import scapy.contrib.isis'", "scapy"},
                          Case{"ip -n lab link set t0 up", ""},
                          Case{"cat tshark.log", ""},
                          Case{"python3 -c 'print(1)'", ""},
                          Case{"echo sharks", ""}}) {
        EXPECT_EQ(testsupport::RefereeOf(c.command), c.referee) << c.command;
    }
}

}  // namespace
