int
f(int c,int n)
{
}

/***  in.c プロトタイプ宣言  ***/
int f(int c,int n);
