/* The definition of FAST makes the old-style f below it active. */
#define FAST 1
#ifdef FAST
int
f(a)
int a;
{
}
#endif
