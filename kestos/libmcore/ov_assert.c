/*
 * Ends the process on a failed assertion: ov_assert_fail appends the call site to a file named
 * from a strftime pattern when every step of that succeeds, then aborts through faultlog_abort2
 * regardless.
 */
#include "ov_assert.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "faultlog.h"
#include "pal_port.h"

void ov_assert_fail(const char *name_pattern, const char *unit, int line, const char *expression)
{
    char name[512], path[768];
    time_t now = time(NULL);
    struct tm tm;
    if (name_pattern && localtime_r(&now, &tm) && strftime(name, sizeof name, name_pattern, &tm) > 0 &&
        pal_path(path, sizeof path, name)) {
        FILE *f = fopen(path, "a");
        if (f) {
            fprintf(f, "Assert called from %s:%d\n", unit, line);
            fclose(f);
        }
    }
    faultlog_abort2(expression, NULL);
    abort(); /* reached only when no watchdog took the process */
}
