/* Two static and two external functions in old style; static_init is external. */
static int
twice(n)
int n;
{
	return n + n;
}
static char *
name(p)
char *p;
{
	return p;
}
long
total(v, n)
long *v;
int n;
{
	return 0;
}
static_init(x)
int x;
{
}
