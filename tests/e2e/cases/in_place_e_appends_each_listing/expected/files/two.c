long
g(long n)
{
}

/***  two.c プロトタイプ宣言  ***/
long g(long n);
