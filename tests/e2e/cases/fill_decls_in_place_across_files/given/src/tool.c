#include "../include/util.h"

static int helper();		/* this file's own helper */

static int
helper(a, b)
char *a, *b;
{
    return a == b;
}

int
main()
{
    report(save_string("x", 1));
    return helper("a", "b");
}
