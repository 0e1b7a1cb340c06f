/*
 * Exercises msg with differing argument counts; count walks argv up to its null pointer, so two
 * strings before it give 2.
 */
#include "msg.h"

static int count();

int
main(argc, argv)
int argc;
char **argv;
{
    msg("start");
    msg("%s %s", argv[0], argv[1]);
    msg("%d %d %d %d %d %d %d", 1, 2, 3, 4, 5, 6, 7);
    line_error(count(argv), "bad");
    return twice(argc);
}

static int
count(v)
char **v;
{
    int n = 0;
    while (*v++)
        n++;
    return n;
}
