int
f(int a)
{
}

/***  one.c プロトタイプ宣言  ***/
int f(int a);
