/* Descriptor creators that never fail for lack of descriptors: on EMFILE or
 * ENFILE they raise the limits by 500 and try again. */
#ifndef PAL_SOCK_H
#define PAL_SOCK_H

#ifdef __cplusplus
extern "C" {
#endif

/* Raises the limit that the error names (EMFILE: the process's descriptor
 * limit, ENFILE: the system's file table, on the port card only). 0 when a
 * limit was raised, -1 when it could not be. */
int pal_raise_fd_limit(int error);

/* pipe(2); -1 when it fails for another reason than the descriptor limits. */
int pal_pipe(int fds[2]);
/* socket(2); -1 as for pal_pipe. */
int ov_sock(int family, int type, int protocol);

#ifdef __cplusplus
}
#endif

#endif
