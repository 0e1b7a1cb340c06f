/*
 * Calls msg with one, three and eight arguments, reports the counted arguments through line_error
 * and returns twice argc.
 */
#include "msg.h"

static int count(char **v);

int
main(int argc,char **argv)
{
    msg("start");
    msg("%s %s", argv[0], argv[1]);
    msg("%d %d %d %d %d %d %d", 1, 2, 3, 4, 5, 6, 7);
    line_error(count(argv), "bad");
    return twice(argc);
}

static int
count(char **v)
{
    int n = 0;
    while (*v++)
        n++;
    return n;
}
