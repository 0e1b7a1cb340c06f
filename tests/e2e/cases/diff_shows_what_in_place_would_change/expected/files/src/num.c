/*
 * num_abs gives the absolute value by negating n when it is below 0.
 */
#include "x.h"

long
num_abs(n)
long n;
{
    return n < 0 ? -n : n;
}
