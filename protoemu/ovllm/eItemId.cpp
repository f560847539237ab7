#include "eItemId.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "eArchive.h"

namespace {

// Classified when the node is made, so a node is immutable once shared and
// may be compared from any thread.
void Classify(ItemIdNode& node)
{
    const char* text = node.GetText();
    const size_t length = node.GetLength();
    node.classified = 1;
    node.hasMarker = std::memchr(text, '$', length) != nullptr ? 1 : 0;
    node.numeric = 0;
    node.value = 0;
    if (node.hasMarker) return;
    if (length == 0) {
        node.numeric = 1;
        return;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text + length && end != text) {
        node.numeric = 1;
        node.value = static_cast<int32_t>(value);
    }
}

std::vector<const ItemIdNode*> Chain(const ItemIdNode* last)
{
    std::vector<const ItemIdNode*> nodes(last->GetDepth());
    for (const ItemIdNode* n = last; n->GetDepth() > 0; n = n->GetParent()) nodes[n->GetDepth() - 1] = n;
    return nodes;
}

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// "$" followed by a digit stands for any number at that place of the other
// text: if$1 and if27 compare equal, x$3y equals x$12y.
int ComparePatternText(const ItemIdNode& x, const ItemIdNode& y)
{
    if (!x.hasMarker && !y.hasMarker) return std::strcmp(x.GetText(), y.GetText());
    const char* a = x.GetText();
    const char* b = y.GetText();
    for (;;) {
        if (*a == 0) return *b == 0 ? 0 : 1;
        if (*b == 0) return -1;
        if (*a == '$' && IsDigit(a[1])) {
            ++a;
            if (*b == '$') ++b;
        } else if (*b == '$' && IsDigit(b[1])) {
            ++b;
            if (*a == '$') ++a;
        } else if (*a != *b) {
            return static_cast<signed char>(*a) < static_cast<signed char>(*b) ? -1 : 1;
        } else {
            ++a;
            ++b;
            continue;
        }
        if (IsDigit(*a) && IsDigit(*b)) {
            while (IsDigit(*a)) ++a;
            while (IsDigit(*b)) ++b;
        }
    }
}

int CompareText(const ItemIdNode& a, const ItemIdNode& b)
{
    return std::strcmp(a.GetText(), b.GetText());
}

// Component by component from the first; a path that is a prefix of the
// other sorts first, so the empty path sorts before every other one.
template <class Compare>
int CompareChains(const ItemIdNode* x, const ItemIdNode* y, Compare compare)
{
    const auto a = Chain(x);
    const auto b = Chain(y);
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const int c = compare(*a[i], *b[i]);
        if (c != 0) return c < 0 ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

ItemId::ItemId() : m_node(&ItemIdSegment::Root()) {}

ItemId::ItemId(const ItemId& other) : m_node(other.m_node)
{
    ItemIdSegment::AddRef(m_node);
}

ItemId& ItemId::operator=(const ItemId& other)
{
    // Take the new reference first: assigning a path to itself is safe.
    ItemIdSegment::AddRef(other.m_node);
    ItemIdNode* old = m_node;
    m_node = other.m_node;
    ItemIdSegment::Release(old);
    return *this;
}

ItemId::~ItemId()
{
    ItemIdSegment::Release(m_node);
}

void ItemId::Clear()
{
    ItemIdSegment::Release(m_node);
    m_node = &ItemIdSegment::Root();
}

void ItemId::AppendText(const char* text, size_t length, bool copy)
{
    if (length > INT_MAX) length = INT_MAX;
    // The new node takes its own reference to the current last node; the
    // path then gives back the one it held.
    auto* node = new ItemIdSegment(m_node, text != nullptr ? text : "", static_cast<int>(length), copy);
    Classify(*node);
    ItemIdSegment::Release(m_node);
    m_node = node;
}

void ItemId::Append(const char* text)
{
    AppendText(text, text != nullptr ? std::strlen(text) : 0, true);
}

void ItemId::Append(const std::string& text)
{
    AppendText(text.c_str(), text.size(), true);
}

void ItemId::AppendBorrowed(const char* text)
{
    AppendText(text, text != nullptr ? std::strlen(text) : 0, false);
}

void ItemId::AppendNumber(int value)
{
    const std::string digits = std::to_string(value);
    AppendText(digits.c_str(), digits.size(), true);
    m_node->classified = 1;
    m_node->numeric = 1;
    m_node->hasMarker = 0;
    m_node->value = value;
}

unsigned ItemId::GetDepth() const
{
    return m_node->GetDepth();
}

const ItemIdNode& ItemId::GetNode(int index) const
{
    if (index < 0 || static_cast<unsigned>(index) >= m_node->GetDepth()) {
        throw std::out_of_range("ItemId index out of range");
    }
    const ItemIdNode* node = m_node;
    while (node->GetDepth() > static_cast<unsigned>(index) + 1) node = node->GetParent();
    return *node;
}

ItemId ItemId::GetPrefix(int n) const
{
    if (n < 0 || static_cast<unsigned>(n) > m_node->GetDepth()) {
        throw std::out_of_range("ItemId index out of range");
    }
    ItemIdNode* node = m_node;
    while (node->GetDepth() > static_cast<unsigned>(n)) node = node->GetParent();
    ItemIdSegment::AddRef(node);
    return ItemId(node);
}

int ItemId::GetNumber(int index, bool& numeric) const
{
    const ItemIdNode& node = GetNode(index);
    numeric = node.numeric != 0;
    return node.value;
}

std::string ItemId::ToString() const
{
    std::string text;
    for (const ItemIdNode* node : Chain(m_node)) {
        if (node->GetDepth() > 1) text += '.';
        text += node->GetText();
    }
    return text;
}

void ItemId::Parse(const char* text, size_t length)
{
    ItemId parsed;
    if (text != nullptr && length != 0) {
        size_t start = 0;
        for (size_t i = 0; i <= length; ++i) {
            if (i == length || text[i] == '.') {
                parsed.AppendText(text + start, i - start, true);
                start = i + 1;
            }
        }
    }
    *this = parsed;
}

void ItemId::Parse(const char* text)
{
    Parse(text, text != nullptr ? std::strlen(text) : 0);
}

bool ItemId::operator==(const ItemId& other) const
{
    if (m_node->GetDepth() != other.m_node->GetDepth()) return false;
    for (const ItemIdNode *a = m_node, *b = other.m_node; a != b; a = a->GetParent(), b = b->GetParent()) {
        if (a->GetText() != b->GetText() && CompareText(*a, *b) != 0) return false;
    }
    return true;
}

bool ItemId::operator<(const ItemId& other) const
{
    return CompareChains(m_node, other.m_node, CompareText) < 0;
}

int ItemId::ComparePattern(const ItemId& other) const
{
    return CompareChains(m_node, other.m_node, ComparePatternText);
}

int ItemId::CompareLastComponent(const ItemId& other) const
{
    return CompareText(*m_node, *other.m_node);
}

void ItemId::SerializeOut(EmProto_EArchive& ar) const
{
    ar << 1u;
    ar << ToString();
}

void ItemId::SerializeIn(EmProto_EArchive& ar)
{
    unsigned ignored = 0;
    ar >> ignored;
    std::string text;
    ar >> text;
    Parse(text.data(), text.size());
}

std::ostream& operator<<(std::ostream& out, const ItemId& id)
{
    return out << id.ToString();
}
