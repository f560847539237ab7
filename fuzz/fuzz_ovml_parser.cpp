// The XML parser on arbitrary bytes: fed in runs whose lengths come from the
// input, every completed element printed, copied and freed; and the tree
// builder on its own over raw bytes the scanner never vetted. What we print
// of an element we parsed parses back as one element that prints the same.
#include "ovml.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Sink(const char*, int length, void*)
{
    return length;
}

int Collect(const char* chunk, int length, void* text)
{
    static_cast<std::string*>(text)->append(chunk, static_cast<size_t>(length));
    return length;
}

// The element as the plain printer writes it; false when it cannot.
bool Printed(const ovml_content* element, std::string& text)
{
    ovml_printer* printer = ovml_new_printer(Collect, &text);
    const bool printed = ovml_print_element(printer, element) >= 0;
    ovml_free_printer(printer);
    return printed;
}

// The text parsed back as one element, printed again; false when it does
// not parse or print.
bool Reprinted(const std::string& text, std::string& again)
{
    ovml_parser* parser = ovml_new_parser();
    const char* pos = text.data();
    ovml_content* back = nullptr;
    const int status = ovml_parse_element_bounded(parser, &pos, static_cast<long>(text.size()), &back);
    const bool printed = status == OVML_PARSE_DONE && back != nullptr && Printed(back, again);
    ovml_free_element(back);
    ovml_free_parser(parser);
    return printed;
}

// What we print of an element parses back, and our print of that prints
// the same once more. (An element parsed from outside may hold what prints
// as nothing, an empty text: "<b></b>" reads back as "<b/>", the same
// element, so the first print need not be the one that repeats.)
void PrintedTwiceTheSame(const ovml_content* element)
{
    std::string first, second, third;
    if (!Printed(element, first)) return;
    if (!Reprinted(first, second) || !Reprinted(second, third) || third != second) {
        std::fprintf(stderr, "fuzz oracle: what we printed does not parse back to itself:\n%s\n%s\n",
                     first.c_str(), second.c_str());
        __builtin_trap();
    }
}

void UseElement(ovml_printer* printer, ovml_content* elem)
{
    ovml_print_element(printer, elem);
    PrintedTwiceTheSame(elem);
    ovml_content* copy = ovml_copy_contents(elem);
    ovml_free_element(copy);
    ovml_free_element(elem);
}

void FeedInRuns(const uint8_t* data, size_t size, uint8_t seed)
{
    ovml_parser* parser = ovml_new_parser();
    ovml_printer* printer = ovml_new_printer(Sink, nullptr);
    ovml_pretty_printing(printer, (seed & 1) ? "" : nullptr);
    // Copy into an exact-size buffer so that any overread is caught.
    std::vector<char> bytes(data, data + size);
    const char* pos = bytes.data();
    const char* end = bytes.data() + bytes.size();
    unsigned run = seed ? seed : 1;
    while (pos < end) {
        const char* stop = pos + run;
        if (stop > end) {
            stop = end;
        }
        while (pos < stop) {
            ovml_content* elem = nullptr;
            const int status = ovml_parse_element_bounded(parser, &pos, stop - pos, &elem);
            if (status == OVML_PARSE_DONE || status == OVML_PARSE_MORE) {
                UseElement(printer, elem);
            } else if (status == OVML_PARSE_ERROR) {
                pos = end;
                break;
            }
            if (pos < stop && static_cast<unsigned char>(*pos) == 0xFF) {
                pos = stop; // skip the byte that ended the input
            }
        }
        run = run * 7 % 61 + 1;
    }
    ovml_free_printer(printer);
    ovml_free_parser(parser);
}

void BuildRaw(const uint8_t* data, size_t size)
{
    char* copy = static_cast<char*>(std::malloc(size + 1));
    std::memcpy(copy, data, size);
    ovml_parser* parser = ovml_new_parser();
    parser->feed.input = copy;
    parser->feed.pos = copy;
    parser->feed.end = copy + size;
    parser->feed.work_size = size + 1;
    parser->feed.work_area = static_cast<char*>(std::malloc(size + 1));
    ovml_free_element(ovml_build_element(parser));
    std::free(parser->feed.work_area);
    parser->feed.work_area = nullptr;
    ovml_free_parser(parser);
    std::free(copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    FeedInRuns(data + 1, size - 1, data[0]);
    BuildRaw(data + 1, size - 1);
    return 0;
}
