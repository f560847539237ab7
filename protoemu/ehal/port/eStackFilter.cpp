#include "eStackFilter.h"

void EmProto_EStackFilter::Clear()
{
    EmProto_EAutoLock guard(m_lock);
    m_items.clear();
    m_count = 0;
}

bool EmProto_EStackFilter::HasItems()
{
    EmProto_EAutoLock guard(m_lock);
    return m_count != 0;
}

bool EmProto_EStackFilter::Contains(const EmProto_EStackFilterItem& item)
{
    EmProto_EAutoLock guard(m_lock);
    return m_items.count(item) != 0;
}

bool EmProto_EStackFilter::Insert(const EmProto_EStackFilterItem& item)
{
    EmProto_EAutoLock guard(m_lock);
    if (m_items.insert(item).second) {
        ++m_count;
    }
    return true;
}

bool EmProto_EStackFilter::Remove(const EmProto_EStackFilterItem& item)
{
    EmProto_EAutoLock guard(m_lock);
    if (m_items.erase(item) == 0) {
        return false;
    }
    --m_count;
    return true;
}

unsigned EmProto_EStackFilter::GetCount()
{
    EmProto_EAutoLock guard(m_lock);
    return m_count;
}
