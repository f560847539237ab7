/* Incremental parser: feeding, held input, the read cursor and the tree
 * builder. The scanner (ovml_scanner.c) decides where an element ends; the
 * builder then reads exactly the bytes the scanner accepted. */
#include "ovml.h"
#include "ovml_chars.h"

#include <stdlib.h>
#include <string.h>

/* --- held input --------------------------------------------------------- */

static void free_pieces(ovml_parser *p)
{
    ovml_piece *piece = p->feed.first;
    while (piece != NULL) {
        ovml_piece *next = piece->next;
        /* Pieces of no bytes share ovml_empty_string (see stringdup), which did not come from
           malloc and must not be freed. */
        if (piece->start != ovml_empty_string) {
            free((char *)piece->start);
        }
        free(piece);
        piece = next;
    }
    /* All three pointers are cleared together, because the next append tests last and the cursor
       tests piece. */
    p->feed.first = NULL;
    p->feed.last = NULL;
    p->feed.piece = NULL;
}

/* A NUL-terminated copy of n bytes (the shared empty string for none). */
static char *stringdup(const char *s, size_t n)
{
    if (n == 0) {
        return ovml_empty_string;
    }
    char *copy = malloc(n + 1);
    if (copy != NULL) {
        memcpy(copy, s, n);
        copy[n] = '\0';
    }
    return copy;
}

/* Holds a copy of [start, start + n) as the last piece; 0 when out of memory. */
static int ovml_parser_append_input(ovml_parser *p, const char *start, size_t n)
{
    ovml_piece *node = malloc(sizeof *node);
    /* The copy is only tried once the node exists, so a null copy covers both failures and at most
       the node has to be freed. */
    char *copy = node ? stringdup(start, n) : NULL;
    if (copy == NULL) {
        free(node);
        return 0;
    }
    node->start = copy;
    node->end = copy + n;
    node->next = NULL;
    if (p->feed.last == NULL) {
        p->feed.first = node;
    } else {
        p->feed.last->next = node;
    }
    p->feed.last = node;
    return 1;
}

/* Counts the bytes in the held pieces, which build needs to size the work area. */
static size_t held_bytes(const ovml_parser *p)
{
    size_t n = 0;
    for (const ovml_piece *piece = p->feed.first; piece != NULL; piece = piece->next) {
        n += (size_t)(piece->end - piece->start);
    }
    return n;
}

/* --- read cursor -------------------------------------------------------- */

int ovml_this_char(const ovml_feed *f)
{
    /* Only the caller's current input needs an end test. Inside a held piece, ovml_step_char and
       first_nonempty keep pos below the piece's end. */
    if (f->piece == NULL) {
        if (f->end != NULL ? f->pos >= f->end : *f->pos == '\0') {
            return -1;
        }
    }
    /* Bytes from 0x80 up come back negative, which is_name_byte relies on. 0xFF would look like
       the end mark -1, but the feeding loop stops before such a byte. */
    return (signed char)*f->pos;
}

/* The cursor must not rest on an empty piece: ovml_this_char reads a piece without checking its
   end, so it would read a byte that is not input. */
static ovml_piece *first_nonempty(ovml_piece *piece)
{
    while (piece != NULL && piece->start == piece->end) {
        piece = piece->next;
    }
    return piece;
}

/* Moves one byte on, crossing from piece to piece and, after the last one, to the start of the
   current input. Must not be called at the end of input, since it advances without a test. */
void ovml_step_char(ovml_feed *f)
{
    f->pos += 1;
    if (f->piece != NULL && f->pos >= f->piece->end) {
        f->piece = first_nonempty(f->piece->next);
        f->pos = f->piece != NULL ? f->piece->start : f->input;
    }
}

/* --- parser ------------------------------------------------------------- */

ovml_parser *ovml_initialize_parser(ovml_parser *p, ovml_parser_release_fn release,
                                    ovml_scan_state start, ovml_builder_fn builder)
{
    /* The feed is overwritten without being read, so p may be uninitialised memory. Pieces already
       held by p would be lost, not freed. */
    memset(&p->feed, 0, sizeof p->feed);
    p->release = release;
    p->state = start;
    p->builder = builder;
    p->depth = 0;
    p->status = OVML_PARSE_NOTHING;
    p->quote = ' ';
    p->reference = 0;
    p->build_failed = 0;
    return p;
}

ovml_parser *ovml_new_parser(void)
{
    ovml_parser *p = malloc(sizeof *p);
    if (p != NULL) {
        ovml_initialize_parser(p, NULL, OVML_SCAN_CONTENT, ovml_build_element);
    }
    return p;
}

/* Held input goes first, then the release hook runs while the parser's own memory is still valid.
   That memory is passed to free, so p must have come from malloc. */
void ovml_free_parser(ovml_parser *p)
{
    if (p == NULL) {
        return;
    }
    free_pieces(p);
    if (p->release != NULL) {
        p->release(p);
    }
    free(p);
}

/* Runs the builder over the held pieces followed by [start, stop), as if they were one string. The
   work area lives only for this call, so whatever the tree keeps must be copied out of it. */
static ovml_content *build(ovml_parser *p, const char *start, const char *stop)
{
    ovml_feed *f = &p->feed;
    f->input = start;
    /* The builder reads no further than the byte the scanner ended on. */
    f->end = stop;
    f->piece = first_nonempty(f->first);
    f->pos = f->piece != NULL ? f->piece->start : start;
    /* Sized for the whole element plus a closing NUL, so a single name, value or text run fits: 5
       held bytes and 4 new ones give 10. References decode to no more bytes than they take up in
       the input. */
    f->work_size = held_bytes(p) + (size_t)(stop - start) + 1;
    f->work_area = malloc(f->work_size);
    p->build_failed = 0;
    ovml_content *elem = NULL;
    if (f->work_area == NULL) {
        p->build_failed = 1;
    } else {
        elem = p->builder(p);
    }
    /* The builder may return a partial tree with build_failed set; it is dropped here, so callers
       see either a whole element or null. */
    if (p->build_failed) {
        ovml_free_element(elem);
        elem = NULL;
    }
    free(f->work_area);
    f->work_area = NULL;
    f->work_size = 0;
    return elem;
}

/* Scans byte by byte and leaves *input at the first byte not consumed. *element is written only
   when an element is complete. A negative length means the input ends at a NUL; otherwise it ends
   after length bytes. */
int ovml_parse_element_bounded(ovml_parser *p, const char **input, long length,
                               ovml_content **element)
{
    /* A parser that rejected its input stays rejected; it is only freed. */
    if (p->status == OVML_PARSE_ERROR) {
        return OVML_PARSE_ERROR;
    }
    /* The previous call finished an element, so this one starts afresh. A partial status is kept,
       and with it the held pieces. */
    if (p->status == OVML_PARSE_DONE || p->status == OVML_PARSE_MORE) {
        p->status = OVML_PARSE_NOTHING;
    }
    const char *start = *input;
    const char *end = length < 0 ? NULL : start + length;
    const char *pos = start;
    int complete = 0;
    for (;;) {
        /* Tested before the next byte is looked at, so pos stops right behind the element and the
           following byte is left for the next call. */
        if (p->status != OVML_PARSE_NOTHING && p->depth == 0) {
            complete = 1;
            break;
        }
        if (end != NULL ? pos >= end : *pos == '\0') {
            break;
        }
        const int c = (unsigned char)*pos;
        if (c == 0xFF) {
            break; /* 0xFF ends the input everywhere */
        }
        p->state = ovml_scan(p, p->state, c);
        if (p->state == OVML_SCAN_REJECT) {
            p->status = OVML_PARSE_ERROR;
            *input = pos;
            /* *input stays on the rejected byte. The held pieces can go, because an error status
               is never left again by this function. */
            free_pieces(p);
            return OVML_PARSE_ERROR;
        }
        ++pos;
    }
    *input = pos;

    if (complete) {
        /* Tells the caller whether input is left behind the element. The bounds test comes first,
           so *pos is not read at the end of a bounded input. */
        const int more = (end != NULL ? pos < end : *pos != '\0') && (unsigned char)*pos != 0xFF;
        p->status = more ? OVML_PARSE_MORE : OVML_PARSE_DONE;
        /* The pieces are freed only after building, since the builder's cursor walks through them. */
        ovml_content *elem = build(p, start, pos);
        free_pieces(p);
        if (elem == NULL) {
            p->status = OVML_PARSE_ERROR;
            return OVML_PARSE_ERROR;
        }
        *element = elem;
        return p->status;
    }
    /* The element is still open and the caller's buffer may not outlive this call, so its bytes
       are copied. When out of memory the earlier pieces are useless without this one, and the
       parser ends in error. */
    if (p->status == OVML_PARSE_PARTIAL) {
        /* Only the bytes the scanner has seen are held; a 0xFF and what
         * follows it never reach the builder. */
        if (!ovml_parser_append_input(p, start, (size_t)(pos - start))) {
            p->status = OVML_PARSE_ERROR;
            free_pieces(p);
        }
        return p->status;
    }
    free_pieces(p);
    return p->status;
}

int ovml_parse_element(ovml_parser *p, const char **input, ovml_content **element)
{
    return ovml_parse_element_bounded(p, input, -1, element);
}

/* --- tree builder ------------------------------------------------------- */

static int is_name_byte(int c)
{
    return c < -1 /* bytes 0x80 to 0xFE; -1 is the end */ || c == ':' || c == '_' || c == '-' || c == '.' ||
           (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

/* The work area is shared by names, values and text runs; each reader starts again with w at 0, so
   only one of them can be under way at a time. */
typedef struct builder {
    ovml_parser *p;
    ovml_feed *f;
    size_t w; /* write index into the work area */
} builder;

/* Returns 0 so that a caller can record the failure and leave in one statement. */
static int fail(builder *b)
{
    b->p->build_failed = 1;
    return 0;
}

static int put(builder *b, char c)
{
    /* The last byte of the work area is kept free for the NUL that readers store at index w. */
    if (b->w + 1 >= b->f->work_size) {
        return fail(b);
    }
    b->f->work_area[b->w++] = c;
    return 1;
}

static void skip_space(builder *b)
{
    while (ovml_is_space(ovml_this_char(b->f))) {
        ovml_step_char(b->f);
    }
}

/* Steps over the expected byte; anything else means the input was not what
 * the scanner accepted. */
static int expect(builder *b, int c)
{
    if (ovml_this_char(b->f) != c) {
        return fail(b);
    }
    ovml_step_char(b->f);
    return 1;
}

/* Encodes v as UTF-8: 0xE9 takes two bytes, the low six bits giving 0xA9 and the remaining 3
   joined to the lead giving 0xC3. */
static int put_code_point(builder *b, uint32_t v)
{
    if (v < 0x80) {
        return put(b, (char)v);
    }
    unsigned char bytes[6];
    int n;
    unsigned char lead;
    if (v <= 0x7FF) {
        n = 2, lead = 0xC0;
    } else if (v <= 0xFFFF) {
        n = 3, lead = 0xE0;
    } else if (v <= 0x1FFFFF) {
        n = 4, lead = 0xF0;
    } else if (v <= 0x3FFFFFF) {
        n = 5, lead = 0xF8;
    } else {
        n = 6, lead = 0xFC;
    }
    /* Filled from the back, six bits at a time, so what is left in v at the end belongs in the
       lead byte. */
    for (int i = n - 1; i > 0; --i) {
        bytes[i] = (unsigned char)(0x80 | (v & 0x3F));
        v >>= 6;
    }
    bytes[0] = (unsigned char)(lead | v);
    for (int i = 0; i < n; ++i) {
        if (!put(b, (char)bytes[i])) {
            return 0;
        }
    }
    return 1;
}

/* Cursor on '&'; leaves it on the reference's ';'. */
static int decode_reference(builder *b)
{
    ovml_step_char(b->f);
    int c = ovml_this_char(b->f);
    if (c == '#') {
        unsigned base = 10;
        ovml_step_char(b->f);
        c = ovml_this_char(b->f);
        if (c == 'x' || c == 'X') {
            base = 16;
            ovml_step_char(b->f);
            c = ovml_this_char(b->f);
        }
        uint32_t v = 0;
        int digits = 0;
        while (c != ';') {
            const int d = ovml_digit_value(c, base);
            /* Tests before multiplying, so v can neither wrap nor pass the limit. In base 10, with
               v = 111411, digit 1 is accepted (1114111) and digit 2 refused, as (1114111 - 2) / 10
               is 111410. The end of input has no digit value and fails here too. */
            if (d < 0 || v > (OVML_CODE_POINT_MAX - (uint32_t)d) / base) {
                return fail(b);
            }
            v = v * base + (uint32_t)d;
            ++digits;
            ovml_step_char(b->f);
            c = ovml_this_char(b->f);
        }
        /* A reference without digits, such as "&#;", is accepted and adds nothing to the output. */
        return digits == 0 ? 1 : put_code_point(b, v);
    }
    /* These bytes may occur inside a name but not begin one. */
    if (!is_name_byte(c) || c == '-' || c == '.' || (c >= '0' && c <= '9')) {
        return fail(b);
    }
    char name[6];
    size_t n = 0;
    while (c != ';') {
        if (!is_name_byte(c)) {
            return fail(b);
        }
        /* Stores at most five bytes, leaving room for the NUL, while n goes on counting so that a
           longer name is recognised below. */
        if (n < sizeof name - 1) {
            name[n] = (char)c;
        }
        ++n;
        ovml_step_char(b->f);
        c = ovml_this_char(b->f);
    }
    if (n >= sizeof name) {
        return 1; /* longer than any known name: writes nothing */
    }
    name[n] = '\0';
    static const struct {
        const char *name;
        char c;
    } entities[] = {{"amp", '&'}, {"apos", '\''}, {"gt", '>'}, {"lt", '<'}, {"quot", '"'}};
    for (size_t i = 0; i < sizeof entities / sizeof entities[0]; ++i) {
        if (strcmp(name, entities[i].name) == 0) {
            return put(b, entities[i].c);
        }
    }
    /* A short but unknown name, such as "nbsp", is dropped without failing the build. */
    return 1;
}

/* A name at the cursor (its first byte taken as it is), interned. */
static const char *read_name(builder *b)
{
    b->w = 0;
    int c = ovml_this_char(b->f);
    if (c == -1 || !put(b, (char)c)) {
        fail(b);
        return NULL;
    }
    ovml_step_char(b->f);
    while (is_name_byte(c = ovml_this_char(b->f))) {
        if (!put(b, (char)c)) {
            return NULL;
        }
        ovml_step_char(b->f);
    }
    /* The interned copy outlives the work area, which the next reader overwrites. */
    b->f->work_area[b->w] = '\0';
    const char *name = ovml_intern(b->f->work_area);
    if (name == NULL) {
        fail(b);
    }
    return name;
}

/* Attribute value up to the quote, whitespace normalised. */
static char *read_value(builder *b, int quote)
{
    b->w = 0;
    int seen = 0;
    int pending_space = 0;
    int c;
    while ((c = ovml_this_char(b->f)) != quote) {
        if (c == -1) {
            fail(b);
            return NULL;
        }
        if (ovml_is_space(c)) {
            /* Space is only noted here and written before the next other byte, so "  a  b "
               becomes "a b": seen is still 0 for the leading space, and nothing follows the
               trailing one. */
            pending_space = seen;
        } else {
            if (pending_space && !put(b, ' ')) {
                return NULL;
            }
            pending_space = 0;
            seen = 1;
            /* Decoded characters bypass the space test, so a space written as "&#32;" is kept and
               not merged with its neighbours. */
            if (c == '&' ? !decode_reference(b) : !put(b, (char)c)) {
                return NULL;
            }
        }
        ovml_step_char(b->f);
    }
    ovml_step_char(b->f);
    b->f->work_area[b->w] = '\0';
    char *value = ovml_strdup(b->f->work_area);
    if (value == NULL) {
        fail(b);
    }
    return value;
}

/* Frees values and nodes only; the names are interned and shared with other users. */
static void free_attributes(ovml_attribute *attr)
{
    while (attr != NULL) {
        ovml_attribute *next = attr->next;
        if (attr->value != ovml_empty_string) {
            free(attr->value);
        }
        free(attr);
        attr = next;
    }
}

/* Attributes in document order; null with build_failed set on failure. */
static ovml_attribute *read_attributes(builder *b)
{
    ovml_attribute *first = NULL;
    ovml_attribute **tail = &first;
    for (;;) {
        const int c = ovml_this_char(b->f);
        if (c == '/' || c == '>') {
            /* Also reached at once by a tag without attributes, so null alone is no failure;
               read_tag checks build_failed to tell the two apart. */
            return first;
        }
        const char *name = read_name(b);
        if (name == NULL) {
            break;
        }
        skip_space(b);
        if (!expect(b, '=')) {
            break;
        }
        skip_space(b);
        const int quote = ovml_this_char(b->f);
        if (quote != '"' && quote != '\'') {
            fail(b);
            break;
        }
        ovml_step_char(b->f);
        char *value = read_value(b, quote);
        if (value == NULL) {
            break;
        }
        skip_space(b);
        ovml_attribute *attr = ovml_new_attribute(name, value, NULL);
        if (attr == NULL) {
            /* The value is not yet part of the list, so free_attributes below would miss it. */
            free(value);
            fail(b);
            break;
        }
        *tail = attr;
        /* Pointing tail at the new node's next field appends in order without a special case for
           the first attribute. */
        tail = &attr->next;
    }
    free_attributes(first);
    return NULL;
}

enum { TAG_FAILED, TAG_START, TAG_END, TAG_TEXT };

static int skip_past(builder *b, int stop)
{
    int c;
    while ((c = ovml_this_char(b->f)) != stop) {
        if (c == -1) {
            return fail(b);
        }
        ovml_step_char(b->f);
    }
    ovml_step_char(b->f);
    return 1;
}

/* Cursor after "<?": skips to the end of the "?>" that closes it. */
static int skip_processing_instruction(builder *b)
{
    /* Starts at 0, so the '?' of the opening "<?" does not count and "<?>" is not yet closed. */
    int question = 0;
    for (;;) {
        const int c = ovml_this_char(b->f);
        if (c == -1) {
            return fail(b);
        }
        ovml_step_char(b->f);
        if (question && c == '>') {
            return 1;
        }
        question = c == '?';
    }
}

/* Cursor after "<!": skips a comment, CDATA section or declaration. The
 * data of a CDATA section is not kept. */
static int skip_declaration(builder *b)
{
    int c = ovml_this_char(b->f);
    if (c == '-') {
        ovml_step_char(b->f);
        if (!expect(b, '-')) {
            return 0;
        }
        /* Two dashes in a row end the comment and must be followed directly by '>'; a "--" before
           anything else fails the build. */
        int dashes = 0;
        while (dashes < 2) {
            c = ovml_this_char(b->f);
            if (c == -1) {
                return fail(b);
            }
            dashes = c == '-' ? dashes + 1 : 0;
            ovml_step_char(b->f);
        }
        return expect(b, '>');
    }
    if (c == '[') {
        ovml_step_char(b->f);
        if (!skip_past(b, '[')) {
            return 0;
        }
        /* Counts the whole run of brackets, so "]]]>" closes the section as well as "]]>". */
        int brackets = 0;
        for (;;) {
            c = ovml_this_char(b->f);
            if (c == -1) {
                return fail(b);
            }
            ovml_step_char(b->f);
            if (c == '>' && brackets >= 2) {
                return 1;
            }
            brackets = c == ']' ? brackets + 1 : 0;
        }
    }
    return skip_past(b, '>');
}

/* Reads the next tag, passing over whitespace and markup that is not an
 * element. Inside content, text that follows such markup is handed back
 * (TAG_TEXT, cursor where the text starts) to be read as a text run. */
static int read_tag(builder *b, int in_content, const char **name, ovml_attribute **attributes)
{
    for (;;) {
        /* Marked anew on each pass, after any comment already skipped. In "a<!--x--> b" the second
           text run therefore restarts at " b" and keeps its leading space. */
        ovml_piece *mark_piece = b->f->piece;
        const char *mark_pos = b->f->pos;
        skip_space(b);
        int c = ovml_this_char(b->f);
        if (c != '<') {
            if (in_content && c != -1) {
                b->f->piece = mark_piece;
                b->f->pos = mark_pos;
                return TAG_TEXT;
            }
            fail(b);
            return TAG_FAILED;
        }
        ovml_step_char(b->f);
        c = ovml_this_char(b->f);
        if (c == '/') {
            /* End-tag names are not matched against start tags. */
            return skip_past(b, '>') ? TAG_END : TAG_FAILED;
        }
        if (c == '?' || c == '!') {
            ovml_step_char(b->f);
            if (!(c == '?' ? skip_processing_instruction(b) : skip_declaration(b))) {
                return TAG_FAILED;
            }
            continue;
        }
        *name = read_name(b);
        if (*name == NULL) {
            return TAG_FAILED;
        }
        skip_space(b);
        *attributes = read_attributes(b);
        /* An element that failed here has had its attributes freed already, so the caller has
           nothing to release. */
        return b->p->build_failed ? TAG_FAILED : TAG_START;
    }
}

/* '\r' is left out: read_text turns a literal one into '\n', so one found here came from a
   reference and stays part of the text. */
static int is_text_space(char c)
{
    return c == '\t' || c == '\n' || c == ' ';
}

/* A text run up to the next '<'; *node is null for an empty run. */
static int read_text(builder *b, ovml_content **node)
{
    *node = NULL;
    b->w = 0;
    /* Lets a CR LF pair count as one break: CR writes '\n' and the LF behind it nothing, while a
       lone LF becomes a space. "a\r\nb\nc" turns into "a\nb c". */
    int after_cr = 0;
    int c;
    while ((c = ovml_this_char(b->f)) != '<') {
        if (c == -1) {
            return fail(b);
        }
        int ok;
        if (c == '\r') {
            ok = put(b, '\n');
        } else if (c == '\n') {
            ok = after_cr ? 1 : put(b, ' ');
        } else if (c == '&') {
            ok = decode_reference(b);
        } else {
            ok = put(b, (char)c);
        }
        if (!ok) {
            return 0;
        }
        after_cr = c == '\r';
        ovml_step_char(b->f);
    }
    if (b->w == 0) {
        return 1;
    }
    const char *s = b->f->work_area;
    b->f->work_area[b->w] = '\0';
    /* A decoded 0 byte ends the run there. */
    const size_t len = strlen(s);
    /* Splits the run in three: "  hi " gives "  ", "hi" and " ". A run of white space alone goes
       entirely into the leading part, and the other two are empty. */
    size_t first = 0;
    while (first < len && is_text_space(s[first])) {
        ++first;
    }
    size_t last = len;
    while (last > first && is_text_space(s[last - 1])) {
        --last;
    }
    char *leading = stringdup(s, first);
    char *text = stringdup(s + first, last - first);
    char *trailing = stringdup(s + last, len - last);
    ovml_content *n = NULL;
    if (leading != NULL && text != NULL && trailing != NULL) {
        n = ovml_new_text(text, NULL);
    }
    /* Some of the three copies may exist and others not; free takes the null ones, and the shared
       empty string has to be passed over. */
    if (n == NULL) {
        if (leading != ovml_empty_string) {
            free(leading);
        }
        if (text != ovml_empty_string) {
            free(text);
        }
        if (trailing != ovml_empty_string) {
            free(trailing);
        }
        return fail(b);
    }
    n->u.text.leading_space = leading;
    n->u.text.trailing_space = trailing;
    *node = n;
    return 1;
}

/* Puts node behind prev, or first in parent when there is no prev yet. A null node ends the list. */
static void link_child(ovml_content *parent, ovml_content *prev, ovml_content *node)
{
    if (prev != NULL) {
        prev->next = node;
    } else {
        parent->u.elem.contents = node;
    }
}

/* Builds the element the scanner delimited. While an element is open its
 * next field holds its parent, so nesting needs no stack; the field is
 * overwritten when a sibling is linked behind it or the parent's list ends. */
ovml_content *ovml_build_element(ovml_parser *p)
{
    builder state = {p, &p->feed, 0};
    builder *b = &state;
    const char *name = NULL;
    ovml_attribute *attributes = NULL;
    if (read_tag(b, 0, &name, &attributes) != TAG_START) {
        fail(b);
        return NULL;
    }
    ovml_content *top = ovml_new_element(name, attributes, NULL, NULL);
    if (top == NULL) {
        free_attributes(attributes);
        fail(b);
        return NULL;
    }
    /* The result of expect can be ignored: a missing '>' sets build_failed, and build then frees
       the element returned. */
    if (ovml_this_char(b->f) == '/') {
        ovml_step_char(b->f);
        expect(b, '>');
        return top;
    }
    if (!expect(b, '>')) {
        return top;
    }
    /* cur is the innermost open element and prev its last finished child, or null while it has
       none. */
    ovml_content *cur = top;
    ovml_content *prev = NULL;
    for (;;) {
        if (ovml_this_char(b->f) != '<') {
            ovml_content *text = NULL;
            if (!read_text(b, &text)) {
                break;
            }
            if (text != NULL) {
                link_child(cur, prev, text);
                prev = text;
            }
        }
        const int kind = read_tag(b, 1, &name, &attributes);
        if (kind == TAG_TEXT) {
            continue;
        }
        if (kind == TAG_FAILED) {
            break;
        }
        if (kind == TAG_END) {
            /* Must come before going up: a child that was itself closed by an end tag still has
               cur in its next field, and without this the list would run back into its own parent. */
            link_child(cur, prev, NULL);
            ovml_content *parent = cur->next;
            /* The top element was created with a null next, so a null parent means its own end tag
               has been read. */
            if (parent == NULL) {
                return cur;
            }
            prev = cur;
            cur = parent;
            continue;
        }
        ovml_content *elem = ovml_new_element(name, attributes, NULL, NULL);
        if (elem == NULL) {
            free_attributes(attributes);
            fail(b);
            break;
        }
        link_child(cur, prev, elem);
        if (ovml_this_char(b->f) == '/') {
            /* Set before the '>' is checked, so that on failure the unwinding ends the list behind
               elem and does not cut it off unfreed. */
            prev = elem;
            ovml_step_char(b->f);
            if (!expect(b, '>')) {
                break;
            }
        } else {
            /* Linked into the parent first, then given the parent in its next field; from here the
               unwinding can reach it through cur. */
            elem->next = cur;
            cur = elem;
            prev = NULL;
            if (!expect(b, '>')) {
                break;
            }
        }
    }
    /* Unwind: end every open child list and restore the parent links, so
     * that the partial tree can be freed like any other. */
    fail(b);
    /* Climbs from the innermost open element to the top, as the end tags would have done. Failing
       inside <b> of <a><b>, it ends b's list, clears b's parent link, then does the same for a and
       returns a. */
    while (cur != NULL) {
        link_child(cur, prev, NULL);
        ovml_content *parent = cur->next;
        cur->next = NULL;
        prev = cur;
        cur = parent;
    }
    return prev;
}
