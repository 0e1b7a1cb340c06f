
/***  in.c プロトタイプ宣言  ***/
int f(int a,int on);
