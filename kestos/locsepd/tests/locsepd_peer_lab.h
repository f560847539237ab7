// The in-process daemon in namespace A facing the Python peer's namespace F
// across one veth, as the live peer tests run it: A's address on vA, F's
// addresses on vF, the test's thread inside A.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "locsepd_lisp_peer.h"
#include "locsepd_test_support.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"

namespace locsepd_test {

class PeerLabDaemon : public Daemon {
protected:
    PeerLabDaemon(const char* labName, const char* ours, std::initializer_list<const char*> theirs)
        : lab{labName}, m_ours(ours), m_theirs(theirs.begin(), theirs.end())
    {
    }
    void SetUp() override
    {
        if (const std::string why = lisp_peer::LabMissing(); !why.empty())
            GTEST_SKIP() << why;
        Daemon::SetUp();
        bool made = lab.AddNamespace("A") && lab.AddNamespace("F") && lab.Veth("A", "vA", "F", "vF") &&
                    lab.Address("A", "vA", m_ours + "/24");
        for (const std::string& address : m_theirs)
            made = made && lab.Address("F", "vF", address + "/24");
        ASSERT_TRUE(made) << "cannot create the network namespaces";
        inside.emplace(lab.Namespace("A"));
        ASSERT_TRUE(inside->Entered());
    }
    void TearDown() override
    {
        if (!inside)
            return;
        Daemon::TearDown();
        inside.reset();
    }
    // Pumps the daemon's main thread until `done`, `limit` at most. A
    // `done` that asks the peer runs a process to read its record, so it is
    // asked every 200 ms, and once more at the end.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kWaitLimit)
    {
        auto next = std::chrono::steady_clock::now();
        const auto asked = [&] {
            Pump(1);
            if (std::chrono::steady_clock::now() < next)
                return false;
            next = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            return done();
        };
        return testsupport::Eventually(asked, limit, std::chrono::milliseconds(5)) || done();
    }
    testsupport::NetLab lab;
    std::optional<testsupport::InNamespace> inside;

private:
    std::string m_ours;
    std::vector<std::string> m_theirs;
};

}  // namespace locsepd_test
