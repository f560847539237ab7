#include "ov_system_argv.h"

#include <errno.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>

#include "pal_port.h"

extern char **environ;

static int run_once(const char *const argv[])
{
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], NULL, NULL, (char *const *)argv, environ);
    if (rc != 0)
        return -1;
    int status;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

static void log_failure(const char *const argv[], int status)
{
    char line[512];
    size_t used = 0;
    for (int i = 0; argv[i] && used < sizeof line - 1; i++)
        used += (size_t)snprintf(line + used, sizeof line - used, "%s%s", i ? " " : "", argv[i]);
    char path[512];
    if (pal_path(path, sizeof path, "/shared/port/error_log.txt")) {
        FILE *f = fopen(path, "a");
        if (f) {
            fprintf(f, "system(%s) failed again and returned %d\n", line, status);
            fclose(f);
        }
    }
    fprintf(stderr, "system(%s) failed again and returned %d\n", line, status);
}

int ov_system_argv(const char *const argv[])
{
    if (!argv || !argv[0])
        return -1;
    int status = run_once(argv);
    if (status == 0)
        return 0;
    status = run_once(argv);
    if (status != 0)
        log_failure(argv, status);
    return status;
}
