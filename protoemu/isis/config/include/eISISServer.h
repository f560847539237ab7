// The IS-IS configuration root: the link-state root under the name "ISIS",
// whose routers are IS-IS routers, with the port's emulation mode, which the
// routers and interfaces below it follow (layer-2 flavours run level 1 only,
// over point-to-point links).
#pragma once

#include <cstdint>
#include <string>

#include "eLSServer.h"

class EISISServer : public ELSServer {
public:
    enum EmulationMode : uint8_t { kModeIsis = 0, kModeDce = 1, kModeSpb = 2, kModeTrill = 3 };

    EISISServer();
    EISISServer(const EISISServer& other);
    EISISServer& operator=(const EISISServer& other)
    {
        Assign(other);
        return *this;
    }
    ~EISISServer() override = default;

    void Reset() override;
    void Swap(ELSServer& other) override;
    void Assign(const ELSServer& other) override;

    const std::string& GetName() const override
    {
        static const std::string name("ISIS");
        return name;
    }

    uint8_t GetEmulationMode() const { return m_emulationMode; }
    // The mode as an archive read stores it: the routers are not prepared
    // for it.
    void StoreEmulationMode(uint8_t mode) { m_emulationMode = mode; }
    // A new mode prepares every IS-IS router for it.
    void SetEmulationMode(uint8_t mode);

private:
    uint8_t m_emulationMode = kModeIsis;
};
