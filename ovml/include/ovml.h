/*
 * ovml: the small XML library of the platform layer.
 *
 * A flat C interface over plain records linked by pointers. Element and
 * attribute names are interned in one process-wide table, so two names are
 * equal exactly when their pointers are equal. Constructors return null when
 * memory runs out. Nothing that comes in as XML text can end the process:
 * the parser reports malformed input through its status.
 */
#ifndef OVML_H
#define OVML_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------
 * Document tree
 * ------------------------------------------------------------------------- */

enum { OVML_TEXT = 0, OVML_ELEMENT = 1 };

typedef struct ovml_attribute ovml_attribute;
typedef struct ovml_content ovml_content;

struct ovml_attribute {
    ovml_attribute *next;
    const char *name; /* interned */
    char *value;      /* owned */
};

/* One node of a content list; `type` tells element from text. */
struct ovml_content {
    int type;
    ovml_content *next;
    union {
        struct {
            const char *name; /* interned */
            ovml_attribute *attributes;
            ovml_attribute *last_attribute; /* cache, null: unknown */
            ovml_content *contents;
            ovml_content *last_content;     /* cache, null: unknown */
        } elem;
        struct {
            char *text; /* without its leading and trailing whitespace */
            char *leading_space;
            char *trailing_space;
        } text;
    } u;
};

/* The one shared empty string; never freed. Strings handed to the tree may
 * be this or a malloc'ed string that the tree then owns. */
extern char ovml_empty_string[1];

/* Walking */
int ovml_cont_type(const ovml_content *node);
ovml_content *ovml_cont_next(const ovml_content *node);
ovml_content *ovml_cont_any_next(const ovml_content *node);
ovml_content *ovml_cont_next_field(const ovml_content *node, const char *name);
const char *ovml_text(const ovml_content *text);
const char *ovml_leading_space(const ovml_content *text);
const char *ovml_trailing_space(const ovml_content *text);
const char *ovml_elem_name(const ovml_content *elem);
ovml_attribute *ovml_elem_attributes(const ovml_content *elem);
ovml_content *ovml_elem_contents(const ovml_content *elem);
ovml_content *ovml_elem_any_contents(const ovml_content *elem);
ovml_content *ovml_elem_field(const ovml_content *elem, const char *name);
ovml_content *ovml_elem_text_field(const ovml_content *elem, const char *name,
                                   const char **text);
ovml_content *ovml_cont_next_text_field(const ovml_content *node, const char *name,
                                        const char **text);
ovml_attribute *ovml_attr_next(const ovml_attribute *attr);
const char *ovml_attr_name(const ovml_attribute *attr);
const char *ovml_attr_value(const ovml_attribute *attr);

/* Building; strings are taken over, names must be interned. */
ovml_attribute *ovml_new_attribute(const char *name, char *value, ovml_attribute *next);
ovml_content *ovml_new_element(const char *name, ovml_attribute *attributes,
                               ovml_content *contents, ovml_content *next);
ovml_content *ovml_new_text(char *text, ovml_content *next);
ovml_content *ovml_make_element(const char *name);
ovml_content *ovml_new_text_field(const char *name, char *text, ovml_content *next);
ovml_content *ovml_copy_text_field(const char *name, const char *text, ovml_content *next);
void ovml_add_content(ovml_content *elem, ovml_content *node);
ovml_content *ovml_add_text(ovml_content *elem, char *text);
ovml_content *ovml_add_field(ovml_content *elem, const char *name);
ovml_content *ovml_add_text_field(ovml_content *elem, const char *name, char *text);
ovml_attribute *ovml_add_attribute(ovml_content *elem, const char *name, char *value);
ovml_content *ovml_steal_elem_contents(ovml_content *elem);

/* Copying and freeing */
ovml_content *ovml_copy_content(const ovml_content *node, ovml_content *next);
ovml_content *ovml_copy_contents(const ovml_content *node);
void ovml_free_element(ovml_content *node);
char *ovml_strdup(const char *s);

/* Interned names */
void ovml_initialize(void);
const char *ovml_intern(const char *text);
void ovml_unintern(const char *name);
void ovml_clean_up(void);

/* Integer-keyed hash tables */
typedef struct ovml_hash_entry ovml_hash_entry;
typedef struct ovml_hash_table {
    uint32_t bucket_count;
    ovml_hash_entry **buckets;
} ovml_hash_table;

/* Null for a requested count of 0 (a table needs a bucket) and when out of
 * memory. Values are pointer-sized so that a pointer fits on every target. */
ovml_hash_table *ovml_new_hash_table(uint32_t buckets);
int ovml_hash_insert(ovml_hash_table *table, uint32_t key, uintptr_t value);
uintptr_t ovml_hash_look_up(const ovml_hash_table *table, uint32_t key);
void ovml_hash_remove(ovml_hash_table *table, uint32_t key);
void ovml_free_hash_table(ovml_hash_table *table);

/* ---------------------------------------------------------------------------
 * Parser
 * ------------------------------------------------------------------------- */

/* Results of ovml_parse_element_bounded. */
enum {
    OVML_PARSE_DONE = 0,     /* element complete, input used up */
    OVML_PARSE_MORE = 1,     /* element complete, more input follows */
    OVML_PARSE_PARTIAL = 2,  /* element begun; input held, feed the rest */
    OVML_PARSE_NOTHING = 3,  /* no element begun; input dropped */
    OVML_PARSE_ERROR = 4     /* input rejected; the input pointer marks the byte */
};

/* Deepest element nesting the parser accepts; deeper input is rejected. */
#define OVML_MAX_DEPTH 1024

/* States of the boundary scanner. OVML_SCAN_REJECT is the state after a
 * rejected byte. */
typedef enum ovml_scan_state {
    OVML_SCAN_REJECT = 0,
    OVML_SCAN_CONTENT,
    OVML_SCAN_MARKUP,
    OVML_SCAN_DECL_START,
    OVML_SCAN_COMMENT_OPEN,
    OVML_SCAN_COMMENT,
    OVML_SCAN_COMMENT_DASH,
    OVML_SCAN_COMMENT_END,
    OVML_SCAN_CDATA_OPEN,
    OVML_SCAN_CDATA,
    OVML_SCAN_CDATA_BRACKET,
    OVML_SCAN_CDATA_END,
    OVML_SCAN_DECL,
    OVML_SCAN_PI,
    OVML_SCAN_PI_QUESTION,
    OVML_SCAN_ETAG_START,
    OVML_SCAN_ETAG_NAME,
    OVML_SCAN_ETAG_SPACE,
    OVML_SCAN_STAG_NAME,
    OVML_SCAN_EMPTY_END,
    OVML_SCAN_TAG_SPACE,
    OVML_SCAN_ATTR_NAME,
    OVML_SCAN_BEFORE_EQUALS,
    OVML_SCAN_BEFORE_VALUE,
    OVML_SCAN_ATTR_VALUE,
    OVML_SCAN_AFTER_VALUE,
    OVML_SCAN_VALUE_REF,
    OVML_SCAN_VALUE_ENTITY,
    OVML_SCAN_VALUE_CHARREF,
    OVML_SCAN_VALUE_DECIMAL,
    OVML_SCAN_VALUE_HEX,
    OVML_SCAN_CONTENT_REF,
    OVML_SCAN_CONTENT_ENTITY,
    OVML_SCAN_CONTENT_CHARREF,
    OVML_SCAN_CONTENT_DECIMAL,
    OVML_SCAN_CONTENT_HEX,
    OVML_SCAN_STATE_COUNT
} ovml_scan_state;

/* Trace names of the scanner states, indexed by state. */
extern const char *const ovml_scan_state_names[OVML_SCAN_STATE_COUNT];

/* A held run of input: an owned NUL-terminated copy (or the shared empty
 * string), [start, end). */
typedef struct ovml_piece {
    const char *start;
    const char *end;
    struct ovml_piece *next;
} ovml_piece;

/* The input the tree builder reads, and its read cursor. */
typedef struct ovml_feed {
    ovml_piece *first;
    ovml_piece *last;
    ovml_piece *piece;  /* current held piece; null while reading the call's input */
    const char *input;  /* start of the current call's input */
    const char *pos;
    const char *end;    /* end of the current call's input; null: NUL-terminated */
    char *work_area;    /* scratch for decoded runs; exists only while building */
    size_t work_size;
} ovml_feed;

typedef struct ovml_parser ovml_parser;
typedef void (*ovml_parser_release_fn)(ovml_parser *parser);
typedef ovml_content *(*ovml_builder_fn)(ovml_parser *parser);

struct ovml_parser {
    ovml_feed feed;
    ovml_parser_release_fn release;
    ovml_scan_state state;
    ovml_builder_fn builder;
    unsigned depth;
    int status;
    char quote;
    uint32_t reference;  /* value of the numeric reference being scanned */
    int build_failed;    /* set by a builder that could not finish */
};

ovml_parser *ovml_new_parser(void);
ovml_parser *ovml_initialize_parser(ovml_parser *parser, ovml_parser_release_fn release,
                                    ovml_scan_state start, ovml_builder_fn builder);
int ovml_parse_element_bounded(ovml_parser *parser, const char **input, long length,
                               ovml_content **element);
int ovml_parse_element(ovml_parser *parser, const char **input, ovml_content **element);
void ovml_free_parser(ovml_parser *parser);

/* One step of the boundary scanner; OVML_SCAN_REJECT rejects the byte. */
ovml_scan_state ovml_scan(ovml_parser *parser, ovml_scan_state state, int byte);

/* The default tree builder. */
ovml_content *ovml_build_element(ovml_parser *parser);

/* Read cursor: the byte at the position as a signed value, -1 at the end. */
int ovml_this_char(const ovml_feed *cursor);
void ovml_step_char(ovml_feed *cursor);

/* ---------------------------------------------------------------------------
 * Printer
 * ------------------------------------------------------------------------- */

typedef struct ovml_printer ovml_printer;
/* Takes `length` bytes (chunk[length] is 0); returns the count it took. */
typedef int (*ovml_write_fn)(const char *chunk, int length, void *user_data);
typedef char *(*ovml_print_fn)(ovml_printer *printer, const ovml_content *element);
typedef void (*ovml_printer_release_fn)(ovml_printer *printer);

#define OVML_PRINTER_BUFFER 32768
#define OVML_PRINTER_LARGE_BUFFER 307200

struct ovml_printer {
    ovml_printer_release_fn release;
    ovml_print_fn print;
    ovml_write_fn write;
    void *user_data;
    int32_t total;
    int capacity;
    char *prefix;   /* owned; pretty printing is on while not null */
    int depth;
    int condensed;
    char buffer[];  /* capacity bytes */
};

ovml_printer *ovml_new_printer(ovml_write_fn write, void *user_data);
ovml_printer *ovml_new_printer_large_buf(ovml_write_fn write, void *user_data);
ovml_printer *ovml_initialize_printer(ovml_printer *printer, ovml_printer_release_fn release,
                                      ovml_print_fn print, ovml_write_fn write,
                                      void *user_data);
ovml_printer *ovml_reset_printer(ovml_printer *printer, ovml_write_fn write, void *user_data);
void ovml_pretty_printing(ovml_printer *printer, const char *prefix);
void ovml_pretty_condensed(ovml_printer *printer, int condensed);
int ovml_print_element(ovml_printer *printer, const ovml_content *element);
char *ovml_print_flush(ovml_printer *printer, char *position);
char *ovml_print_terminate(ovml_printer *printer, char *position);
void ovml_free_printer(ovml_printer *printer);

/* The default print function. */
char *ovml_print_tree(ovml_printer *printer, const ovml_content *element);

#ifdef __cplusplus
}
#endif

#endif /* OVML_H */
