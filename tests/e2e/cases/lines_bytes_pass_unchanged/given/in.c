/* •\¦ ƒ\[ƒX */	
static char *label = "•\";   
	int	count ;	 
   

char c = '\\';
char *end = "ÿş€";
