/* Command tree and line matcher. A command string is parsed at installation
 * into word positions, each a vector of the alternatives allowed there. A
 * line is matched position by position: every command still in the running
 * is scored by the strongest kind of match its alternatives make, weaker
 * matches are dropped by the ambiguity check, and what is left decides. */
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "ov_command.h"
#include "ov_vty.h"
#include "pal_memory.h"
#include "thread.h"

/* Classes of template words, as cmd_desc_kind_of derives them from a word's text. They are worked
   out afresh at each use and not stored in the desc, so a change to that function takes effect at
   once in matching, completion and help. */
enum desc_kind {
    DESC_KEYWORD,
    DESC_REST,
    DESC_RANGE,
    DESC_IPV6,
    DESC_IPV6_PREFIX,
    DESC_IPV4,
    DESC_IPV4_PREFIX,
    DESC_VARIABLE
};

/* Indexed by node number. It is NULL before cmd_tree_init and again after cmd_tree_free, and empty
   slots are NULL, so code that walks it tests both. */
static vector cmd_cmdvec;
static int cmd_module_id;

/* The end-of-line entry that cmd_describe appends to its answer. It is static, so whoever receives
   that vector must not free the descs in it. */
static struct desc cmd_desc_cr = { (char *)"<cr>", (char *)"" };

void cmd_set_module_id(int module) { cmd_module_id = module; }
int cmd_get_module_id(void) { return cmd_module_id; }

vector cmd_nodes(void) { return cmd_cmdvec; }

void cmd_tree_init(void)
{
    /* cmd_install_node calls this on every installation, so an existing tree has to be kept rather
       than replaced by an empty one. */
    if (!cmd_cmdvec)
        cmd_cmdvec = vector_create(CMD_NODE_MAX + 1);
}

/* Frees a parse from the inside out: the strings of a desc, the desc, the vector of alternatives,
   then the vector of positions. NULL is accepted because an element has no parse before its first
   installation. */
static void cmd_free_descs(vector descs)
{
    if (!descs)
        return;
    for (uint32_t i = 0; i < vector_active(descs); i++) {
        vector alts = vector_slot(descs, i);
        if (!alts)
            continue;
        for (uint32_t j = 0; j < vector_active(alts); j++) {
            struct desc *d = vector_slot(alts, j);
            if (!d)
                continue;
            pal_mem_free(MTYPE_COMMAND_STRVEC, d->cmd);
            /* The help text is NULL when the doc string held fewer help lines than the command has
               alternatives. */
            if (d->str)
                pal_mem_free(MTYPE_COMMAND_STRVEC, d->str);
            pal_mem_free(MTYPE_COMMAND_DESC, d);
        }
        vector_free(alts);
    }
    vector_free(descs);
}

/* Frees nodes, their command lists and the parses, but not the command_element structures, which
   belong to whoever installed them. Vectors returned by cmd_describe point into these parses and
   must not be used afterwards. */
void cmd_tree_free(void)
{
    if (!cmd_cmdvec)
        return;
    for (uint32_t i = 0; i < vector_active(cmd_cmdvec); i++) {
        struct command_node *n = vector_slot(cmd_cmdvec, i);
        if (!n)
            continue;
        for (uint32_t j = 0; j < vector_active(n->cmd_vector); j++) {
            struct command_element *el = vector_slot(n->cmd_vector, j);
            /* An element installed in several nodes owns only its last
             * parse; free it once. */
            if (el && el->descs) {
                cmd_free_descs(el->descs);
                el->descs = NULL;
            }
        }
        vector_free(n->cmd_vector);
        pal_mem_free(MTYPE_COMMAND_NODE, n);
    }
    vector_free(cmd_cmdvec);
    /* Lets cmd_tree_init build a new tree later and makes a second call of this function return at
       once. */
    cmd_cmdvec = NULL;
}

/* NULL means either a number outside the vector or a slot where no node is installed. Callers rely
   on the negative case: cmd_vty_node passes -1 when it has no vty. */
struct command_node *cmd_node_get(int number)
{
    if (!cmd_cmdvec || number < 0 || (uint32_t)number >= vector_active(cmd_cmdvec))
        return NULL;
    return vector_slot(cmd_cmdvec, number);
}

/* Makes a node that is not yet in the tree. The prompt pointer is kept as it is, so the string
   must outlive the node. The command list stays NULL until cmd_install_node creates it. */
struct command_node *cmd_node_new(int number, const char *prompt, int flag)
{
    struct command_node *n = pal_mem_zalloc(MTYPE_COMMAND_NODE, sizeof *n);
    if (!n)
        return NULL;
    n->node = number;
    n->prompt = prompt;
    n->flag = flag;
    return n;
}

/* Puts the node in the tree, which then owns it: cmd_tree_free or a later installation under the
   same number frees it. This must come before cmd_install_command for that number, which does
   nothing when the node is not found. */
void cmd_install_node(struct command_node *node, cmd_config_write write)
{
    if (!node || node->node < 0 || node->node > CMD_NODE_MAX)
        return;
    cmd_tree_init();
    /* A node installed again (a second set-up in one process) replaces the
     * one there, which goes with its command list; the commands' parses
     * are renewed as they are installed again. */
    struct command_node *old = cmd_node_get(node->node);
    /* Without the second test, installing the same node again would free the structure that is
       about to be stored. */
    if (old && old != node) {
        vector_free(old->cmd_vector);
        pal_mem_free(MTYPE_COMMAND_NODE, old);
    }
    vector_set_slot(cmd_cmdvec, node->node, node);
    node->write = write;
    node->cmd_vector = vector_create(1);
}

/* The order of tests matters. The address forms begin with capital letters, so they must be
   compared before the test for capitals, which would class "A.B.C.D" as DESC_VARIABLE. An empty
   text falls through to DESC_KEYWORD. */
static enum desc_kind cmd_desc_kind_of(const char *t)
{
    if (t[0] == '.')
        return DESC_REST;
    if (t[0] == '<')
        return DESC_RANGE;
    if (strcmp(t, "X:X::X:X") == 0)
        return DESC_IPV6;
    if (strcmp(t, "X:X::X:X/M") == 0)
        return DESC_IPV6_PREFIX;
    if (strcmp(t, "A.B.C.D") == 0)
        return DESC_IPV4;
    if (strcmp(t, "A.B.C.D/M") == 0)
        return DESC_IPV4_PREFIX;
    if (t[0] == '[' || (t[0] >= 'A' && t[0] <= 'Z'))
        return DESC_VARIABLE;
    return DESC_KEYWORD;
}

static int cmd_is_blank(char c) { return c == ' ' || c == '\t'; }

/* The next help line: leading white space skipped, up to "\n" or "\r". */
static char *cmd_next_help(const char **dp)
{
    const char *p = *dp;
    if (!p)
        return NULL;
    /* This skips line ends too, so an empty help line holds no place: the next line with text is
       taken instead and later texts move up by one. "Show\n\nIP data\n" yields "Show", then "IP
       data", then NULL. */
    while (*p && isspace((unsigned char)*p))
        p++;
    /* Storing the end position makes further calls return NULL, so alternatives beyond the last
       help line get no text. */
    if (!*p) {
        *dp = p;
        return NULL;
    }
    const char *s = p;
    while (*p && *p != '\n' && *p != '\r')
        p++;
    *dp = p;
    char *h = pal_mem_alloc(MTYPE_COMMAND_STRVEC, (size_t)(p - s) + 1);
    if (h) {
        memcpy(h, s, (size_t)(p - s));
        h[p - s] = 0;
    }
    return h;
}

/* Copies len characters from s, which is not terminated there, and takes the next help line. Help
   lines are therefore matched to alternatives purely by the order in which they are made. */
static struct desc *cmd_desc_make(const char *s, size_t len, const char **help)
{
    struct desc *d = pal_mem_zalloc(MTYPE_COMMAND_DESC, sizeof *d);
    if (!d)
        return NULL;
    d->cmd = pal_mem_alloc(MTYPE_COMMAND_STRVEC, len + 1);
    if (!d->cmd) {
        pal_mem_free(MTYPE_COMMAND_DESC, d);
        return NULL;
    }
    memcpy(d->cmd, s, len);
    d->cmd[len] = 0;
    d->str = cmd_next_help(help);
    return d;
}

/* Builds the positions of one command. "show (ip|ipv6) A.B.C.D" gives three positions with one,
   two and one alternatives, and uses four help lines in that order. An alternative that can't be
   allocated is left out. */
static vector cmd_parse_command_string(const char *string, const char *doc)
{
    vector descs = vector_create(1);
    const char *p = string;
    const char *help = doc;
    while (*p) {
        while (cmd_is_blank(*p))
            p++;
        if (!*p)
            break;
        vector alts = vector_create(1);
        vector_add(descs, alts);
        /* Inside a group, blanks may stand before '|' or ')', but not after '(' or '|', where they
           would end the word at length zero and then the group. */
        if (*p == '(') {
            p++;
            for (;;) {
                const char *s = p;
                while (*p && *p != '|' && *p != ')' && !cmd_is_blank(*p))
                    p++;
                /* The length may be zero: "(x|)" gives a second, empty alternative, which still
                   takes a help line. */
                struct desc *d = cmd_desc_make(s, (size_t)(p - s), &help);
                if (d)
                    vector_add(alts, d);
                while (cmd_is_blank(*p))
                    p++;
                if (*p == '|') {
                    p++;
                    continue;
                }
                if (*p == ')')
                    p++;
                break;
            }
        } else {
            const char *s = p;
            while (*p && !cmd_is_blank(*p))
                p++;
            struct desc *d = cmd_desc_make(s, (size_t)(p - s), &help);
            if (d)
                vector_add(alts, d);
        }
    }
    return descs;
}

/* Counts the positions before the first optional one, the least number of words cmd_execute
   accepts. "show ip [WORD]" gives 2. A position is optional here if its one alternative is empty
   or begins with '['; a group of several counts as required even if one of them is empty. */
static int cmd_min_words_of(vector descs)
{
    int n = 0;
    for (uint32_t i = 0; i < vector_active(descs); i++) {
        vector alts = vector_slot(descs, i);
        if (vector_active(alts) == 1) {
            struct desc *d = vector_slot(alts, 0);
            /* Positions behind an optional one are not counted either, so the loop stops here
               rather than skipping one. */
            if (d && (d->cmd[0] == 0 || d->cmd[0] == '['))
                break;
        }
        n++;
    }
    return n;
}

/* Appends the element to the node's list and parses its string. The element holds one parse and
   one set of flags, shared by every node it is installed in. */
void cmd_install_command(int node, struct command_element *el)
{
    struct command_node *n = cmd_node_get(node);
    if (!n || !el)
        return;
    /* Hiding is decided by the latest installation: cmd_install_hidden calls this function first
       and sets the flag afterwards. In the reverse order the flag would be lost. */
    el->attr &= ~(uint32_t)CMD_ATTR_HIDDEN;
    vector_add(n->cmd_vector, el);
    /* Installed again for another node: the fresh parse replaces the old
     * one, which is freed rather than leaked. */
    cmd_free_descs(el->descs);
    el->descs = cmd_parse_command_string(el->string, el->doc);
    el->min_words = cmd_min_words_of(el->descs);
}

/* A hidden command still runs, since cmd_execute filters without dropping hidden ones. It is left
   out of completion and help by cmd_narrow_to_last. */
void cmd_install_hidden(int node, struct command_element *el)
{
    struct command_node *n = cmd_node_get(node);
    if (!n || !el)
        return;
    cmd_install_command(node, el);
    el->attr |= CMD_ATTR_HIDDEN;
}

/* ---- line splitting ---- */

vector cmd_split_line(const char *text)
{
    /* Returns a vector of allocated words, to be released with cmd_free_words, or NULL when the
       line is blank or holds just a comment. Blanks at the end add no empty word. */
    if (!text)
        return NULL;
    const char *p = text;
    while (cmd_is_blank(*p))
        p++;
    if (!*p || *p == '\n' || *p == '\r' || *p == '!' || *p == '#')
        return NULL;
    vector words = vector_create(1);
    /* '!' and '#' are tested where a word would start, not inside one: "a !b" gives the one word
       "a", while "a!b" stays whole. */
    while (*p && *p != '\n' && *p != '\r' && *p != '!' && *p != '#') {
        const char *s = p;
        while (*p && !cmd_is_blank(*p) && *p != '\n' && *p != '\r')
            p++;
        char *w = pal_mem_alloc(MTYPE_COMMAND_STRVEC, (size_t)(p - s) + 1);
        if (w) {
            memcpy(w, s, (size_t)(p - s));
            w[p - s] = 0;
            vector_add(words, w);
        }
        while (cmd_is_blank(*p))
            p++;
    }
    return words;
}

/* NULL is accepted, so the result of cmd_split_line can be passed on unchecked. */
void cmd_free_words(vector words)
{
    if (!words)
        return;
    for (uint32_t i = 0; i < vector_active(words); i++)
        if (vector_slot(words, i))
            pal_mem_free(MTYPE_COMMAND_STRVEC, vector_slot(words, i));
    vector_free(words);
}

/* ---- numbers and word tests ---- */

int64_t cmd_parse_number(const char *text, int *status)
{
    *status = -1;
    /* Reads a decimal number from -2147483648 to 4294967295, with an optional sign. On failure the
       result is 0, which is also a valid number, so callers have to look at status: 0 for success,
       -1 otherwise. */
    if (!text || !*text)
        return 0;
    const char *p = text;
    int neg = 0, sign = 0;
    if (*p == '+' || *p == '-') {
        neg = *p == '-';
        sign = 1;
        p++;
    }
    if (!*p)
        return 0;
    int digits = 0;
    uint64_t v = 0;
    for (; *p; p++) {
        /* Ten digits are enough for 4294967295 and keep v far from overflowing 64 bits, so the
           range can be tested after the loop. Leading zeros count as digits. */
        if (!isdigit((unsigned char)*p) || ++digits > 10)
            return 0;
        v = v * 10 + (uint64_t)(*p - '0');
    }
    (void)sign;
    if (neg) {
        if (v > 2147483648ULL)
            return 0;
        *status = 0;
        return -(int64_t)v;
    }
    if (v > 4294967295ULL)
        return 0;
    *status = 0;
    return (int64_t)v;
}

/* Returns 1 at the first character outside the class, else 0. The answer is also 0 for a NULL or
   empty word and for a class name not listed here. */
int cmd_check_class(const char *word, const char *cls)
{
    if (!word || !cls)
        return 0;
    for (const unsigned char *p = (const unsigned char *)word; *p; p++) {
        int ok;
        if (strcmp(cls, "IPV4_ADDRESS") == 0)
            ok = isdigit(*p) || *p == '.' || *p == '/';
        else if (strcmp(cls, "STRING") == 0)
            ok = isalpha(*p) || *p == '_' || *p == '-';
        else if (strcmp(cls, "IFNAME") == 0)
            ok = isalnum(*p);
        else
            return 0;
        if (!ok)
            return 1;
    }
    return 0;
}

int cmd_ipv4_match(const char *word)
{
    if (!word)
        return MATCH_PARTIAL;
    if (strspn(word, "0123456789.") != strlen(word))
        return MATCH_NONE;
    int parts = 0, digits = 0, value = 0;
    const char *p = word;
    for (;; p++) {
        if (isdigit((unsigned char)*p)) {
            /* A part is counted at its first digit, so the fifth number is refused as soon as it
               begins. */
            if (digits == 0 && ++parts > 4)
                return MATCH_NONE;
            value = value * 10 + (*p - '0');
            /* Testing after each digit keeps value small: for "256" it goes 2, 25, 256 and fails
               at the third digit. */
            if (++digits > 3 || value > 255)
                return MATCH_NONE;
            continue;
        }
        if (*p == '.') {
            if (digits == 0)
                return MATCH_NONE;
            digits = 0;
            value = 0;
            continue;
        }
        break; /* end */
    }
    if (digits == 0 || parts < 4)
        return MATCH_PARTIAL;
    return MATCH_EXACT;
}

int cmd_ipv4_prefix_match(const char *word)
{
    if (!word)
        return MATCH_PARTIAL;
    const char *p = word;
    int dots = 0;
    for (;;) {
        int n = 0, v = 0;
        while (isdigit((unsigned char)*p)) {
            v = v * 10 + (*p - '0');
            if (++n > 3 || v > 255)
                return MATCH_NONE;
            p++;
        }
        /* The word ended before any '/', so it can still grow into a prefix. */
        if (!*p)
            return MATCH_PARTIAL;
        if (*p == '.') {
            if (n == 0 || dots == 3)
                return MATCH_NONE;
            dots++;
            p++;
            /* Refuses an empty part right after the dot, as in "10..1" or "10.0.0./8". */
            if (*p == '.' || *p == '/')
                return MATCH_NONE;
            continue;
        }
        if (*p == '/') {
            if (dots != 3 || n == 0)
                return MATCH_NONE;
            p++;
            break;
        }
        return MATCH_NONE;
    }
    if (!*p)
        return MATCH_PARTIAL;
    /* The length is limited before atoi runs, so the number can't overflow an int. */
    if (strspn(p, "0123456789") != strlen(p) || strlen(p) > 3 || atoi(p) > 32)
        return MATCH_NONE;
    return MATCH_EXACT;
}

/* The address part of an IPv6 word, len characters. */
static int cmd_ipv6_address_ok(const char *s, size_t len)
{
    /* colons, groups and doubles count over the whole word; group is the length of the current
       group and returns to 0 at a colon. "fe80::1" ends with two colons, two groups and one
       double. There is no minimum number of groups, so the beginning of an address passes too. */
    int colons = 0, groups = 0, group = 0, doubles = 0;
    /* A single colon can't open an address, but "::1" can. */
    if (len >= 1 && s[0] == ':' && !(len >= 2 && s[1] == ':'))
        return 0;
    for (size_t i = 0; i < len; i++) {
        char c = s[i];
        /* strchr also finds the terminator of the list, so a zero character needs its own test. */
        if (!strchr("0123456789abcdefABCDEF:.%", c) || c == 0)
            return 0;
        if (c == ':') {
            if (++colons > 7)
                return 0;
            if (i + 2 < len + 1 && i + 1 < len && s[i + 1] == ':') {
                /* Three colons in a row are refused here; a second "::" elsewhere in the word is
                   caught by the doubles count. */
                if (i + 2 < len && s[i + 2] == ':')
                    return 0;
                if (++doubles > 1)
                    return 0;
            }
            group = 0;
            continue;
        }
        /* A group is counted at its first character, as group is still 0 then. */
        if (group == 0 && ++groups > 8)
            return 0;
        if (++group > 4)
            return 0;
    }
    return 1;
}

int cmd_ipv6_match(const char *word)
{
    if (!word || !*word)
        return MATCH_PARTIAL;
    return cmd_ipv6_address_ok(word, strlen(word)) ? MATCH_EXACT : MATCH_NONE;
}

/* Checks the part before '/' as an address and the part after it as a length from 0 to 128.
   Without a length the answer is MATCH_PARTIAL: "2001:db8::/" is partial, "2001:db8::/32" exact. */
int cmd_ipv6_prefix_match(const char *word)
{
    if (!word)
        return MATCH_PARTIAL;
    const char *slash = strchr(word, '/');
    size_t alen = slash ? (size_t)(slash - word) : strlen(word);
    if (!cmd_ipv6_address_ok(word, alen))
        return MATCH_NONE;
    if (!slash || !slash[1])
        return MATCH_PARTIAL;
    const char *l = slash + 1;
    if (strspn(l, "0123456789") != strlen(l) || strlen(l) > 3 || atoi(l) > 128)
        return MATCH_NONE;
    return MATCH_EXACT;
}

/* Tests a word against a "<low-high>" text and returns 1 if it lies within, bounds included. For
   "<1-4094>", "4094" gives 1 and "4095" gives 0. A NULL word fits; a malformed range fits no other
   word. */
int cmd_range_match(const char *range, const char *word)
{
    if (!word)
        return 1;
    /* A word with a sign goes on only if the range has '+' directly after '<'. */
    if ((word[0] == '+' || word[0] == '-') && range[1] != '+')
        return 0;
    int st;
    int64_t value = cmd_parse_number(word, &st);
    if (st != 0)
        return 0;
    const char *p = range + 1;
    /* Steps over a sign of the low bound, so that the dash found is the one between the bounds. */
    const char *dash = strchr(*p == '+' || *p == '-' ? p + 1 : p, '-');
    if (!dash)
        return 0;
    const char *end = strchr(dash + 1, '>');
    if (!end)
        return 0;
    char lo[12], hi[12];
    size_t ll = (size_t)(dash - p), hl = (size_t)(end - dash - 1);
    /* Ten characters plus the terminator fit the 12-byte buffers; a longer bound would overrun
       them. */
    if (ll == 0 || ll > 10 || hl == 0 || hl > 10)
        return 0;
    memcpy(lo, p, ll);
    lo[ll] = 0;
    memcpy(hi, dash + 1, hl);
    hi[hl] = 0;
    int s1, s2;
    int64_t low = cmd_parse_number(lo, &s1), high = cmd_parse_number(hi, &s2);
    if (s1 || s2)
        return 0;
    uint32_t v = (uint32_t)value;
    return (uint32_t)low <= v && v <= (uint32_t)high;
}

/* ---- matching ---- */

static int cmd_keyword_begins(const char *word, const char *kw)
{
    size_t n = strlen(word);
    return strncmp(word, kw, n) == 0;
}

/* Scores one alternative against a word. An address that is merely begun gets the same score as a
   finished one; for prefixes, cmd_is_cmd_ambiguous looks again and refuses the unfinished word.
   The filter compares these results as numbers, so the order of the MATCH_ constants is the order
   of strength. */
static int cmd_alt_kind(const struct desc *d, const char *word)
{
    switch (cmd_desc_kind_of(d->cmd)) {
    case DESC_REST:
        return MATCH_REST;
    case DESC_RANGE:
        return cmd_range_match(d->cmd, word) ? MATCH_RANGE : MATCH_NONE;
    case DESC_IPV6:
        return cmd_ipv6_match(word) != MATCH_NONE ? MATCH_IPV6 : MATCH_NONE;
    case DESC_IPV6_PREFIX:
        return cmd_ipv6_prefix_match(word) != MATCH_NONE ? MATCH_IPV6_PREFIX : MATCH_NONE;
    case DESC_IPV4:
        return cmd_ipv4_match(word) != MATCH_NONE ? MATCH_IPV4 : MATCH_NONE;
    case DESC_IPV4_PREFIX:
        return cmd_ipv4_prefix_match(word) != MATCH_NONE ? MATCH_IPV4_PREFIX : MATCH_NONE;
    case DESC_VARIABLE:
        return MATCH_VARIABLE;
    case DESC_KEYWORD:
        if (!word)
            return MATCH_PARTIAL;
        if (strcmp(word, d->cmd) == 0)
            return MATCH_EXACT;
        /* Equal words were answered above, so only a real abbreviation is partial. */
        if (strlen(word) < strlen(d->cmd) && cmd_keyword_begins(word, d->cmd))
            return MATCH_PARTIAL;
        return MATCH_NONE;
    }
    return MATCH_NONE;
}

/* Clears the slots of commands that can't take word at position i and returns the strongest kind
   found. Weaker matches stay in v until cmd_is_cmd_ambiguous removes them, so the two are called
   as a pair for a position. v must be a working copy, since the slots of dropped commands are
   overwritten. */
static int cmd_filter_by_completion(vector v, const char *word, uint32_t i, int drop_hidden)
{
    int best = MATCH_NONE;
    for (uint32_t j = 0; j < vector_active(v); j++) {
        struct command_element *el = vector_slot(v, j);
        if (!el)
            continue;
        /* A command with no position i has been given more words than it has room for, so it goes
           too. */
        if ((drop_hidden && (el->attr & CMD_ATTR_HIDDEN)) || !el->descs ||
            vector_active(el->descs) < i + 1) {
            vector_slot(v, j) = NULL;
            continue;
        }
        vector alts = vector_slot(el->descs, i);
        int kind = MATCH_NONE;
        for (uint32_t a = 0; a < vector_active(alts); a++) {
            struct desc *d = vector_slot(alts, a);
            /* A command counts with the best of its alternatives. */
            int k = d ? cmd_alt_kind(d, word) : MATCH_NONE;
            if (k > kind)
                kind = k;
        }
        if (kind == MATCH_NONE)
            vector_slot(v, j) = NULL;
        else if (kind > best)
            best = kind;
    }
    return best;
}

/* 0: fine, 1: ambiguous, 2: no match. */
static int cmd_is_cmd_ambiguous(const char *word, vector v, uint32_t i, int k)
{
    /* The text that matched so far, kept across commands. Many commands may share "show", but "s"
       with "show" and "set" finds two different texts and is ambiguous. */
    const char *matched = NULL;
    for (uint32_t j = 0; j < vector_active(v); j++) {
        struct command_element *el = vector_slot(v, j);
        if (!el)
            continue;
        /* Needs no check of descs or of the position: the filter has just cleared the commands
           lacking either. */
        vector alts = vector_slot(el->descs, i);
        int agree = 0;
        for (uint32_t a = 0; a < vector_active(alts); a++) {
            struct desc *d = vector_slot(alts, a);
            if (!d)
                continue;
            enum desc_kind dk = cmd_desc_kind_of(d->cmd);
            const char *t = d->cmd;
            switch (k) {
            case MATCH_VARIABLE:
                if (t[0] == '<' || t[0] == '[' || (t[0] >= 'A' && t[0] <= 'Z'))
                    agree++;
                break;
            case MATCH_IPV4_PREFIX:
            case MATCH_IPV6_PREFIX:
                if (dk == (k == MATCH_IPV4_PREFIX ? DESC_IPV4_PREFIX : DESC_IPV6_PREFIX)) {
                    int r = k == MATCH_IPV4_PREFIX ? cmd_ipv4_prefix_match(word) : cmd_ipv6_prefix_match(word);
                    if (r == MATCH_PARTIAL)
                        return 2;
                    if (r == MATCH_EXACT)
                        agree++;
                }
                break;
            case MATCH_IPV4:
                if (strcmp(t, "A.B.C.D") == 0)
                    agree++;
                break;
            case MATCH_IPV6:
                if (strcmp(t, "X:X::X:X") == 0)
                    agree++;
                break;
            case MATCH_RANGE:
            case MATCH_PARTIAL:
                if ((k == MATCH_RANGE && dk == DESC_RANGE && cmd_range_match(t, word)) ||
                    (k == MATCH_PARTIAL && dk == DESC_KEYWORD && cmd_keyword_begins(word, t))) {
                    if (matched && strcmp(matched, t) != 0)
                        return 1;
                    matched = t;
                    agree++;
                }
                break;
            case MATCH_EXACT:
                if (dk == DESC_KEYWORD && strcmp(word, t) == 0)
                    agree++;
                break;
            default:
                break;
            }
        }
        /* Removes commands that matched less strongly than k. If "show" was typed and k is
           MATCH_EXACT, a command with just "showall" at this position is dropped. */
        if (!agree)
            vector_slot(v, j) = NULL;
    }
    return 0;
}

/* Tells words that carry a value from fixed keywords. cmd_execute uses it to choose what goes into
   argv. */
static int cmd_desc_is_argument(const struct desc *d)
{
    char c = d->cmd[0];
    return c == '.' || c == '<' || c == '[' || (c >= 'A' && c <= 'Z');
}

static struct command_node *cmd_vty_node(struct vty *vty)
{
    return cmd_node_get(vty ? vty->node : -1);
}

/* Narrows the node's commands word by word, requires exactly one complete command, collects its
   arguments and calls its handler. argv points at the strings in words, so words must stay alive
   until the handler returns. *matched stays NULL if no command is settled on or if there are too
   many arguments. */
int cmd_execute(vector words, struct vty *vty, struct command_element **matched)
{
    if (matched)
        *matched = NULL;
    struct command_node *node = cmd_vty_node(vty);
    if (!node || !words || vector_active(words) == 0)
        return CLI_NO_MATCH;
    vector v = vector_copy(node->cmd_vector);
    if (!v)
        return CLI_NO_MATCH;
    uint32_t n = vector_active(words);
    int rest = 0;
    uint32_t looked = 0;
    for (uint32_t i = 0; i < n; i++) {
        const char *w = vector_slot(words, i);
        int k = cmd_filter_by_completion(v, w, i, 0);
        looked = i + 1;
        /* The remaining words belong to the rest alternative, so matching stops. The ambiguity
           check has no case for MATCH_REST and would drop every command. */
        if (k == MATCH_REST) {
            rest = 1;
            break;
        }
        int r = cmd_is_cmd_ambiguous(w, v, i, k);
        if (r) {
            vector_free(v);
            return r == 1 ? CLI_AMBIGUOUS : CLI_NO_MATCH;
        }
    }
    struct command_element *found = NULL;
    int complete = 0, incomplete = 0;
    for (uint32_t j = 0; j < vector_active(v); j++) {
        struct command_element *el = vector_slot(v, j);
        if (!el)
            continue;
        /* With min_words 2, "show ip" is complete for "show ip [WORD]" and "show" is not. Once a
           rest alternative was reached, the number of words no longer matters. */
        if (rest || (int)looked >= el->min_words) {
            complete++;
            found = el;
        } else {
            incomplete++;
        }
    }
    vector_free(v);
    /* Incomplete commands count only if none is complete: a complete command wins over longer ones
       that begin with the same words. */
    if (complete == 0)
        return incomplete ? CLI_INCOMPLETE : CLI_NO_MATCH;
    if (complete > 1)
        return CLI_AMBIGUOUS;

    /* One slot more than the permitted arguments, for the closing NULL. */
    char *argv[CMD_ARGC_MAX + 1];
    int argc = 0;
    int in_rest = 0;
    for (uint32_t i = 0; i < n; i++) {
        char *w = vector_slot(words, i);
        int is_arg = in_rest;
        if (!in_rest && i < vector_active(found->descs)) {
            vector alts = vector_slot(found->descs, i);
            if (vector_active(alts) > 1) {
                is_arg = 1;
            } else if (vector_active(alts) == 1) {
                struct desc *d = vector_slot(alts, 0);
                if (d && cmd_desc_is_argument(d)) {
                    is_arg = 1;
                    /* From here on each further word is an argument, although the command has no
                       positions left for them. */
                    if (d->cmd[0] == '.')
                        in_rest = 1;
                }
            }
        }
        if (is_arg) {
            if (argc >= CMD_ARGC_MAX)
                return CLI_TOO_MANY_ARGS;
            argv[argc++] = w;
        }
    }
    argv[argc] = NULL;
    if (matched)
        *matched = found;
    /* The handler is not called in this case; the caller learns from *matched which command was
       meant. */
    if (found->elsewhere)
        return CLI_SUCCESS_ELSEWHERE;
    /* When the interface of this mode is gone, only the words accepted by cmd_is_exit_word still
       run, so the user can leave the mode. Module id 14 is exempt. */
    if (vty->node == NODE_INTERFACE && cmd_module_id != 14 && !vty->interface &&
        !cmd_is_exit_word(vector_slot(words, 0))) {
        vty_print(vty, "%% Interface is deleted.  Please exit from Interface mode%s", VTY_NEWLINE);
        return CLI_WARNING;
    }
    ov_port_set((uint16_t)vty_cli_port_id());
    return found->func(found, vty, argc, argv);
}

/* Abbreviations count: "e" and "ex" are accepted, as is "h" for "help". A longer word such as
   "exits" is not. */
int cmd_is_exit_word(const char *word)
{
    if (!word || !*word)
        return 0;
    static const char *const exits[] = { "end", "exit", "quit", "help" };
    for (size_t i = 0; i < sizeof exits / sizeof exits[0]; i++)
        if (cmd_keyword_begins(word, exits[i]))
            return 1;
    return 0;
}

/* Runs the filter and the ambiguity check over every word but the last,
 * hidden commands dropped. 0, or the result code to answer. */
static int cmd_narrow_to_last(vector v, vector words, uint32_t n, int *rest_seen)
{
    /* This can't be left to the filter below: with a single word its loop never runs, and hidden
       commands would be offered. */
    for (uint32_t j = 0; j < vector_active(v); j++) {
        struct command_element *el = vector_slot(v, j);
        if (el && (el->attr & CMD_ATTR_HIDDEN))
            vector_slot(v, j) = NULL;
    }
    for (uint32_t i = 0; i + 1 < n; i++) {
        const char *w = vector_slot(words, i);
        int k = cmd_filter_by_completion(v, w, i, 1);
        /* A caller that passes rest_seen learns that a rest alternative was reached before the
           last word. cmd_complete passes NULL; the ambiguity check then clears v, so no keyword is
           offered behind a rest argument. */
        if (k == MATCH_REST && rest_seen) {
            *rest_seen = 1;
            return 0;
        }
        int r = cmd_is_cmd_ambiguous(w, v, i, k);
        if (r == 1)
            return CLI_AMBIGUOUS;
        /* Only a caller that passes rest_seen gets this as an answer; otherwise the loop goes on
           with what is left in v. */
        if (r == 2 && rest_seen)
            return CLI_NO_MATCH;
    }
    return 0;
}

/* Offers the keywords that can finish the last word. The list ends with NULL and is freed with
   cmd_free_completions. It may be NULL for want of memory even when *result reports a completion,
   so callers should test both. */
char **cmd_complete(vector words, struct vty *vty, int *result)
{
    struct command_node *node = cmd_vty_node(vty);
    *result = CLI_NO_MATCH;
    if (!node || !words || vector_active(words) == 0)
        return NULL;
    uint32_t n = vector_active(words);
    vector v = vector_copy(node->cmd_vector);
    int r = cmd_narrow_to_last(v, words, n, NULL);
    if (r) {
        vector_free(v);
        *result = r;
        return NULL;
    }
    const char *last = vector_slot(words, n - 1);
    if (!last)
        last = "";
    /* Holds pointers to the texts inside the parses, not copies. That is why the answer is
       duplicated below and cands is freed without its entries. */
    vector cands = vector_create(1);
    for (uint32_t j = 0; j < vector_active(v); j++) {
        struct command_element *el = vector_slot(v, j);
        if (!el || vector_active(el->descs) < n)
            continue;
        vector alts = vector_slot(el->descs, n - 1);
        for (uint32_t a = 0; a < vector_active(alts); a++) {
            struct desc *d = vector_slot(alts, a);
            /* The empty alternative of "(x|)" is no word to offer. */
            if (!d || !d->cmd[0] || cmd_desc_kind_of(d->cmd) != DESC_KEYWORD || !cmd_keyword_begins(last, d->cmd))
                continue;
            /* Several commands often share a keyword at this position. Counting it twice would
               turn a full completion into a list. */
            int dup = 0;
            for (uint32_t c = 0; c < vector_active(cands); c++)
                if (strcmp(vector_slot(cands, c), d->cmd) == 0)
                    dup = 1;
            if (!dup)
                vector_add(cands, d->cmd);
        }
    }
    vector_free(v);
    uint32_t count = vector_active(cands);
    char **out = NULL;
    if (count == 0) {
        *result = last[0] ? CLI_NO_MATCH : CLI_NOTHING_TO_COMPLETE;
    } else if (count == 1) {
        *result = CLI_COMPLETE_FULL;
        out = pal_mem_zalloc(MTYPE_TMP, 2 * sizeof(char *));
        if (out)
            out[0] = pal_mem_strdup(MTYPE_TMP, vector_slot(cands, 0));
    } else {
        const char *first = vector_slot(cands, 0);
        size_t common = strlen(first);
        for (uint32_t c = 1; c < count; c++) {
            const char *s = vector_slot(cands, c);
            size_t k = 0;
            while (k < common && s[k] == first[k])
                k++;
            common = k;
        }
        /* With "interface" and "internal" the common part is "inter". Typing "i" gains four
           letters and gives CLI_COMPLETE_PREFIX; typing "inter" gains nothing and gives the list,
           as does an empty last word. */
        if (last[0] && common > strlen(last)) {
            *result = CLI_COMPLETE_PREFIX;
            out = pal_mem_zalloc(MTYPE_TMP, 2 * sizeof(char *));
            if (out) {
                out[0] = pal_mem_alloc(MTYPE_TMP, common + 1);
                if (out[0]) {
                    memcpy(out[0], first, common);
                    out[0][common] = 0;
                }
            }
        } else {
            *result = CLI_COMPLETE_LIST;
            /* The extra zeroed slot ends the list for cmd_free_completions. */
            out = pal_mem_zalloc(MTYPE_TMP, (count + 1) * sizeof(char *));
            for (uint32_t c = 0; out && c < count; c++)
                out[c] = pal_mem_strdup(MTYPE_TMP, vector_slot(cands, c));
        }
    }
    vector_free(cands);
    return out;
}

void cmd_free_completions(char **list)
{
    if (!list)
        return;
    for (char **p = list; *p; p++)
        pal_mem_free(MTYPE_TMP, *p);
    pal_mem_free(MTYPE_TMP, list);
}

/* Keeps the first desc with a given text, so if commands describe the same word differently, the
   help of the first one is shown. The desc is borrowed from the parse. */
static void cmd_add_desc_once(vector out, struct desc *d)
{
    for (uint32_t c = 0; c < vector_active(out); c++)
        if (strcmp(((struct desc *)vector_slot(out, c))->cmd, d->cmd) == 0)
            return;
    vector_add(out, d);
}

/* The yes-or-no counterpart of cmd_alt_kind for help. Unfinished addresses are accepted, so help
   stays visible while typing, and an empty word fits anything. word must not be NULL; cmd_describe
   replaces NULL by "". */
static int cmd_alt_accepts(const struct desc *d, const char *word)
{
    if (!word[0])
        return 1;
    switch (cmd_desc_kind_of(d->cmd)) {
    case DESC_REST:
    case DESC_VARIABLE:
        return 1;
    case DESC_RANGE:
        return cmd_range_match(d->cmd, word);
    case DESC_IPV6:
        return cmd_ipv6_match(word) != MATCH_NONE;
    case DESC_IPV6_PREFIX:
        return cmd_ipv6_prefix_match(word) != MATCH_NONE;
    case DESC_IPV4:
        return cmd_ipv4_match(word) != MATCH_NONE;
    case DESC_IPV4_PREFIX:
        return cmd_ipv4_prefix_match(word) != MATCH_NONE;
    case DESC_KEYWORD:
        return cmd_keyword_begins(word, d->cmd);
    }
    return 0;
}

/* Lists what may stand at the last word, with "<cr>" if the line may end there. The caller frees
   the returned vector but not its descs, which belong to the parses and become invalid when those
   are freed or renewed. */
vector cmd_describe(vector words, struct vty *vty, int *result)
{
    struct command_node *node = cmd_vty_node(vty);
    *result = CLI_NO_MATCH;
    if (!node || !words || vector_active(words) == 0)
        return NULL;
    uint32_t n = vector_active(words);
    vector v = vector_copy(node->cmd_vector);
    vector out = vector_create(1);
    int rest = 0;
    int r = cmd_narrow_to_last(v, words, n, &rest);
    if (r) {
        vector_free(v);
        vector_free(out);
        *result = r;
        return NULL;
    }
    /* Words behind a rest alternative are still part of it, so the last position of each remaining
       command is described again, and the line may end at any point. */
    if (rest) {
        for (uint32_t j = 0; j < vector_active(v); j++) {
            struct command_element *el = vector_slot(v, j);
            if (!el || vector_active(el->descs) == 0)
                continue;
            vector alts = vector_slot(el->descs, vector_active(el->descs) - 1);
            for (uint32_t a = 0; a < vector_active(alts); a++)
                if (vector_slot(alts, a))
                    cmd_add_desc_once(out, vector_slot(alts, a));
        }
        vector_add(out, &cmd_desc_cr);
        vector_free(v);
        *result = CLI_SUCCESS;
        return out;
    }
    const char *last = vector_slot(words, n - 1);
    if (!last)
        last = "";
    int cr = 0;
    for (uint32_t j = 0; j < vector_active(v); j++) {
        struct command_element *el = vector_slot(v, j);
        if (!el || vector_active(el->descs) < n - 1)
            continue;
        /* The command ended with the word before. After "show version" and a blank, the words are
           "show", "version" and "", so n is 3 and a command of two positions equals n - 1. */
        if (vector_active(el->descs) == n - 1) {
            /* Only a finished word can be followed by the end of the
             * line: after a partial word nothing is complete. */
            if (!last[0])
                cr = 1;
            continue;
        }
        vector alts = vector_slot(el->descs, n - 1);
        for (uint32_t a = 0; a < vector_active(alts); a++) {
            struct desc *d = vector_slot(alts, a);
            if (d && cmd_alt_accepts(d, last))
                cmd_add_desc_once(out, d);
        }
    }
    vector_free(v);
    if (cr)
        vector_add(out, &cmd_desc_cr);
    if (vector_active(out) == 0) {
        vector_free(out);
        return NULL;
    }
    *result = CLI_SUCCESS;
    return out;
}

/* Joins the words from first up to but not including end with single blanks. An end past the last
   word is cut back, and an empty range gives "". The caller owns the string, allocated as
   MTYPE_TMP. Slots in the range must not be NULL. */
char *cmd_join_words(vector words, int first, int end)
{
    size_t len = 1;
    if (!words || first < 0)
        return NULL;
    if (end > (int)vector_active(words))
        end = (int)vector_active(words);
    /* Each word is counted with one extra byte for a blank; the initial 1 is for the terminator. */
    for (int i = first; i < end; i++)
        len += strlen(vector_slot(words, i)) + 1;
    char *s = pal_mem_alloc(MTYPE_TMP, len);
    if (!s)
        return NULL;
    char *p = s;
    for (int i = first; i < end; i++) {
        if (i > first)
            *p++ = ' ';
        size_t l = strlen(vector_slot(words, i));
        memcpy(p, vector_slot(words, i), l);
        p += l;
    }
    *p = 0;
    return s;
}

/* qsort passes pointers to the slots, hence the double indirection. Empty slots sort to the end. */
static int cmd_cmp_element(const void *a, const void *b)
{
    const struct command_element *x = *(struct command_element *const *)a;
    const struct command_element *y = *(struct command_element *const *)b;
    if (!x || !y)
        return x ? -1 : (y ? 1 : 0);
    return strcmp(x->string, y->string);
}

static int cmd_cmp_desc(const void *a, const void *b)
{
    const struct desc *x = *(struct desc *const *)a;
    const struct desc *y = *(struct desc *const *)b;
    if (!x || !y)
        return x ? -1 : (y ? 1 : 0);
    return strcmp(x->cmd, y->cmd);
}

/* Sorts each node's commands by their string, which sets the order in which completion and help
   list them. Commands installed later are appended unsorted, so this belongs after installation. */
void cmd_sort_commands(void)
{
    if (!cmd_cmdvec)
        return;
    for (uint32_t i = 0; i < vector_active(cmd_cmdvec); i++) {
        struct command_node *n = vector_slot(cmd_cmdvec, i);
        if (!n)
            continue;
        qsort(n->cmd_vector->index, vector_active(n->cmd_vector), sizeof(void *), cmd_cmp_element);
        for (uint32_t j = 0; j < vector_active(n->cmd_vector); j++) {
            struct command_element *el = vector_slot(n->cmd_vector, j);
            if (!el || !el->descs || vector_active(el->descs) == 0)
                continue;
            /* Only the alternatives of the last position are sorted; earlier groups keep the order
               in which they were written. */
            vector alts = vector_slot(el->descs, vector_active(el->descs) - 1);
            qsort(alts->index, vector_active(alts), sizeof(void *), cmd_cmp_desc);
        }
    }
}
