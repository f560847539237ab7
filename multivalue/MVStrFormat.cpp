// String formats.
#include "MVStrFormat.h"

#include <limits>

#include "MVXmlWriter.h"

namespace MVInternals {

namespace {

class MVStrFormatEnumeratorStorage : public MValueSequenceEnumeratorStorageBase {
public:
    MVStrFormatEnumeratorStorage(const MVValueSequence& format, MVINDEX start, MVINDEX remaining)
        : m_format(format), m_start(start), m_remaining(remaining)
    {
    }

    bool MoveNext() override
    {
        if (m_remaining == 0) return false;
        const MVStrFormatStorage* s = m_format.GetStrFormat();
        const std::vector<MVValueSequence>& inner = s->GetSequences();
        if (m_inner.empty()) {
            for (const MVValueSequence& q : inner) m_inner.push_back(q.GetEnumerator(m_start, m_remaining));
        }
        std::vector<MVValue> values;
        for (MVValueSequenceEnumerator& e : m_inner) {
            e.MoveNext();
            values.push_back(e.Current());
        }
        m_text = s->Compose(values);
        --m_remaining;
        return true;
    }
    MVValue Current() const override { return m_inner.empty() ? MVValue() : MVValue::CreateStringValue(m_text); }
    std::string Id() const override { return m_text; }

private:
    MVStrFormat m_format;
    MVINDEX m_start;
    MVINDEX m_remaining;
    std::vector<MVValueSequenceEnumerator> m_inner;
    std::string m_text;
};

}  // namespace

MVStrFormatStorage::MVStrFormatStorage(const std::string& format, const std::vector<MVValueFormatOptions>& options,
                                       const std::vector<MVValueSequence>& sequences, const MVValue& value,
                                       int length, MultiValueFormat valueFormat)
    : m_sequences(sequences),
      m_format(format),
      m_value(value),
      m_length(length),
      m_valueFormat(valueFormat),
      m_options(options)
{
}

// Surplus "*" of the template stay as they are; inner sequences beyond the
// placeholders take no part.
std::string MVStrFormatStorage::Compose(const std::vector<MVValue>& values) const
{
    std::string text;
    size_t from = 0;
    for (size_t i = 0; i < values.size() && i < m_sequences.size(); ++i) {
        const size_t star = m_format.find('*', from);
        if (star == std::string::npos) break;
        text.append(m_format, from, star - from);
        const MultiValueFormat f = m_sequences[i].GetValueFormat();
        const int zeros = i < m_options.size() ? m_options[i].leadingZeros : 0;
        const std::string t = values[i].Format(f);
        if (f == MVValueConstants::kDecimal && zeros > 1 && t.size() < size_t(zeros))
            text.append(size_t(zeros) - t.size(), '0');
        text += t;
        from = star + 1;
    }
    text.append(m_format, from, std::string::npos);
    return text;
}

std::string MVStrFormatStorage::GetId(MVINDEX position) const
{
    std::vector<MVValue> values;
    for (const MVValueSequence& s : m_sequences) values.push_back(s.GetValue(position));
    return Compose(values);
}

MVValue MVStrFormatStorage::GetValue(MVINDEX position) const
{
    return MVValue::CreateStringValue(GetId(position));
}

void MVStrFormatStorage::WriteToXml(MVXml::MVXmlWriter& writer) const
{
    writer.WriteStartElement("strFormat");
    writer.WriteAttributeString("format", m_format.c_str());
    writer.WriteElementString("value", m_value.Format(m_valueFormat).c_str());
    for (const MVValueFormatOptions& o : m_options) MVXml::WriteToXml(o, writer);
    for (const MVValueSequence& s : m_sequences) MVXml::WriteToXml(s, writer);
    writer.WriteEndElement();
}

MVValueSequenceEnumerator MVStrFormatStorage::GetEnumerator(const MVValueSequence& self) const
{
    return MVValueSequenceEnumerator::Adopt(new MVStrFormatEnumeratorStorage(self, 0, GetCount()));
}

MVValueSequenceEnumerator MVStrFormatStorage::GetEnumerator(const MVValueSequence& self, MVINDEX first,
                                                            MVINDEX count) const
{
    return MVValueSequenceEnumerator::Adopt(new MVStrFormatEnumeratorStorage(self, first, count));
}

// The positions over which no inner value changes. A position runs at least
// with itself, also where an inner value cannot be compared.
MVINDEX MVStrFormatStorage::GetCountBeforeNextId(MVINDEX position) const
{
    const MVINDEX count = GetCount();
    if (position >= count) return 0;
    MVINDEX run = std::numeric_limits<MVINDEX>::max();
    for (const MVValueSequence& s : m_sequences) {
        MVValue v = s.GetValue(position);
        MVINDEX n = s.GetCountInValueRange(position, v, v);
        if (n < run) run = n;
    }
    if (run == 0) run = 1;
    return run < count - position ? run : count - position;
}

MVINDEX MVStrFormatStorage::GetCountInValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const
{
    const MVINDEX count = GetCount();
    if (position >= count) return 0;
    const bool inside = !m_value.LessThan(low) && !high.LessThan(m_value);
    return inside ? count - position : 0;
}

MVINDEX MVStrFormatStorage::GetCountBeforeValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const
{
    const MVINDEX count = GetCount();
    if (position >= count) return 0;
    const bool inside = !m_value.LessThan(low) && !high.LessThan(m_value);
    return inside ? 0 : count - position;
}

MVValueSequence MVStrFormatStorage::With(std::vector<MVValueSequence> sequences, const MVValue& value) const
{
    return MVStrFormat(m_format, m_options, sequences, value, m_length, m_valueFormat);
}

MVValueSequence MVStrFormatStorage::LimitToTop(MVINDEX count) const
{
    std::vector<MVValueSequence> cut;
    for (const MVValueSequence& s : m_sequences) cut.push_back(s.LimitToTop(count));
    return With(cut, m_value);
}

MVValueSequence MVStrFormatStorage::LimitToBottom(MVINDEX position) const
{
    std::vector<MVValueSequence> cut;
    for (const MVValueSequence& s : m_sequences) cut.push_back(s.LimitToBottom(position));
    return With(cut, m_value);
}

MVValueSequence MVStrFormatStorage::Limit(MVINDEX first, MVINDEX count) const
{
    // A window beyond the first inner sequence would read past it.
    const MVINDEX n = GetCount();
    if (first > n || count > n - first) return MVValueSequence();
    std::vector<MVValueSequence> cut;
    for (const MVValueSequence& s : m_sequences) cut.push_back(s.Limit(first, count));
    return With(cut, m_value);
}

// One string format per component of the constant value, each giving the
// same texts. Pieces without a component give the bad sequence.
void MVStrFormatStorage::SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const
{
    std::vector<int> bits = ParseSplitLengths(lengths);
    std::vector<MVValue> parts;
    m_value.SplitMVValue(parts);
    std::vector<MultiValueFormat> formats = MVUtils::GetPartFormats(m_valueFormat);
    for (size_t i = 0; i < bits.size(); ++i) {
        if (i >= parts.size() || i >= formats.size()) {
            out.push_back(MVValueSequence());
            continue;
        }
        out.push_back(MVStrFormat(m_format, m_options, m_sequences, parts[i], bits[i], formats[i]));
    }
}

bool MVStrFormatStorage::Equals(const MVValueSequence& self, const MVValueSequence& other) const
{
    if (self.SameStorage(other)) return true;
    if (GetCount() != other.GetCount() || m_valueFormat != other.GetValueFormat() ||
        m_length != other.GetValueLength())
        return false;
    MVStrFormat format(other);
    if (const MVStrFormatStorage* o = format.GetStrFormat()) {
        if (m_format != o->m_format || m_valueFormat != o->m_valueFormat || !o->m_value.Equals(m_value) ||
            m_length != o->m_length || m_sequences.size() != o->m_sequences.size())
            return false;
        for (size_t i = 0; i < m_sequences.size(); ++i)
            if (!m_sequences[i].Equals(o->m_sequences[i])) return false;
        return true;
    }
    return EqualsByEnumeration(self, other, true);
}

MVValueSequence MVStrFormatStorage::Add(MVValue value) const
{
    return With(m_sequences, m_value.Add(value));
}

}  // namespace MVInternals

MVStrFormat::MVStrFormat(const MVValueSequence& s)
{
    if (dynamic_cast<const MVInternals::MVStrFormatStorage*>(s.GetStorage()))
        static_cast<MVValueSequence&>(*this) = s;
}

MVStrFormat::MVStrFormat(const std::string& format, const std::vector<MVValueFormatOptions>& options,
                         const std::vector<MVValueSequence>& sequences, const MVValue& value, int length,
                         MultiValueFormat valueFormat)
{
    static_cast<MVValueSequence&>(*this) = MVValueSequence::Adopt(
        new MVInternals::MVStrFormatStorage(format, options, sequences, value, length, valueFormat));
}

MVStrFormat::MVStrFormat(const std::string& format, const std::vector<MVValueSequence>& sequences,
                         const MVValue& value, int length, MultiValueFormat valueFormat)
    : MVStrFormat(format, {}, sequences, value, length, valueFormat)
{
}
