/*
 * Defines the global limit, which starts at zero through its static storage.
 */
#include <stdio.h>

long limit;
