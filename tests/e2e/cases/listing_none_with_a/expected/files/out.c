/* The header holds names alone; p is declared below without const. */
int f(a,p)
int a;
char * p;
{
}
