/* const applies to p itself, so its characters can still be changed. */
int f(int a, char *const p)
{
}
