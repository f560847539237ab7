// The OSPF handler's live tests against FRR: FRR in the shared lab, and a
// stand-in for the NSM server's interface bindings of port 3.
#pragma once

#include <arpa/inet.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "eFakeNSMServer.h"
#include "eNSMCodec.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"

namespace ospfhandlertest {

using testsupport::InNamespace;

// The items of a set, each followed by `separator`, for failure messages.
inline std::string Join(const std::set<std::string>& items, const char* separator)
{
    std::string out;
    for (const std::string& item : items) out += item + separator;
    return out;
}

// How often a wait asks FRR (through vtysh, a process each time).
inline constexpr std::chrono::milliseconds kFrrStep{250};

// Why the live tests against FRR's ospfd cannot run here; "" where they can.
inline std::string LiveFrrMissing()
{
    const std::string lab = testsupport::NetLabUnavailable();
    return lab.empty() ? testsupport::FrrMissing({"zebra", "ospfd"}) : lab;
}

// The shared lab's pair of namespaces, with FRR's zebra and ospfd (router
// id 9.9.9.9) in the peer's.
class FrrLab : public testsupport::PeerLab {
public:
    // `tag` names the lab's namespaces and folder.
    FrrLab(const std::string& tag, std::string subnet) : PeerLab(tag, std::move(subnet)) {}

    std::string Frr() const { return Peer(); }

    // zebra, then ospfd with the configuration `ospfdConf`.
    bool StartFrr(const std::string& ospfdConf)
    {
        // zebra's router id is ospfd's from the start, so that ospfd never
        // begins with another one.
        return Net().StartFrr("F", "zebra", "hostname frr\nip router-id 9.9.9.9\n") &&
               Net().StartFrr("F", "ospfd", ospfdConf);
    }
};

// Answers every interface registration of port 3 with the link and the
// address (`address`/24) of the veth end "vE", as the NSM server does for a
// system interface.
class NSMBinder {
public:
    NSMBinder(SimNSM::FakeNSMServer& nsm, const char* address)
        : m_nsm(nsm), m_address(address), m_thread([this] { Serve(); })
    {
    }
    ~NSMBinder()
    {
        m_stop = true;
        m_thread.join();
    }
    NSMBinder(const NSMBinder&) = delete;
    NSMBinder& operator=(const NSMBinder&) = delete;
    // The name of the interface registered last.
    std::string Name()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_name;
    }

private:
    void Serve()
    {
        std::size_t answered = 0;
        while (!m_stop) {
            const auto registrations = m_nsm.MessagesOfType(kNsmInterfaceRegister);
            for (; answered < registrations.size(); ++answered) {
                const auto& bytes = registrations[answered].bytes;
                if (bytes.size() < 8 + 136) continue;
                uint32_t ifIndex = 0;
                std::memcpy(&ifIndex, bytes.data() + 8, 4);
                const std::string name(reinterpret_cast<const char*>(bytes.data() + 12),
                                       strnlen(reinterpret_cast<const char*>(bytes.data() + 12), 132));
                {
                    std::lock_guard<std::mutex> guard(m_lock);
                    m_name = name;
                }
                nsm_msg_link link{};
                link.id = ifIndex;
                ov_nsm_set_interface_name(link.name, name);
                link.presence = kNsmLinkValue | kNsmLinkSystemName;
                link.value3 = 1500;
                ov_nsm_link_set_system_name(link, "vE");
                m_nsm.SendLink(3, kNsmLinkAdd, link);
                nsm_msg_address a{};
                a.id = ifIndex;
                ov_nsm_set_interface_name(a.name, name);
                a.prefix_length = 24;
                inet_pton(AF_INET, m_address.c_str(), a.address);
                m_nsm.SendAddress(3, kNsmAddressAdd, a);
            }
            m_nsm.WaitForMessagesOfType(kNsmInterfaceRegister, answered + 1, std::chrono::milliseconds(100));
        }
    }

    SimNSM::FakeNSMServer& m_nsm;
    const std::string m_address;
    std::mutex m_lock;  // guards m_name
    std::string m_name;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace ospfhandlertest
