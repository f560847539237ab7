// Identifier of a statistics list ({group, name}) and a request for some
// statistics of the lists it names. Lookups compare names only, and the
// name "*" matches every name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class EmProto_EArchive;

class EmProto_EStatId {
public:
    static constexpr int kVersion = 1;
    static constexpr int kVersionLegacy = 0x18111111;
    static constexpr const char* kWildcard = "*";

    EmProto_EStatId() = default;
    EmProto_EStatId(const std::string& group, const std::string& name) : m_group(group), m_name(name) {}

    const std::string& GetGroup() const { return m_group; }
    const std::string& GetName() const { return m_name; }
    void SetGroup(const std::string& group) { m_group = group; }
    void SetName(const std::string& name) { m_name = name; }

    // Names equal byte for byte, or either is "*"; groups are not looked at.
    bool MatchesName(const EmProto_EStatId& other) const;
    // Groups equal and names matching.
    bool operator==(const EmProto_EStatId& other) const;
    // "group:name".
    std::string ToString() const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    std::string m_group;
    std::string m_name;
};

class EmProto_EStatIdCouple {
public:
    static constexpr int kVersion = 1;
    static constexpr int kVersionLegacy = 0x18111111;

    EmProto_EStatIdCouple() = default;
    EmProto_EStatIdCouple(const EmProto_EStatId& statId, const std::vector<int32_t>& ids) : id(statId), statIds(ids) {}

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    EmProto_EStatId id;
    std::vector<int32_t> statIds;
};
