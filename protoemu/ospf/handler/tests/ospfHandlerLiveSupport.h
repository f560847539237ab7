// The OSPF handler's live tests against FRR: the shell and polling helpers
// of the engine's live lab, and a stand-in for the NSM server's interface
// bindings of port 3.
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
#include <string>
#include <thread>
#include <vector>

#include "eFakeNSMServer.h"
#include "eNSMCodec.h"
#include "ospfLiveLab.h"

namespace ospfhandlertest {

using ospfengine_test::Capture;
using ospfengine_test::kOspfd;
using ospfengine_test::kZebra;
using ospfengine_test::Shell;
using ospfengine_test::WaitFor;

// Two network namespaces joined by a veth pair, "vE" (SUBNET.2/24) in the
// emulated router's and "vF" (SUBNET.1/24) in FRR's, and FRR's zebra and
// ospfd (router id 9.9.9.9) in FRR's; everything it starts it stops.
class FrrLab {
public:
    // `dirPattern` is the mkdtemp pattern of FRR's files; the namespaces are
    // named `prefix` "F"/"E" and the process id.
    FrrLab(std::string dirPattern, std::string prefix, std::string subnet)
        : m_tag(std::to_string(::getpid())), m_prefix(std::move(prefix)), m_subnet(std::move(subnet))
    {
        m_dir = ::mkdtemp(dirPattern.data()) != nullptr ? dirPattern : "";
        ::chmod(m_dir.c_str(), 0777);
    }
    ~FrrLab()
    {
        for (const char* d : {"ospfd", "zebra"}) {
            std::ifstream f(m_dir + "/" + d + ".pid");
            pid_t p = 0;
            if (f >> p && p > 0) ::kill(p, SIGTERM);
        }
        for (const auto& ns : m_namespaces) Shell("ip netns del " + ns);
        if (!m_dir.empty()) Shell("rm -rf " + m_dir);
    }
    FrrLab(const FrrLab&) = delete;
    FrrLab& operator=(const FrrLab&) = delete;

    std::string Frr() const { return m_prefix + "F" + m_tag; }
    std::string Emulated() const { return m_prefix + "E" + m_tag; }
    const std::string& Dir() const { return m_dir; }

    // The namespaces and the veth pair; FRR's loopback gets `frrLoopback`
    // when it is not empty.
    bool Build(const std::string& frrLoopback = "")
    {
        for (const std::string& ns : {Frr(), Emulated()}) {
            if (Shell("ip netns add " + ns) != 0) return false;
            m_namespaces.push_back(ns);
            if (Shell("ip -n " + ns + " link set lo up") != 0) return false;
        }
        return (frrLoopback.empty() || Shell("ip -n " + Frr() + " addr add " + frrLoopback + " dev lo") == 0) &&
               Shell("ip -n " + Emulated() + " link add vE type veth peer name vF netns " + Frr()) == 0 &&
               Shell("ip -n " + Emulated() + " link set vE up") == 0 &&
               Shell("ip -n " + Emulated() + " addr add " + m_subnet + ".2/24 dev vE") == 0 &&
               Shell("ip -n " + Frr() + " link set vF up") == 0 &&
               Shell("ip -n " + Frr() + " addr add " + m_subnet + ".1/24 dev vF") == 0;
    }

    // zebra, then ospfd with the configuration `ospfdConf`.
    bool StartFrr(const std::string& ospfdConf)
    {
        std::ofstream(m_dir + "/ospfd.conf") << ospfdConf;
        // zebra's router id is ospfd's from the start (see the engine's lab).
        std::ofstream(m_dir + "/zebra.conf") << "hostname frr\nip router-id 9.9.9.9\n";
        Shell("chmod 666 " + m_dir + "/*.conf");
        const std::string in = "ip netns exec " + Frr() + " ";
        const std::string common = " -d -u frr -g frr -z " + m_dir + "/zserv.api --vty_socket " + m_dir + " -P 0";
        if (Shell(in + kZebra + common + " -i " + m_dir + "/zebra.pid -f " + m_dir + "/zebra.conf") != 0 ||
            !WaitFor([&] { return ::access((m_dir + "/zserv.api").c_str(), F_OK) == 0; }, std::chrono::seconds(10))) {
            return false;
        }
        return Shell(in + kOspfd + common + " -i " + m_dir + "/ospfd.pid -f " + m_dir + "/ospfd.conf") == 0 &&
               WaitFor([&] { return ::access((m_dir + "/ospfd.vty").c_str(), F_OK) == 0; }, std::chrono::seconds(10));
    }

    std::string Vtysh(const std::string& command)
    {
        return Capture("ip netns exec " + Frr() + " vtysh --vty_socket " + m_dir + " -c '" + command + "'");
    }

private:
    std::string m_tag;
    std::string m_prefix;
    std::string m_subnet;
    std::string m_dir;
    std::vector<std::string> m_namespaces;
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
                nsm_msg_link link;
                link.ifindex = ifIndex;
                ov_nsm_set_interface_name(link.ifname, name);
                link.presence = kNsmLinkValue | kNsmLinkSystemName;
                link.link_value = 1500;
                link.system_name = "vE";
                m_nsm.SendLink(3, kNsmLinkAdd, link);
                nsm_msg_address a;
                a.ifindex = ifIndex;
                ov_nsm_set_interface_name(a.ifname, name);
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
