/*
 * Checks what the OVML printer writes for element trees: escaping, line breaks, chunk sizes,
 * returned totals and failures. Trees come from the parser or straight from the builder calls,
 * which can hold bytes that no parse has filtered. Output reaches a Capture through CaptureWrite,
 * which records chunk lengths and can be told to refuse data; the Print helper wraps this where
 * only the final string matters. The round trip tests at the end feed printed text back to the
 * parser or to xmllint.
 */
#include "OvmlTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace ovmltest;

namespace {

// Names go in as interned pointers because field look-ups compare addresses, not text.
const char* N(const char* name)
{
    return ovml_intern(name);
}

Element Parse(const std::string& doc)
{
    Element e;
    const int status = ParseOnce(doc, &e);
    // ASSERT macros need a void function, so a refused document is only recorded as a failure here
    // and the caller receives a null Element.
    EXPECT_TRUE(status == OVML_PARSE_DONE || status == OVML_PARSE_MORE) << doc;
    return e;
}

Element TextElement(const std::string& text)
{
    Element r(ovml_make_element(N("r")));
    // Going through c_str() cuts the text at its first 0 byte, so table rows cannot contain one.
    // No parser is involved, which is how malformed UTF-8 gets into a tree.
    ovml_add_text(r.get(), ovml_strdup(text.c_str()));
    return r;
}

TEST(OvmlPrinter, EmptyElementHasNoLineFeedEvenWhenPretty)
{
    Element r(ovml_make_element(N("r")));
    EXPECT_EQ(Print(r.get()), "<r/>");
    // Print switches pretty printing on for a non-null prefix, so an empty string differs from
    // leaving the argument out.
    EXPECT_EQ(Print(r.get(), ""), "<r/>");
}

TEST(OvmlPrinter, PrettyPrinting)
{
    Element r = Parse("<r><a/><b/></r>");
    EXPECT_EQ(Print(r.get()), "<r><a/><b/></r>");
    EXPECT_EQ(Print(r.get(), ""), "<r>\n  <a/>\n  <b/>\n</r>\n");
    // Condensed mode drops only the line feed before a closing tag; the one after the root stays.
    EXPECT_EQ(Print(r.get(), "", true), "<r>\n  <a/>\n  <b/></r>\n");
    Element deep = Parse("<r><a><b/></a>t</r>");
    // The prefix follows each inner line feed, before the indentation, but is absent from the
    // first line and after the last line feed. Text directly after </a> stays on that line, so no
    // white space is added in front of it.
    EXPECT_EQ(Print(deep.get(), "> "), "<r>\n>   <a>\n>     <b/>\n>   </a>t\n> </r>\n");
}

TEST(OvmlPrinter, AttributesInOrder)
{
    Element r(ovml_make_element(N("r")));
    ovml_add_attribute(r.get(), N("a"), ovml_strdup("1"));
    ovml_add_attribute(r.get(), N("b"), ovml_strdup("say \"x\" & <y> 'z'"));
    // Inside an attribute value the double quote is escaped, while > and the single quote stay.
    // Text content does the reverse for > and the double quote.
    EXPECT_EQ(Print(r.get()), "<r a=\"1\" b=\"say &quot;x&quot; &amp; &lt;y> 'z'\"/>");
}

struct EscapeCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of characters
    // GoogleTest allows there.
    const char* name;
    std::string text;
    std::string printed;  // inside <r>...</r>
};

class OvmlPrinterText : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(OvmlPrinterText, Escapes)
{
    Element r = TextElement(GetParam().text);
    EXPECT_EQ(Print(r.get()), "<r>" + GetParam().printed + "</r>");
}

// Valid UTF-8 becomes a decimal reference: C3 A9 gives 3 * 64 + 41 = 233. A malformed sequence
// costs one question mark per rejected byte, and a byte that is fine by itself is kept, so C3 41
// prints as ?A.
INSTANTIATE_TEST_SUITE_P(
    Table, OvmlPrinterText,
    ::testing::Values(
        EscapeCase{"Markup", "<&>", "&lt;&amp;&gt;"},
        EscapeCase{"Controls", "\t\n\r\x01\x7F", "&#9;&#10;&#13;&#1;&#127;"},
        EscapeCase{"QuotesStay", "\"'", "\"'"},
        EscapeCase{"TwoByteUtf8", "\xC3\xA9", "&#233;"},
        EscapeCase{"BadContinuation", "\xC3\x41", "?A"},
        EscapeCase{"LoneContinuation", "\x80", "?"},
        EscapeCase{"ThreeByteUtf8", "\xE2\x98\xBA", "&#9786;"},
        EscapeCase{"FourByteUtf8", "\xF0\x9F\x98\x80", "&#128512;"},
        EscapeCase{"LastCodePoint", "\xF4\x8F\xBF\xBF", "&#1114111;"},
        EscapeCase{"BeyondTheLastCodePoint", "\xF4\x90\x80\x80", "????"},
        EscapeCase{"FiveByteForm", "\xF8\x88\x80\x80\x80", "?????"},
        EscapeCase{"SixByteForm", "\xFD\xBF\xBF\xBF\xBF\xBF", "??????"},
        EscapeCase{"OverLong", "\xC0\x80x", "??x"},
        EscapeCase{"OverLongThree", "\xE0\x80\xAF", "???"},
        EscapeCase{"FEandFF", "\xFE\xFF", "??"},
        EscapeCase{"TruncatedAtEnd", "a\xE2\x98", "a??"}),
    [](const ::testing::TestParamInfo<EscapeCase>& row) { return std::string(row.param.name); });

TEST(OvmlPrinter, WhitespacePartsGoThroughTheTextEscaper)
{
    Element r(ovml_make_element(N("r")));
    ovml_content* t = ovml_add_text(r.get(), ovml_strdup("x"));
    t->u.text.leading_space = ovml_strdup("\n  ");
    t->u.text.trailing_space = ovml_strdup("\t");
    EXPECT_EQ(Print(r.get()), "<r>&#10;  x&#9;</r>");
}

TEST(OvmlPrinter, LargeDocumentIsWrittenInBufferSizedChunks)
{
    // The tags <r> and </r> take 3 + 4 = 7 bytes, so the whole output is exactly 40000 bytes.
    Element r = TextElement(std::string(40000 - 7, 'x'));
    Capture c;
    // The printer holds the address of c, so assigning a fresh Capture to c later resets the
    // record without a new printer.
    ovml_printer* p = ovml_new_printer(CaptureWrite, &c);
    EXPECT_EQ(ovml_print_element(p, r.get()), 40000);
    EXPECT_EQ(c.chunks, (std::vector<int>{32767, 7233}));
    EXPECT_EQ(c.text.size(), 40000u);

    // Every print restarts the total; the buffer is empty after each.
    c = Capture();
    Element small(ovml_make_element(N("r")));
    EXPECT_EQ(ovml_print_element(p, small.get()), 4);
    EXPECT_EQ(c.chunks, std::vector<int>{4});
    ovml_free_printer(p);
}

TEST(OvmlPrinter, LargeBufferAndExactFit)
{
    Capture c;
    ovml_printer* p = ovml_new_printer_large_buf(CaptureWrite, &c);
    Element exact = TextElement(std::string(307199 - 7, 'y'));
    EXPECT_EQ(ovml_print_element(p, exact.get()), 307199);
    // A full buffer is handed over only when another byte comes.
    EXPECT_EQ(c.chunks, (std::vector<int>{307199}));
    c.chunks.clear();
    Element over = TextElement(std::string(307200 - 7, 'y'));
    EXPECT_EQ(ovml_print_element(p, over.get()), 307200);
    EXPECT_EQ(c.chunks, (std::vector<int>{307199, 1}));
    ovml_free_printer(p);
}

TEST(OvmlPrinter, FailingWriteCallbackFailsThePrint)
{
    Capture c;
    // An answer of 0 is less than the chunk length, which the printer must treat as a failed
    // write.
    c.answer = 0;
    ovml_printer* p = ovml_new_printer(CaptureWrite, &c);
    Element r = Parse("<r><a/></r>");
    // This output fits in the buffer, so the refusal can only surface at the final flush.
    EXPECT_EQ(ovml_print_element(p, r.get()), -1);
    // At 100007 bytes this would need four chunks of at most 32767, so a single recorded chunk
    // shows that printing stopped early.
    Element big = TextElement(std::string(100000, 'x'));
    c.chunks.clear();
    EXPECT_EQ(ovml_print_element(p, big.get()), -1);
    EXPECT_EQ(c.chunks.size(), 1u);  // printing stops at the first failed chunk
    ovml_free_printer(p);
}

TEST(OvmlPrinter, FailedPrintLeavesDepthAtZero)
{
    Capture c;
    ovml_printer* p = ovml_new_printer(CaptureWrite, &c);
    ovml_pretty_printing(p, "");
    // The text is larger than the buffer, so the write fails while the printer is still inside
    // nested elements.
    Element deep = Parse("<r><a><b>" + std::string(40000, 'x') + "</b></a></r>");
    c.answer = 0;
    EXPECT_EQ(ovml_print_element(p, deep.get()), -1);
    EXPECT_EQ(p->depth, 0);
    c = Capture();
    Element r = Parse("<r><a/></r>");
    const int n = ovml_print_element(p, r.get());
    // A depth left over from the failed print would show up here as extra indentation.
    EXPECT_EQ(c.text, "<r>\n  <a/>\n</r>\n");
    EXPECT_EQ(n, (int)c.text.size());
    ovml_free_printer(p);
}

TEST(OvmlPrinter, InitializeResetAndReleaseHook)
{
    // Static because the hook is a plain function pointer, and a lambda converts to one only
    // without captures. It is zeroed separately so that a repeated run starts afresh.
    static int released;
    released = 0;
    // A record allocated by hand together with its buffer.
    auto* printer = static_cast<ovml_printer*>(std::malloc(sizeof(ovml_printer) + 64));
    printer->capacity = 64;
    Capture c;
    ovml_initialize_printer(printer, [](ovml_printer*) { ++released; }, ovml_print_tree,
                            CaptureWrite, &c);
    Element r = TextElement(std::string(100, 'z'));
    EXPECT_EQ(ovml_print_element(printer, r.get()), 107);
    // One of the 64 bytes is kept for the 0 that follows each chunk, hence 63 and then 107 - 63 =
    // 44.
    EXPECT_EQ(c.chunks, (std::vector<int>{63, 44}));

    Capture other;
    ovml_reset_printer(printer, CaptureWrite, &other);
    EXPECT_EQ(printer->release, nullptr);
    EXPECT_EQ(ovml_print_element(printer, r.get()), 107);
    EXPECT_EQ(other.text.size(), 107u);
    // The reset cleared the hook without calling it, so it is set again; the final count of 1
    // comes from freeing alone.
    printer->release = [](ovml_printer*) { ++released; };
    ovml_free_printer(printer);
    EXPECT_EQ(released, 1);
}

TEST(OvmlPrinter, FlushAndTerminate)
{
    Capture c;
    ovml_printer* p = ovml_new_printer(CaptureWrite, &c);
    // Flushing adds to the total, which is set by hand because no print call has started it.
    p->total = 0;
    char* pos = p->buffer;
    *pos++ = 'a';
    *pos++ = 'b';
    EXPECT_EQ(ovml_print_flush(p, pos), p->buffer);
    EXPECT_EQ(c.text, "ab");
    EXPECT_EQ(p->total, 2);
    // A null position stands for an earlier failure and is passed on.
    EXPECT_EQ(ovml_print_terminate(p, nullptr), nullptr);
    // Taking 1 of 3 pending bytes counts as a failure too; partial writes are not resumed.
    c.answer = 1;
    EXPECT_EQ(ovml_print_terminate(p, p->buffer + 3), nullptr);
    ovml_free_printer(p);
}

// --- printed output as XML ------------------------------------------------

const char* const kDocs[] = {
    "<root a=\"1\" b='two words' c=\"&lt;&amp;&quot;&apos;\">\n"
    "  <child x=\"&#9;tab&#10;lf\">text &amp; more &#233; &#x263A; &#x1F600;</child>\n"
    "  <empty/>\n  <nested><deeper><deepest k='v'/></deeper></nested>\n"
    " tail &lt;&gt; \t\r\n</root>",
    "<multiValue format=\"decimal\" length=\"3\"><counter start=\"1\" step=\"1\" "
    "count=\"3\"/></multiValue>",
    "<r>a<b>c</b>d<e/> <f g=\"h\"> i </f></r>",
    "<r>\xC3\xA9\xE2\x98\xBA&#13;</r>",
};

TEST(OvmlPrinterRoundTrip, ParsedTreesSurvivePrintingAndParsingAgain)
{
    for (const char* doc : kDocs) {
        Element first = Parse(doc);
        const std::string printed = Print(first.get());
        // Read as unsigned char, since a signed char above 0x7F would be negative and pass the
        // comparison.
        for (unsigned char ch : printed) {
            EXPECT_LT(ch, 0x80) << "printed output is 7-bit ASCII";
        }
        Element second = Parse(printed);
        EXPECT_EQ(Dump(second.get()), Dump(first.get())) << printed;
    }
}

TEST(OvmlPrinterRoundTrip, BytesNamingNoCharacterPrintAsWhatParsesBack)
{
    // Raw bytes the parser keeps as they came, in the old five- and six-byte
    // forms and beyond the last code point: a reference to what they decode
    // to would be refused by the parser.
    Element first = Parse("<r a=\"x\xF8\x88\x80\x80\x80\">\xF4\x90\x80\x80 \xFD\xBF\xBF\xBF\xBF\xBF</r>");
    const std::string printed = Print(first.get());
    // The literal is split before </r> because two question marks followed by < form a trigraph in
    // older C++ standards.
    EXPECT_EQ(printed, "<r a=\"x?????\">???? ??????" "</r>");
    Element second = Parse(printed);
    ASSERT_NE(second.get(), nullptr);
    // The printed texts are compared, not the dumps, as the first tree still holds the raw bytes.
    EXPECT_EQ(Print(second.get()), printed);
}

bool XmllintAccepts(const std::string& xml, std::string* why)
{
    char path[] = "/tmp/ovml_printed_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        *why = "no temporary file";
        return false;
    }
    close(fd);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // xmllint opens it.
    std::ofstream(path, std::ios::binary) << xml;
    // popen reads standard output only, so the error messages are redirected into it.
    const std::string cmd = "xmllint --noout " + std::string(path) + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    char buf[512];
    while (pipe != nullptr && fgets(buf, sizeof buf, pipe) != nullptr) {
        *why += buf;
    }
    // pclose waits for xmllint to exit, so the file must not be removed earlier. A pipe that never
    // opened counts as a rejection.
    const int rc = pipe ? pclose(pipe) : -1;
    unlink(path);
    return rc == 0;
}

TEST(OvmlPrinterRoundTrip, PrintedOutputIsWellFormedForXmllint)
{
    // Without this check a missing tool would look like badly formed output.
    ASSERT_EQ(system("xmllint --version >/dev/null 2>&1"), 0) << "xmllint is needed";
    for (const char* doc : kDocs) {
        Element e = Parse(doc);
        for (bool pretty : {false, true}) {
            const std::string printed = Print(e.get(), pretty ? "" : nullptr);
            std::string why;
            EXPECT_TRUE(XmllintAccepts(printed, &why)) << printed << "\n" << why;
        }
    }
}

}  // namespace
