#N vpatcher 10 20 300 400;
#P newex 10 10 50 196617 print "with space" \; $1 $name;
#P connect 0 0 1 0;
#P pop;
