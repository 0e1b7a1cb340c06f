/* Old-style g with a long parameter declared below its header. */
long
g(n)
long n;
{
}
