// Arrays of general values, bits and 32-, 64- and 128-bit numbers.
#include "MVArray.h"

#include <type_traits>

#include "MVXmlWriter.h"

namespace MVInternals {

typedef MVUtils::CompositeUInt<unsigned long long> UInt128;

namespace {

class MVArrayEnumeratorStorage : public MValueSequenceEnumeratorStorageBase {
public:
    MVArrayEnumeratorStorage(const MVValueSequence& array, MVINDEX position, MVINDEX remaining)
        : m_array(array), m_position(position), m_remaining(remaining)
    {
    }
    bool MoveNext() override
    {
        // A window reaching past the array ends at its last element.
        if (m_remaining == 0 || m_position >= m_array.GetCount()) return false;
        m_current = m_array.GetValue(m_position);
        ++m_position;
        --m_remaining;
        return true;
    }
    MVValue Current() const override { return m_current; }
    std::string Id() const override { return m_array.GetId(0); }

private:
    MVArray m_array;
    MVINDEX m_position;
    MVINDEX m_remaining;
    MVValue m_current;
};

const char kDigits64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AppendNumber(std::string& out, UInt128 v, int fullWidth)
{
    char digits[24];
    int n = 0;
    while (v != UInt128()) {
        digits[n++] = kDigits64[v.low & 63];
        v >>= 6;
    }
    const bool full = n >= fullWidth;
    while (n > 0) out += digits[--n];
    if (!full) out += ',';
}

// Values of the native kinds in each width.
template <typename W>
W Widen(bool b)
{
    return W(b ? 1u : 0u);
}
template <typename W>
W Widen(unsigned int v)
{
    return W(v);
}
template <typename W>
W Widen(unsigned long long v)
{
    return static_cast<W>(v);
}
template <>
UInt128 Widen<UInt128>(unsigned long long v)
{
    return UInt128(v);
}
template <typename W>
W Widen(const UInt128& v);
template <>
unsigned int Widen<unsigned int>(const UInt128& v)
{
    return static_cast<unsigned int>(v.low);
}
template <>
unsigned long long Widen<unsigned long long>(const UInt128& v)
{
    return v.low;
}
template <>
UInt128 Widen<UInt128>(const UInt128& v)
{
    return v;
}
template <typename W>
W Widen(const MVValue& v)
{
    return v.GetAsNative<W>();
}

template <typename T>
MVValue ValueOf(const T& e, int length);
template <>
MVValue ValueOf<MVValue>(const MVValue& e, int)
{
    return e;
}
template <>
MVValue ValueOf<bool>(const bool& e, int)
{
    return MVValue::CreateInt32Value(e ? 1u : 0u);
}
template <>
MVValue ValueOf<unsigned int>(const unsigned int& e, int)
{
    return MVValue::CreateInt32Value(e);
}
template <>
MVValue ValueOf<unsigned long long>(const unsigned long long& e, int length)
{
    return length > 48 ? MVValue::CreateInt64Value(e) : MVValue::CreateInt48Value(e);
}
template <>
MVValue ValueOf<UInt128>(const UInt128& e, int)
{
    return MVValue::CreateInt128Value(e);
}

template <typename T>
T Plus(const T& e, const MVValue& v);
template <>
MVValue Plus<MVValue>(const MVValue& e, const MVValue& v)
{
    return e.Add(v);
}
template <>
bool Plus<bool>(const bool& e, const MVValue& v)
{
    return e != v.GetAsBool();
}
template <>
unsigned int Plus<unsigned int>(const unsigned int& e, const MVValue& v)
{
    return e + v.GetAsNative<unsigned int>();
}
template <>
unsigned long long Plus<unsigned long long>(const unsigned long long& e, const MVValue& v)
{
    return e + v.GetAsNative<unsigned long long>();
}
template <>
UInt128 Plus<UInt128>(const UInt128& e, const MVValue& v)
{
    return e + v.GetAsNative<UInt128>();
}

template <typename T>
MVValueSequence NewArray(MVValueConstants::MultiValueFormat format, const std::string& id, std::vector<T> elements,
                         int length)
{
    return MVValueSequence::Adopt(new MVArrayStorage<T>(format, id, std::move(elements), length));
}

template <typename T>
void WriteNativeChunks(MVXml::MVXmlWriter& writer, const std::vector<T>& elements, int fullWidth)
{
    for (size_t i = 0; i < elements.size(); i += 1024) {
        std::string chunk;
        for (size_t j = i; j < elements.size() && j < i + 1024; ++j)
            AppendNumber(chunk, Widen<UInt128>(elements[j]), fullWidth);
        writer.WriteElementString("chunk", chunk.c_str());
    }
}

template <typename T>
int FullWidth();
template <>
int FullWidth<unsigned int>()
{
    return 6;
}
template <>
int FullWidth<unsigned long long>()
{
    return 11;
}
template <>
int FullWidth<UInt128>()
{
    return 22;
}

}  // namespace

void AppendNativeCode(std::string& out, unsigned int v)
{
    AppendNumber(out, UInt128(v), 6);
}
void AppendNativeCode(std::string& out, unsigned long long v)
{
    AppendNumber(out, UInt128(v), 11);
}
void AppendNativeCode(std::string& out, const UInt128& v)
{
    AppendNumber(out, v, 22);
}

// ---- shared part ------------------------------------------------------------

MVINDEX MVArrayStorageBase::GetCountBeforeNextId(MVINDEX position) const
{
    MVINDEX n = GetCount();
    return position < n ? n - position : 0;
}

MVValueSequenceEnumerator MVArrayStorageBase::GetEnumerator(const MVValueSequence& self) const
{
    return MVValueSequenceEnumerator::Adopt(new MVArrayEnumeratorStorage(self, 0, GetCount()));
}

MVValueSequenceEnumerator MVArrayStorageBase::GetEnumerator(const MVValueSequence& self, MVINDEX first,
                                                            MVINDEX count) const
{
    return MVValueSequenceEnumerator::Adopt(new MVArrayEnumeratorStorage(self, first, count));
}

MVValueSequence MVArrayStorageBase::RemapId(const MVValueSequence& self, void* context, RemapIdCallback f) const
{
    std::string id = f(context, m_id);
    if (id == m_id) return self;
    return WithId(id);
}

bool MVArrayStorageBase::Equals(const MVValueSequence& self, const MVValueSequence& other) const
{
    if (self.SameStorage(other)) return true;
    if (const MVArrayStorageBase* o = dynamic_cast<const MVArrayStorageBase*>(other.GetStorage())) {
        if (m_format != o->m_format || m_id != o->m_id || m_length != o->m_length) return false;
        MVINDEX n = GetCount();
        if (n != o->GetCount()) return false;
        for (MVINDEX p = 0; p < n; ++p) {
            MVValue a = GetValue(p), b = o->GetValue(p);
            if (a.GetMultiValueType() != b.GetMultiValueType() || !a.Equals(b)) return false;
        }
        return true;
    }
    if (GetCount() != other.GetCount() || m_format != other.GetValueFormat() || m_length != other.GetValueLength())
        return false;
    return EqualsByEnumeration(self, other, true);
}

bool MVArrayStorageBase::IsConst() const
{
    MVINDEX n = GetCount();
    if (n == 0) return true;
    MVValue v = GetValue(0);
    for (MVINDEX q = 1; q < n; ++q) {
        MVValue w = GetValue(q);
        if (w.GetMultiValueType() != v.GetMultiValueType() || !v.Equals(w)) return false;
    }
    return true;
}

MVINDEX MVArrayStorageBase::GetCountBeforeNextType(MVINDEX position) const
{
    MVINDEX n = GetCount();
    if (position >= n) return 0;
    MVValueConstants::MultiValueType t = GetValue(position).GetMultiValueType();
    MVINDEX q = position + 1;
    while (q < n && GetValue(q).GetMultiValueType() == t) ++q;
    return q - position;
}

// ---- per element type -------------------------------------------------------

template <typename T>
MVValue MVArrayStorage<T>::GetValue(MVINDEX position) const
{
    if (position >= m_elements.size()) return MVValue();
    return ValueOf<T>(m_elements[size_t(position)], this->m_length);
}

template <typename T>
template <typename W>
W MVArrayStorage<T>::DoNativeCurrent(const char* state) const
{
    unsigned int position = LoadState<unsigned int>(state, 8);
    if (position >= m_elements.size()) return W();
    return Widen<W>(static_cast<T>(m_elements[position]));
}

template <typename T>
bool MVArrayStorage<T>::Inside(const T& e, const MVValue& low, const MVValue& high) const
{
    if constexpr (std::is_same_v<T, MVValue>) {
        return InValueRange(e, low, high);
    } else {
        const T lo = low.GetAsNative<T>();
        const T hi = high.GetAsNative<T>();
        return !(e < lo) && !(hi < e);
    }
}

template <typename T>
MVINDEX MVArrayStorage<T>::GetCountInValueRange(MVINDEX p, const MVValue& low, const MVValue& high) const
{
    MVINDEX r = p;
    while (r < m_elements.size() && Inside(m_elements[size_t(r)], low, high)) ++r;
    return r > p ? r - p : 0;
}

template <typename T>
MVINDEX MVArrayStorage<T>::GetCountBeforeValueRange(MVINDEX p, const MVValue& low, const MVValue& high) const
{
    MVINDEX r = p;
    while (r < m_elements.size() && !Inside(m_elements[size_t(r)], low, high)) ++r;
    return r > p ? r - p : 0;
}

template <typename T>
MVValueSequence MVArrayStorage<T>::Make(std::vector<T> elements) const
{
    return NewArray<T>(this->m_format, this->m_id, std::move(elements), this->m_length);
}

// Windows that leave the array would read beyond it: refused with the bad
// sequence.
template <typename T>
MVValueSequence MVArrayStorage<T>::Window(MVINDEX first, MVINDEX count) const
{
    const MVINDEX n = m_elements.size();
    if (first > n || count > n - first) return MVValueSequence();
    return Make(std::vector<T>(m_elements.begin() + std::ptrdiff_t(first),
                               m_elements.begin() + std::ptrdiff_t(first + count)));
}

template <typename T>
MVValueSequence MVArrayStorage<T>::Add(MVValue value) const
{
    std::vector<T> out;
    out.reserve(m_elements.size());
    for (size_t i = 0; i < m_elements.size(); ++i) out.push_back(Plus<T>(m_elements[i], value));
    return Make(std::move(out));
}

template <typename T>
MVValueSequence MVArrayStorage<T>::WithId(const std::string& id) const
{
    return NewArray<T>(this->m_format, id, m_elements, this->m_length);
}

template <typename T>
void MVArrayStorage<T>::SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const
{
    if constexpr (!std::is_same_v<T, MVValue>) {
        out.push_back(MVValueSequence::Share(this));
    } else {
        std::vector<int> bits = ParseSplitLengths(lengths);
        std::vector<MultiValueFormat> formats = MVUtils::GetPartFormats(this->m_format);
        std::vector<std::vector<MVValue>> parts(bits.size());
        // A piece is made only where the format has a part and every element
        // yields one; other pieces get the bad sequence.
        std::vector<bool> whole(bits.size(), true);
        for (size_t i = 0; i < bits.size(); ++i)
            if (i >= formats.size()) whole[i] = false;
        for (const MVValue& e : m_elements) {
            std::vector<MVValue> split;
            e.SplitMVValue(split);
            for (size_t i = 0; i < bits.size(); ++i) {
                if (i < split.size())
                    parts[i].push_back(split[i]);
                else
                    whole[i] = false;
            }
        }
        for (size_t i = 0; i < bits.size(); ++i) {
            if (whole[i])
                out.push_back(NewArray<MVValue>(formats[i], this->m_id, std::move(parts[i]), bits[i]));
            else
                out.push_back(MVValueSequence());
        }
    }
}

template <typename T>
void MVArrayStorage<T>::WriteToXml(MVXml::MVXmlWriter& writer) const
{
    writer.WriteStartElement("array");
    writer.WriteAttributeString("id", this->m_id.c_str());
    if constexpr (std::is_same_v<T, MVValue>) {
        writer.WriteAttributeMVINDEX("count", m_elements.size());
        for (const MVValue& v : m_elements) writer.WriteElementString("value", v.Serialize(this->m_format).c_str());
    } else if constexpr (std::is_same_v<T, bool>) {
        writer.WriteAttributeMVINDEX("count", m_elements.size());
        if (!m_elements.empty()) {
            writer.WriteAttributeString("encoding", "bool32b64wc");
            std::vector<unsigned int> words((m_elements.size() + 31) / 32, 0);
            for (size_t i = 0; i < m_elements.size(); ++i)
                if (m_elements[i]) words[i / 32] |= 1u << (i % 32);
            WriteNativeChunks(writer, words, 6);
        }
    } else {
        writer.WriteAttributeMVINDEX("count", m_elements.size());
        if (!m_elements.empty()) {
            writer.WriteAttributeString("encoding", ArrayEncodingUtils<T>::EncodingType);
            WriteNativeChunks(writer, m_elements, FullWidth<T>());
        }
    }
    writer.WriteEndElement();
}

template class MVArrayStorage<MVValue>;
template class MVArrayStorage<bool>;
template class MVArrayStorage<unsigned int>;
template class MVArrayStorage<unsigned long long>;
template class MVArrayStorage<UInt128>;

}  // namespace MVInternals

MVArray::MVArray(const MVValueSequence& s)
{
    if (dynamic_cast<const MVInternals::MVArrayStorageBase*>(s.GetStorage())) static_cast<MVValueSequence&>(*this) = s;
}

MVArray::MVArray(MultiValueFormat format, const std::string& id, const std::vector<MVValue>& elements, int length)
{
    static_cast<MVValueSequence&>(*this) = MVInternals::NewArray<MVValue>(format, id, elements, length);
}
MVArray::MVArray(MultiValueFormat format, const std::string& id, const std::vector<bool>& elements, int length)
{
    static_cast<MVValueSequence&>(*this) = MVInternals::NewArray<bool>(format, id, elements, length);
}
MVArray::MVArray(MultiValueFormat format, const std::string& id, const std::vector<unsigned int>& elements,
                 int length)
{
    static_cast<MVValueSequence&>(*this) = MVInternals::NewArray<unsigned int>(format, id, elements, length);
}
MVArray::MVArray(MultiValueFormat format, const std::string& id, const std::vector<unsigned long long>& elements,
                 int length)
{
    static_cast<MVValueSequence&>(*this) = MVInternals::NewArray<unsigned long long>(format, id, elements, length);
}
MVArray::MVArray(MultiValueFormat format, const std::string& id, const std::vector<UInt128>& elements, int length)
{
    static_cast<MVValueSequence&>(*this) = MVInternals::NewArray<UInt128>(format, id, elements, length);
}
MVArray::MVArray(MultiValueFormat format, const std::string& id, int length)
{
    static_cast<MVValueSequence&>(*this) = MVInternals::NewArray<MVValue>(format, id, {}, length);
}
