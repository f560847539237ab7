// EBGP::eBGPConfigPrefixSID: the prefix SID of an EVPN object, a SID count
// and the SRv6 SID records. The count is the object's own: only AddSid and
// Clear keep it in step with the list, and the daemon messages count the
// list.
#pragma once

#include <cstdint>
#include <list>

#include "eBGPConfigSRv6SIDInfo.h"

class EmProto_EArchive;

namespace EBGP {

class eBGPConfigPrefixSID {
public:
    static constexpr int kVersion = 1;

    bool operator==(const eBGPConfigPrefixSID& other) const = default;

    void Clear()
    {
        m_sidList.clear();
        m_sidCount = 0;
    }
    void AddSid(const eBGPConfigSRv6SIDInfo& sid)
    {
        m_sidList.push_back(sid);
        ++m_sidCount;
    }
    void SetSidList(const std::list<eBGPConfigSRv6SIDInfo>& list) { m_sidList = list; }
    const std::list<eBGPConfigSRv6SIDInfo>& GetSidList() const { return m_sidList; }
    uint32_t GetSidCount() const { return m_sidCount; }
    void SetSidCount(uint32_t count) { m_sidCount = count; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<eBGPConfigPrefixSID>& Fields();

private:
    uint32_t m_sidCount = 0;
    std::list<eBGPConfigSRv6SIDInfo> m_sidList;
};

}  // namespace EBGP
