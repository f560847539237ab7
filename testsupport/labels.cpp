/*
 * Splits a shell command into words, takes the first that names a referee, and checks that referee
 * against the running test's labels. A refusal comes back as false and, the first time for each
 * name, also as a test failure. The names already reported are the only state kept between calls,
 * and the environment is read afresh each time.
 */
#include "testsupport/labels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <set>

namespace testsupport {

namespace {

// Compares whole entries, so "alive" does not pass for "live". With "slow,live" the first comma is
// at 4, five characters go, and the rest, without a comma, is compared whole.
bool HasLabel(std::string_view labels, std::string_view wanted)
{
    while (!labels.empty()) {
        const std::size_t comma = labels.find(',');
        if (labels.substr(0, comma) == wanted) return true;
        if (comma == std::string_view::npos) break;
        labels.remove_prefix(comma + 1);
    }
    return false;
}

// A word of a shell command: what stands between blanks, quotes and the
// shell's separators.
bool IsWordEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\'' || c == '"' || c == ';' || c == '|' || c == '&' ||
           c == '(' || c == ')' || c == '<' || c == '>' || c == '`';
}

}  // namespace

std::string UnlabelledUse(std::string_view what)
{
    const char* labels = std::getenv(kTestLabelsVariable);
    // Only an unset variable lifts the check; one set to nothing holds no label, so the use is
    // refused.
    if (labels == nullptr || HasLabel(labels, "live")) return std::string();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "this test";
    return name + " uses " + std::string(what) + " but is not labelled live (its labels: \"" + labels +
           "\"): begin its suite's name with \"Live\", or label it with protoemu_live_test";
}

bool RequireLiveLabel(std::string_view what)
{
    const std::string why = UnlabelledUse(what);
    if (why.empty()) return true;
    static std::mutex lock;
    static std::set<std::string> told;
    {
        std::lock_guard<std::mutex> guard(lock);
        // A name already reported is still refused, just without a second failure.
        if (!told.insert(std::string(what)).second) return false;
    }
    ADD_FAILURE() << why;
    return false;
}

bool RequireLiveLabelForCommand(std::string_view command)
{
    const std::string_view referee = RefereeOf(command);
    return referee.empty() || RequireLiveLabel(referee);
}

std::string_view RefereeOf(std::string_view command)
{
    static constexpr std::string_view kTshark[] = {"tshark", "text2pcap", "editcap", "mergecap", "dumpcap"};
    std::size_t at = 0;
    while (at < command.size()) {
        while (at < command.size() && IsWordEnd(command[at])) ++at;
        std::size_t end = at;
        while (end < command.size() && !IsWordEnd(command[end])) ++end;
        std::string_view word = command.substr(at, end - at);
        at = end;
        // scapy is installed for the system's python3 only.
        if (word == "/usr/bin/python3") return "scapy";
        // The folder is dropped only after the python3 comparison, which needs the full path:
        // "/usr/bin/tshark" counts as "tshark", while a bare "python3" is no referee.
        const std::size_t slash = word.rfind('/');
        if (slash != std::string_view::npos) word.remove_prefix(slash + 1);
        for (std::string_view tool : kTshark) {
            if (word == tool) return "tshark";
        }
    }
    return {};
}

}  // namespace testsupport
