/*
 * With len 1, save_string returns s + 2, because helper adds one.
 */
#include "../include/util.h"

static int helper(int n);

static int
helper(int n)
{
    return n + 1;
}

char *
save_string(char *s,int len)
{
    return s + helper(len);
}

void
report(char *msg)
{
}

int
main(int argc,char **argv)
{
    return 0;
}
