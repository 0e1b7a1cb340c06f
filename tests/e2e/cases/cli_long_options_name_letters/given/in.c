/* f is declared with a full prototype; g takes and does nothing. */
void f(int a, char *b);
void g(void)
{
}
