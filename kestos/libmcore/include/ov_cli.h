/* What every daemon's command line offers before it adds its own commands:
 * host settings (name, passwords, banner, page length), the login and
 * enable prompts, moves between the core nodes, the configuration display
 * and the core commands. Main thread only. */
#ifndef MCORE_OV_CLI_H
#define MCORE_OV_CLI_H

#include <stddef.h>

#include "ov_command.h"
#include "ov_vty.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Passwords are held only as crypt() hashes: "password" keeps a hash of
 * the typed word (never the word itself) and the hidden slots the hashes
 * that "password 8" shows when encryption is on. */
struct host {
    char *name;
    char *password;
    char *password_encrypt;
    char *enable;
    char *enable_encrypt;
    int lines;
    char *config;
    int advanced;
    int encrypt;
    char *motd;
};

struct host *cli_host(void);

/* Platform text of "show version" and of the default banner
 * ("powerpc-unknown-linux-gnu" unless a daemon sets another). */
void cli_set_platform(const char *platform);

void cli_core_init(int terminal);
/* Frees the host record and the command tree. */
void cli_core_free(void);
void cli_test_commands_init(void);
/* The vty node (94) with its writer and commands (vty_core_init). */
void cli_vty_node_install(void);
/* Makes a relative configuration file name absolute. */
void host_config_set(const char *file);

void vty_check_password(struct vty *vty, const char *line);
/* The hidden (hashed) form of a password into out; 0, or -1 when it cannot
 * be made or does not fit. */
int password_hide(const char *clear, char *out, size_t size);
/* 1 when the typed word hashes to the stored hash. */
int password_matches(const char *typed, const char *hash);

int host_config_write(struct vty *vty);
int vty_config_write(struct vty *vty);
int config_lock_take(struct vty *vty);
void config_lock_release(struct vty *vty);

/* The "exit"/"quit" action on a session's node (Ctrl-D uses it). */
int cli_exit_action(struct vty *vty);
/* Nodes left by Ctrl-C/Ctrl-Z (and the lock released). */
int cli_node_stops_to_enable(int node);

/* The core command elements that other nodes install (cmd_install_defaults). */
extern struct command_element config_exit_cmd;
extern struct command_element config_quit_cmd;
extern struct command_element config_end_cmd;
extern struct command_element config_help_cmd;
extern struct command_element config_list_cmd;
extern struct command_element config_write_terminal_cmd;

#ifdef __cplusplus
}
#endif

#endif
