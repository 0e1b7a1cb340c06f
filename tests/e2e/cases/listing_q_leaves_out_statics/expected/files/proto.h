
/***  in.c プロトタイプ宣言  ***/
long total(long *v,int n);
int static_init(int x);
