/*
 * save_string returns a pointer len characters past s and copies nothing.
 */
#include "../include/util.h"

char *
save_string(char *s,int len)
{
    return s + len;
}
