/* locsepd's command line: the LISP configuration node with its listing of
 * every port's LISP objects, and the three "show" commands that list the
 * learned EID databases. Diagnostics only; thread 0. */
#ifndef LOCSEPD_OV_LISP_CLI_H
#define LOCSEPD_OV_LISP_CLI_H

#include "ov_command.h"
#include "ov_lisp_db.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_LISP_CLI_NODE 112

struct vty;

/* The descriptor's post-start hook. */
void ov_lisp_cli_install(void);
int ov_lisp_config_write(struct vty *vty);
void ov_lisp_db_dump(struct ov_lisp_db *db, struct vty *vty);
extern struct command_element ov_lisp_show_registered_learned_cmd;
extern struct command_element ov_lisp_show_local_eid_global_db_cmd;
extern struct command_element ov_lisp_show_remote_eid_learned_cmd;

#ifdef __cplusplus
}
#endif

#endif
