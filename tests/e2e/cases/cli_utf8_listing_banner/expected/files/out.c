/* twice doubles its argument; main names no return type, int in old C. */
static int
twice(int n)
{
    return n + n;
}

main(int argc,char *argv[])
{
    return 0;
}

/***  calc.c プロトタイプ宣言  ***/
static int twice(int n);
int main(int argc,char *argv[]);
