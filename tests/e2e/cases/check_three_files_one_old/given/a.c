/* The parameter type stands inside the header of f, whose body is empty. */
int f(int a)
{
}
