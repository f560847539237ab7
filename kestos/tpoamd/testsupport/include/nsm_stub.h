// The fake NSM server of the simulation, behind a plain interface: its own
// codec's declarations and the daemon core's cannot meet in one unit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tpoamdtest {

class NsmStub {
public:
    enum : uint8_t { kServiceRequest = 0, kLinkAdd = 2, kLinkChange = 5, kRegister = 8, kDeregister = 9 };
    explicit NsmStub(const std::string& path);
    ~NsmStub();
    bool Start();
    void Stop();
    bool WaitForConnections(int count);
    int Connections();
    // The next request for an interface is answered with its report, on
    // the connection that asked.
    void ScriptInterface(uint32_t ifindex, uint32_t id, const std::string& name);
    // A report sent unasked, to the newest connection.
    bool SendLink(uint8_t type, uint32_t ifindex, uint32_t id, const std::string& name);
    // Bodies (header removed) of the messages of one type received so far.
    std::vector<std::vector<uint8_t>> Bodies(uint8_t type);
    size_t Count(uint8_t type) { return Bodies(type).size(); }

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace tpoamdtest
