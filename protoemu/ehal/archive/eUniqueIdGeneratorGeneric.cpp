#include "eUniqueIdGeneratorGeneric.h"

#include "eArchive.h"

EUniqueIDGeneratorGeneric& EUniqueIDGeneratorGeneric::operator=(const EUniqueIDGeneratorGeneric& other)
{
    EUniqueIDGeneratorGeneric copy(other);
    std::swap(m_base, copy.m_base);
    std::swap(m_max, copy.m_max);
    m_free.swap(copy.m_free);
    std::swap(m_last, copy.m_last);
    return *this;
}

void EUniqueIDGeneratorGeneric::Reset()
{
    m_free.assign(1, Interval(m_base + 1, m_max));
    m_last = m_base;
}

uint32_t EUniqueIDGeneratorGeneric::GetNextID()
{
    const uint32_t candidate = m_last == m_max ? m_base + 1 : m_last + 1;
    m_last = m_base;
    if (m_free.empty()) return m_base;

    auto it = m_free.begin();
    while (it != m_free.end() && it->second < candidate) ++it;
    const bool wrapped = it == m_free.end();
    if (wrapped) it = m_free.begin();

    uint32_t id;
    if (wrapped || it->first >= candidate) {
        id = it->first;
        if (it->first == it->second) {
            m_free.erase(it);
        } else {
            ++it->first;
        }
    } else {
        id = candidate;
        if (candidate == it->second) {
            --it->second;
        } else {
            m_free.insert(it, Interval(it->first, candidate - 1));
            it->first = candidate + 1;
        }
    }
    m_last = id;
    return id;
}

bool EUniqueIDGeneratorGeneric::ReserveID(uint32_t id)
{
    auto it = m_free.begin();
    while (it != m_free.end() && it->second < id) ++it;
    if (it == m_free.end() || id < it->first) return false;

    if (it->first == it->second) {
        m_free.erase(it);
    } else if (id == it->first) {
        ++it->first;
    } else if (id == it->second) {
        --it->second;
    } else {
        m_free.insert(it, Interval(it->first, id - 1));
        it->first = id + 1;
    }
    m_last = id;
    return true;
}

void EUniqueIDGeneratorGeneric::ReleaseID(uint32_t id)
{
    if (id == m_base) return;
    for (auto it = m_free.begin(); it != m_free.end(); ++it) {
        if (it->second < id - 1) continue;
        if (id == it->second + 1) {
            it->second = id;
            auto next = std::next(it);
            if (next != m_free.end() && next->first == id + 1) {
                it->second = next->second;
                m_free.erase(next);
            }
        } else if (id == it->first - 1) {
            it->first = id;
        } else if (id >= it->first && id <= it->second) {
            // Already free.
        } else {
            m_free.insert(it, Interval(id, id));
        }
        return;
    }
    m_free.emplace_back(id, id);
}

void EUniqueIDGeneratorGeneric::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_base << m_max << m_last;
    for (const Interval& interval : m_free) ar << interval.first << interval.second;
    ar << m_base;
}

void EUniqueIDGeneratorGeneric::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EUniqueIDGeneratorGeneric::SerializeIn";
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) EMPROTO_SERIALIZE_ERROR(kFn);
    ar >> m_base >> m_max >> m_last;
    m_free.clear();
    for (;;) {
        // A reader past the end sees zeros forever; without its end mark the
        // interval list is damaged, not endless.
        if (ar.AtEnd()) EMPROTO_SERIALIZE_ERROR(kFn);
        const uint32_t first = ar.GetUnsigned();
        if (first == m_base) break;
        const uint32_t last = ar.GetUnsigned();
        m_free.emplace_back(first, last);
    }
    if (m_free.empty()) m_free.assign(1, Interval(m_base + 1, m_max));
}

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EUniqueIDGeneratorGeneric& generator)
{
    generator.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EUniqueIDGeneratorGeneric& generator)
{
    generator.SerializeIn(ar);
    return ar;
}
