/* Boundary scanner: checks the lexical shape of markup byte by byte and
 * counts nesting, so that the parser knows the byte at which an element
 * ends. It allocates nothing; all its state lives in the parser.
 *
 * Depth accounting: '<' adds 1 and a start-tag name 1 more; the '>' of a
 * start tag takes 1 (the element stays open at 1); an empty-element tag
 * takes one more at '/'; an end tag takes 1 at '/' and 1 at '>'. Markup that
 * is not an element takes back its '<' when it ends. */
#include "ovml.h"
#include "ovml_chars.h"

/* The strings are positional, so a string's place in the list is its only link to a state value. A
   state inserted in the middle of the enum needs its string at the same place here, and a list
   that is too short leaves null pointers at the end. */
const char *const ovml_scan_state_names[OVML_SCAN_STATE_COUNT] = {
    "reject",
    "content",
    "markup",
    "declaration start",
    "comment open",
    "comment",
    "comment dash",
    "comment end",
    "CDATA open",
    "CDATA",
    "CDATA bracket",
    "CDATA end",
    "declaration",
    "processing instruction",
    "PI question",
    "end-tag start",
    "end-tag name",
    "end-tag space",
    "start-tag name",
    "empty-tag end",
    "tag space",
    "attribute name",
    "before equals",
    "before value",
    "attribute value",
    "after value",
    "value reference",
    "value entity name",
    "value character reference",
    "value decimal",
    "value hex",
    "content reference",
    "content entity name",
    "content character reference",
    "content decimal",
    "content hex",
};

/* Bytes from 0x80 up are accepted undecoded, so a UTF-8 name passes byte by byte: C3 A9 counts as
   two name bytes. This needs c as a value from 0 to 255; a negative char would fail the test. */
static int is_name_start(int c)
{
    return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') ||
           c >= 0x80;
}

/* Digits, '-' and '.' may continue a name but not start one, so a1 is a name and 1a is refused at
   its first byte. */
static int is_name_byte(int c)
{
    return is_name_start(c) || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

/* Markup that is not an element ended: at top level it completed nothing. */
static void end_markup(ovml_parser *p)
{
    /* A comment at top level goes from 1 to 0 and resets the status to nothing. Inside one open
       element it goes from 2 to 1, and the status stays partial because that element is still
       unfinished. */
    p->depth -= 1;
    if (p->depth == 0) {
        p->status = OVML_PARSE_NOTHING;
    }
}

/* One more digit of a numeric reference; references beyond Unicode are
 * refused at the digit that takes them there. */
static ovml_scan_state add_digit(ovml_parser *p, uint32_t base, int digit, ovml_scan_state next)
{
    /* The limit is rearranged so that the product is never formed when it would be too large. For
       1114112 the last step has reference 111411 and digit 2: (1114111 - 2) / 10 is 111410, which
       is smaller, so the digit is refused. With a last digit of 1 the quotient is 111411 and the
       digit passes. */
    if (p->reference > (OVML_CODE_POINT_MAX - (uint32_t)digit) / base) {
        return OVML_SCAN_REJECT;
    }
    p->reference = p->reference * base + (uint32_t)digit;
    return next;
}

/* The '/' or '>' that ends a start tag. */
static ovml_scan_state close_tag(ovml_parser *p, int c)
{
    /* Both endings take back the 1 that the tag name added. After '/' the count for '<' is still
       held, and the '>' that must follow takes it; after a plain '>' that count remains and stands
       for the open element. */
    if (c == '/') {
        p->depth -= 1;
        return OVML_SCAN_EMPTY_END;
    }
    if (c == '>') {
        p->depth -= 1;
        return OVML_SCAN_CONTENT;
    }
    return OVML_SCAN_REJECT;
}

/* Takes one byte and returns the state for the next one. The caller keeps the state, and depth,
   status, quote and reference persist in the parser, so input may be cut between any two bytes. No
   byte is looked at twice. */
ovml_scan_state ovml_scan(ovml_parser *p, ovml_scan_state state, int c)
{
    switch (state) {
    case OVML_SCAN_CONTENT:
        /* Tested before everything else so that blanks at top level change neither depth nor
           status: blank input still counts as nothing. */
        if (ovml_is_space(c)) {
            return OVML_SCAN_CONTENT;
        }
        if (c == '<') {
            /* From this byte on the input is unfinished, whatever the markup turns out to be. If
               it is no element and ends at depth 0, end_markup takes the status back. */
            p->depth += 1;
            p->status = OVML_PARSE_PARTIAL;
            return OVML_SCAN_MARKUP;
        }
        /* Text and references only inside an element. */
        if (p->status == OVML_PARSE_NOTHING) {
            return OVML_SCAN_REJECT;
        }
        return c == '&' ? OVML_SCAN_CONTENT_REF : OVML_SCAN_CONTENT;

    case OVML_SCAN_MARKUP:
        if (c == '!') {
            return OVML_SCAN_DECL_START;
        }
        if (c == '/') {
            /* The '<' of this tag is already counted, so a depth of 1 means that no element is
               open. */
            if (p->depth <= 1) {
                return OVML_SCAN_REJECT; /* an end tag at top level */
            }
            /* The end tag's name is not compared with the start tag's; nesting is judged by the
               count alone. With one element open the depth runs 2 at '<', 1 here and 0 at '>'. */
            p->depth -= 1;
            return OVML_SCAN_ETAG_START;
        }
        if (c == '?') {
            return OVML_SCAN_PI;
        }
        if (is_name_start(c)) {
            /* depth counts the open elements plus this tag's '<' */
            if (p->depth > OVML_MAX_DEPTH) {
                /* With OVML_MAX_DEPTH elements open the count here is one above the limit, so one
                   more start tag is refused at the first byte of its name. The element that
                   reaches the limit exactly still passes. */
                return OVML_SCAN_REJECT;
            }
            p->depth += 1;
            return OVML_SCAN_STAG_NAME;
        }
        return OVML_SCAN_REJECT;

    case OVML_SCAN_DECL_START:
        /* An empty declaration is refused, even though its '<' is taken back first. */
        if (c == '>') {
            end_markup(p);
            return OVML_SCAN_REJECT;
        }
        if (c == '[') {
            return OVML_SCAN_CDATA_OPEN;
        }
        if (c == '-') {
            return OVML_SCAN_COMMENT_OPEN;
        }
        return OVML_SCAN_DECL;

    case OVML_SCAN_COMMENT_OPEN:
        return c == '-' ? OVML_SCAN_COMMENT : OVML_SCAN_REJECT;
    case OVML_SCAN_COMMENT:
        return c == '-' ? OVML_SCAN_COMMENT_DASH : OVML_SCAN_COMMENT;
    case OVML_SCAN_COMMENT_DASH:
        return c == '-' ? OVML_SCAN_COMMENT_END : OVML_SCAN_COMMENT;
    case OVML_SCAN_COMMENT_END:
        if (c == '>') {
            end_markup(p);
            return OVML_SCAN_CONTENT;
        }
        /* Two dashes inside a comment must be followed by '>' at once, so a comment containing a
           double dash, or ending in three dashes, is refused. */
        return OVML_SCAN_REJECT;

    case OVML_SCAN_CDATA_OPEN:
        /* Waits for the second '['; the bytes between the two brackets are skipped without being
           compared. */
        return c == '[' ? OVML_SCAN_CDATA : OVML_SCAN_CDATA_OPEN;
    case OVML_SCAN_CDATA:
        return c == ']' ? OVML_SCAN_CDATA_BRACKET : OVML_SCAN_CDATA;
    case OVML_SCAN_CDATA_BRACKET:
        return c == ']' ? OVML_SCAN_CDATA_END : OVML_SCAN_CDATA;
    case OVML_SCAN_CDATA_END:
        if (c == '>') {
            end_markup(p);
            return OVML_SCAN_CONTENT;
        }
        /* A further ']' keeps this state, because the last two brackets of a longer run can still
           close the section: in ]]]> the first bracket is data. Falling back to the data state
           would miss that end. */
        return c == ']' ? OVML_SCAN_CDATA_END : OVML_SCAN_CDATA;

    case OVML_SCAN_DECL:
        /* The first '>' ends the declaration, whatever brackets are open. A document type with an
           internal subset therefore ends inside the subset, and the ']' after it is refused as
           text at top level. */
        if (c == '>') {
            end_markup(p);
            return OVML_SCAN_CONTENT;
        }
        return OVML_SCAN_DECL;

    case OVML_SCAN_PI:
        return c == '?' ? OVML_SCAN_PI_QUESTION : OVML_SCAN_PI;
    case OVML_SCAN_PI_QUESTION:
        if (c == '>') {
            end_markup(p);
            return OVML_SCAN_CONTENT;
        }
        /* As with CDATA brackets, a repeated '?' may still be the one before the closing '>'. */
        return c == '?' ? OVML_SCAN_PI_QUESTION : OVML_SCAN_PI;

    case OVML_SCAN_ETAG_START:
        return is_name_start(c) ? OVML_SCAN_ETAG_NAME : OVML_SCAN_REJECT;
    case OVML_SCAN_ETAG_NAME:
        if (ovml_is_space(c)) {
            return OVML_SCAN_ETAG_SPACE;
        }
        if (is_name_byte(c)) {
            return OVML_SCAN_ETAG_NAME;
        }
        if (c == '>') {
            p->depth -= 1;
            return OVML_SCAN_CONTENT;
        }
        return OVML_SCAN_REJECT;
    case OVML_SCAN_ETAG_SPACE:
        if (ovml_is_space(c)) {
            return OVML_SCAN_ETAG_SPACE;
        }
        if (c == '>') {
            p->depth -= 1;
            return OVML_SCAN_CONTENT;
        }
        return OVML_SCAN_REJECT;

    case OVML_SCAN_STAG_NAME:
        if (ovml_is_space(c)) {
            return OVML_SCAN_TAG_SPACE;
        }
        if (is_name_byte(c)) {
            return OVML_SCAN_STAG_NAME;
        }
        return close_tag(p, c);
    case OVML_SCAN_AFTER_VALUE:
        if (ovml_is_space(c)) {
            return OVML_SCAN_TAG_SPACE;
        }
        /* A name byte directly after the closing quote reaches close_tag and is refused, so
           attributes must be separated by white space. */
        return close_tag(p, c);
    case OVML_SCAN_EMPTY_END:
        if (c == '>') {
            p->depth -= 1;
            return OVML_SCAN_CONTENT;
        }
        /* Nothing may stand between '/' and '>', not even a blank. */
        return OVML_SCAN_REJECT;
    case OVML_SCAN_TAG_SPACE:
        if (ovml_is_space(c)) {
            return OVML_SCAN_TAG_SPACE;
        }
        if (c == '/') {
            p->depth -= 1;
            return OVML_SCAN_EMPTY_END;
        }
        if (is_name_start(c)) {
            return OVML_SCAN_ATTR_NAME;
        }
        if (c == '>') {
            p->depth -= 1;
            return OVML_SCAN_CONTENT;
        }
        return OVML_SCAN_REJECT;

    case OVML_SCAN_ATTR_NAME:
        if (ovml_is_space(c)) {
            return OVML_SCAN_BEFORE_EQUALS;
        }
        if (is_name_byte(c)) {
            return OVML_SCAN_ATTR_NAME;
        }
        return c == '=' ? OVML_SCAN_BEFORE_VALUE : OVML_SCAN_REJECT;
    case OVML_SCAN_BEFORE_EQUALS:
        if (ovml_is_space(c)) {
            return OVML_SCAN_BEFORE_EQUALS;
        }
        return c == '=' ? OVML_SCAN_BEFORE_VALUE : OVML_SCAN_REJECT;
    case OVML_SCAN_BEFORE_VALUE:
        if (ovml_is_space(c)) {
            return OVML_SCAN_BEFORE_VALUE;
        }
        if (c == '"' || c == '\'') {
            /* The opening quote is remembered so that the other kind may occur inside the value,
               as in "it's". */
            p->quote = (char)c;
            return OVML_SCAN_ATTR_VALUE;
        }
        return OVML_SCAN_REJECT;
    case OVML_SCAN_ATTR_VALUE:
        if (c == '&') {
            return OVML_SCAN_VALUE_REF;
        }
        /* The cast matters where char is signed, since c is an unsigned byte value. Any '<' or '>'
           in a value is plain data and leaves the depth alone. */
        return c == (unsigned char)p->quote ? OVML_SCAN_AFTER_VALUE : OVML_SCAN_ATTR_VALUE;

    case OVML_SCAN_VALUE_REF:
    case OVML_SCAN_CONTENT_REF: {
        /* Value and content references share their rules; the state alone records which of the two
           the scan must return to after the ';'. */
        const int in_value = state == OVML_SCAN_VALUE_REF;
        if (c == '#') {
            /* Reset before the first digit, because add_digit builds on the value left by the
               digit before. */
            p->reference = 0;
            return in_value ? OVML_SCAN_VALUE_CHARREF : OVML_SCAN_CONTENT_CHARREF;
        }
        if (is_name_start(c)) {
            return in_value ? OVML_SCAN_VALUE_ENTITY : OVML_SCAN_CONTENT_ENTITY;
        }
        return OVML_SCAN_REJECT;
    }
    case OVML_SCAN_VALUE_ENTITY:
    case OVML_SCAN_CONTENT_ENTITY:
        if (is_name_byte(c)) {
            /* The name is checked for its shape alone; an unknown entity passes the scanner. */
            return state;
        }
        if (c == ';') {
            return state == OVML_SCAN_VALUE_ENTITY ? OVML_SCAN_ATTR_VALUE : OVML_SCAN_CONTENT;
        }
        return OVML_SCAN_REJECT;
    case OVML_SCAN_VALUE_CHARREF:
    case OVML_SCAN_CONTENT_CHARREF: {
        const int in_value = state == OVML_SCAN_VALUE_CHARREF;
        if (c >= '0' && c <= '9') {
            return add_digit(p, 10, c - '0',
                             in_value ? OVML_SCAN_VALUE_DECIMAL : OVML_SCAN_CONTENT_DECIMAL);
        }
        /* A reference with no digits is accepted here, and one with 'x' but no digits is accepted
           in the hex state. */
        if (c == ';') {
            return in_value ? OVML_SCAN_ATTR_VALUE : OVML_SCAN_CONTENT;
        }
        if (c == 'x' || c == 'X') {
            return in_value ? OVML_SCAN_VALUE_HEX : OVML_SCAN_CONTENT_HEX;
        }
        return OVML_SCAN_REJECT;
    }
    case OVML_SCAN_VALUE_DECIMAL:
    case OVML_SCAN_CONTENT_DECIMAL:
        if (c >= '0' && c <= '9') {
            return add_digit(p, 10, c - '0', state);
        }
        if (c == ';') {
            return state == OVML_SCAN_VALUE_DECIMAL ? OVML_SCAN_ATTR_VALUE : OVML_SCAN_CONTENT;
        }
        return OVML_SCAN_REJECT;
    case OVML_SCAN_VALUE_HEX:
    case OVML_SCAN_CONTENT_HEX:
        /* A negative result means that c is no hex digit, and it must not reach add_digit, which
           casts the digit to unsigned. */
        if (ovml_digit_value(c, 16) >= 0) {
            return add_digit(p, 16, ovml_digit_value(c, 16), state);
        }
        if (c == ';') {
            return state == OVML_SCAN_VALUE_HEX ? OVML_SCAN_ATTR_VALUE : OVML_SCAN_CONTENT;
        }
        return OVML_SCAN_REJECT;

    /* Rejection is final: whatever byte follows, the result is again a rejection. */
    case OVML_SCAN_REJECT:
    case OVML_SCAN_STATE_COUNT:
        break;
    }
    return OVML_SCAN_REJECT;
}
