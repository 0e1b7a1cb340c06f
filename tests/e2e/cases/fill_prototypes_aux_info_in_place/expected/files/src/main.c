#include "../include/util.h"

extern void srand48(long int);
extern long lrand48();			/* gcc knew no list either */
char *malloc(size_t), *getenv(const char *);
extern int twice();			/* two lists in protos.aux */
extern int legacy();			/* only an old-style line */

int
main(int argc,char **argv)
{
    srand48(1L);
    sleep(1);
    return twice(argc) + legacy('x') + (getenv("HOME") != 0);
}
