
/***  util.c プロトタイプ宣言  ***/
int util(int x);

/***  calc.c プロトタイプ宣言  ***/
int main(int argc,char *argv[]);
