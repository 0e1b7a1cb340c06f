/* An old-style definition: the parentheses only name a, and its type follows before the brace. */
int
f(a)
int a;
{
}
