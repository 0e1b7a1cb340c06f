/* Defines f with its parameter typed inside the parentheses; the empty body ignores the argument. */
int
f(int a)
{
}
