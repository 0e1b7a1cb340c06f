/*
 * g is old-style and depends on FAST; h is prototyped and depends on SLOW.
 */
#ifdef FAST
int
g(a)
int a;
{
}
#endif
#ifdef SLOW
int
h(int a)
{
}
#endif
