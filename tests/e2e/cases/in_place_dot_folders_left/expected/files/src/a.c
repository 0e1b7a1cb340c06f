/* One prototyped definition of f with nothing in its body. */
int
f(int a)
{
}
