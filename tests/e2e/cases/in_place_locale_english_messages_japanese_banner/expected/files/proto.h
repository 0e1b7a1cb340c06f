
/***  src/a.c プロトタイプ宣言  ***/
int f(int a);
