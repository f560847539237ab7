// Learned information of link OAM: the parameters that go with a client's
// loopback and variable-request requests, and the layouts of the learned
// data the daemon returns. The library passes that data to the client as
// it came; the walker below only checks where its variable containers lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "eConfigComponent.h"
#include "eConfigFieldComponent.h"
#include "eConfigFields.h"
#include "eUniqueIDMapComponent.h"

namespace OAM {

// One variable descriptor of a variable request (57.6.2): branch and leaf.
class ConfigVarReqLearnedParams : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldBranch = 101, kFieldLeaf = 102 };

    ConfigVarReqLearnedParams() = default;
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigVarReqLearnedParams);
    static const EmProto_eHal::ConfigFields<ConfigVarReqLearnedParams>& Fields();

    uint8_t GetBranch() const { return m_branch; }
    void SetBranch(uint8_t branch) { m_branch = branch; }
    uint16_t GetLeaf() const { return m_leaf; }
    void SetLeaf(uint16_t leaf) { m_leaf = leaf; }

private:
    uint8_t m_branch = 0;
    uint16_t m_leaf = 0;
};

// The parameters of one loopback or variable-request learned-information
// request.
class EOAMLearnedParams : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListId = 104;
    // Loopback test interval bounds, in milliseconds.
    static constexpr uint16_t kMinInterval = 500;
    static constexpr uint16_t kMaxInterval = 10000;
    enum Field : uint32_t { kFieldInterval = 101, kFieldRequestValue = 102, kFieldLoopbackByte = 103, kFieldList = 104 };

    using List = EmProto_eHal::EUniqueIDMapComponent<ConfigVarReqLearnedParams>;
    using Map = List::Map;

    EOAMLearnedParams();
    EOAMLearnedParams(const EOAMLearnedParams& other) : EOAMLearnedParams() { *this = other; }
    EOAMLearnedParams& operator=(const EOAMLearnedParams& other)
    {
        return EmProto_eHal::AssignRows(*this, other, &EOAMLearnedParams::AdoptList);
    }
    ~EOAMLearnedParams() override;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // The list is emptied first, whatever the archive turns out to be.
    void SerializeIn(EmProto_EArchive& ar)
    {
        m_list.Clear();
        Fields().Read(*this, ar);
    }
    static const EmProto_eHal::ConfigFields<EOAMLearnedParams>& Fields();

    uint16_t GetInterval() const { return m_interval; }
    // Clamped to 500..10000 (the field edit stores what it reads).
    void SetInterval(uint16_t interval);
    uint16_t GetRequestValue() const { return m_requestValue; }
    void SetRequestValue(uint16_t value) { m_requestValue = value; }
    uint8_t GetLoopbackByte() const { return m_loopbackByte; }
    void SetLoopbackByte(uint8_t value) { m_loopbackByte = value; }
    bool GetLoopbackFlag() const { return (m_loopbackByte & 1u) != 0; }
    void SetLoopbackFlag(bool on);
    List& GetList() { return m_list; }
    const List& GetList() const { return m_list; }

private:
    void AdoptList();

    uint16_t m_interval = 1000;
    uint16_t m_requestValue = 1000;
    uint8_t m_loopbackByte = 1;
    List m_list;
};

// Layouts of the learned data (the bytes after the client id record of a
// reply); every multi-byte field is big-endian.
namespace LearnedData {

inline constexpr std::size_t kRemoteInfoLength = 24;
// Discovery and loopback: link id, flag, two value bytes, a spare byte,
// then one remote information record.
inline constexpr std::size_t kDiscoveryLength = 8 + kRemoteInfoLength;
inline constexpr std::size_t kEventRecordLength = 148;
inline constexpr std::size_t kEventLength = 4 + kEventRecordLength;
// Variable response: link id, container count, flags, value byte.
inline constexpr std::size_t kVarResponseHeaderLength = 8;
inline constexpr std::size_t kContainerHeaderLength = 6;

struct VarContainer {
    uint8_t branch = 0;
    bool indication = false;  // a variable indication carries no value
    uint8_t width = 0;
    uint16_t leaf = 0;
    const uint8_t* value = nullptr;  // width bytes, null for an indication
};

// Walks the containers of a variable response held in `size` bytes; false
// when the header or a container does not lie inside them (the containers
// before it were visited). `containers` receives the count the response
// states.
bool WalkVarResponse(const uint8_t* data, std::size_t size, uint16_t& containers,
                     const std::function<void(const VarContainer&)>& visit);

}  // namespace LearnedData

}  // namespace OAM
