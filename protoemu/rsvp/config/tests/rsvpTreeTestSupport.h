// A built RSVP-TE tree for the root's tests: one object of every kind under
// pair 1, and an observer that records what the tree tells it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "eRSVPConfigLists.h"
#include "eRSVPServer.h"
#include "rsvpConfigTestSupport.h"

namespace rsvptest {

// Pair 1 with tail range [1, 1], which holds head range [1, 1, 1, 1],
// leaf range [1, 1, 37, 1] and tail end point [1, 1, 38, 1]; the head range
// holds source-to-leaf entry [1, 1, 1, 1, 53, 1] and head end point
// [1, 1, 1, 1, 54, 1]. Pair 2 has nothing below it.
inline void BuildTree(ERSVPServer& root)
{
    ERSVPConfigNeighborPair pair;
    pair.SetNeighborAddress(Ip("20.0.0.1"));
    root.AddNeighborPair(pair);
    root.AddNeighborPair(ERSVPConfigNeighborPair());
    ERSVPConfigNeighborPair* first = root.GetNeighborPairs().GetByID(1);
    first->AddTailRange(ERSVPConfigDestinationRange());
    ERSVPConfigDestinationRange* tail = first->GetTailRange(1);
    tail->AddSenderRange(ERSVPConfigSenderRange());
    ERSVPConfigLists::AddCopy(tail->GetLeafRanges(), ERSVPConfigTunnelLeafRange());
    ERSVPConfigSenderRange* head = tail->GetSenderRange(1);
    ERSVPConfigLists::AddCopy(head->GetSourceToLeafs(), ERSVPConfigSourceToLeaf());
}

// Each call as one line: what was called and with what.
class RecordingHooks : public ERSVPServerHooks {
public:
    explicit RecordingHooks(std::string name, std::vector<std::string>& lines) : m_name(std::move(name)), m_lines(lines)
    {
    }
    void OnRegistered(ERSVPServer&) override { Add("registered"); }
    void OnUnregistered(ERSVPServer&) override { Add("unregistered"); }
    void OnPairEnabled(ERSVPConfigNeighborPair& pair, bool on) override
    {
        Add("pairEnabled " + std::to_string(pair.GetId()) + " " + std::to_string(on) + " was " +
            std::to_string(pair.IsEnabled()));
    }
    void OnPairInterfaceHandle(ERSVPConfigNeighborPair& pair, uint32_t handle) override
    {
        Add("pairHandle " + std::to_string(pair.GetId()) + " " + std::to_string(handle) + " was " +
            std::to_string(pair.GetInterfaceHandle()));
    }
    void OnPairErasing(ERSVPServer& root, uint32_t id) override
    {
        Add("pairErasing " + std::to_string(id) + " present " + std::to_string(root.GetNeighborPair(id) != nullptr));
    }
    void OnPairAdded(ERSVPServer& root, uint32_t id) override
    {
        Add("pairAdded " + std::to_string(id) + " present " + std::to_string(root.GetNeighborPair(id) != nullptr));
    }
    void OnServerEnabled(ERSVPServer& root, bool on) override
    {
        Add("serverEnabled " + std::to_string(on) + " was " + std::to_string(root.IsEnabled()));
    }

private:
    void Add(const std::string& line) { m_lines.push_back(m_name + ": " + line); }

    std::string m_name;
    std::vector<std::string>& m_lines;
};

}  // namespace rsvptest
