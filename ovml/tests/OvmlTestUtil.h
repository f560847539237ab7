// Helpers shared by the XML library tests: a compact dump of a tree, whole
// and chunked parsing, and printing into a string.
#pragma once

#include "ovml.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ovmltest {

// Element: <name a="v">children</name>; text node: [leading|text|trailing].
inline std::string Dump(const ovml_content* node)
{
    std::string out;
    for (; node != nullptr; node = ovml_cont_any_next(node)) {
        if (ovml_cont_type(node) == OVML_TEXT) {
            out += "[" + std::string(ovml_leading_space(node)) + "|" + ovml_text(node) + "|" +
                   ovml_trailing_space(node) + "]";
            continue;
        }
        out += "<" + std::string(ovml_elem_name(node));
        for (const ovml_attribute* a = ovml_elem_attributes(node); a; a = ovml_attr_next(a)) {
            out += " " + std::string(ovml_attr_name(a)) + "=\"" + ovml_attr_value(a) + "\"";
        }
        out += ">" + Dump(ovml_elem_any_contents(node)) + "</" + ovml_elem_name(node) + ">";
    }
    return out;
}

struct FreeElement {
    void operator()(ovml_content* e) const { ovml_free_element(e); }
};
using Element = std::unique_ptr<ovml_content, FreeElement>;

struct FreeParser {
    void operator()(ovml_parser* p) const { ovml_free_parser(p); }
};
using Parser = std::unique_ptr<ovml_parser, FreeParser>;

// The outcome of feeding a document: the dumps of the elements completed,
// in order, and the status and input offset of the last call.
struct Outcome {
    std::vector<std::string> elements;
    int status = OVML_PARSE_NOTHING;
    long errorOffset = -1;  // offset of the rejected byte, when rejected
    bool operator==(const Outcome& o) const
    {
        return elements == o.elements && status == o.status && errorOffset == o.errorOffset;
    }
};

// Feeds `doc` in chunks ending at the given cut offsets (sorted), as a
// caller does with input that arrives in runs: each chunk is fed until it
// is used up, continuing after every completed element.
inline Outcome Feed(const std::string& doc, const std::vector<size_t>& cuts)
{
    Outcome out;
    Parser parser(ovml_new_parser());
    size_t from = 0;
    std::vector<size_t> ends = cuts;
    ends.push_back(doc.size());
    for (size_t end : ends) {
        if (end <= from) {
            continue;
        }
        const char* pos = doc.data() + from;
        const char* stop = doc.data() + end;
        while (pos < stop) {
            if ((unsigned char)*pos == 0xFF) {
                return out;  // 0xFF ends the input
            }
            ovml_content* elem = nullptr;
            const int status = ovml_parse_element_bounded(parser.get(), &pos, stop - pos, &elem);
            out.status = status;
            if (status == OVML_PARSE_ERROR) {
                out.errorOffset = pos - doc.data();
                return out;
            }
            if (status == OVML_PARSE_DONE || status == OVML_PARSE_MORE) {
                out.elements.push_back(Dump(elem));
                ovml_free_element(elem);
            }
        }
        from = end;
    }
    return out;
}

inline std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    os << "status " << o.status << ", error at " << o.errorOffset << ", elements:";
    for (const std::string& e : o.elements) {
        os << " " << e;
    }
    return os;
}

inline Outcome FeedWhole(const std::string& doc)
{
    return Feed(doc, {});
}

// One bounded call over the whole text.
inline int ParseOnce(const std::string& doc, Element* elem, long* stopOffset = nullptr)
{
    Parser parser(ovml_new_parser());
    const char* pos = doc.data();
    ovml_content* e = nullptr;
    const int status = ovml_parse_element_bounded(parser.get(), &pos, (long)doc.size(), &e);
    if (status == OVML_PARSE_DONE || status == OVML_PARSE_MORE) {
        elem->reset(e);
    }
    if (stopOffset != nullptr) {
        *stopOffset = pos - doc.data();
    }
    return status;
}

struct Capture {
    std::string text;
    std::vector<int> chunks;
    int answer = -1;  // -1: take every chunk
};

inline int CaptureWrite(const char* chunk, int length, void* user)
{
    auto* c = static_cast<Capture*>(user);
    c->chunks.push_back(length);
    if (chunk[length] != '\0') {
        return -2;  // every chunk must be followed by a 0 byte
    }
    if (c->answer >= 0) {
        return c->answer;
    }
    c->text.append(chunk, (size_t)length);
    return length;
}

inline std::string Print(const ovml_content* e, const char* prefix = nullptr, bool condensed = false)
{
    Capture c;
    ovml_printer* p = ovml_new_printer(CaptureWrite, &c);
    if (prefix != nullptr) {
        ovml_pretty_printing(p, prefix);
        ovml_pretty_condensed(p, condensed);
    }
    const int n = ovml_print_element(p, e);
    ovml_free_printer(p);
    if (n != (int)c.text.size()) {
        return "<print failed>";
    }
    return c.text;
}

}  // namespace ovmltest
