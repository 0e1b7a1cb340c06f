/* FAST is defined before it is tested, so f is compiled. */
#define FAST 1
#ifdef FAST
int
f(int a)
{
}
#endif
