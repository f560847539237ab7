/* Host settings, login and enable prompts, node moves, the configuration
 * display and the core commands of every daemon's command line. */
#include <crypt.h>
#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ov_cli.h"
#include "ov_command.h"
#include "ov_process.h"
#include "ov_memory_cli.h"
#include "ov_vty.h"
#include "pal_memory.h"
#include "thread.h"

#define CLI_VERSION "5.6"
#define CLI_BUILD "03312003-Main"
#define CLI_BANNER_MAX 500

/* The one host record, made on first use by cli_host and dropped by cli_core_free. Reach it
   through cli_host, since this pointer is null before the first call and after the free. */
static struct host *cli_hostp;
static char cli_platform[64] = "powerpc-unknown-linux-gnu";
/* Static storage, so it must never reach pal_mem_free. Other code tells the built-in banner from a
   custom one by comparing pointers with this array, not by comparing text. */
static char cli_default_motd[128];
/* The session that may change the configuration, or null when nobody holds the lock. It is a
   borrowed pointer and vty->config mirrors it, so change both together through config_lock_take
   and config_lock_release. */
static struct vty *cli_lock_holder;

static void cli_make_default_motd(void)
{
    /* The fixed text takes 24 characters and cli_platform at most 63, so the longest banner is 87
       characters plus the terminator and fits the 128 bytes uncut. */
    snprintf(cli_default_motd, sizeof cli_default_motd, "\r\nOvOS version 3.80 (%s)\r\n", cli_platform);
}

/* Callers use the result without a null test, because a failed allocation ends the process here
   with status 254. */
struct host *cli_host(void)
{
    if (!cli_hostp) {
        cli_hostp = pal_mem_zalloc(MTYPE_HOST, sizeof *cli_hostp);
        if (!cli_hostp)
            exit(254);
        /* -1 means no system-wide length was configured. 0 can't serve for that, as it is a valid
           setting that host_config_write must print. */
        cli_hostp->lines = -1;
        cli_make_default_motd();
        cli_hostp->motd = cli_default_motd;
    }
    return cli_hostp;
}

/* Rewrites the default banner in place, so a host whose motd already points at that array shows
   the new platform at once, while a custom banner is left alone. A null platform becomes empty
   text, and a name over 63 characters is cut. */
void cli_set_platform(const char *platform)
{
    snprintf(cli_platform, sizeof cli_platform, "%s", platform ? platform : "");
    cli_make_default_motd();
}

/* Releases a heap string held in a field, zeroing its text first because many of these hold
   password hashes. The field ends up null, which makes a second call harmless. The type must be
   the one the string was allocated under. */
static void cli_free_str(int type, char **p)
{
    if (*p) {
        memset(*p, 0, strlen(*p));
        pal_mem_free(type, *p);
        *p = NULL;
    }
}

/* Takes ownership of motd, which must be null for no banner, cli_default_motd, or a string
   allocated under MTYPE_CONFIG. Anything else would be freed wrongly by the next call. */
static void cli_set_motd(char *motd)
{
    struct host *h = cli_host();
    /* The static default is skipped here, as handing it to the allocator would corrupt the heap. */
    if (h->motd && h->motd != cli_default_motd)
        pal_mem_free(MTYPE_CONFIG, h->motd);
    h->motd = motd;
}

/* Stores the configuration path in absolute form, so that a later change of working directory
   doesn't alter which file it names. A null file just clears the setting. */
void host_config_set(const char *file)
{
    struct host *h = cli_host();
    /* The old path is wiped before file is read, so the caller must not pass h->config itself. It
       also means that a failing getcwd below leaves no path at all rather than the earlier one. */
    cli_free_str(MTYPE_CONFIG, &h->config);
    if (!file)
        return;
    if (file[0] == '/') {
        h->config = pal_mem_strdup(MTYPE_CONFIG, file);
        return;
    }
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return;
    /* The extra 2 are the slash and the terminator: "/etc" and "a.conf" need 4 + 6 + 2 = 12 bytes
       for "/etc/a.conf". */
    size_t n = strlen(cwd) + strlen(file) + 2;
    h->config = pal_mem_alloc(MTYPE_CONFIG, n);
    if (h->config)
        snprintf(h->config, n, "%s/%s", cwd, file);
}

/* ---- passwords ---- */

int password_hide(const char *clear, char *out, size_t size)
{
    /* A null input, a null buffer or a zero size gives -1 before out is touched. */
    if (!clear || !out || size == 0)
        return -1;
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    /* The library's preferred scheme with a salt from the system's random
     * source. */
    if (!crypt_gensalt_rn(NULL, 0, NULL, 0, salt, sizeof salt))
        return -1;
    /* The salt is fresh on each call, so hashing one word twice gives different strings. Compare a
       typed word through password_matches, never by hashing it again with this function. */
    return ov_crypt(clear, salt, out, size);
}

/* Returns 1 on a match and 0 otherwise. A missing or empty hash and a failed hashing step all
   count as no match, so a broken stored value can't let anyone in. */
int password_matches(const char *typed, const char *hash)
{
    if (!typed || !hash || !hash[0])
        return 0;
    char h[CRYPT_OUTPUT_SIZE];
    /* The stored hash is passed as the setting: crypt reads the scheme and salt from its front, so
       the same word yields the same string again. */
    if (ov_crypt(typed, hash, h, sizeof h) != 0)
        return 0;
    size_t n = strlen(hash);
    int ok = 0;
    if (strlen(h) == n) {
        /* Differences are gathered over the full length instead of stopping at the first one, so
           the time taken doesn't tell how many leading characters agreed. */
        unsigned char diff = 0;
        for (size_t i = 0; i < n; i++)
            diff |= (unsigned char)(h[i] ^ hash[i]);
        ok = diff == 0;
    }
    /* explicit_bzero is used because a plain memset on a buffer about to go out of scope may be
       optimised away. */
    explicit_bzero(h, sizeof h);
    return ok;
}

/* Returns a heap copy of the hash that the caller owns and must free under MTYPE_CONFIG_PASSWORD,
   or null when hashing fails. */
static char *cli_hash_dup(const char *clear)
{
    char hashed[CRYPT_OUTPUT_SIZE];
    if (password_hide(clear, hashed, sizeof hashed) < 0)
        return NULL;
    return pal_mem_strdup(MTYPE_CONFIG_PASSWORD, hashed);
}

/* Handles one line typed at a password prompt. NODE_AUTH is the login prompt, and any other node
   is treated as the enable prompt, so call it only while the session is at one of the two. */
void vty_check_password(struct vty *vty, const char *line)
{
    struct host *h = cli_host();
    const char *ref;
    int next;
    if (vty->node == NODE_AUTH) {
        /* The encrypt flag picks which stored form counts, though both hold hashes and are checked
           the same way. */
        ref = h->encrypt ? h->password_encrypt : h->password;
        /* Advanced mode lets a login land directly in NODE_ENABLE, but only if neither form of the
           enable password is set. Otherwise that password would be bypassed. */
        if (h->advanced && !h->enable && !h->enable_encrypt)
            next = NODE_ENABLE;
        else
            next = NODE_VIEW;
    } else {
        ref = h->encrypt ? h->enable_encrypt : h->enable;
        next = NODE_ENABLE;
    }
    /* With no stored password, ref is null and whatever was typed counts as a failure, so an unset
       password doesn't open the prompt. */
    if (ref && password_matches(line, ref)) {
        vty->fail = 0;
        vty->node = next;
        return;
    }
    vty->fail++;
    /* The third miss in a row ends the attempt, as a success sets the count back to 0. At login
       the session is marked for closing; at the enable prompt it drops back to NODE_VIEW with a
       new count, so the user stays connected. */
    if (vty->fail >= 3) {
        if (vty->node == NODE_AUTH) {
            vty_print(vty, "%% Bad passwords, too many failures!%s", VTY_NEWLINE);
            vty->status = VTY_CLOSE;
        } else {
            vty->fail = 0;
            vty_print(vty, "%% Bad enable passwords, too many failures!%s", VTY_NEWLINE);
            vty->node = NODE_VIEW;
        }
    }
}

/* ---- configuration lock and node moves ---- */

int vty_config_locked(void) { return cli_lock_holder != NULL; }

/* Returns 1 if vty holds the lock on return. Taking it again from the session that already has it
   also succeeds, with no nesting count, so a single release frees it. */
int config_lock_take(struct vty *vty)
{
    if (!cli_lock_holder) {
        cli_lock_holder = vty;
        vty->config = 1;
    }
    return cli_lock_holder == vty;
}

/* Does nothing for a session that isn't the holder, so exit and end paths can call it freely. A
   holder that goes away without calling it would keep others out of configuration mode. */
void config_lock_release(struct vty *vty)
{
    if (cli_lock_holder && cli_lock_holder == vty) {
        cli_lock_holder = NULL;
        vty->config = 0;
    }
}

/* Tests node against a flat list of inclusive low and high pairs. The count is of numbers, not
   pairs, and a leftover odd entry is ignored. With { 13, 15, 19, 19 }, node 14 matches the first
   pair and node 16 matches none. */
static int cli_in_ranges(int node, const int *ranges, size_t count)
{
    for (size_t i = 0; i + 1 < count; i += 2)
        if (node >= ranges[i] && node <= ranges[i + 1])
            return 1;
    return 0;
}

/* Works only on a true array in scope. On a pointer, such as the ranges parameter above, it would
   divide the pointer's size instead. */
#define CLI_COUNT(a) (sizeof(a) / sizeof((a)[0]))

/* A narrower set than cli_node_ends_to_enable: each node accepted here is accepted there too, but
   not the reverse. Node 26, for example, falls between 24-25 and 29-36 here and inside 24-36
   there. */
int cli_node_stops_to_enable(int node)
{
    static const int r[] = { 9, 9, 13, 15, 19, 19, 24, 25, 29, 36, 48, 55, 74, 74, 91, 91, 94, 94 };
    return cli_in_ranges(node, r, CLI_COUNT(r));
}

/* Decides whether "end" has an effect in a node. A new configuration node must be added to this
   table, or "end" will leave the session where it is. */
static int cli_node_ends_to_enable(int node)
{
    static const int r[] = { 9,  9,  13, 15, 19, 19,  24,  36,  48,  56,  58,  65,  67,  74,
                             77, 78, 80, 81, 91, 91, 94, 94, 96, 107, 110, 111 };
    return cli_in_ranges(node, r, CLI_COUNT(r));
}

/* Moves the session up one level, for both "exit" and "quit". It closes the session from the view
   and enable nodes, steps from the configuration node to enable, and otherwise looks the parent up
   in the two tables. It reports success even if no table lists the node, which then stays
   unchanged. */
int cli_exit_action(struct vty *vty)
{
    /* Pairs of inclusive bounds for nodes whose parent is NODE_CONFIG. This table is tested before
       the next one, so a node caught here never reaches its entry there. */
    static const int to_config[] = { 13, 13, 15, 15, 19, 19, 24, 26, 29, 29, 35,  46,  48,  54,
                                     56, 57, 59, 59, 65, 66, 68, 68, 74, 74, 77,  77,  80,  80,
                                     91, 91, 94, 94, 96, 99, 102, 102, 105, 105, 110, 110 };
    /* Child and parent pairs for deeper nodes. Node 101 goes to 99 on the first exit, and the
       second exit finds 99 in the range 96-99 above and goes to NODE_CONFIG. */
    static const int up[][2] = { { 14, 13 }, { 55, 54 },   { 60, 56 },   { 61, 58 },   { 63, 59 },
                                 { 69, 65 }, { 70, 67 },   { 72, 68 },   { 100, 99 },  { 101, 99 },
                                 { 103, 102 }, { 104, 103 }, { 106, 105 }, { 107, 106 }, { 111, 110 } };
    int node = vty->node;
    if (node == NODE_VIEW || node == NODE_ENABLE) {
        vty->status = VTY_CLOSE;
    } else if (node == NODE_CONFIG) {
        /* Only this step gives up the lock. Leaving a deeper node for NODE_CONFIG keeps it, since
           the session is still configuring. */
        config_lock_release(vty);
        vty->node = NODE_ENABLE;
    } else if (cli_in_ranges(node, to_config, CLI_COUNT(to_config))) {
        vty->node = NODE_CONFIG;
    } else {
        for (size_t i = 0; i < CLI_COUNT(up); i++)
            if (up[i][0] == node)
                vty->node = up[i][1];
    }
    return CLI_SUCCESS;
}

/* ---- configuration writers ---- */

int host_config_write(struct vty *vty)
{
    struct host *h = cli_host();
    if (h->name)
        vty_print(vty, "hostname %s%s", h->name, VTY_NEWLINE);
    /* The "8" marks the text as a finished hash, so that cli_set_password stores it unchanged when
       the line is read back instead of hashing it again. */
    if (h->encrypt) {
        if (h->password_encrypt)
            vty_print(vty, "password 8 %s%s", h->password_encrypt, VTY_NEWLINE);
        if (h->enable_encrypt)
            vty_print(vty, "enable password 8 %s%s", h->enable_encrypt, VTY_NEWLINE);
    }
    if (h->advanced)
        vty_print(vty, "service advanced-vty%s", VTY_NEWLINE);
    if (h->encrypt)
        vty_print(vty, "service password-encryption%s", VTY_NEWLINE);
    if (h->lines >= 0)
        vty_print(vty, "service terminal-length %d%s", h->lines, VTY_NEWLINE);
    /* Three states are kept apart: null prints the "no" form, custom text prints itself, and the
       built-in default prints nothing, as a new host starts with it. */
    if (!h->motd)
        vty_print(vty, "no banner motd%s", VTY_NEWLINE);
    else if (h->motd != cli_default_motd)
        vty_print(vty, "banner motd %s%s", h->motd, VTY_NEWLINE);
    return 1;
}

/* Writes the section for terminal lines, leaving out values that are at their defaults. It prints
   its own "!" and returns 0, so cli_show_config doesn't add a second one. */
int vty_config_write(struct vty *vty)
{
    unsigned long t = vty_default_timeout();
    vty_print(vty, "line vty%s", VTY_NEWLINE);
    /* The timeout is kept in seconds and printed as minutes and seconds, the order that
       "exec-timeout" takes: 125 seconds comes out as "2 5". */
    if (t != VTY_TIMEOUT_DEFAULT)
        vty_print(vty, " exec-timeout %ld %ld%s", (long)(t / 60), (long)(t % 60), VTY_NEWLINE);
    if (!vty_password_check())
        vty_print(vty, " no login%s", VTY_NEWLINE);
    vty_print(vty, "!%s", VTY_NEWLINE);
    return 0;
}

/* Builds the display by calling each node's writer in the order of the node vector. Slots may be
   empty and nodes may have no writer, so both are tested. A writer that returns nonzero has its
   section closed with a "!" line. */
static int cli_show_config(struct vty *vty)
{
    vty_print(vty, "%sCurrent configuration:%s", VTY_NEWLINE, VTY_NEWLINE);
    vty_print(vty, "!%s", VTY_NEWLINE);
    vector nodes = cmd_nodes();
    for (uint32_t i = 0; nodes && i < vector_active(nodes); i++) {
        struct command_node *n = vector_slot(nodes, i);
        if (n && n->write && n->write(vty))
            vty_print(vty, "!%s", VTY_NEWLINE);
    }
    vty_print(vty, "end%s", VTY_NEWLINE);
    return CLI_SUCCESS;
}

/* ---- commands ---- */

CLI_DEFUN(cli_show_version, cli_show_version_cmd, "show version",
          "Show running system information\nDisplays KestOS version\n")
{
    vty_print(vty, "KestOS %s (%s) %s%s", CLI_VERSION, cli_platform, CLI_BUILD, VTY_NEWLINE);
    vty_print(vty, "Daemon core of the port's protocol emulation.%s", VTY_NEWLINE);
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_enable, cli_enable_cmd, "enable", "Turn on privileged mode command\n")
{
    struct host *h = cli_host();
    /* Either stored form is enough to bring up the password prompt. From there vty_check_password
       completes the move or sends the session back. */
    vty->node = (h->enable || h->enable_encrypt) ? NODE_AUTH_ENABLE : NODE_ENABLE;
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_disable, cli_disable_cmd, "disable", "Turn off privileged mode command\n")
{
    /* The test keeps the command from moving a session that is in some other node. */
    if (vty->node == NODE_ENABLE)
        vty->node = NODE_VIEW;
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_exit, config_exit_cmd, "exit", "Exit current mode and down to previous mode\n")
{
    return cli_exit_action(vty);
}

CLI_DEFUN(cli_quit, config_quit_cmd, "quit", "Exit current mode and down to previous mode\n")
{
    return cli_exit_action(vty);
}

CLI_DEFUN(cli_end, config_end_cmd, "end", "End current mode and change to enable mode.")
{
    /* The lock is released along with the jump, because the session passes over NODE_CONFIG, where
       cli_exit_action would have released it. In a node that isn't listed, the command does
       nothing and still succeeds. */
    if (cli_node_ends_to_enable(vty->node)) {
        config_lock_release(vty);
        vty->node = NODE_ENABLE;
    }
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_help, config_help_cmd, "help", "Description of the interactive help system\n")
{
    const char *n = VTY_NEWLINE;
    /* The text has 13 line break markers, matched by the 13 arguments at the end. Change both
       together, since a marker without an argument is undefined behaviour. */
    vty_print(vty,
              "KestOS VTY provides advanced help feature.  When you need help,%sanytime at the command line "
              "please press '?'.%s%sIf nothing matches, the help list will be empty and you must backup%s "
              "until entering a '?' shows the available options.%sTwo styles of help are provided:%s1. Full "
              "help is available when you are ready to enter a%scommand argument (e.g. 'show ?') and "
              "describes each possible%sargument.%s2. Partial help is provided when an abbreviated argument "
              "is entered%s   and you want to know what arguments match the input%s   (e.g. 'show me?'.)%s%s",
              n, n, n, n, n, n, n, n, n, n, n, n, n);
    return CLI_SUCCESS;
}

/* Lists the commands of the session's current node only. An unregistered node prints nothing. */
CLI_DEFUN(cli_list, config_list_cmd, "list", "Print command list\n")
{
    struct command_node *n = cmd_node_get(vty->node);
    for (uint32_t i = 0; n && i < vector_active(n->cmd_vector); i++) {
        struct command_element *el = vector_slot(n->cmd_vector, i);
        if (el)
            vty_print(vty, "  %s%s", el->string, VTY_NEWLINE);
    }
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_write_terminal, config_write_terminal_cmd, "write terminal",
          "Write running configuration to memory, network, or terminal\nWrite to terminal\n")
{
    return cli_show_config(vty);
}

CLI_DEFUN(cli_show_running, cli_show_running_cmd, "show running-config",
          "Show running system information\nrunning configuration\n")
{
    return cli_show_config(vty);
}

CLI_DEFUN(cli_configure, cli_configure_cmd, "configure terminal",
          "Configuration from vty interface\nConfiguration terminal\n")
{
    /* Only one session at a time can be in configuration mode. The lock is taken before the node
       changes, so a refused session stays where it was. */
    if (!config_lock_take(vty)) {
        vty_print(vty, "VTY configuration is locked by other VTY%s", VTY_NEWLINE);
        return CLI_WARNING;
    }
    vty->node = NODE_CONFIG;
    return CLI_SUCCESS;
}

/* A page length 0..512 with nothing after the digits, or -1. */
static int cli_parse_lines(const char *s)
{
    char *end;
    long v = strtol(s, &end, 10);
    /* Rejects empty text, trailing characters and values out of range: "24" gives 24, while "24x",
       "-1" and "513" give -1. A number too large for long is clamped by strtol to LONG_MAX and so
       fails the upper bound too. */
    if (*end || end == s || v < 0 || v > 512)
        return -1;
    return (int)v;
}

CLI_DEFUN(cli_terminal_length, cli_terminal_length_cmd, "terminal length <0-512>",
          "Set terminal line parameters\nSet number of lines on a screen\nNumber of lines on screen (0 for no "
          "pausing)\n")
{
    int v = cli_parse_lines(argv[0]);
    if (v < 0) {
        vty_print(vty, "length is malformed%s", VTY_NEWLINE);
        return CLI_WARNING;
    }
    /* Applies to this session alone. "service terminal-length" sets the system-wide value in the
       host record instead. */
    vty->lines = v;
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_terminal_no_length, cli_terminal_no_length_cmd, "terminal no length",
          "Set terminal line parameters\nNegate a command or set its defaults\nSet number of lines on a screen\n")
{
    vty->lines = -1;
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_terminal_monitor, cli_terminal_monitor_cmd, "terminal monitor",
          "Set terminal line parameters\nCopy debug output to the current terminal line\n")
{
    vty->monitor |= VTY_MONITOR_ON;
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_terminal_no_monitor, cli_terminal_no_monitor_cmd, "terminal no monitor",
          "Set terminal line parameters\nNegate a command or set its defaults\nCopy debug output to the current "
          "terminal line\n")
{
    /* Clears one bit and keeps the other flags. The cast is there because ~ works on a promoted
       int, whose high bits don't belong in this 8-bit field. */
    vty->monitor &= (uint8_t)~VTY_MONITOR_ON;
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_who, cli_who_cmd, "who", "Display who is on vty\n")
{
    vector list = vty_session_list();
    for (uint32_t i = 0; list && i < vector_active(list); i++) {
        struct vty *v = vector_slot(list, i);
        /* The star marks the session that holds the configuration lock, since config_lock_take
           sets this flag and config_lock_release clears it. */
        if (v)
            vty_print(vty, "%svty[%d] connected from %s.%s", v->config ? "*" : " ", v->fd, v->address,
                      VTY_NEWLINE);
    }
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_show_history, cli_show_history_cmd, "show history",
          "Show running system information\nDisplay the session command history\n")
{
    /* Walks the history ring once, starting just past hindex and stopping when it comes round, so
       the slot at hindex itself isn't printed. In a ring of 20 slots with hindex 18 the order is
       19, 0, 1 and on to 17. Unused slots are null and skipped. */
    for (int i = (vty->hindex + 1) % VTY_MAXHIST; i != vty->hindex; i = (i + 1) % VTY_MAXHIST)
        if (vty->hist[i])
            vty_print(vty, "  %s%s", vty->hist[i], VTY_NEWLINE);
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_port_id, cli_port_id_cmd, "port-id <0-32>", "Set Port-ID\nPortID value\n")
{
    int st;
    int64_t v = cmd_parse_number(argv[0], &st);
    /* Both the parse status and the range are checked before the value is narrowed to int, so 32
       is accepted and 33 or a malformed number leaves the current setting alone. */
    if (st != 0 || v < 0 || v > 32) {
        vty_print(vty, "%% Invalid %s value%s", "port-id", VTY_NEWLINE);
        return CLI_WARNING;
    }
    vty_set_cli_port_id((int)v);
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_show_port_id, cli_show_port_id_cmd, "show port-id",
          "Show running system information\nDisplay current port-id\n")
{
    vty_print(vty, "library process port-id %d curr CLI port-id %d%s", vty_cli_port_id(), (int)ov_port_get(),
              VTY_NEWLINE);
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_hostname, cli_hostname_cmd, "hostname WORD",
          "Set system's network name\nThis system's network name\n")
{
    /* Only the first character is checked. The cast matters because isalpha is undefined for
       negative values, which a plain char can hold for bytes above 127. */
    if (!isalpha((unsigned char)argv[0][0])) {
        vty_print(vty, "Please specify string starting with alphabet%s", VTY_NEWLINE);
        return CLI_WARNING;
    }
    struct host *h = cli_host();
    cli_free_str(MTYPE_CONFIG, &h->name);
    h->name = pal_mem_strdup(MTYPE_CONFIG, argv[0]);
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_no_hostname, cli_no_hostname_cmd, "no hostname [HOSTNAME]",
          "Negate a command or set its defaults\nReset system's network name\nHost name of this router\n")
{
    /* The optional name is accepted but not compared with the current one, so any argument clears
       it. */
    cli_free_str(MTYPE_CONFIG, &cli_host()->name);
    return CLI_SUCCESS;
}

/* The shared body of "password" and "enable password": clear is the hash
 * of the typed word, hidden the form shown with encryption on. */
static int cli_set_password(struct vty *vty, int argc, char **argv, char **clear, char **hidden)
{
    struct host *h = cli_host();
    /* "password 8 HASH" arrives as two arguments and its second is stored as given, without a
       check that it is a usable hash. The other form is dropped so that it can't outlive the
       password it belonged to. */
    if (argc == 2 && strcmp(argv[0], "8") == 0) {
        cli_free_str(MTYPE_CONFIG_PASSWORD, clear);
        cli_free_str(MTYPE_CONFIG_PASSWORD, hidden);
        *hidden = pal_mem_strdup(MTYPE_CONFIG_PASSWORD, argv[1]);
        return CLI_SUCCESS;
    }
    /* Taking the last argument serves both grammars, whether the word comes alone or after another
       argument. */
    const char *word = argv[argc - 1];
    if (!isalnum((unsigned char)word[0])) {
        vty_print(vty, "Please specify string starting with alphanumeric%s", VTY_NEWLINE);
        return CLI_WARNING;
    }
    /* Hashing comes before any field is freed, so a failure here leaves the old password in force. */
    char *hashed = cli_hash_dup(word);
    if (!hashed) {
        vty_print(vty, "%% Password could not be hashed%s", VTY_NEWLINE);
        return CLI_WARNING;
    }
    cli_free_str(MTYPE_CONFIG_PASSWORD, clear);
    /* Ownership of the hash goes to the slot that vty_check_password reads under the current
       encrypt setting. */
    if (h->encrypt) {
        cli_free_str(MTYPE_CONFIG_PASSWORD, hidden);
        *hidden = hashed;
    } else {
        *clear = hashed;
    }
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_password, cli_password_cmd, "password LINE",
          "Assign the terminal connection password\nThe UNENCRYPTED (cleartext) line password\n")
{
    struct host *h = cli_host();
    /* Passes the login pair. The enable commands further down pass the enable pair to the same
       body, which is all that separates them. */
    return cli_set_password(vty, argc, argv, &h->password, &h->password_encrypt);
}

CLI_DEFUN(cli_password_text, cli_password_text_cmd, "password (8|) WORD",
          "Assign the terminal connection password\nSpecifies a HIDDEN password will follow\ndummy string \nThe "
          "HIDDEN line password string\n")
{
    struct host *h = cli_host();
    return cli_set_password(vty, argc, argv, &h->password, &h->password_encrypt);
}

CLI_DEFUN(cli_enable_password, cli_enable_password_cmd, "enable password LINE",
          "Modify enable password parameters\nAssign the privileged level password\nThe UNENCRYPTED (cleartext) "
          "'enable' password\n")
{
    struct host *h = cli_host();
    return cli_set_password(vty, argc, argv, &h->enable, &h->enable_encrypt);
}

CLI_DEFUN(cli_enable_password_text, cli_enable_password_text_cmd, "enable password (8|) WORD",
          "Modify enable password parameters\nAssign the privileged level password\nSpecifies a HIDDEN password "
          "will follow\ndummy string \nThe HIDDEN 'enable' password string\n")
{
    struct host *h = cli_host();
    return cli_set_password(vty, argc, argv, &h->enable, &h->enable_encrypt);
}

CLI_DEFUN(cli_no_enable_password, cli_no_enable_password_cmd, "no enable password",
          "Negate a command or set its defaults\nModify enable password parameters\nAssign the privileged level "
          "password\n")
{
    struct host *h = cli_host();
    /* Both forms must go, because cli_enable and the advanced login test look at either one. With
       both null, "enable" moves on without a prompt. */
    cli_free_str(MTYPE_CONFIG_PASSWORD, &h->enable);
    cli_free_str(MTYPE_CONFIG_PASSWORD, &h->enable_encrypt);
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_service_encrypt, cli_service_encrypt_cmd, "service password-encryption",
          "Set up miscellaneous service\nEnable encrypted passwords\n")
{
    struct host *h = cli_host();
    if (h->encrypt)
        return CLI_SUCCESS;
    /* From here on vty_check_password reads the hidden fields, so they are filled from the other
       pair below. A hidden hash entered with "8" while encryption was off stays as it is when
       there is no other form to copy, and now takes effect. */
    h->encrypt = 1;
    /* The kept forms are hashes already: the hidden ones are their copies. */
    if (h->password) {
        cli_free_str(MTYPE_CONFIG_PASSWORD, &h->password_encrypt);
        /* A separate copy, not a shared pointer, since each field is freed on its own in
           cli_core_free. */
        h->password_encrypt = pal_mem_strdup(MTYPE_CONFIG_PASSWORD, h->password);
    }
    if (h->enable) {
        cli_free_str(MTYPE_CONFIG_PASSWORD, &h->enable_encrypt);
        h->enable_encrypt = pal_mem_strdup(MTYPE_CONFIG_PASSWORD, h->enable);
    }
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_no_service_encrypt, cli_no_service_encrypt_cmd, "no service password-encryption",
          "Negate a command or set its defaults\nSet up miscellaneous service\nEnable encrypted passwords\n")
{
    struct host *h = cli_host();
    if (!h->encrypt)
        return CLI_SUCCESS;
    h->encrypt = 0;
    cli_free_str(MTYPE_CONFIG_PASSWORD, &h->password_encrypt);
    cli_free_str(MTYPE_CONFIG_PASSWORD, &h->enable_encrypt);
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_service_lines, cli_service_lines_cmd, "service terminal-length <0-512>",
          "Set up miscellaneous service\nSystem wide terminal length configuration\nNumber of lines of VTY (0 "
          "means no line control)\n")
{
    int v = cli_parse_lines(argv[0]);
    if (v < 0) {
        vty_print(vty, "length is malformed%s", VTY_NEWLINE);
        return CLI_WARNING;
    }
    /* 0 is stored as a real choice and shows up in the written configuration, unlike the -1 that
       "no service terminal-length" puts back. */
    cli_host()->lines = v;
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_no_service_lines, cli_no_service_lines_cmd, "no service terminal-length [<0-512>]",
          "Negate a command or set its defaults\nSet up miscellaneous service\nSystem wide terminal length "
          "configuration\nNumber of lines of VTY (0 means no line control)\n")
{
    cli_host()->lines = -1;
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_banner_default, cli_banner_default_cmd, "banner motd default",
          "Set banner string\nStrings for motd\nDefault string\n")
{
    cli_set_motd(cli_default_motd);
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_banner, cli_banner_cmd, "banner motd .LINE", "Set banner string\nStrings for motd\nCustom string\n")
{
    /* Starts at 1 for the terminator, then adds each word and one space after it. The words "hi"
       and "all" need 1 + 3 + 4 = 8 bytes, for "hi all " with its trailing space and the
       terminator. */
    size_t len = 1;
    for (int i = 0; i < argc; i++)
        len += strlen(argv[i]) + 1;
    char *m = pal_mem_alloc(MTYPE_CONFIG, len);
    /* Giving up here keeps the present banner, as cli_set_motd hasn't been called yet. */
    if (!m)
        return CLI_WARNING;
    char *p = m;
    for (int i = 0; i < argc; i++) {
        size_t l = strlen(argv[i]);
        memcpy(p, argv[i], l);
        p += l;
        *p++ = ' ';
    }
    *p = 0;
    if (strlen(m) > CLI_BANNER_MAX)
        m[CLI_BANNER_MAX - 1] = 0;
    /* The host record now owns m, and the banner it replaces is freed inside the call unless it
       was the static default. */
    cli_set_motd(m);
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_no_banner, cli_no_banner_cmd, "no banner motd",
          "Negate a command or set its defaults\nSet banner string\nStrings for motd\n")
{
    /* Null turns the banner off, which is different from "banner motd default", and it is written
       to the configuration as its own line. */
    cli_set_motd(NULL);
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_advanced, cli_advanced_cmd, "service advanced-vty",
          "Set up miscellaneous service\nEnable advanced mode vty interface\n")
{
    /* Takes effect at the next login, in vty_check_password, and only while no enable password is
       set. */
    cli_host()->advanced = 1;
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_no_advanced, cli_no_advanced_cmd, "no service advanced-vty",
          "Negate a command or set its defaults\nSet up miscellaneous service\nEnable advanced mode vty "
          "interface\n")
{
    cli_host()->advanced = 0;
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_line_vty, cli_line_vty_cmd, "line vty", "Configure a terminal line\nVirtual terminal\n")
{
    /* cli_core_init installs this command but not its target node. cli_vty_node_install registers
       that node, so run it as well to give the session commands to use there. */
    vty->node = NODE_VTY;
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_exec_timeout_min, cli_exec_timeout_min_cmd, "exec-timeout <0-35791>",
          "Set timeout value\nTimeout value in minutes\n")
{
    /* The null stands for the seconds that weren't typed. The result of vty_set_timeout is passed
       on as the command's own. */
    return vty_set_timeout(vty, argv[0], NULL);
}

CLI_DEFUN(cli_exec_timeout_sec, cli_exec_timeout_sec_cmd, "exec-timeout <0-35791> <0-2147483>",
          "Set the EXEC timeout\nTimeout in minutes\nTimeout in seconds\n")
{
    return vty_set_timeout(vty, argv[0], argv[1]);
}

CLI_DEFUN(cli_no_exec_timeout, cli_no_exec_timeout_cmd, "no exec-timeout",
          "Negate a command or set its defaults\nSet the EXEC timeout\n")
{
    return vty_set_timeout(vty, NULL, NULL);
}

CLI_DEFUN(cli_login, cli_login_cmd, "login", "Enable password checking\n")
{
    vty_set_password_check(1);
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_no_login, cli_no_login_cmd, "no login", "Negate a command or set its defaults\nEnable password checking\n")
{
    vty_set_password_check(0);
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_test1, cli_test1_cmd, "orva test1", "Orva specific commands\ntest command 1\n")
{
    vty_print_timestamp(vty, 0);
    vty_print(vty, "executed test command 1%s", VTY_NEWLINE);
    return CLI_SUCCESS;
}

CLI_DEFUN(cli_test2, cli_test2_cmd, "orva test2", "Orva specific commands\ntest command 2\n")
{
    vty_print_timestamp(vty, 0);
    vty_print(vty, "executed test command 2%s", VTY_NEWLINE);
    return CLI_SUCCESS;
}

/* ---- installation ---- */

void cmd_install_defaults(int node)
{
    cmd_install_command(node, &config_exit_cmd);
    cmd_install_command(node, &config_quit_cmd);
    cmd_install_defaults_short(node);
}

void cmd_install_defaults_short(int node)
{
    cmd_install_command(node, &config_end_cmd);
    cmd_install_command(node, &config_help_cmd);
    cmd_install_command(node, &config_list_cmd);
    cmd_install_command(node, &config_write_terminal_cmd);
}

/* Builds the core command tree. The order matters: the host record and the tree come first, then
   the nodes, then the commands, which are attached to nodes that must already exist. The terminal
   argument has no effect. */
void cli_core_init(int terminal)
{
    (void)terminal;
    cli_host();
    cmd_tree_init();
    /* The two password nodes get no commands below, because what is typed there is a password for
       vty_check_password and not a command. */
    cmd_install_node(cmd_node_new(NODE_AUTH, "Password: ", 0), NULL);
    cmd_install_node(cmd_node_new(NODE_VIEW, "%s> ", 0), NULL);
    cmd_install_node(cmd_node_new(NODE_AUTH_ENABLE, "Password: ", 0), NULL);
    cmd_install_node(cmd_node_new(NODE_ENABLE, "%s# ", 0), NULL);
    /* Of the nodes registered here, only this one has a writer, so the host settings appear once
       in the configuration display. */
    cmd_install_node(cmd_node_new(NODE_CONFIG, "%s(config)# ", 1), host_config_write);

    /* View and enable share most commands and are filled in one loop. The tests on n add "enable"
       to view alone, and "disable", "end", the configuration displays, "configure terminal" and
       the monitor switches to enable alone. */
    static const int ve[] = { NODE_VIEW, NODE_ENABLE };
    for (size_t i = 0; i < CLI_COUNT(ve); i++) {
        int n = ve[i];
        cmd_install_command(n, &cli_show_version_cmd);
        if (n == NODE_VIEW)
            cmd_install_command(n, &cli_enable_cmd);
        else
            cmd_install_command(n, &cli_disable_cmd);
        cmd_install_command(n, &config_exit_cmd);
        cmd_install_command(n, &config_quit_cmd);
        if (n == NODE_ENABLE)
            cmd_install_command(n, &config_end_cmd);
        cmd_install_command(n, &config_help_cmd);
        cmd_install_command(n, &config_list_cmd);
        if (n == NODE_ENABLE) {
            cmd_install_command(n, &config_write_terminal_cmd);
            cmd_install_command(n, &cli_show_running_cmd);
            cmd_install_command(n, &cli_configure_cmd);
        }
        cmd_install_command(n, &cli_terminal_length_cmd);
        cmd_install_command(n, &cli_terminal_no_length_cmd);
        if (n == NODE_ENABLE) {
            cmd_install_command(n, &cli_terminal_monitor_cmd);
            cmd_install_command(n, &cli_terminal_no_monitor_cmd);
        }
        cmd_install_command(n, &cli_who_cmd);
        cmd_install_command(n, &cli_show_history_cmd);
        cmd_install_command(n, &cli_port_id_cmd);
        cmd_install_command(n, &cli_show_port_id_cmd);
    }
    int c = NODE_CONFIG;
    cmd_install_defaults(c);
    cmd_install_command(c, &cli_show_history_cmd);
    cmd_install_command(c, &cli_port_id_cmd);
    cmd_install_command(c, &cli_show_port_id_cmd);
    cmd_install_command(c, &cli_hostname_cmd);
    cmd_install_command(c, &cli_no_hostname_cmd);
    cmd_install_command(c, &cli_password_cmd);
    cmd_install_command(c, &cli_password_text_cmd);
    cmd_install_command(c, &cli_enable_password_cmd);
    cmd_install_command(c, &cli_enable_password_text_cmd);
    cmd_install_command(c, &cli_no_enable_password_cmd);
    cmd_install_command(c, &cli_service_encrypt_cmd);
    cmd_install_command(c, &cli_no_service_encrypt_cmd);
    cmd_install_command(c, &cli_service_lines_cmd);
    cmd_install_command(c, &cli_no_service_lines_cmd);
    cmd_install_command(c, &cli_banner_default_cmd);
    cmd_install_command(c, &cli_banner_cmd);
    cmd_install_command(c, &cli_no_banner_cmd);
    cmd_install_command(c, &cli_advanced_cmd);
    cmd_install_command(c, &cli_no_advanced_cmd);
    cmd_install_command(c, &cli_line_vty_cmd);
    /* Nodes 2 and 6 take these only when a daemon created them. */
    cmd_install_command(2, &cli_port_id_cmd);
    cmd_install_command(2, &cli_show_port_id_cmd);
    cmd_install_command(6, &cli_port_id_cmd);
    cmd_install_command(6, &cli_show_port_id_cmd);
    ov_mem_cli_init(1);
}

void cli_vty_node_install(void)
{
    /* Makes repeated calls harmless, as the node and its commands are installed only the first
       time. */
    if (cmd_node_get(NODE_VTY))
        return;
    cmd_install_node(cmd_node_new(NODE_VTY, "%s(config-line)# ", 0), vty_config_write);
    cmd_install_defaults(NODE_VTY);
    cmd_install_command(NODE_VTY, &cli_exec_timeout_min_cmd);
    cmd_install_command(NODE_VTY, &cli_exec_timeout_sec_cmd);
    cmd_install_command(NODE_VTY, &cli_no_exec_timeout_cmd);
    cmd_install_command(NODE_VTY, &cli_login_cmd);
    cmd_install_command(NODE_VTY, &cli_no_login_cmd);
}

/* Call this after cli_core_init, which creates the view and enable nodes these commands attach to. */
void cli_test_commands_init(void)
{
    cmd_install_command(NODE_VIEW, &cli_test1_cmd);
    cmd_install_command(NODE_VIEW, &cli_test2_cmd);
    cmd_install_command(NODE_ENABLE, &cli_test1_cmd);
    cmd_install_command(NODE_ENABLE, &cli_test2_cmd);
}

/* Undoes cli_core_init and may be called when no host record exists. Pointers obtained from
   cli_host are invalid afterwards, and a later cli_host call makes a new record with default
   settings. */
void cli_core_free(void)
{
    cmd_tree_free();
    if (cli_hostp) {
        struct host *h = cli_hostp;
        cli_free_str(MTYPE_CONFIG, &h->name);
        cli_free_str(MTYPE_CONFIG_PASSWORD, &h->password);
        cli_free_str(MTYPE_CONFIG_PASSWORD, &h->password_encrypt);
        cli_free_str(MTYPE_CONFIG_PASSWORD, &h->enable);
        cli_free_str(MTYPE_CONFIG_PASSWORD, &h->enable_encrypt);
        cli_free_str(MTYPE_CONFIG, &h->config);
        /* Must run while cli_hostp is still set: cli_set_motd goes through cli_host, which would
           otherwise allocate a new record in the middle of the teardown. */
        cli_set_motd(NULL);
        pal_mem_free(MTYPE_HOST, h);
        cli_hostp = NULL;
    }
    /* Only the pointer is dropped. The former holder's config flag isn't cleared, so the session
       itself is never touched here. */
    cli_lock_holder = NULL;
}
