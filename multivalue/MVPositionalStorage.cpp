// The enumerator shared by the random kinds.
#include "MVPositionalStorage.h"

namespace MVInternals {

namespace {

class MVPositionalEnumeratorStorage : public MValueSequenceEnumeratorStorageBase {
public:
    MVPositionalEnumeratorStorage(const MVValueSequence& sequence, MVINDEX next, MVINDEX remaining)
        : m_sequence(sequence), m_next(next), m_remaining(remaining)
    {
    }
    bool MoveNext() override
    {
        if (m_remaining == 0) return false;
        m_current = m_sequence.GetValue(m_next++);
        --m_remaining;
        return true;
    }
    MVValue Current() const override { return m_current; }
    std::string Id() const override { return m_sequence.GetId(0); }

private:
    MVValueSequence m_sequence;
    MVValue m_current;
    MVINDEX m_next;
    MVINDEX m_remaining;
};

}  // namespace

MVValueSequenceEnumerator MakePositionalEnumerator(const MVValueSequence& self, MVINDEX first, MVINDEX count)
{
    return MVValueSequenceEnumerator::Adopt(new MVPositionalEnumeratorStorage(self, first, count));
}

}  // namespace MVInternals
