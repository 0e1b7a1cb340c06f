/* Return type, name and typed parameter share one line; the body is empty. */
int f(int a)
{
}
