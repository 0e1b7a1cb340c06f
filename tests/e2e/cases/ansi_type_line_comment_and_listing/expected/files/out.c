long
sum(long *v,int n)
/* total */
{
    return 0;
}

/***  in.c プロトタイプ宣言  ***/
long sum(long *v,int n);
