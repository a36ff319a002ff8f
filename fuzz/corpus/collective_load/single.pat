#N vpatcher 10 20 300 400;
#P newex 10 10 50 196617 print text;
#P pop;
 