/*
 * main reports a saved string; this helper compares pointers, not characters.
 */
#include "../include/util.h"

static int helper(char *a,char *b);		/* this file's own helper */

static int
helper(char *a,char *b)
{
    return a == b;
}

int
main(void)
{
    report(save_string("x", 1));
    return helper("a", "b");
}
