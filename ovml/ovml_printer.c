/* Printer: writes a tree as 7-bit ASCII XML through a write callback, in
 * chunks of at most capacity - 1 bytes taken from the printer's buffer. */
#include "ovml.h"
#include "ovml_chars.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static ovml_printer *new_printer(int capacity, ovml_write_fn write, void *user_data)
{
    ovml_printer *p = malloc(sizeof *p + (size_t)capacity);
    if (p != NULL) {
        p->capacity = capacity;
        ovml_initialize_printer(p, NULL, ovml_print_tree, write, user_data);
    }
    return p;
}

ovml_printer *ovml_new_printer(ovml_write_fn write, void *user_data)
{
    return new_printer(OVML_PRINTER_BUFFER, write, user_data);
}

ovml_printer *ovml_new_printer_large_buf(ovml_write_fn write, void *user_data)
{
    return new_printer(OVML_PRINTER_LARGE_BUFFER, write, user_data);
}

ovml_printer *ovml_initialize_printer(ovml_printer *p, ovml_printer_release_fn release,
                                      ovml_print_fn print, ovml_write_fn write,
                                      void *user_data)
{
    p->release = release;
    p->print = print;
    p->write = write;
    p->user_data = user_data;
    p->total = 0;
    p->prefix = NULL;
    p->depth = 0;
    p->condensed = 0;
    return p;
}

ovml_printer *ovml_reset_printer(ovml_printer *p, ovml_write_fn write, void *user_data)
{
    /* The prefix is forgotten, not freed: a printer set up by hand may
     * point it at storage of its own. */
    p->release = NULL;
    p->print = ovml_print_tree;
    p->write = write;
    p->user_data = user_data;
    p->prefix = NULL;
    p->depth = 0;
    p->condensed = 0;
    return p;
}

void ovml_pretty_printing(ovml_printer *p, const char *prefix)
{
    free(p->prefix);
    p->prefix = prefix != NULL ? ovml_strdup(prefix) : NULL;
}

void ovml_pretty_condensed(ovml_printer *p, int condensed)
{
    p->condensed = condensed;
}

void ovml_free_printer(ovml_printer *p)
{
    if (p == NULL) {
        return;
    }
    if (p->release != NULL) {
        p->release(p);
    }
    free(p->prefix);
    free(p);
}

int ovml_print_element(ovml_printer *p, const ovml_content *element)
{
    p->total = 0;
    return p->print(p, element) != NULL ? p->total : -1;
}

char *ovml_print_flush(ovml_printer *p, char *pos)
{
    *pos = '\0';
    const int length = (int)(pos - p->buffer);
    const int taken = p->write(p->buffer, length, p->user_data);
    if (taken != length) {
        return NULL;
    }
    p->total += taken;
    return p->buffer;
}

char *ovml_print_terminate(ovml_printer *p, char *pos)
{
    return pos == NULL ? NULL : ovml_print_flush(p, pos);
}

/* --- output ------------------------------------------------------------- */

/* Every writer passes a failed (null) position on, so a failed chunk ends
 * printing at once. */
static char *put_char(ovml_printer *p, char *pos, char c)
{
    if (pos == NULL) {
        return NULL;
    }
    if (pos - p->buffer == p->capacity - 1) {
        *pos = '\0';
        const int taken = p->write(p->buffer, p->capacity - 1, p->user_data);
        p->total += taken;
        if (taken != p->capacity - 1) {
            return NULL;
        }
        pos = p->buffer;
    }
    *pos++ = c;
    return pos;
}

static char *put_string(ovml_printer *p, char *pos, const char *s)
{
    for (; pos != NULL && *s != '\0'; ++s) {
        pos = put_char(p, pos, *s);
    }
    return pos;
}

static char *put_reference(ovml_printer *p, char *pos, long value)
{
    char ref[24];
    snprintf(ref, sizeof ref, "&#%ld;", value);
    return put_string(p, pos, ref);
}

/* Writes one character starting at *s and advances *s past it: printable
 * ASCII as it is, other ASCII and well-formed UTF-8 sequences as decimal
 * references, and '?' for a byte that starts nothing valid. The old five-
 * and six-byte forms, and four-byte ones beyond the last code point, name
 * no character: a reference to them would not parse back, so they count
 * as invalid. */
static char *put_character(ovml_printer *p, char *pos, const unsigned char **s)
{
    const unsigned char b = **s;
    if (b >= 0x20 && b <= 0x7E) {
        *s += 1;
        return put_char(p, pos, (char)b);
    }
    if (b < 0x80) {
        *s += 1;
        return put_reference(p, pos, b);
    }
    int n;
    unsigned long v;
    unsigned long min;
    if ((b & 0xE0) == 0xC0) {
        n = 2, v = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, v = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, v = b & 0x07, min = 0x10000;
    } else if ((b & 0xFC) == 0xF8) {
        n = 5, v = b & 0x03, min = 0x200000;
    } else if ((b & 0xFE) == 0xFC) {
        n = 6, v = b & 0x01, min = 0x4000000;
    } else {
        n = 0, v = 0, min = 0;
    }
    int ok = n > 0;
    for (int i = 1; ok && i < n; ++i) {
        /* The terminating 0 is no continuation byte, so this never reads
         * past the string. */
        const unsigned char c = (*s)[i];
        if ((c & 0xC0) != 0x80) {
            ok = 0;
        } else {
            v = (v << 6) | (c & 0x3F);
        }
    }
    if (!ok || v < min || v > OVML_CODE_POINT_MAX) {
        *s += 1;
        return put_char(p, pos, '?');
    }
    *s += n;
    return put_reference(p, pos, (long)v);
}

static char *put_text(ovml_printer *p, char *pos, const char *text)
{
    const unsigned char *s = (const unsigned char *)text;
    while (pos != NULL && *s != '\0') {
        switch (*s) {
        case '\t': pos = put_string(p, pos, "&#9;"); ++s; break;
        case '\n': pos = put_string(p, pos, "&#10;"); ++s; break;
        case '\r': pos = put_string(p, pos, "&#13;"); ++s; break;
        case '&': pos = put_string(p, pos, "&amp;"); ++s; break;
        case '<': pos = put_string(p, pos, "&lt;"); ++s; break;
        case '>': pos = put_string(p, pos, "&gt;"); ++s; break;
        default: pos = put_character(p, pos, &s); break;
        }
    }
    return pos;
}

static char *put_attribute_value(ovml_printer *p, char *pos, const char *value)
{
    const unsigned char *s = (const unsigned char *)value;
    while (pos != NULL && *s != '\0') {
        switch (*s) {
        case '&': pos = put_string(p, pos, "&amp;"); ++s; break;
        case '<': pos = put_string(p, pos, "&lt;"); ++s; break;
        case '"': pos = put_string(p, pos, "&quot;"); ++s; break;
        default: pos = put_character(p, pos, &s); break;
        }
    }
    return pos;
}

static char *put_line_break(ovml_printer *p, char *pos)
{
    pos = put_char(p, pos, '\n');
    if (pos != NULL) {
        pos = put_string(p, pos, p->prefix);
    }
    for (int i = 0; pos != NULL && i < p->depth; ++i) {
        pos = put_string(p, pos, "  ");
    }
    return pos;
}

static char *put_element(ovml_printer *p, char *pos, const ovml_content *e)
{
    pos = put_char(p, pos, '<');
    pos = put_string(p, pos, e->u.elem.name);
    for (const ovml_attribute *a = e->u.elem.attributes; pos != NULL && a != NULL; a = a->next) {
        pos = put_char(p, pos, ' ');
        pos = put_string(p, pos, a->name);
        pos = put_string(p, pos, "=\"");
        pos = put_attribute_value(p, pos, a->value);
        pos = put_char(p, pos, '"');
    }
    if (e->u.elem.contents == NULL) {
        return put_string(p, pos, "/>");
    }
    pos = put_char(p, pos, '>');
    int end_on_own_line = 0;
    for (const ovml_content *c = e->u.elem.contents; pos != NULL && c != NULL; c = c->next) {
        if (c->type == OVML_ELEMENT) {
            p->depth += 1;
            if (p->prefix != NULL) {
                pos = put_line_break(p, pos);
                end_on_own_line |= !p->condensed;
            }
            pos = put_element(p, pos, c);
            /* Also on failure, so that the next print starts at depth 0. */
            p->depth -= 1;
        } else if (c->type == OVML_TEXT) {
            pos = put_text(p, pos, c->u.text.leading_space);
            pos = put_text(p, pos, c->u.text.text);
            pos = put_text(p, pos, c->u.text.trailing_space);
        } else {
            abort(); /* a node of no known kind: the tree is corrupt */
        }
    }
    if (end_on_own_line) {
        pos = put_line_break(p, pos);
    }
    pos = put_string(p, pos, "</");
    pos = put_string(p, pos, e->u.elem.name);
    pos = put_char(p, pos, '>');
    if (pos != NULL && p->prefix != NULL && p->depth == 0) {
        pos = put_char(p, pos, '\n');
    }
    return pos;
}

char *ovml_print_tree(ovml_printer *p, const ovml_content *element)
{
    return ovml_print_terminate(p, put_element(p, p->buffer, element));
}
