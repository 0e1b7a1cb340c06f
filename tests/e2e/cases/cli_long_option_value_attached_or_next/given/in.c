/*
 * f exists when DEBUG is defined; otherwise the preprocessor drops it whole.
 */
#ifdef DEBUG
int
f(a, on)
char a;
boolean on;
{
}
#endif
