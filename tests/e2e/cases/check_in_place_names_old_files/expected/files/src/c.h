/* h is in old style: n gets its type long below the header. */
long
h(n)
long n;
{
}
