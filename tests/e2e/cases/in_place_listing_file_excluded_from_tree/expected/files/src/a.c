/* Defines f with a typed parameter list and no statements. */
int
f(int a)
{
}
