
/***  util.c プロトタイプ宣言  ***/
int util(int x);
