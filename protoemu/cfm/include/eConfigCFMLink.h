// A link of a CFM bridge ("CFMLinkList" item): the interfaces it joins,
// two always and, for a link of type 1, any number more.
#pragma once

#include <cstdint>
#include <list>

#include "eConfigCFMBlocks.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"

class EmProto_EArchive;

namespace CFM {

class ConfigCFMLink : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    static constexpr uint16_t kMultiInterfaceLink = 1;
    enum Field : uint32_t {
        kFieldLinkValue = 101,
        kFieldLinkType = 102,
        kFieldFirstInterfaceId = 103,
        kFieldSecondInterfaceId = 104,
        kFieldExtraInterfaceIds = 105,
    };

    ConfigCFMLink() = default;
    CFM_CONFIG_BLOCK_BASICS(ConfigCFMLink);

    uint16_t GetLinkValue() const { return m_linkValue; }
    void SetLinkValue(uint16_t v) { m_linkValue = v; }
    uint16_t GetLinkType() const { return static_cast<uint16_t>(FlagPart(m_linkTypeWord, 0, 2)); }
    void SetLinkType(uint32_t type) { m_linkTypeWord = WithFlagPart(m_linkTypeWord, 0, 2, type & 3u); }
    uint32_t GetFirstInterfaceId() const { return m_firstInterfaceId; }
    void SetFirstInterfaceId(uint32_t id) { m_firstInterfaceId = id; }
    uint32_t GetSecondInterfaceId() const { return m_secondInterfaceId; }
    void SetSecondInterfaceId(uint32_t id) { m_secondInterfaceId = id; }
    const std::list<uint32_t>& GetExtraInterfaceIds() const { return m_extraInterfaceIds; }
    // Appended once: an id already there moves to the end.
    void AddExtraInterface(uint32_t id)
    {
        m_extraInterfaceIds.remove(id);
        m_extraInterfaceIds.push_back(id);
    }
    void RemoveExtraInterface(uint32_t id) { m_extraInterfaceIds.remove(id); }
    bool JoinsInterface(uint32_t id) const;

private:
    uint8_t GetLinkTypeToken() const { return static_cast<uint8_t>(GetLinkType()); }
    void SetLinkTypeToken(uint8_t type) { SetLinkType(type); }

    uint16_t m_linkValue = 1;
    uint16_t m_linkTypeWord = 2;
    uint32_t m_firstInterfaceId = 0;
    uint32_t m_secondInterfaceId = 0;
    std::list<uint32_t> m_extraInterfaceIds;
};

}  // namespace CFM
