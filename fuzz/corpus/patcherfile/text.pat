#N vpatcher 10 20 300 400;
#P newex 10 10 50 196617 + 1;
#P newex 10 40 50 196617 print out;
#P connect 0 0 1 0;
#P pop;
