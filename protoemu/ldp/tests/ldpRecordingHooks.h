// A hook of the LDP tree that notes every call as a line, for the tests of
// the points where the tree tells its observers.
#pragma once

#include <string>
#include <vector>

#include "eLDPServer.h"

namespace ldptest {

class RecordingHooks : public ELDPServerHooks {
public:
    explicit RecordingHooks(std::string name, std::vector<std::string>* lines) : m_name(std::move(name)), m_lines(lines)
    {
    }
    void OnAttach(ELDPServer&) override { Note("attach"); }
    void OnDetach(ELDPServer&) override { Note("detach"); }
    void OnInterfaceEnable(const ELDPInterface& i, bool on) override
    {
        Note("interface " + Id(i) + (on ? " enable" : " disable"));
    }
    void OnInterfaceReference(const ELDPInterface& i, uint32_t id) override
    {
        Note("interface " + Id(i) + " reference " + std::to_string(id));
    }
    void OnInterfaceId(const ELDPInterface& i, uint32_t id) override
    {
        Note("interface " + Id(i) + " id " + std::to_string(id));
    }
    void OnRouterEnable(const ELDPRouter& r, bool on) override
    {
        Note("router " + std::to_string(r.GetId()) + (on ? " enable" : " disable"));
    }
    void OnInterfaceRemove(const ELDPRouter& r, uint32_t id) override
    {
        Note("router " + std::to_string(r.GetId()) + " remove interface " + std::to_string(id));
    }
    void OnRouterAdd(ELDPServer&, uint32_t id) override { Note("add router " + std::to_string(id)); }
    void OnServerEnable(ELDPServer&, bool on) override { Note(on ? "root enable" : "root disable"); }
    void OnRouterRemove(ELDPServer&, uint32_t id) override { Note("remove router " + std::to_string(id)); }

private:
    static std::string Id(const ELDPInterface& i) { return std::to_string(i.GetId()); }
    void Note(const std::string& line) { m_lines->push_back(m_name + ": " + line); }

    std::string m_name;
    std::vector<std::string>* m_lines;
};

}  // namespace ldptest
