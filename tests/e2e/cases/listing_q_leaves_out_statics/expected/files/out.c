/* static_init has external linkage: its name merely begins with the word static. */
static int
twice(int n)
{
	return n + n;
}
static char *
name(char *p)
{
	return p;
}
long
total(long *v,int n)
{
	return 0;
}
static_init(int x)
{
}
