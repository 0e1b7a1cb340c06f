/*
 * USE_LONG is defined, so the long twice compiles and the int one is skipped.
 */
#define USE_LONG
#ifdef USE_LONG
long
twice(n)
long n;
{
    return n * 2;
}
#else
int
twice(n)
int n;
{
    return n * 2;
}
#endif
