	#N vpatcher 10 20 300 400 $1;
#P message 10 10 50 196617 set $2 \, 3;
#P pop;
