#include "eISISServer.h"

#include <utility>

#include "eISISRouterList.h"

EISISServer::EISISServer() : ELSServer(ELSRouterListFactory::Holder(new EISISRouterListFactory())) {}

EISISServer::EISISServer(const EISISServer& other)
    : ELSServer(other, ELSRouterListFactory::Holder(new EISISRouterListFactory())),
      m_emulationMode(other.m_emulationMode)
{
}

void EISISServer::Reset()
{
    m_emulationMode = kModeIsis;
    ELSServer::Reset();
}

void EISISServer::Swap(ELSServer& other)
{
    ELSServer::Swap(other);
    if (auto* server = dynamic_cast<EISISServer*>(&other)) std::swap(m_emulationMode, server->m_emulationMode);
}

void EISISServer::Assign(const ELSServer& other)
{
    if (&other == this) return;
    if (const auto* server = dynamic_cast<const EISISServer*>(&other)) {
        EISISServer copy(*server);
        EISISServer::Swap(copy);
    } else {
        ELSServer::Assign(other);
    }
}

void EISISServer::SetEmulationMode(uint8_t mode)
{
    if (mode == m_emulationMode) return;
    m_emulationMode = mode;
    ELSRouterList& routers = GetRouterList();
    for (auto it = routers.Begin(); it != routers.End(); ++it) {
        auto* router = dynamic_cast<EISISRouter*>(routers.GetItem(it));
        if (router == nullptr) continue;
        router->SetEmulationFlags(mode);
        switch (mode) {
        case kModeIsis: router->PrepareLayer3(); break;
        case kModeDce: router->PrepareDce(true); break;
        case kModeSpb: router->PrepareSpb(true); break;
        case kModeTrill: router->PrepareTrill(false); break;
        default: break;
        }
    }
}
