/* calc.c: a small calculator in the old style */
#include <stdio.h>

static int
twice(n)
int n;
{
    return n + n;
}

long
sum(v, n)   /* total of n values */
long *v;
int n;
{
    long s = 0;
    while (n-- > 0)
        s += *v++;
    return s;
}

char *
pick(flag, yes, no)
int flag;
char *yes, *no;         /* the two answers */
{
    return flag ? yes : no;
}

main(argc, argv)
int argc;
char *argv[];
{
    long v[3];

    v[0] = twice(1);
    v[1] = 2;
    v[2] = 3;
    printf("%ld %s\n", sum(v, 3), pick(argc > 1, "args", "none"));
    return 0;
}
