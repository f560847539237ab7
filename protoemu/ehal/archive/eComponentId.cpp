/*
 * Keeps object paths as vectors of 32-bit ids, parsed from and printed as dotted text, and
 * compares them by order or by ancestry. EmProto_EMultiComponentId holds several ids under one
 * shared parent: AddComponentId takes the parent from an early path and checks later paths against
 * it, and GetComponentId joins parent and id into a full path again. Both types archive a version
 * number ahead of their vectors.
 */
#include "eComponentId.h"

#include <cstdlib>

#include "eArchive.h"

EmProto_EComponentId::EmProto_EComponentId(const std::string& dotted)
{
    size_t pos = 0;
    const size_t n = dotted.size();
    while (pos < n) {
        // Runs of dots, leading and trailing ones included, add no id: ".1..3." gives {1, 3}.
        while (pos < n && dotted[pos] == '.') {
            ++pos;
        }
        if (pos >= n) {
            break;
        }
        size_t end = dotted.find('.', pos);
        if (end == std::string::npos) {
            end = n;
        }
        const std::string part = dotted.substr(pos, end - pos);
        // Conversion stops at the first character that is not a digit and gives 0 when there is
        // none, so "1.x.3" becomes {1, 0, 3}.
        m_ids.push_back(static_cast<uint32_t>(std::strtoul(part.c_str(), nullptr, 10)));
        pos = end;
    }
}

EmProto_EComponentId& EmProto_EComponentId::operator=(const EmProto_EComponentId& other)
{
    // Copying before the swap leaves this path untouched if the allocation throws, and makes
    // self-assignment harmless.
    std::vector<uint32_t> copy(other.m_ids);
    m_ids.swap(copy);
    return *this;
}

uint32_t EmProto_EComponentId::GetId(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_ids.size()) {
        // The caller cannot tell this 0 from a stored id of 0.
        return 0;
    }
    return m_ids[static_cast<size_t>(index)];
}

void EmProto_EComponentId::SetLastId(uint32_t id)
{
    if (!m_ids.empty()) {
        m_ids.back() = id;
    }
}

void EmProto_EComponentId::KeepPositions(const unsigned* positions, unsigned count)
{
    // Positions increase, so each id moves towards the front over ids
    // already taken.
    const std::size_t size = m_ids.size();
    if (count > size) m_ids.resize(count);
    // With ids {1, 3, 6, 1} and positions {1, 3} the result is {3, 1}. Positions are tested
    // against the old size, so one past the old end gives 0.
    for (unsigned i = 0; i < count; ++i) m_ids[i] = positions[i] < size ? m_ids[positions[i]] : 0;
    m_ids.resize(count);
}

EmProto_EComponentId EmProto_EComponentId::operator+(uint32_t id) const
{
    EmProto_EComponentId result(*this);
    result.Append(id);
    return result;
}

bool EmProto_EComponentId::operator<(const EmProto_EComponentId& other) const
{
    // Length first: paths of different depth never reach the element loop.
    if (m_ids.size() != other.m_ids.size()) {
        // So {9} sorts before {1, 1}, unlike in a lexicographic order.
        return m_ids.size() < other.m_ids.size();
    }
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] != other.m_ids[i]) {
            return m_ids[i] < other.m_ids[i];
        }
    }
    return false;
}

// Returns 2 for equal paths, 1 when this path is a proper prefix of the other, 3 when the other is
// a proper prefix of this one, and 0 when they part at some id. {1, 3} against {1, 3, 6} gives 1,
// and the reverse gives 3.
int EmProto_EComponentId::CompareHierarchy(const EmProto_EComponentId& other) const
{
    const size_t mine = m_ids.size();
    const size_t theirs = other.m_ids.size();
    if (mine >= theirs) {
        for (size_t i = 0; i < theirs; ++i) {
            if (m_ids[i] != other.m_ids[i]) {
                return 0;
            }
        }
        return mine == theirs ? 2 : 3;
    }
    for (size_t i = 0; i < mine; ++i) {
        if (m_ids[i] != other.m_ids[i]) {
            return 0;
        }
    }
    return 1;
}

// Returns 1 when the path ends before index, 0 when the id there differs, 2 when it matches as the
// last id, and 3 when it matches with more ids below.
int EmProto_EComponentId::MatchAt(uint32_t id, unsigned index) const
{
    if (index >= m_ids.size()) {
        return 1;
    }
    if (m_ids[index] != id) {
        return 0;
    }
    return index + 1 == m_ids.size() ? 2 : 3;
}

std::string EmProto_EComponentId::ToString() const
{
    std::string text;
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (i != 0) {
            text.push_back('.');
        }
        text += std::to_string(m_ids[i]);
    }
    return text;
}

void EmProto_EComponentId::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion);
    ::SerializeOut(ar, m_ids);
}

void EmProto_EComponentId::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    if (version != kVersion && version != kVersionLegacy) {
        EMPROTO_SERIALIZE_ERROR("EmProto_EComponentId::SerializeIn");
    }
    ::SerializeIn(ar, m_ids);
}

bool EmProto_EMultiComponentId::GetComponentId(unsigned index, EmProto_EComponentId& out) const
{
    if (index >= m_ids.size()) {
        return false;
    }
    std::vector<uint32_t> path(m_parent);
    path.push_back(m_ids[index]);
    out.Assign(path);
    return true;
}

// Returns false only when the path belongs under another parent; true does not mean that an id was
// added. After {1, 3, 6} the parent is {1, 3} and the id 6; {1, 3, 7, 2} then adds 7 and ignores
// the rest, {1, 3} adds nothing, and {1, 4, 1} is refused.
bool EmProto_EMultiComponentId::AddComponentId(const EmProto_EComponentId& full)
{
    const std::vector<uint32_t>& ids = full.AsVector();
    uint32_t candidate = 0;
    if (m_parent.empty()) {
        if (ids.empty()) {
            return true;
        }
        if (!m_ids.empty() && ids.size() > 1) {
            // The ids held are children of the root: a deeper path has
            // another parent, and taking the parent from it would turn
            // every id held into another object.
            return false;
        }
        m_parent.assign(ids.begin(), ids.end() - 1);
        candidate = ids.back();
    } else {
        for (size_t i = 0; i < m_parent.size(); ++i) {
            if (i >= ids.size()) {
                return true;  // the path ends inside the parent: no candidate
            }
            if (ids[i] != m_parent[i]) {
                return false;
            }
        }
        if (ids.size() > m_parent.size()) {
            candidate = ids[m_parent.size()];
        }
    }
    // 0 stands for no candidate, so a path whose id here is 0 is accepted but not stored.
    // Duplicates are not filtered.
    if (candidate != 0) {
        m_ids.push_back(candidate);
    }
    return true;
}

void EmProto_EMultiComponentId::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion);
    ::SerializeOut(ar, m_parent);
    ::SerializeOut(ar, m_ids);
}

void EmProto_EMultiComponentId::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    if (version != kVersion && version != kVersionLegacy) {
        EMPROTO_SERIALIZE_ERROR("EmProto_EMultiComponentId::SerializeIn");
    }
    ::SerializeIn(ar, m_parent);
    ::SerializeIn(ar, m_ids);
}
