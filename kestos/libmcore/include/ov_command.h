/* The command tree of the daemons' command line: nodes (modes), each with a
 * vector of commands declared by a command string and a help string, and
 * the matcher that runs, completes and describes typed lines against the
 * commands of a session's node. Built at start, read-only afterwards; used
 * on the main thread only. */
#ifndef MCORE_OV_COMMAND_H
#define MCORE_OV_COMMAND_H

#include <stdint.h>

#include "linklist.h"

#ifdef __cplusplus
extern "C" {
#endif

struct vty;

enum node_type {
    NODE_AUTH = 1,
    NODE_VIEW = 3,
    NODE_AUTH_ENABLE = 5,
    NODE_ENABLE = 7,
    NODE_CONFIG = 9,
    NODE_INTERFACE = 19,
    NODE_VTY = 94
};

/* Highest node number of the tree. */
#define CMD_NODE_MAX 127

enum match_type {
    MATCH_NONE = 0,
    MATCH_VARIABLE = 1,
    MATCH_IPV4_PREFIX = 2,
    MATCH_IPV4 = 3,
    MATCH_IPV6_PREFIX = 4,
    MATCH_IPV6 = 5,
    MATCH_RANGE = 6,
    MATCH_REST = 7,
    MATCH_PARTIAL = 8,
    MATCH_EXACT = 9
};

enum cli_result {
    CLI_SUCCESS = 0,
    CLI_WARNING = 1,
    CLI_NO_MATCH = 2,
    CLI_AMBIGUOUS = 3,
    CLI_INCOMPLETE = 4,
    CLI_TOO_MANY_ARGS = 5,
    CLI_NOTHING_TO_COMPLETE = 6,
    CLI_COMPLETE_FULL = 7,
    CLI_COMPLETE_PREFIX = 8,
    CLI_COMPLETE_LIST = 9,
    CLI_SUCCESS_ELSEWHERE = 10
};

/* Most arguments a command function receives. */
#define CMD_ARGC_MAX 24

#define CMD_ATTR_HIDDEN 0x01

struct command_element;
typedef int (*cmd_func)(struct command_element *self, struct vty *vty, int argc, char **argv);
typedef int (*cmd_config_write)(struct vty *vty);

struct command_element {
    const char *string;
    cmd_func func;
    const char *doc;
    int elsewhere;
    vector descs;     /* per position: vector of struct desc */
    int min_words;
    uint32_t attr;
};

struct desc {
    char *cmd;
    char *str; /* help line or NULL */
};

struct command_node {
    int node;
    const char *prompt;
    int flag;
    cmd_config_write write;
    vector cmd_vector;
};

/* Declares a command element and its function. */
#define CLI_DEFUN(fn, el, cmdstr, helpstr)                                                     \
    static int fn(struct command_element *self, struct vty *vty, int argc, char **argv);         \
    struct command_element el = { cmdstr, fn, helpstr, 0, NULL, 0, 0 };                          \
    static int fn(struct command_element *self __attribute__((unused)),                          \
                  struct vty *vty __attribute__((unused)), int argc __attribute__((unused)),     \
                  char **argv __attribute__((unused)))

/* The node vector: nodes by number (created by cmd_tree_init). */
vector cmd_nodes(void);
void cmd_tree_init(void);
/* Frees every node, its command vector and the descriptors parsed for it. */
void cmd_tree_free(void);
struct command_node *cmd_node_get(int number);

struct command_node *cmd_node_new(int number, const char *prompt, int flag);
void cmd_install_node(struct command_node *node, cmd_config_write write);
void cmd_install_command(int node, struct command_element *el);
void cmd_install_hidden(int node, struct command_element *el);
void cmd_install_defaults(int node);
void cmd_install_defaults_short(int node);

vector cmd_split_line(const char *text);
void cmd_free_words(vector words);
int cmd_execute(vector words, struct vty *vty, struct command_element **matched);
/* The returned candidates are copies ending with an empty slot; free them
 * with cmd_free_completions. */
char **cmd_complete(vector words, struct vty *vty, int *result);
void cmd_free_completions(char **list);
/* A vector of struct desc (owned by the commands); free with vector_free. */
vector cmd_describe(vector words, struct vty *vty, int *result);
int cmd_is_exit_word(const char *word);
char *cmd_join_words(vector words, int first, int end);
void cmd_sort_commands(void);
int64_t cmd_parse_number(const char *text, int *status);
int cmd_check_class(const char *word, const char *cls);

/* The word kinds of a descriptor text and the word tests, returning
 * MATCH_NONE, MATCH_PARTIAL or MATCH_EXACT. */
int cmd_ipv4_match(const char *word);
int cmd_ipv4_prefix_match(const char *word);
int cmd_ipv6_match(const char *word);
int cmd_ipv6_prefix_match(const char *word);
int cmd_range_match(const char *range, const char *word);

/* The daemon's module id: in the interface node every command but the
 * exit words needs an interface record unless the module id is 14. */
void cmd_set_module_id(int module);
int cmd_get_module_id(void);

#ifdef __cplusplus
}
#endif

#endif
