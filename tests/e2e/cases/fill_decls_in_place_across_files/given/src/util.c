/*
 * The static helper adds 1 to len, so save_string(s, 1) returns s + 2.
 */
#include "../include/util.h"

static int helper();

static int
helper(n)
int n;
{
    return n + 1;
}

char *
save_string(s, len)
char *s;
int len;
{
    return s + helper(len);
}

void
report(msg)
char *msg;
{
}

int
main(argc, argv)
int argc;
char **argv;
{
    return 0;
}
